import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Velmora.Widgets

// The window's transient message, shown for 4 seconds; a new message replaces the one on screen.
// Screens hand their messages to SnackBarHost; this is its view. It sits at the bottom, above the
// shown page's bottom bar, unless it would hide the field with the focus or the form's save
// button: it then sits at the top, under the title bar.
Item {
    id: host

    property string text
    // The page on screen (the navigator's current item).
    property Item page
    readonly property Page shownPage: host.page as Page
    readonly property FormPage shownForm: host.page as FormPage
    readonly property real bottomClearance: shownPage && shownPage.footer && shownPage.footer.visible ? shownPage.footer.height : 0
    readonly property real bottomY: height - bottomClearance - bar.height - 16
    readonly property real topY: (shownPage && shownPage.header ? shownPage.header.height : 0) + 12

    // Whether the bar, at the bottom, would lie over `item`.
    function covers(item: Item): bool {
        if (!item || !item.visible)
            return false;
        const box = item.mapToItem(host, 0, 0, item.width, item.height);
        return box.y + box.height > host.bottomY && box.y < host.bottomY + bar.height && box.x + box.width > bar.x && box.x < bar.x + bar.width;
    }

    function place() {
        const focused = host.Window.window ? host.Window.window.activeFocusItem : null;
        const save = host.shownForm ? host.shownForm.saveControl : null;
        bar.y = host.covers(focused) || host.covers(save) ? host.topY : host.bottomY;
    }

    function show(message: string) {
        text = message;
        place();
        bar.opacity = 1;
        hideTimer.restart();
    }

    objectName: "snackBar"
    anchors.fill: parent
    z: 1000

    Connections {
        target: SnackBarHost

        function onMessageRequested(message: string) {
            host.show(message);
        }
    }

    // The focus moving while a message shows (a refused save focusing its field) may call for
    // the other place.
    Connections {
        target: host.Window.window

        function onActiveFocusItemChanged() {
            if (bar.visible)
                host.place();
        }
    }

    Rectangle {
        id: bar

        objectName: "snackBarBody"
        x: (host.width - width) / 2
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
