import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora

// One client in the list: avatar with initials, name with its status badge, contact and location,
// and the menu of actions. Clicking the card asks to edit the client.
Rectangle {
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
    required property ThemePalette theme

    signal editRequested(int row)
    signal whatsAppRequested(string number)
    signal statusRequested(int clientId, bool active)

    objectName: "clientCard"
    implicitHeight: content.implicitHeight + 24
    radius: theme.cardRadius
    color: theme.cardColor
    // The light theme draws cards by elevation alone; a hairline keeps them apart from the window.
    border.color: theme.cardBorderColor.a > 0 ? theme.cardBorderColor : theme.outlineVariant
    border.width: Math.max(1, theme.cardBorderWidth)

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: card.editRequested(card.index)
    }

    RowLayout {
        id: content

        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 4
        spacing: 12

        Rectangle {
            Layout.preferredWidth: 44
            Layout.preferredHeight: 44
            Layout.alignment: Qt.AlignVCenter
            radius: 22
            color: card.theme.primaryContainer

            Label {
                anchors.centerIn: parent
                text: card.initials
                font.bold: true
                font.pixelSize: 16
                color: card.theme.onPrimaryContainer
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
                }

                Rectangle {
                    id: badgeBox

                    x: nameLabel.width + 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: badge.implicitWidth + 16
                    height: badge.implicitHeight + 4
                    radius: height / 2
                    color: card.ativo ? "#DCF5E3" : "#E6E6E6"

                    Label {
                        id: badge

                        anchors.centerIn: parent
                        text: card.ativo ? "Ativo" : "Inativo"
                        font.pixelSize: 12
                        font.bold: true
                        color: card.ativo ? "#1B5E20" : "#424242"
                    }
                }
            }

            Label {
                Layout.fillWidth: true
                visible: card.contact.length > 0
                text: card.contact
                elide: Text.ElideRight
                opacity: 0.85
            }

            Label {
                Layout.fillWidth: true
                visible: card.location.length > 0
                text: card.location
                elide: Text.ElideRight
                font.pixelSize: 12
                opacity: 0.7
            }
        }

        IconButton {
            objectName: "clientMenuButton"
            Layout.alignment: Qt.AlignVCenter
            iconName: "more_vert"
            tip: "Mais opções"
            onClicked: menu.popup()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()

            Menu {
                id: menu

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
