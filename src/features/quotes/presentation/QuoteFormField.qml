import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Widgets

// A labelled text field of the quote form and item dialog, with its validation message underneath.
ColumnLayout {
    id: field

    property string label
    property string text
    property string errorText
    property string placeholder
    property int inputMethodHints: Qt.ImhNone

    // The user changed the text; the owner stores it.
    signal edited(string text)
    // Enter in the field.
    signal accepted

    function focusInput() {
        input.forceActiveFocus(Qt.OtherFocusReason);
        input.selectAll();
    }

    spacing: 4

    onTextChanged: if (input.text !== text) input.text = text

    Label {
        Layout.fillWidth: true
        text: field.label
        font.pixelSize: 13
        elide: Text.ElideRight
        color: field.errorText.length > 0 ? AppTheme.current.error : AppTheme.current.onSurfaceVariant
    }

    TextField {
        id: input

        objectName: "input"
        Layout.fillWidth: true
        Layout.preferredHeight: 48
        inputMethodHints: field.inputMethodHints
        placeholderText: field.placeholder
        leftPadding: 12
        rightPadding: 12
        topPadding: 0
        bottomPadding: 0
        verticalAlignment: TextInput.AlignVCenter
        selectByMouse: true
        Accessible.name: field.label
        Component.onCompleted: {
            text = field.text;
            cursorPosition = 0;
        }
        onTextEdited: field.edited(text)
        onAccepted: field.accepted()

        background: InputFrame {
            error: field.errorText.length > 0
        }
    }

    Label {
        Layout.fillWidth: true
        visible: field.errorText.length > 0
        text: field.errorText
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: AppTheme.current.error
    }
}
