pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Dashboard
import Velmora.Widgets

// The newest clients: a header with "Ver todos", then one row per client (avatar with the
// initial, name, contact, creation date), or a hint when there are none. "Ver todos" asks for
// the clients list; a row (clicked, or Enter) asks for the list showing that client.
CardFrame {
    id: card

    required property RecentClientsModel clients

    signal clientsRequested
    signal clientRequested(int clientId)

    implicitHeight: column.implicitHeight + 32

    ColumnLayout {
        id: column

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 8

        RowLayout {
            Layout.fillWidth: true

            Label {
                Layout.fillWidth: true
                text: "Clientes recentes"
                font.bold: true
                font.pixelSize: 16
            }
            Button {
                objectName: "seeAllClients"
                text: "Ver todos"
                flat: true
                enabled: PageRegistry.has("ClientsPage")
                onClicked: card.clientsRequested()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: card.border.color
        }
        Repeater {
            model: card.clients

            delegate: ListRowButton {
                id: recent

                required property string initial
                required property string name
                required property string contact
                required property string date
                required property int clientId

                objectName: "recentClient"
                Layout.fillWidth: true
                enabled: PageRegistry.has("ClientsPage")
                Accessible.name: name
                onClicked: card.clientRequested(clientId)

                contentItem: RowLayout {
                    spacing: 12

                    Rectangle {
                        implicitWidth: 36
                        implicitHeight: 36
                        radius: 18
                        color: Qt.alpha("#087CC1", AppTheme.darkMode ? 0.35 : 0.14)

                        Label {
                            anchors.centerIn: parent
                            text: recent.initial
                            font.bold: true
                            color: AppTheme.current.onSurface
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0

                        Label {
                            Layout.fillWidth: true
                            text: recent.name
                            elide: Text.ElideRight
                            font.bold: true
                            color: AppTheme.current.onSurface
                        }
                        Label {
                            Layout.fillWidth: true
                            visible: recent.contact.length > 0
                            text: recent.contact
                            elide: Text.ElideRight
                            color: AppTheme.current.onSurfaceVariant
                            font.pixelSize: 13
                        }
                    }
                    Label {
                        text: recent.date
                        color: AppTheme.current.onSurfaceVariant
                        font.pixelSize: 13
                    }
                }
            }
        }
        RowLayout {
            visible: card.clients.count === 0
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            spacing: 12

            Label {
                text: "person_add"
                font.family: "Material Icons"
                font.pixelSize: 24
                color: AppTheme.current.onSurfaceVariant
            }
            Label {
                Layout.fillWidth: true
                text: "Nenhum cliente cadastrado ainda."
                color: AppTheme.current.onSurfaceVariant
                wrapMode: Text.Wrap
            }
        }
    }
}
