import QtQuick
import QtQuick.Controls
import Velmora.Widgets

// A pressable row inside a home-screen card (a recent client, an alert): reachable with Tab,
// pressed with a click, Space or Enter, with a visible focus ring.
ItemDelegate {
    id: row

    padding: 6
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    FocusRing {
        radius: 6
        shown: row.visualFocus
    }
}
