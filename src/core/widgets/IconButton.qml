import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Velmora.Widgets

// A tool button showing one Material icon (by its ligature name) with a tooltip, and a ring in
// its text colour while it has the keyboard focus.
ToolButton {
    id: button

    property string iconName
    property string tip

    text: iconName
    font.family: "Material Icons"
    font.pixelSize: 24
    // Ligature names are lower case; Material buttons would capitalise them.
    font.capitalization: Font.MixedCase
    ToolTip.text: tip
    ToolTip.visible: hovered && tip.length > 0
    ToolTip.delay: 500
    Accessible.name: tip
    opacity: enabled ? 1 : 0.45

    FocusRing {
        anchors.margins: 4
        radius: width / 2
        ringColor: button.Material.foreground
        shown: button.visualFocus
    }
}
