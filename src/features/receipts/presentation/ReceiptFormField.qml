import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Widgets

// A labelled text field of the receipt form: an optional fixed prefix inside the frame ("R$ "),
// the validation message underneath, and an optional hint under it (the amount in words).
// With `lines` above 1 the text wraps over that many lines; Tab still leaves it.
ColumnLayout {
    id: field

    property string label
    property string text
    property string errorText
    property string hint
    property string prefix
    property int lines: 1
    property int inputMethodHints: Qt.ImhNone

    // The user changed the text; the owner stores it and hands it back.
    signal edited(string text)

    function focusInput() {
        (field.lines > 1 ? area : input).forceActiveFocus(Qt.OtherFocusReason);
    }

    spacing: 4

    onTextChanged: {
        if (input.text !== text)
            input.text = text;
        if (area.text !== text)
            area.text = text;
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
        visible: field.lines === 1
        Layout.fillWidth: true
        Layout.preferredHeight: 48
        inputMethodHints: field.inputMethodHints
        leftPadding: 12 + prefixLabel.width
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

            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: field.prefix.length > 0 ? implicitWidth : 0
            text: field.prefix
            font: input.font
            color: AppTheme.current.onSurfaceVariant
        }
    }

    TextArea {
        id: area

        objectName: "input"
        visible: field.lines > 1
        Layout.fillWidth: true
        Layout.preferredHeight: Math.ceil(metrics.lineSpacing * field.lines) + topPadding + bottomPadding
        wrapMode: TextEdit.Wrap
        leftPadding: 12
        rightPadding: 12
        topPadding: 12
        bottomPadding: 12
        selectByMouse: true
        Accessible.name: field.label
        Component.onCompleted: text = field.text
        onTextChanged: if (text !== field.text) field.edited(text)
        // Tab leaves the text, as in every other field, instead of typing a tab.
        Keys.onTabPressed: area.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
        Keys.onBacktabPressed: area.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)

        background: InputFrame {
            error: field.errorText.length > 0
        }

        FontMetrics {
            id: metrics

            font: area.font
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

    Label {
        objectName: "hintText"
        Layout.fillWidth: true
        visible: field.hint.length > 0
        text: field.hint
        wrapMode: Text.Wrap
        font.pixelSize: 13
        font.italic: true
        color: AppTheme.current.onSurfaceVariant
    }
}
