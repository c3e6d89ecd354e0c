import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// An entry of the "Mais opções" menu: an icon and a title.
MenuItem {
    id: item

    property string title
    property string iconText

    text: title

    contentItem: RowLayout {
        spacing: 12
        opacity: item.enabled ? 1 : 0.45

        Label {
            text: item.iconText
            font.family: "Material Icons"
            font.pixelSize: 20
        }
        Label {
            Layout.fillWidth: true
            text: item.title
        }
    }
}
