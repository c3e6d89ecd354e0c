import QtQuick
import Velmora.Widgets

// The keyboard-focus mark drawn around a control (fills its parent): shown while `shown`,
// usually bound to the control's visualFocus.
Rectangle {
    property bool shown: false
    property color ringColor: AppTheme.current.primary

    anchors.fill: parent
    anchors.margins: -1
    visible: shown
    color: "transparent"
    border.width: 2
    border.color: ringColor
}
