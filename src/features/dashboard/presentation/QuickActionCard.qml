import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// A quick action of the home screen. Wide form: icon, label and a chevron in a row, 94 high;
// narrow form: icon above label, as high as its content. Disabled while its screen is missing.
CardButton {
    id: card

    required property string label
    required property string iconName
    required property color tint
    required property string screen
    property bool narrow: false

    objectName: "quickAction_" + screen
    text: label
    enabled: PageRegistry.has(screen)
    opacity: enabled ? 1 : 0.5
    Layout.fillWidth: true
    Layout.preferredWidth: 1
    Layout.preferredHeight: narrow ? implicitHeight : 94
    Accessible.name: label

    contentItem: GridLayout {
        columns: card.narrow ? 1 : 3
        columnSpacing: 10
        rowSpacing: 8

        TintedIcon {
            Layout.alignment: card.narrow ? Qt.AlignLeft : Qt.AlignVCenter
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
            visible: !card.narrow
            text: "chevron_right"
            font.family: "Material Icons"
            font.pixelSize: 22
            color: AppTheme.current.onSurfaceVariant
        }
    }
}
