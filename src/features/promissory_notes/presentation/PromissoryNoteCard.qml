pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Widgets

// One note in the list: "#27" (a check box in selection mode), the client with a "Vencida" badge
// when an instalment is overdue, the instalments and total, the next due date (in the error colour
// when overdue), and the menu outside selection mode. A click, Space or Enter taps it;
// a long press or a right click selects it.
CardButton {
    id: card

    required property int noteId
    required property int numberValue
    required property string numberText
    required property string clientName
    required property string summaryText
    required property string nextDueText
    required property bool overdue
    required property string statusText
    required property string statusTone
    required property bool selected
    property bool selectionMode: false

    signal tapped(int noteId)
    signal longPressed(int noteId)
    signal toggled(int noteId)
    signal previewRequested(int noteId, int number)
    signal shareRequested(int noteId, int number)

    objectName: "noteCard"
    topPadding: 12
    bottomPadding: 12
    leftPadding: 12
    rightPadding: 4
    implicitHeight: content.implicitHeight + topPadding + bottomPadding
    Accessible.name: numberText + " " + clientName
    onClicked: tapped(noteId)
    onPressAndHold: longPressed(noteId)

    RowLayout {
        id: content

        x: card.leftPadding
        y: card.topPadding
        width: card.availableWidth
        height: card.availableHeight
        spacing: 12

        Item {
            Layout.preferredWidth: 52
            Layout.preferredHeight: 44
            Layout.alignment: Qt.AlignVCenter

            Rectangle {
                anchors.centerIn: parent
                visible: !card.selectionMode
                width: Math.max(44, numberLabel.implicitWidth + 12)
                height: 44
                radius: 22
                color: AppTheme.current.primaryContainer

                Label {
                    id: numberLabel

                    anchors.centerIn: parent
                    text: card.numberText
                    font.bold: true
                    font.pixelSize: text.length > 5 ? 11 : 14
                    color: AppTheme.current.onPrimaryContainer
                }
            }

            CheckBox {
                objectName: "noteCheck"
                anchors.centerIn: parent
                visible: card.selectionMode
                checked: card.selected
                focusPolicy: Qt.NoFocus
                Accessible.name: "Selecionar " + card.numberText
                // The tick follows the selection, not the box's own state.
                onClicked: {
                    checked = Qt.binding(() => card.selected);
                    card.toggled(card.noteId);
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            Layout.alignment: Qt.AlignVCenter
            spacing: 2

            // The name, as wide as it is or as the room beside the badge allows, then elided.
            Item {
                id: titleRow

                Layout.fillWidth: true
                implicitHeight: Math.max(clientLabel.implicitHeight, badgeBox.visible ? badgeBox.height : 0)

                Label {
                    id: clientLabel

                    objectName: "noteClient"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(0, Math.min(Math.ceil(implicitWidth),
                                                titleRow.width - (badgeBox.visible ? badgeBox.width + 8 : 0)))
                    text: card.clientName
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 16
                    font.bold: true
                    color: AppTheme.current.onSurface
                }

                Rectangle {
                    id: badgeBox

                    objectName: "overdueBadge"
                    visible: card.overdue
                    x: clientLabel.width + 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: badge.implicitWidth + 16
                    height: badge.implicitHeight + 4
                    radius: height / 2
                    color: AppTheme.current.errorContainer

                    Label {
                        id: badge

                        anchors.centerIn: parent
                        text: "Vencida"
                        font.pixelSize: 12
                        font.bold: true
                        color: AppTheme.current.onErrorContainer
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                Label {
                    objectName: "noteSummary"
                    Layout.fillWidth: true
                    text: card.summaryText
                    elide: Text.ElideRight
                    color: AppTheme.current.onSurface
                    opacity: 0.85
                }
                StatusBadge {
                    objectName: "noteStatus"
                    text: card.statusText
                    tone: card.statusTone
                }
            }
            Label {
                objectName: "noteNextDue"
                Layout.fillWidth: true
                visible: card.nextDueText.length > 0
                text: card.nextDueText
                elide: Text.ElideRight
                font.pixelSize: 13
                font.bold: card.overdue
                color: card.overdue ? AppTheme.current.error : AppTheme.current.onSurfaceVariant
            }
        }

        MenuButton {
            id: menuButton

            objectName: "noteMenuButton"
            Layout.alignment: Qt.AlignVCenter
            visible: !card.selectionMode
            tip: "Mais opções"
            menu: Component {
                Menu {
                    MenuItem {
                        objectName: "previewEntry"
                        text: "Visualizar PDF"
                        onTriggered: card.previewRequested(card.noteId, card.numberValue)
                    }
                    MenuItem {
                        objectName: "shareEntry"
                        text: "Compartilhar"
                        onTriggered: card.shareRequested(card.noteId, card.numberValue)
                    }
                }
            }
        }
    }

    // The right button stands for the long press, as on a desktop. Over the card so that the
    // right press never reaches the button (which would take it for a tap as well); the left
    // button passes through to the card, its check box and its menu.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: card.longPressed(card.noteId)
    }
}
