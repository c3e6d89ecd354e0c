pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Widgets

// One client in the list: avatar with initials, name with its status badge, contact and location,
// and the menu of actions. The card is one button: a click, Space or Enter asks to edit the client.
CardButton {
    id: card

    required property int index
    required property int clientId
    required property string nome
    required property bool ativo
    required property string initials
    required property string contact
    // The stored digits of the contact number: WhatsApp opens with these, never the masked text.
    required property string contactDigits
    required property string location

    signal editRequested(int row)
    signal whatsAppRequested(string number)
    signal statusRequested(int clientId, bool active)

    objectName: "clientCard"
    topPadding: 12
    bottomPadding: 12
    leftPadding: 16
    rightPadding: 4
    // The row is a child rather than the contentItem: its parts refer to one another by id, which a
    // deferred contentItem does not allow.
    implicitHeight: content.implicitHeight + topPadding + bottomPadding
    Accessible.name: nome
    onClicked: editRequested(index)

    RowLayout {
        id: content

        x: card.leftPadding
        y: card.topPadding
        width: card.availableWidth
        height: card.availableHeight
        spacing: 12

        Rectangle {
            Layout.preferredWidth: 44
            Layout.preferredHeight: 44
            Layout.alignment: Qt.AlignVCenter
            radius: 22
            color: AppTheme.current.primaryContainer

            Label {
                anchors.centerIn: parent
                text: card.initials
                font.bold: true
                font.pixelSize: 16
                color: AppTheme.current.onPrimaryContainer
            }
        }

        ColumnLayout {
            // Only the room the avatar and the menu leave: a long name never pushes the row wider.
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            Layout.alignment: Qt.AlignVCenter
            spacing: 2

            // The name, as wide as it is or as the room beside the badge allows, then elided.
            Item {
                id: titleRow

                Layout.fillWidth: true
                implicitHeight: Math.max(nameLabel.implicitHeight, badgeBox.height)

                Label {
                    id: nameLabel

                    objectName: "clientName"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(0, Math.min(Math.ceil(implicitWidth), titleRow.width - badgeBox.width - 8))
                    text: card.nome
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 16
                    font.bold: true
                    color: AppTheme.current.onSurface
                }

                Rectangle {
                    id: badgeBox

                    x: nameLabel.width + 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: badge.implicitWidth + 16
                    height: badge.implicitHeight + 4
                    radius: height / 2
                    // A tint of green (active) or of the text colour (inactive), readable in both themes.
                    color: card.ativo ? Qt.alpha("#2E7D32", AppTheme.darkMode ? 0.35 : 0.16)
                                      : Qt.alpha(AppTheme.current.onSurface, 0.12)

                    Label {
                        id: badge

                        anchors.centerIn: parent
                        text: card.ativo ? "Ativo" : "Inativo"
                        font.pixelSize: 12
                        font.bold: true
                        color: card.ativo ? (AppTheme.darkMode ? "#A5D6A7" : "#1B5E20")
                                          : AppTheme.current.onSurfaceVariant
                    }
                }
            }

            Label {
                Layout.fillWidth: true
                visible: card.contact.length > 0
                text: card.contact
                elide: Text.ElideRight
                color: AppTheme.current.onSurface
                opacity: 0.85
            }

            Label {
                Layout.fillWidth: true
                visible: card.location.length > 0
                text: card.location
                elide: Text.ElideRight
                font.pixelSize: 12
                color: AppTheme.current.onSurfaceVariant
            }
        }

        MenuButton {
            id: menuButton

            objectName: "clientMenuButton"
            Layout.alignment: Qt.AlignVCenter
            tip: "Mais opções"
            menu: Component {
                Menu {
                    MenuItem {
                        objectName: "whatsAppEntry"
                        text: "Abrir WhatsApp"
                        visible: card.contact.length > 0
                        height: visible ? implicitHeight : 0
                        onTriggered: card.whatsAppRequested(card.contactDigits)
                    }
                    MenuItem {
                        text: "Editar"
                        onTriggered: card.editRequested(card.index)
                    }
                    MenuItem {
                        text: card.ativo ? "Inativar" : "Reativar"
                        onTriggered: card.statusRequested(card.clientId, !card.ativo)
                    }
                }
            }
        }
    }
}
