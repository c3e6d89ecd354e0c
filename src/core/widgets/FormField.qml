import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Widgets

// A labelled text field of a form: one line, or `lines` lines that wrap (Tab still leaves them).
// An optional fixed prefix inside the frame ("R$ "), a placeholder, and an indicator at its end:
// an icon, or a spinner while `busy`. The owner holds the text: edited() hands it each change, and
// whatever the owner keeps (a mask may undo a keystroke) is what the field shows.
FieldFrame {
    id: field

    property string text
    property string prefix
    property string placeholder
    property string endIconName
    property bool busy
    property int lines: 1
    property int inputMethodHints: Qt.ImhNone
    property int horizontalAlignment: TextInput.AlignLeft
    property int maximumLength: 32767
    // Entering the field selects its text, ready to be typed over (amounts).
    property bool selectOnFocus: false
    readonly property bool multiLine: lines > 1

    // The user changed the text.
    signal edited(string text)
    // Enter in a one-line field (a dialog's fields confirm it).
    signal accepted

    input: multiLine ? area : line

    onTextChanged: {
        if (line.text !== text)
            line.text = text;
        if (area.text !== text)
            area.text = text;
    }

    TextField {
        id: line

        objectName: "input"
        visible: !field.multiLine
        Layout.fillWidth: true
        Layout.preferredHeight: 48
        inputMethodHints: field.inputMethodHints
        horizontalAlignment: field.horizontalAlignment
        maximumLength: field.maximumLength
        leftPadding: 12 + prefixLabel.width
        rightPadding: field.endIconName.length > 0 ? 44 : 12
        topPadding: 0
        bottomPadding: 0
        verticalAlignment: TextInput.AlignVCenter
        selectByMouse: true
        placeholderText: field.placeholder
        Accessible.name: field.label
        // A long text opens showing its beginning.
        Component.onCompleted: {
            text = field.text;
            cursorPosition = 0;
        }
        onTextEdited: {
            field.edited(text);
            if (text !== field.text)
                text = field.text;
        }
        onActiveFocusChanged: if (activeFocus && field.selectOnFocus) selectAll()
        onAccepted: field.accepted()

        background: InputFrame {
            error: field.hasError
        }

        Label {
            id: prefixLabel

            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: field.prefix.length > 0 ? implicitWidth : 0
            text: field.prefix
            font: line.font
            color: AppTheme.current.onSurfaceVariant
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

    TextArea {
        id: area

        objectName: "input"
        visible: field.multiLine
        Layout.fillWidth: true
        Layout.preferredHeight: Math.ceil(metrics.lineSpacing * field.lines) + topPadding + bottomPadding
        wrapMode: TextEdit.Wrap
        leftPadding: 12
        rightPadding: 12
        topPadding: 12
        bottomPadding: 12
        selectByMouse: true
        placeholderText: field.placeholder
        Accessible.name: field.label
        Component.onCompleted: text = field.text
        onTextChanged: if (text !== field.text) field.edited(text)
        // Tab leaves the text, as in every other field, instead of typing a tab.
        Keys.onTabPressed: area.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
        Keys.onBacktabPressed: area.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)

        background: InputFrame {
            error: field.hasError
        }

        FontMetrics {
            id: metrics

            font: area.font
        }
    }
}
