import QtQuick
import QtQuick.Controls
import Velmora.Widgets

// An icon on a soft patch of its tint (a rounded square, or a circle when `round`); on the dark
// theme very dark tints are lifted so the icon stays readable.
Rectangle {
    id: patch

    required property string iconName
    required property color tint
    property bool round: false
    property int iconSize: 24

    implicitWidth: 44
    implicitHeight: 44
    radius: round ? width / 2 : 12
    color: Qt.alpha(tint, AppTheme.darkMode ? 0.3 : 0.12)

    Label {
        anchors.centerIn: parent
        text: patch.iconName
        font.family: "Material Icons"
        font.pixelSize: patch.iconSize
        color: AppTheme.readableTint(patch.tint, AppTheme.darkMode)
    }
}
