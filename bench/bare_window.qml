// The yardstick of the start-up benchmark: a bare Qt Quick Material window showing one line of text.
import QtQuick
import QtQuick.Controls

ApplicationWindow {
    property bool reported: false
    width: 1280; height: 800; visible: true; title: "bare"
    // Same measure as VELMORA_REPORT_FIRST_FRAME: the swap, seen on the GUI thread.
    onFrameSwapped: if (!reported) { reported = true; console.info("first frame " + Date.now()) }
    Label { anchors.centerIn: parent; text: "Velmora" }
}
