import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Widgets

// A labelled multi-line text of the note form, `lines` high, with a hint while empty. Tab leaves
// it, as every other field, instead of typing a tab.
ColumnLayout {
    id: field

    property string label
    property string text
    property string hint
    property int lines: 2

    signal edited(string text)

    spacing: 4

    onTextChanged: if (area.text !== text) area.text = text

    Label {
        Layout.fillWidth: true
        text: field.label
        font.pixelSize: 13
        color: AppTheme.current.onSurfaceVariant
    }

    TextArea {
        id: area

        objectName: "input"
        Layout.fillWidth: true
        Layout.preferredHeight: Math.ceil(metrics.lineSpacing * field.lines) + topPadding + bottomPadding
        wrapMode: TextEdit.Wrap
        leftPadding: 12
        rightPadding: 12
        topPadding: 12
        bottomPadding: 12
        selectByMouse: true
        placeholderText: field.hint
        Accessible.name: field.label
        Component.onCompleted: text = field.text
        onTextChanged: if (text !== field.text) field.edited(text)
        Keys.onTabPressed: area.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
        Keys.onBacktabPressed: area.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)

        background: InputFrame {}

        FontMetrics {
            id: metrics

            font: area.font
        }
    }
}
