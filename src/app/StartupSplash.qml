import QtQuick
import QtQuick.Controls

// The splash: the brand picture on dark blue for 1600 ms, then the home screen (or as soon
// after as the home screen is ready).
Item {
    id: splash

    signal finished

    property bool done: false
    // Whether what follows the splash is ready to be shown.
    property bool ready: true
    property bool _elapsed: false

    function _finishWhenDue() {
        if (!done && _elapsed && ready && splash.StackView.status === StackView.Active) {
            done = true;
            finished();
        }
    }

    onReadyChanged: _finishWhenDue()

    objectName: "_StartupSplash"

    Rectangle {
        anchors.fill: parent
        color: "#031B3D"
    }

    Image {
        id: picture

        anchors.centerIn: parent
        source: "qrc:/assets/branding/inicial_desktop.png"
        fillMode: Image.PreserveAspectFit
        // Natural size, shrunk to fit a smaller window.
        width: Math.min(implicitWidth, splash.width)
        height: Math.min(implicitHeight, splash.height)
        smooth: true
        // Shown once: its decoded picture is released with the splash rather than cached.
        cache: false
        asynchronous: true
    }

    // Destroyed with the splash, so a splash removed early never fires.
    Timer {
        interval: 1600
        running: true
        onTriggered: {
            splash._elapsed = true;
            splash._finishWhenDue();
        }
    }
}
