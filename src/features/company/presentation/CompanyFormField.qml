import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Widgets

// A labelled text field of a form with its validation message underneath and an
// optional indicator at its end (an icon, or a spinner while `busy`).
ColumnLayout {
    id: field

    property string label
    property string text
    property string errorText
    property string endIconName
    property bool busy
    property int inputMethodHints: Qt.ImhNone

    // The user changed the text; the owner stores it (possibly re-masked) and hands it back.
    signal edited(string text)

    spacing: 4

    onTextChanged: if (input.text !== text) input.text = text

    function focusInput() {
        input.forceActiveFocus(Qt.OtherFocusReason);
    }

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
        leftPadding: 12
        rightPadding: field.endIconName.length > 0 ? 44 : 12
        topPadding: 0
        bottomPadding: 0
        verticalAlignment: TextInput.AlignVCenter
        selectByMouse: true
        Accessible.name: field.label
        // A long name opens showing its beginning.
        Component.onCompleted: {
            text = field.text;
            cursorPosition = 0;
        }
        onTextEdited: {
            field.edited(text);
            if (text !== field.text) text = field.text;
        }

        background: InputFrame {
            error: field.errorText.length > 0
        }

        Item {
            visible: field.endIconName.length > 0
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24

            BusyIndicator {
                anchors.fill: parent
                padding: 0
                running: field.busy
                visible: field.busy
            }

            Label {
                anchors.centerIn: parent
                visible: !field.busy
                text: field.endIconName
                font.family: "Material Icons"
                font.pixelSize: 22
                color: AppTheme.current.onSurfaceVariant
            }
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
