import QtQuick
import QtQuick.Controls

// A centred message in place of a list: empty result, error, or a hint.
Item {
    id: state

    property string text
    property string iconName

    implicitHeight: column.implicitHeight + 48

    Column {
        id: column

        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 420)
        spacing: 8

        Label {
            visible: state.iconName.length > 0
            anchors.horizontalCenter: parent.horizontalCenter
            text: state.iconName
            font.family: "Material Icons"
            font.pixelSize: 40
            opacity: 0.5
        }

        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: state.text
            opacity: 0.75
        }
    }
}
