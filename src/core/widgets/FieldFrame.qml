import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Widgets

// What every field of a form shares: its label above, its control, then its message, a warning
// and a hint underneath. `fieldKey` is the field's key in its controller: a refused save gives the
// focus to the field whose key it names (FormPage.focusField).
ColumnLayout {
    id: field

    property string fieldKey
    property string label
    // The validation message: the label and the frame take the error colour while it shows.
    property string errorText
    // A warning that does not refuse the value ("O desconto é maior que o subtotal.").
    property string warningText
    // A note under the field (the amount in words).
    property string hint
    // The control that takes the focus; a derived field sets it.
    property Item input
    // The control goes between the label and the messages. It keeps its size: Qt 6.4 does not lay
    // out again a nested layout whose content, given from outside through this alias, grows later
    // (a list of cards goes beside the field, not in it).
    default property alias content: slot.data
    readonly property bool hasError: errorText.length > 0

    function focusInput() {
        field.input?.forceActiveFocus(Qt.OtherFocusReason);
    }

    spacing: 4

    Label {
        objectName: "fieldLabel"
        Layout.fillWidth: true
        visible: field.label.length > 0
        text: field.label
        font.pixelSize: 13
        elide: Text.ElideRight
        color: field.hasError ? AppTheme.current.error : AppTheme.current.onSurfaceVariant
    }

    ColumnLayout {
        id: slot

        Layout.fillWidth: true
        spacing: 0
    }

    Label {
        objectName: "errorText"
        Layout.fillWidth: true
        visible: field.hasError
        text: field.errorText
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: AppTheme.current.error
    }

    Label {
        objectName: "warningText"
        Layout.fillWidth: true
        visible: field.warningText.length > 0
        text: field.warningText
        wrapMode: Text.Wrap
        font.pixelSize: 12
        // Amber, readable on either theme.
        color: AppTheme.darkMode ? "#FFB74D" : "#9A5B00"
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
