import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Widgets

// One item of the quote being written: description, quantity × unit value, its subtotal, and the
// buttons that move it up or down and remove it. The card is one button: a click, Space or Enter
// opens the item for editing.
CardButton {
    id: card

    required property int index
    required property int count
    required property string description
    required property string detail
    required property string subtotalText

    signal editRequested(int row)
    signal moveRequested(int from, int to)
    signal removeRequested(int row)

    objectName: "quoteItemCard"
    topPadding: 8
    bottomPadding: 8
    leftPadding: 16
    rightPadding: 4
    implicitHeight: content.implicitHeight + topPadding + bottomPadding
    Accessible.name: description
    onClicked: editRequested(index)

    RowLayout {
        id: content

        x: card.leftPadding
        y: card.topPadding
        width: card.availableWidth
        height: card.availableHeight
        spacing: 8

        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            Layout.alignment: Qt.AlignVCenter
            spacing: 2

            Label {
                objectName: "itemDescription"
                Layout.fillWidth: true
                text: card.description
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 15
                font.weight: Font.Medium
                color: AppTheme.current.onSurface
            }
            Label {
                objectName: "itemDetail"
                Layout.fillWidth: true
                text: card.detail
                elide: Text.ElideRight
                font.pixelSize: 13
                color: AppTheme.current.onSurfaceVariant
            }
        }

        Label {
            objectName: "itemSubtotal"
            Layout.alignment: Qt.AlignVCenter
            text: card.subtotalText
            font.pixelSize: 15
            font.bold: true
            color: AppTheme.current.onSurface
        }

        IconButton {
            objectName: "itemUp"
            Layout.alignment: Qt.AlignVCenter
            iconName: "arrow_upward"
            tip: "Mover para cima"
            font.pixelSize: 20
            enabled: card.index > 0
            onClicked: card.moveRequested(card.index, card.index - 1)
        }
        IconButton {
            objectName: "itemDown"
            Layout.alignment: Qt.AlignVCenter
            iconName: "arrow_downward"
            tip: "Mover para baixo"
            font.pixelSize: 20
            enabled: card.index < card.count - 1
            onClicked: card.moveRequested(card.index, card.index + 1)
        }
        IconButton {
            objectName: "itemRemove"
            Layout.alignment: Qt.AlignVCenter
            iconName: "delete_outline"
            tip: "Remover item"
            font.pixelSize: 22
            onClicked: card.removeRequested(card.index)
        }
    }
}
