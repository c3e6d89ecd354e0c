import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Widgets

// A labelled choice of a form, framed and as tall as the text fields. `displayText` is what it
// shows, also when the held value is not among the entries.
FieldFrame {
    id: field

    property alias model: box.model
    property alias currentIndex: box.currentIndex
    property alias displayText: box.displayText

    // The user chose the entry at `index`.
    signal chosen(int index)

    input: box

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
            error: field.hasError
        }
    }
}
