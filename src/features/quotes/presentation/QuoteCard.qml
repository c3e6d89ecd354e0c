pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Widgets

// One quote in the list: its number in a circle, the client, the dates, the total with the status badge,
// and the "Ações" menu. The card is one button: a click, Space or Enter opens the quote.
CardButton {
    id: card

    required property string numberText
    required property string client
    required property string datesText
    required property string summaryText
    required property string statusText
    required property string statusTone

    signal previewRequested
    signal shareRequested
    signal copyPixRequested

    objectName: "quoteCard"
    topPadding: 12
    bottomPadding: 12
    leftPadding: 16
    rightPadding: 4
    // The row is a child rather than the contentItem: its parts refer to one another by id, which a
    // deferred contentItem does not allow.
    implicitHeight: content.implicitHeight + topPadding + bottomPadding
    Accessible.name: numberText + " " + client + " " + statusText

    RowLayout {
        id: content

        x: card.leftPadding
        y: card.topPadding
        width: card.availableWidth
        height: card.availableHeight
        spacing: 12

        // Round for the usual numbers, a pill for long ones.
        Rectangle {
            Layout.preferredWidth: Math.max(48, numberLabel.implicitWidth + 20)
            Layout.preferredHeight: 48
            Layout.alignment: Qt.AlignVCenter
            radius: 24
            color: AppTheme.current.primaryContainer

            Label {
                id: numberLabel

                objectName: "quoteNumber"
                anchors.centerIn: parent
                text: card.numberText
                font.bold: true
                font.pixelSize: 15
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
                objectName: "quoteClient"
                Layout.fillWidth: true
                text: card.client
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 16
                font.bold: true
                color: AppTheme.current.onSurface
            }
            Label {
                Layout.fillWidth: true
                text: card.datesText
                elide: Text.ElideRight
                font.pixelSize: 13
                color: AppTheme.current.onSurfaceVariant
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                Label {
                    objectName: "quoteSummary"
                    Layout.fillWidth: true
                    text: card.summaryText
                    elide: Text.ElideRight
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    color: AppTheme.current.onSurface
                }
                StatusBadge {
                    objectName: "quoteStatus"
                    text: card.statusText
                    tone: card.statusTone
                }
            }
        }

        MenuButton {
            id: menuButton

            objectName: "quoteMenuButton"
            Layout.alignment: Qt.AlignVCenter
            tip: "Ações"
            menu: Component {
                Menu {
                    MenuItem {
                        id: previewEntry

                        objectName: "previewEntry"
                        text: "Visualizar PDF"
                        onTriggered: card.previewRequested()

                        contentItem: Row {
                            spacing: 12

                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "picture_as_pdf"
                                font.family: "Material Icons"
                                font.pixelSize: 20
                                color: AppTheme.current.onSurfaceVariant
                            }
                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: previewEntry.text
                                color: AppTheme.current.onSurface
                            }
                        }
                    }
                    MenuItem {
                        id: shareEntry

                        objectName: "shareEntry"
                        text: "Compartilhar"
                        onTriggered: card.shareRequested()

                        contentItem: Row {
                            spacing: 12

                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "share"
                                font.family: "Material Icons"
                                font.pixelSize: 20
                                color: AppTheme.current.onSurfaceVariant
                            }
                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: shareEntry.text
                                color: AppTheme.current.onSurface
                            }
                        }
                    }
                    MenuItem {
                        id: pixEntry

                        objectName: "copyPixEntry"
                        text: "Copiar Pix copia e cola"
                        onTriggered: card.copyPixRequested()

                        contentItem: Row {
                            spacing: 12

                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "content_copy"
                                font.family: "Material Icons"
                                font.pixelSize: 20
                                color: AppTheme.current.onSurfaceVariant
                            }
                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: pixEntry.text
                                color: AppTheme.current.onSurface
                            }
                        }
                    }
                }
            }
        }
    }
}
