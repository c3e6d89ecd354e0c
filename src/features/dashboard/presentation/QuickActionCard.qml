import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Dashboard
import Velmora.Widgets

// A quick action of the home screen: icon, label and a chevron in a row (icon above label when
// the card is too slim for that). Wide form 94 high; narrow form as high as its content.
// Disabled while its screen is missing.
CardButton {
    id: card

    required property string label
    required property string iconName
    required property color tint
    required property string screen
    property bool narrow: false
    readonly property bool stacked: narrow && width < 240

    objectName: "quickAction_" + screen
    text: label
    enabled: PageRegistry.has(screen)
    opacity: enabled ? 1 : 0.5
    Layout.fillWidth: true
    Layout.preferredWidth: 1
    Layout.preferredHeight: narrow ? implicitHeight : 94
    Accessible.name: label

    contentItem: GridLayout {
        columns: card.stacked ? 1 : 3
        columnSpacing: 10
        rowSpacing: 8

        TintedIcon {
            Layout.alignment: card.stacked ? Qt.AlignLeft : Qt.AlignVCenter
            iconName: card.iconName
            tint: card.tint
        }
        Label {
            Layout.fillWidth: true
            text: card.label
            font.bold: true
            font.pixelSize: 14
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Label {
            visible: !card.stacked
            text: "chevron_right"
            font.family: "Material Icons"
            font.pixelSize: 22
            color: AppTheme.current.onSurfaceVariant
        }
    }
}
