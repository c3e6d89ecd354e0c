import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Dashboard
import Velmora.Widgets

// A figure of the summary: a round tinted icon, the value in large bold type (shrunk to fit,
// never wrapped) and its label, the icon beside the text (above it when the card is too slim).
// Wide form 104 high; narrow form as high as its content. Pressing it opens the list it counts,
// when that screen exists.
CardButton {
    id: card

    required property string key
    required property string label
    required property string value
    required property string iconName
    required property color tint
    required property string screen
    property bool narrow: false
    readonly property bool stacked: narrow && width < 240

    objectName: "summaryCard_" + key
    text: label
    enabled: PageRegistry.has(screen)
    Layout.fillWidth: true
    Layout.preferredWidth: 1
    Layout.preferredHeight: narrow ? implicitHeight : 104
    Accessible.name: label + ": " + value

    contentItem: GridLayout {
        columns: card.stacked ? 1 : 2
        columnSpacing: 14
        rowSpacing: 6

        TintedIcon {
            Layout.rowSpan: card.stacked ? 1 : 2
            Layout.alignment: Qt.AlignVCenter
            iconName: card.iconName
            tint: card.tint
            round: true
            iconSize: 22
        }
        Label {
            objectName: "summaryValue"
            Layout.fillWidth: true
            text: card.value
            // Readable also while the card is disabled (its list is not there yet).
            color: AppTheme.current.onSurface
            font.pixelSize: 24
            font.bold: true
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 12
            wrapMode: Text.NoWrap
        }
        Label {
            Layout.fillWidth: true
            text: card.label
            color: AppTheme.current.onSurfaceVariant
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
}
