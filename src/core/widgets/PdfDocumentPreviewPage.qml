pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Widgets

// A full-window preview of one PDF document with its print and share actions. The caller gives
// the title, the file name and the document source (QuotePdfSource { quoteId: 27 }, ...).
Page {
    id: page

    property string fileName
    // Run once when the screen opens.
    property DocumentSource source
    readonly property PdfPreviewController controller: previewController
    readonly property bool ready: !previewController.loading && !previewController.failed

    // An action of the bottom bar: icon above, text below.
    component ActionButton: ToolButton {
        id: action

        property string iconName
        property string label

        implicitWidth: 112
        implicitHeight: 64
        opacity: enabled ? 1 : 0.38
        Accessible.name: label

        contentItem: Column {
            spacing: 2

            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: action.iconName
                font.family: "Material Icons"
                font.pixelSize: 24
                font.capitalization: Font.MixedCase
                color: AppTheme.current.primary
            }
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: action.label
                font.pixelSize: 13
                font.capitalization: Font.MixedCase
                color: AppTheme.current.onSurface
            }
        }
    }

    objectName: "PdfDocumentPreviewPage"

    PdfPreviewController {
        id: previewController

        title: page.title
        fileName: page.fileName
        source: page.source
        onSaved: savedDialog.open()
        onActionFailed: text => SnackBarHost.show(text)
    }

    background: Rectangle {
        color: AppTheme.current.windowBackground
    }

    header: TopBar {
        title: page.title
        backObjectName: "previewBack"
        onBack: page.StackView.view.pop()
    }

    ScrollView {
        id: scroller

        objectName: "previewPages"
        anchors.fill: parent
        visible: page.ready

        // Sheets are made as they come near the window and dropped once scrolled past, each
        // drawn off the window's thread: a long document scrolls as freely as a short one.
        ListView {
            id: sheets

            model: previewController.pageCount
            spacing: 24
            topMargin: 24
            bottomMargin: 24
            // The pages just above and below the window are drawn ahead.
            cacheBuffer: Math.max(height, 0)

            // The sheet with a soft shadow under it.
            delegate: Item {
                id: sheet

                required property int index

                width: ListView.view.width
                height: paper.height

                Item {
                    id: paper

                    width: Math.min(sheet.width - 32, 900)
                    height: width * pageItem.aspectRatio
                    x: (sheet.width - width) / 2

                    Rectangle {
                        x: 1
                        y: 3
                        width: parent.width
                        height: parent.height
                        radius: 2
                        color: "#000000"
                        opacity: AppTheme.current.isDark ? 0.5 : 0.14
                    }
                    Rectangle {
                        anchors.fill: parent
                        color: "#ffffff"
                    }
                    PdfPageItem {
                        id: pageItem

                        objectName: "previewPage"
                        anchors.fill: parent
                        controller: previewController
                        page: sheet.index
                    }
                    Rectangle {
                        anchors.fill: parent
                        color: "transparent"
                        border.color: AppTheme.current.outlineVariant
                        border.width: 1
                    }
                }
            }
        }
    }

    BusyIndicator {
        objectName: "previewBusy"
        anchors.centerIn: parent
        running: previewController.loading
        visible: running
    }

    StateMessage {
        objectName: "previewError"
        anchors.centerIn: parent
        width: parent.width
        visible: previewController.failed
        iconName: "error_outline"
        text: "Não foi possível gerar o documento."
    }

    footer: ToolBar {
        objectName: "previewActions"
        height: 72

        background: Rectangle {
            color: AppTheme.current.surface

            Rectangle {
                width: parent.width
                height: 1
                color: AppTheme.current.outlineVariant
            }
        }

        Row {
            anchors.centerIn: parent
            spacing: 16

            ActionButton {
                objectName: "previewPrint"
                visible: previewController.printAvailable
                enabled: page.ready
                iconName: "print"
                label: "Imprimir"
                onClicked: previewController.printDocument()
            }
            ActionButton {
                objectName: "previewShare"
                enabled: page.ready
                iconName: "share"
                label: "Compartilhar"
                onClicked: previewController.share()
            }
        }
    }

    AppDialog {
        id: savedDialog

        objectName: "previewSavedDialog"
        width: Math.min(page.width - 48, 440)
        title: "Documento salvo"

        ColumnLayout {
            width: savedDialog.availableWidth
            spacing: 16

            Label {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: "O arquivo " + previewController.fileName + " foi salvo na pasta " + previewController.savedFolder + "."
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8

                Button {
                    text: "Fechar"
                    flat: true
                    onClicked: savedDialog.close()
                }
                Button {
                    objectName: "previewOpenFolder"
                    text: "Abrir pasta"
                    flat: true
                    onClicked: {
                        savedDialog.close();
                        previewController.openSavedFolder();
                    }
                }
            }
        }
    }
}
