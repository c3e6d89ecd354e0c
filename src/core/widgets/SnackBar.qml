import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Velmora.Widgets

// The window's transient message at the bottom, shown for 4 seconds. A new message replaces
// the one on screen. Screens hand their messages to SnackBarHost; this is its view.
Item {
    id: host

    property string text

    function show(message: string) {
        text = message;
        bar.opacity = 1;
        hideTimer.restart();
    }

    objectName: "snackBar"
    anchors.left: parent.left
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    height: bar.height + 24
    z: 1000

    Connections {
        target: SnackBarHost

        function onMessageRequested(message: string) {
            host.show(message);
        }
    }

    Rectangle {
        id: bar

        objectName: "snackBarBody"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: Math.min(host.width - 32, Math.max(280, message.implicitWidth + 48))
        height: message.implicitHeight + 28
        radius: 8
        color: "#323232"
        opacity: 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation {
                duration: 150
            }
        }

        Label {
            id: message

            anchors.fill: parent
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            verticalAlignment: Text.AlignVCenter
            text: host.text
            color: "#FFFFFF"
            wrapMode: Text.Wrap
            font.pixelSize: 14
        }
    }

    Timer {
        id: hideTimer

        interval: 4000
        onTriggered: bar.opacity = 0
    }
}
