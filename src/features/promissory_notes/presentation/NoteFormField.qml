import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Widgets

// A labelled text field of the note form with its validation message underneath and an optional
// prefix inside the frame ("R$ ").
ColumnLayout {
    id: field

    property string label
    property string text
    property string errorText
    property string prefix
    property int inputMethodHints: Qt.ImhNone

    // The user changed the text; the owner stores it.
    signal edited(string text)

    function focusInput() {
        input.forceActiveFocus(Qt.OtherFocusReason);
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
        leftPadding: field.prefix.length > 0 ? prefixLabel.implicitWidth + 14 : 12
        rightPadding: 12
        topPadding: 0
        bottomPadding: 0
        verticalAlignment: TextInput.AlignVCenter
        selectByMouse: true
        Accessible.name: field.label
        Component.onCompleted: text = field.text
        onTextEdited: field.edited(text)

        background: InputFrame {
            error: field.errorText.length > 0
        }

        Label {
            id: prefixLabel

            visible: field.prefix.length > 0
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: field.prefix
            font: input.font
            color: AppTheme.current.onSurfaceVariant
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
