import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Widgets

// A titled card that groups fields: 18 of inner margin on every side, the title in bold, an
// 18 gap, then the content.
Pane {
    id: card

    property string title
    default property alias content: body.data
    readonly property ThemePalette theme: AppTheme.current

    padding: 18

    background: CardFrame {}

    ColumnLayout {
        width: parent.width
        spacing: 18

        Label {
            objectName: "sectionCardTitle"
            Layout.fillWidth: true
            text: card.title
            // The medium title style, bold.
            font.pixelSize: 16
            font.bold: true
            wrapMode: Text.Wrap
            color: card.theme.onSurface
        }

        ColumnLayout {
            id: body

            Layout.fillWidth: true
            spacing: 0
        }
    }
}
