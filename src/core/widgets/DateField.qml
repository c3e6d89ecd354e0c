import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Widgets

// A date of a form, read-only: the date "dd/MM/yyyy" with a calendar icon in a field frame. A
// click, Space or Enter asks for the date picker (FormPage.pickDate with the field's key).
FieldFrame {
    id: field

    property string dateText

    signal pickRequested

    input: button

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
        Keys.onReturnPressed: field.pickRequested()
        Keys.onEnterPressed: field.pickRequested()

        background: InputFrame {
            error: field.hasError
        }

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
