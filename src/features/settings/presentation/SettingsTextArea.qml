import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Widgets

// A labelled text of up to three lines with a help text under it. Tab leaves it, as in every
// other field, instead of typing a tab.
ColumnLayout {
    id: field

    property string label
    property string help
    property string text

    // The user changed the text; the owner stores it.
    signal edited(string text)

    Layout.fillWidth: true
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

        objectName: field.objectName + "Input"
        Layout.fillWidth: true
        // Three lines high.
        Layout.preferredHeight: Math.ceil(metrics.lineSpacing * 3) + topPadding + bottomPadding
        wrapMode: TextEdit.Wrap
        leftPadding: 12
        rightPadding: 12
        topPadding: 12
        bottomPadding: 12
        selectByMouse: true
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
    Label {
        Layout.fillWidth: true
        text: field.help
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: AppTheme.current.onSurfaceVariant
    }
}
