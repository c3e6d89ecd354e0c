import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Widgets

// A read-only date of the quote form: its label, then the date "dd/MM/yyyy" with a calendar icon
// in a field frame. A click, Space or Enter asks for the date picker.
ColumnLayout {
    id: field

    property string label
    property string dateText

    signal pickRequested

    function focusInput() {
        button.forceActiveFocus(Qt.OtherFocusReason);
    }

    spacing: 4

    Label {
        Layout.fillWidth: true
        text: field.label
        font.pixelSize: 13
        elide: Text.ElideRight
        color: AppTheme.current.onSurfaceVariant
    }

    AbstractButton {
        id: button

        objectName: "input"
        Layout.fillWidth: true
        Layout.preferredHeight: 48
        focusPolicy: Qt.StrongFocus
        hoverEnabled: true
        leftPadding: 12
        rightPadding: 12
        Accessible.name: field.label + " " + field.dateText
        onClicked: field.pickRequested()

        background: InputFrame {}

        contentItem: RowLayout {
            spacing: 8

            Label {
                Layout.fillWidth: true
                text: field.dateText
                font.pixelSize: 15
                color: AppTheme.current.onSurface
            }
            Label {
                text: "calendar_today"
                font.family: "Material Icons"
                font.pixelSize: 20
                color: AppTheme.current.onSurfaceVariant
            }
        }

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }
}
