import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Widgets

// "Sobre": the logo, the product name, the version line and where the data lives.
AppDialog {
    id: dialog

    required property string versionText

    objectName: "aboutDialog"
    title: "Sobre"
    width: Math.min(500, parent ? parent.width - 32 : 500)
    standardButtons: Dialog.NoButton

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 12

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 210 + 24
            implicitHeight: 64 + 16
            radius: 12
            color: "#031B3D"

            Image {
                anchors.centerIn: parent
                width: 210
                height: 64
                source: "qrc:/assets/branding/horizonatal2.png"
                fillMode: Image.PreserveAspectFit
                smooth: true
            }
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "Velmora"
            font.bold: true
            font.pixelSize: 20
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            objectName: "aboutVersion"
            text: dialog.versionText
            color: AppTheme.current.onSurfaceVariant
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 12

            Label {
                text: "storage"
                font.family: "Material Icons"
                font.pixelSize: 24
                color: AppTheme.current.onSurfaceVariant
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                Label {
                    text: "Armazenamento"
                    font.bold: true
                }
                TextEdit {
                    Layout.fillWidth: true
                    text: "Dados locais e funcionamento offline"
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    color: AppTheme.current.onSurfaceVariant
                    font.family: "Roboto"
                    font.pixelSize: 14
                }
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "aboutClose"
            text: "Fechar"
            flat: true
            onClicked: dialog.close()
        }
    }
}
