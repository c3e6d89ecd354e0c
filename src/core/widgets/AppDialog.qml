import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Velmora.Widgets

// A modal dialog in the application's look, centred in the window: the theme's dialog background
// and a veil that dims the screen behind it in both themes.
Dialog {
    modal: true
    anchors.centerIn: Overlay.overlay
    Material.background: AppTheme.current.dialogBackground

    Overlay.modal: Rectangle {
        color: AppTheme.current.modalOverlay
    }
}
