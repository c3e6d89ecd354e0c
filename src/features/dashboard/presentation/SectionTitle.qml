import QtQuick
import QtQuick.Controls

// The title above a group of cards on the home screen.
Label {
    font.pixelSize: 18
    font.bold: true
}
