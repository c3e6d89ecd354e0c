import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Widgets

// A labelled choice of the receipt form, framed and as tall as the text fields, with its
// validation message underneath. `displayText` is what it shows, also when the held value is not
// among the entries.
ColumnLayout {
    id: field

    property string label
    property string errorText
    property alias model: box.model
    property alias currentIndex: box.currentIndex
    property alias displayText: box.displayText

    // The user chose the entry at `index`.
    signal chosen(int index)

    function focusInput() {
        box.forceActiveFocus(Qt.OtherFocusReason);
    }

    spacing: 4

    Label {
        Layout.fillWidth: true
        text: field.label
        font.pixelSize: 13
        elide: Text.ElideRight
        color: field.errorText.length > 0 ? AppTheme.current.error : AppTheme.current.onSurfaceVariant
    }

    ComboBox {
        id: box

        objectName: "input"
        Layout.fillWidth: true
        Layout.preferredHeight: 48
        topInset: 0
        bottomInset: 0
        flat: true
        Accessible.name: field.label
        onActivated: index => field.chosen(index)

        background: InputFrame {
            error: field.errorText.length > 0
        }
    }

    Label {
        objectName: "errorText"
        Layout.fillWidth: true
        visible: field.errorText.length > 0
        text: field.errorText
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: AppTheme.current.error
    }
}
