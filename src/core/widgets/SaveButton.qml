import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora.Widgets

// The filled save button of a form: the save icon and its label ("Salvar recibo", "Salvando...").
Button {
    id: button

    property string label
    // A save is running: a spinner takes the icon's place.
    property bool busy

    Layout.preferredHeight: 48
    leftPadding: 20
    rightPadding: 24
    Accessible.name: label
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: 24
        color: AppTheme.current.primary
        opacity: button.enabled ? (button.down ? 0.85 : 1) : 0.5

        FocusRing {
            anchors.margins: -4
            radius: parent.radius + 4
            shown: button.visualFocus
        }
    }

    // Icon and text centred, spacers on either side.
    contentItem: RowLayout {
        spacing: 0

        Item {
            Layout.fillWidth: true
        }
        Item {
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20

            BusyIndicator {
                anchors.fill: parent
                padding: 0
                visible: button.busy
                running: button.busy
                Material.accent: AppTheme.current.onPrimary
            }
            Label {
                anchors.centerIn: parent
                visible: !button.busy
                text: "save"
                font.family: "Material Icons"
                font.pixelSize: 20
                color: AppTheme.current.onPrimary
            }
        }
        Label {
            Layout.leftMargin: 8
            text: button.label
            font.bold: true
            color: AppTheme.current.onPrimary
        }
        Item {
            Layout.fillWidth: true
        }
    }
}
