import QtQuick
import QtQuick.Controls
import Velmora.Widgets

// A card that acts as one button: reachable with Tab, pressed with a click, Space or Enter,
// with a visible focus ring. The caller gives its contentItem.
AbstractButton {
    id: control

    padding: 14
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    background: CardFrame {
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: AppTheme.current.onSurface
            opacity: control.down ? 0.1 : control.hovered ? 0.05 : 0
        }
        FocusRing {
            radius: parent.radius + 1
            shown: control.visualFocus
        }
    }

    HoverHandler {
        cursorShape: control.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
