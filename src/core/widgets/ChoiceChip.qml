import QtQuick
import QtQuick.Controls
import Velmora.Widgets

// A filter chip: a rounded, checkable label; the chosen chip is filled with the primary container
// colour and shows a check mark. Tab reaches it, Space or Enter chooses it.
AbstractButton {
    id: chip

    checkable: true
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitHeight: 34
    leftPadding: 12
    rightPadding: 12
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    Accessible.role: Accessible.RadioButton
    Accessible.name: text

    background: Rectangle {
        radius: 8
        color: chip.checked ? AppTheme.current.primaryContainer
             : chip.hovered ? Qt.alpha(AppTheme.current.onSurface, 0.06) : "transparent"
        border.width: chip.checked ? 0 : 1
        border.color: AppTheme.current.outline

        FocusRing {
            anchors.margins: -3
            radius: parent.radius + 3
            shown: chip.visualFocus
        }
    }

    contentItem: Row {
        spacing: 6

        Label {
            anchors.verticalCenter: parent.verticalCenter
            visible: chip.checked
            text: "check"
            font.family: "Material Icons"
            font.pixelSize: 18
            color: AppTheme.current.onPrimaryContainer
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.text
            font.pixelSize: 14
            font.weight: Font.Medium
            color: chip.checked ? AppTheme.current.onPrimaryContainer : AppTheme.current.onSurface
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
