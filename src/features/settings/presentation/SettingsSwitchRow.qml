import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Widgets

// A settings entry: an optional icon, a title with an optional subtitle, and a switch at the end.
// The whole row toggles the switch.
ItemDelegate {
    id: row

    property string title
    property string subtitle
    property string iconName
    property bool on

    // The user turned the switch; the owner stores the new state.
    signal switched(bool on)

    Layout.fillWidth: true
    padding: 0
    topPadding: 6
    bottomPadding: 6
    Accessible.name: title
    onClicked: row.switched(!row.on)

    background: Rectangle {
        radius: 8
        color: row.hovered ? AppTheme.current.inputFill : "transparent"

        FocusRing {
            radius: 8
            shown: row.visualFocus
        }
    }

    contentItem: RowLayout {
        spacing: 12

        Label {
            visible: row.iconName.length > 0
            Layout.leftMargin: 4
            text: row.iconName
            font.family: "Material Icons"
            font.pixelSize: 24
            color: AppTheme.current.onSurfaceVariant
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: row.iconName.length > 0 ? 0 : 4
            spacing: 2

            Label {
                Layout.fillWidth: true
                text: row.title
                wrapMode: Text.Wrap
            }
            Label {
                Layout.fillWidth: true
                visible: row.subtitle.length > 0
                text: row.subtitle
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: AppTheme.current.onSurfaceVariant
            }
        }
        Switch {
            objectName: row.objectName + "Switch"
            checked: row.on
            focusPolicy: Qt.NoFocus
            onToggled: {
                row.switched(checked);
                // The owner's state decides what the switch shows.
                checked = Qt.binding(() => row.on);
            }
        }
    }
}
