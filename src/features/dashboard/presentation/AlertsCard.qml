pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Dashboard
import Velmora.Widgets

// "Avisos": one row per alert with its tinted icon; an alert whose list exists opens it.
CardFrame {
    id: card

    required property DashboardTilesModel alerts

    signal alertActivated(string key)

    implicitHeight: column.implicitHeight + 32

    ColumnLayout {
        id: column

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 8

        Label {
            Layout.fillWidth: true
            Layout.preferredHeight: 40
            verticalAlignment: Text.AlignVCenter
            text: "Avisos"
            font.bold: true
            font.pixelSize: 16
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: card.border.color
        }
        Repeater {
            model: card.alerts

            delegate: ListRowButton {
                id: alert

                required property string key
                required property string label
                required property string iconName
                required property color tint
                required property string screen

                objectName: "alert_" + key
                Layout.fillWidth: true
                // "Tudo em dia por aqui." leads nowhere: it is text, not a button.
                enabled: screen.length > 0 && PageRegistry.has(screen)
                focusPolicy: screen.length > 0 ? Qt.StrongFocus : Qt.NoFocus
                hoverEnabled: enabled
                Accessible.name: label
                onClicked: card.alertActivated(key)

                contentItem: RowLayout {
                    spacing: 12

                    Label {
                        text: alert.iconName
                        font.family: "Material Icons"
                        font.pixelSize: 24
                        color: AppTheme.readableTint(alert.tint, AppTheme.darkMode)
                    }
                    Label {
                        Layout.fillWidth: true
                        text: alert.label
                        wrapMode: Text.Wrap
                        color: AppTheme.current.onSurface
                    }
                }
            }
        }
    }
}
