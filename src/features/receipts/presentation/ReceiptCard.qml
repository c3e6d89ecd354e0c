pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Widgets

// One receipt in the list: its number in a circle, the client, the description, the issue date
// with the amount, and the menu of actions. The card is one button: a click, Space or Enter asks
// to edit the receipt.
CardButton {
    id: card

    required property string numberText
    required property string clientName
    required property string description
    required property string detailText
    required property string statusText
    required property string statusTone

    signal editRequested
    signal previewRequested
    signal shareRequested
    signal thermalRequested

    // A menu entry: icon, then text.
    component MenuEntry: MenuItem {
        id: entry

        property string iconName

        contentItem: Row {
            spacing: 12

            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: entry.iconName
                font.family: "Material Icons"
                font.pixelSize: 20
                color: AppTheme.current.onSurfaceVariant
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: entry.text
                color: AppTheme.current.onSurface
            }
        }
    }

    objectName: "receiptCard"
    topPadding: 12
    bottomPadding: 12
    leftPadding: 16
    rightPadding: 4
    // The row is a child rather than the contentItem: its parts refer to one another by id, which a
    // deferred contentItem does not allow.
    implicitHeight: content.implicitHeight + topPadding + bottomPadding
    Accessible.name: numberText + " " + clientName + " " + statusText
    onClicked: editRequested()

    RowLayout {
        id: content

        x: card.leftPadding
        y: card.topPadding
        width: card.availableWidth
        height: card.availableHeight
        spacing: 12

        Rectangle {
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
            Layout.alignment: Qt.AlignVCenter
            radius: 24
            color: AppTheme.current.primaryContainer

            Label {
                anchors.centerIn: parent
                width: parent.width - 6
                horizontalAlignment: Text.AlignHCenter
                text: card.numberText
                // A long number shrinks to stay inside the circle.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 9
                font.pixelSize: 14
                font.bold: true
                color: AppTheme.current.onPrimaryContainer
            }
        }

        ColumnLayout {
            // Only the room the circle and the menu leave: a long name never pushes the row wider.
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            Layout.alignment: Qt.AlignVCenter
            spacing: 2

            Label {
                objectName: "receiptClient"
                Layout.fillWidth: true
                text: card.clientName
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 16
                font.bold: true
                color: AppTheme.current.onSurface
            }
            Label {
                objectName: "receiptDescription"
                Layout.fillWidth: true
                text: card.description
                elide: Text.ElideRight
                maximumLineCount: 1
                color: AppTheme.current.onSurface
                opacity: 0.85
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                Label {
                    objectName: "receiptDetail"
                    Layout.fillWidth: true
                    text: card.detailText
                    elide: Text.ElideRight
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: AppTheme.current.onSurfaceVariant
                }
                StatusBadge {
                    objectName: "receiptStatus"
                    text: card.statusText
                    tone: card.statusTone
                }
            }
        }

        MenuButton {
            id: menuButton

            objectName: "receiptMenuButton"
            Layout.alignment: Qt.AlignVCenter
            tip: "Ações"
            menu: Component {
                Menu {
                    MenuEntry {
                        objectName: "previewEntry"
                        text: "Visualizar PDF"
                        iconName: "picture_as_pdf"
                        onTriggered: card.previewRequested()
                    }
                    MenuEntry {
                        objectName: "shareEntry"
                        text: "Compartilhar"
                        iconName: "share"
                        onTriggered: card.shareRequested()
                    }
                    MenuEntry {
                        objectName: "thermalEntry"
                        text: "Imprimir na térmica"
                        iconName: "print"
                        onTriggered: card.thermalRequested()
                    }
                }
            }
        }
    }
}
