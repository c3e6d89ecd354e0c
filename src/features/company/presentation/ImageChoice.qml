import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Widgets

// One image of the company: a preview box (the image, or an icon when there is none), its title,
// the button that picks or draws a new one ("Trocar" when there is an image, "Selecionar"
// otherwise) and "Remover" while there is an image.
RowLayout {
    id: choice

    property string title
    // The image's URL; empty when there is none.
    property string source
    property string iconName
    readonly property bool present: source.length > 0
    // For tests and accessibility tools.
    property string buttonObjectName

    signal chooseRequested
    signal removeRequested

    spacing: 16

    Rectangle {
        objectName: choice.buttonObjectName + "Preview"
        Layout.preferredWidth: 160
        Layout.preferredHeight: 96
        radius: 12
        // The images are shown on white in both themes, as the documents print them.
        color: choice.present ? "white" : AppTheme.current.inputFill
        border.width: 1
        border.color: AppTheme.current.inputBorderColor
        clip: true

        Image {
            anchors.fill: parent
            anchors.margins: 8
            visible: choice.present
            source: choice.source
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            cache: false
            smooth: true
            mipmap: true
        }
        Label {
            anchors.centerIn: parent
            visible: !choice.present
            text: choice.iconName
            font.family: "Material Icons"
            font.pixelSize: 40
            color: AppTheme.current.onSurfaceVariant
        }
    }

    ColumnLayout {
        Layout.alignment: Qt.AlignVCenter
        spacing: 4

        Label {
            text: choice.title
            font.bold: true
        }
        RowLayout {
            spacing: 4

            Button {
                objectName: choice.buttonObjectName
                text: choice.present ? "Trocar" : "Selecionar"
                flat: true
                onClicked: choice.chooseRequested()
            }
            Button {
                objectName: choice.buttonObjectName + "Remove"
                visible: choice.present
                text: "Remover"
                flat: true
                onClicked: choice.removeRequested()
            }
        }
    }
}
