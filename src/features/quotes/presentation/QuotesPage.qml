pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora
import Velmora.Quotes
import Velmora.Widgets

// Every quote, newest number first: search, status chips and the live list of quote cards.
Page {
    id: page

    // Keyboard shortcuts belong to the page on top; the form pushed over this one has its own.
    readonly property bool onTop: StackView.status === StackView.Active
    property QuotePdfSource previewSource: null

    // The quote form, for a new quote (id 0) or for a stored one.
    function openForm(quoteId: int) {
        const form = page.StackView.view.push(PageRegistry.url("QuoteFormPage"), { quoteId: quoteId }) as FormPage;
        // A new document shows at the top of the list, whatever search or chip was on.
        form?.created.connect(() => {
            controller.showAll();
            list.positionViewAtBeginning();
        });
    }

    // The preview of a stored quote; its document source lives until the list is shown again.
    function openPreview(quoteId: int, number: int) {
        previewSource = sourceComponent.createObject(page, { quoteId: quoteId }) as QuotePdfSource;
        page.StackView.view.push(PageRegistry.url("PdfDocumentPreviewPage"), {
            title: "Visualizar orçamento",
            fileName: controller.previewFileName(number),
            source: previewSource
        });
    }

    objectName: "QuotesPage"

    StackView.onActivated: {
        if (previewSource) {
            previewSource.destroy();
            previewSource = null;
        }
    }

    background: Rectangle {
        color: AppTheme.current.windowBackground
    }

    QuotesPageController {
        id: controller

        list: ServiceRegistry.quotesProvider
        pdfService: ServiceRegistry.quotePdfServiceProvider
        onMessage: text => SnackBarHost.show(text)
    }

    Component {
        id: sourceComponent

        QuotePdfSource {
            service: ServiceRegistry.quotePdfServiceProvider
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
        title: "Orçamentos"
        onBack: page.StackView.view.pop()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 16
        spacing: 12

        // Search and status filters.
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

                    objectName: "quotesSearch"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 48
                    text: controller.searchText
                    placeholderText: "Pesquisar por número ou cliente"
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

                // The status chips, wrapping onto a second row when the window is narrow: every
                // chip stays in view.
                Flow {
                    objectName: "quoteFilters"
                    Layout.fillWidth: true
                    spacing: 8

                    Repeater {
                        model: controller.filterLabels

                        ChoiceChip {
                            required property int index
                            required property string modelData

                            objectName: "quoteFilter_" + index
                            text: modelData
                            checked: controller.filterIndex === index
                            onClicked: controller.filterIndex = index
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

                objectName: "quotesList"
                anchors.fill: parent
                visible: controller.quotes.count > 0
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
                    required property int quoteId
                    required property int numberValue
                    required property string numberText
                    required property string client
                    required property string datesText
                    required property string summaryText
                    required property string statusText
                    required property string statusTone

                    width: list.width
                    height: card.height

                    QuoteCard {
                        id: card

                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(parent.width - 32, 960)
                        numberText: row.numberText
                        client: row.client
                        datesText: row.datesText
                        summaryText: row.summaryText
                        statusText: row.statusText
                        statusTone: row.statusTone
                        // A card reached with Tab scrolls into view.
                        onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(row.index, ListView.Contain)
                        onClicked: page.openForm(row.quoteId)
                        onPreviewRequested: page.openPreview(row.quoteId, row.numberValue)
                        onShareRequested: controller.share(row.quoteId, row.numberValue)
                        onCopyPixRequested: controller.copyPix(row.quoteId)
                    }
                }
            }

            BusyIndicator {
                anchors.centerIn: parent
                running: visible
                visible: controller.quotes.loading && !controller.quotes.hasError && controller.quotes.count === 0
            }

            StateMessage {
                objectName: "quotesError"
                anchors.fill: parent
                visible: controller.quotes.hasError
                iconName: "error_outline"
                text: "Não foi possível carregar os orçamentos."
            }

            ColumnLayout {
                objectName: "quotesEmpty"
                anchors.centerIn: parent
                width: Math.min(parent.width - 32, 420)
                visible: !controller.quotes.loading && !controller.quotes.hasError && controller.quotes.count === 0
                spacing: 8

                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: "request_quote"
                    font.family: "Material Icons"
                    font.pixelSize: 64
                    color: AppTheme.current.onSurfaceVariant
                    opacity: 0.6
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    // Quotes the search or the chip hides are not "no quote".
                    text: controller.quotes.hasRecords ? "Nenhum orçamento corresponde à busca ou ao filtro." : "Nenhum orçamento cadastrado."
                    font.pixelSize: 16
                    font.weight: Font.Medium
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: controller.quotes.hasRecords ? "Mude a busca ou escolha outro filtro." : "Use “Novo orçamento” para começar."
                    color: AppTheme.current.onSurfaceVariant
                }
            }
        }
    }

    Button {
        id: newQuote

        objectName: "newQuoteButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        highlighted: true
        height: 56
        leftPadding: 20
        rightPadding: 24
        Accessible.name: "Novo orçamento"
        onClicked: page.openForm(0)

        background: Rectangle {
            radius: 16
            color: newQuote.down ? Qt.darker(AppTheme.current.primary, 1.15)
                 : newQuote.hovered || newQuote.visualFocus ? Qt.lighter(AppTheme.current.primary, 1.1)
                 : AppTheme.current.primary

            // Outside the button, so that it shows on any background.
            FocusRing {
                anchors.margins: -4
                radius: parent.radius + 4
                shown: newQuote.visualFocus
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
                text: "Novo orçamento"
                font.bold: true
                font.capitalization: Font.MixedCase
                color: AppTheme.current.onPrimary
            }
        }
    }
}
