import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora.Widgets

// The two buttons at the foot of a dialog, right-aligned: the way out, then the action.
// Enter presses the focused one.
RowLayout {
    id: buttons

    property string cancelText
    property string confirmText
    property string confirmObjectName

    signal cancel
    signal confirm

    function focusConfirm() {
        confirmButton.forceActiveFocus(Qt.TabFocusReason);
    }

    function focusCancel() {
        cancelButton.forceActiveFocus(Qt.TabFocusReason);
    }

    spacing: 8
    Material.foreground: AppTheme.current.primary

    Item {
        Layout.fillWidth: true
    }
    Button {
        id: cancelButton

        Layout.bottomMargin: 8
        text: buttons.cancelText
        flat: true
        onClicked: buttons.cancel()
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
    }
    Button {
        id: confirmButton

        objectName: buttons.confirmObjectName
        Layout.rightMargin: 16
        Layout.bottomMargin: 8
        text: buttons.confirmText
        flat: true
        onClicked: buttons.confirm()
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
    }
}
