pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora
import Velmora.Receipts
import Velmora.Widgets

// Every receipt, newest number first: search, filter chips and the live list of receipt cards.
Page {
    id: page

    // Keyboard shortcuts belong to the page on top; the form pushed over this one has its own.
    readonly property bool onTop: StackView.status === StackView.Active
    property ReceiptPdfSource previewSource: null

    // The receipt form, for a new receipt (id 0) or for a stored one.
    function openForm(receiptId: int) {
        const form = page.StackView.view.push(PageRegistry.url("ReceiptFormPage"), { receiptId: receiptId }) as FormPage;
        // A new document shows at the top of the list, whatever search or chip was on.
        form?.created.connect(() => {
            controller.showAll();
            list.positionViewAtBeginning();
        });
    }

    // The preview of a stored receipt; its document source lives until the list is shown again.
    function openPreview(receiptId: int, number: int) {
        previewSource = sourceComponent.createObject(page, { receiptId: receiptId }) as ReceiptPdfSource;
        page.StackView.view.push(PageRegistry.url("ReceiptPdfPreviewPage"), {
            fileName: controller.fileName(number),
            source: previewSource
        });
    }

    objectName: "ReceiptsPage"

    StackView.onActivated: {
        if (previewSource) {
            previewSource.destroy();
            previewSource = null;
        }
    }

    background: Rectangle {
        color: AppTheme.current.windowBackground
    }

    ReceiptsPageController {
        id: controller

        list: ServiceRegistry.receiptsProvider
        pdfService: ServiceRegistry.receiptPdfServiceProvider
        thermalService: ServiceRegistry.thermalReceiptServiceProvider
        onMessage: text => SnackBarHost.show(text)
    }

    Component {
        id: sourceComponent

        ReceiptPdfSource {
            service: ServiceRegistry.receiptPdfServiceProvider
        }
    }

    Shortcut {
        sequence: "Ctrl+N"
        enabled: page.onTop
        onActivated: page.openForm(0)
    }
    Shortcut {
        sequence: "Ctrl+F"
        enabled: page.onTop
        onActivated: search.forceActiveFocus(Qt.ShortcutFocusReason)
    }

    // Esc goes back too, through the bar.
    header: TopBar {
        title: "Recibos"
        onBack: page.StackView.view.pop()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 16
        spacing: 12

        // Search and filter chips.
        CardFrame {
            Layout.fillWidth: true
            Layout.maximumWidth: 960
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.alignment: Qt.AlignHCenter
            implicitHeight: filters.implicitHeight + 32

            ColumnLayout {
                id: filters

                anchors.fill: parent
                anchors.margins: 16
                spacing: 12

                TextField {
                    id: search

                    objectName: "receiptsSearch"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 48
                    text: controller.searchText
                    placeholderText: "Pesquisar por número, cliente ou descrição"
                    leftPadding: 44
                    rightPadding: 12
                    topPadding: 0
                    bottomPadding: 0
                    verticalAlignment: TextInput.AlignVCenter
                    selectByMouse: true
                    onTextEdited: controller.searchText = text

                    background: InputFrame {}

                    Label {
                        anchors.left: parent.left
                        anchors.leftMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: "search"
                        font.family: "Material Icons"
                        font.pixelSize: 22
                        opacity: 0.7
                    }
                }

                // One row that scrolls sideways when the chips do not fit.
                Flickable {
                    id: chipsView

                    objectName: "receiptFilters"
                    Layout.fillWidth: true
                    Layout.preferredHeight: chips.implicitHeight + 8
                    contentWidth: chips.implicitWidth
                    contentHeight: height
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true

                    ScrollBar.horizontal: ScrollBar {
                        policy: chipsView.contentWidth > chipsView.width ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
                    }

                    Row {
                        id: chips

                        y: 4
                        spacing: 8

                        Repeater {
                            model: controller.filterLabels

                            ChoiceChip {
                                required property int index
                                required property string modelData

                                objectName: "filterChip"
                                text: modelData
                                checked: controller.filterIndex === index
                                onClicked: controller.filterIndex = index
                                // A chip reached with Tab scrolls into view.
                                onActiveFocusChanged: {
                                    if (activeFocus) {
                                        const right = x + width - chipsView.width;
                                        chipsView.contentX = Math.max(Math.min(chipsView.contentX, x), right, 0);
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        // The list and its states.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: list

                objectName: "receiptsList"
                anchors.fill: parent
                visible: controller.receipts.count > 0
                spacing: 8
                // Room for the floating button below the last card.
                bottomMargin: 88
                clip: true
                model: controller.cards
                // Pulling the list down past its top runs the query again.
                onDragEnded: if (verticalOvershoot < -64) controller.refresh()

                ScrollBar.vertical: ScrollBar {}

                delegate: Item {
                    id: row

                    required property int index
                    required property int receiptId
                    required property int numberValue
                    required property string numberText
                    required property string clientName
                    required property string description
                    required property string detailText
                    required property string statusText
                    required property string statusTone

                    width: list.width
                    height: card.height

                    ReceiptCard {
                        id: card

                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(parent.width - 32, 960)
                        numberText: row.numberText
                        clientName: row.clientName
                        description: row.description
                        detailText: row.detailText
                        statusText: row.statusText
                        statusTone: row.statusTone
                        // A card reached with Tab scrolls into view.
                        onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(row.index, ListView.Contain)
                        onEditRequested: page.openForm(row.receiptId)
                        onPreviewRequested: page.openPreview(row.receiptId, row.numberValue)
                        onShareRequested: controller.share(row.receiptId, row.numberValue)
                        onThermalRequested: controller.printThermal(row.receiptId)
                    }
                }
            }

            BusyIndicator {
                anchors.centerIn: parent
                running: visible
                visible: controller.receipts.loading && !controller.receipts.hasError && controller.receipts.count === 0
            }

            StateMessage {
                objectName: "receiptsError"
                anchors.fill: parent
                visible: controller.receipts.hasError
                iconName: "error_outline"
                text: "Não foi possível carregar os recibos."
            }

            StateMessage {
                objectName: "receiptsEmpty"
                anchors.fill: parent
                visible: !controller.receipts.loading && !controller.receipts.hasError && controller.receipts.count === 0
                iconName: "receipt_long"
                // Receipts the search or the chip hides are not "no receipt".
                text: controller.receipts.hasRecords ? "Nenhum recibo corresponde à busca ou ao filtro." : "Nenhum recibo cadastrado."
            }
        }
    }

    Button {
        id: newReceipt

        objectName: "newReceiptButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        highlighted: true
        height: 56
        leftPadding: 20
        rightPadding: 24
        Accessible.name: "Novo recibo"
        onClicked: page.openForm(0)

        background: Rectangle {
            radius: 16
            color: newReceipt.down ? Qt.darker(AppTheme.current.primary, 1.15)
                 : newReceipt.hovered || newReceipt.visualFocus ? Qt.lighter(AppTheme.current.primary, 1.1)
                 : AppTheme.current.primary

            // Outside the button, so that it shows on any background.
            FocusRing {
                anchors.margins: -4
                radius: parent.radius + 4
                shown: newReceipt.visualFocus
            }
        }

        contentItem: Row {
            spacing: 10

            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: "add"
                font.family: "Material Icons"
                font.pixelSize: 24
                color: AppTheme.current.onPrimary
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: "Novo recibo"
                font.bold: true
                font.capitalization: Font.MixedCase
                color: AppTheme.current.onPrimary
            }
        }
    }
}
