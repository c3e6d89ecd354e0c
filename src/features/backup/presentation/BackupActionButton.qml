import QtQuick
import QtQuick.Controls
import Velmora.Widgets

// The action of a backup card: an icon and a text, filled in the primary colour or outlined.
// Enter presses it as Space does; the focus ring shows when it is reached from the keyboard.
AbstractButton {
    id: control

    property string iconName
    property bool filled: true
    readonly property ThemePalette theme: AppTheme.current
    readonly property color foreground: filled ? theme.onPrimary : theme.primary

    implicitWidth: Math.max(contentItem.implicitWidth + leftPadding + rightPadding, 64)
    implicitHeight: 48
    leftPadding: 20
    rightPadding: 24
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.Button
    Accessible.name: text

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    HoverHandler {
        cursorShape: control.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    background: Rectangle {
        radius: height / 2
        color: control.filled ? control.theme.primary : "transparent"
        border.width: control.filled ? 0 : 1
        border.color: control.theme.outline

        // Hover and press tint, over either kind.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: control.foreground
            opacity: control.down ? 0.16 : control.hovered ? 0.08 : 0
        }
        FocusRing {
            anchors.margins: -4
            radius: parent.radius + 4
            shown: control.visualFocus
        }
    }

    contentItem: Row {
        spacing: 8

        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: control.iconName
            font.family: "Material Icons"
            font.pixelSize: 20
            color: control.foreground
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            font.bold: true
            color: control.foreground
        }
    }
}
