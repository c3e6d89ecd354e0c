pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora
import Velmora.PromissoryNotes
import Velmora.Widgets

// Every promissory note, newest number first: search, filter chips and the live list of note
// cards; several notes can be selected and printed together.
Page {
    id: page

    // Keyboard shortcuts belong to the page on top; the form pushed over this one has its own.
    readonly property bool onTop: StackView.status === StackView.Active
    readonly property PromissoryNotesPageController controller: pageController

    objectName: "PromissoryNotesPage"

    background: Rectangle {
        color: AppTheme.current.windowBackground
    }

    PromissoryNotesPageController {
        id: pageController

        list: ServiceRegistry.promissoryNotesProvider
        pages: PageRegistry
        pdfService: ServiceRegistry.promissoryNotePdfServiceProvider
        onMessage: text => SnackBarHost.show(text)
    }

    Shortcut {
        sequence: "Ctrl+N"
        enabled: page.onTop && !pageController.selectionMode
        onActivated: pageController.newNote()
    }
    Shortcut {
        sequence: "Ctrl+F"
        enabled: page.onTop
        onActivated: search.forceActiveFocus(Qt.ShortcutFocusReason)
    }

    // Esc and the back arrow leave selection mode first, then the screen.
    header: TopBar {
        title: pageController.title
        onBack: {
            if (pageController.selectionMode)
                pageController.cancelSelection();
            else
                page.StackView.view.pop();
        }

        IconButton {
            objectName: "selectionModeButton"
            visible: !pageController.selectionMode
            iconName: "checklist"
            tip: "Selecionar para impressão em lote"
            onClicked: pageController.enterSelectionMode()
        }
        IconButton {
            objectName: "printSelectedButton"
            visible: pageController.canPrintSelected
            iconName: "picture_as_pdf"
            tip: "Imprimir selecionadas"
            onClicked: pageController.previewBatch()
        }
        IconButton {
            objectName: "cancelSelectionButton"
            visible: pageController.selectionMode
            iconName: "close"
            tip: "Cancelar seleção"
            onClicked: pageController.cancelSelection()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 16
        spacing: 12

        // Search and filters.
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

                    objectName: "notesSearch"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 48
                    text: pageController.searchText
                    placeholderText: "Pesquisar por número ou cliente"
                    leftPadding: 44
                    rightPadding: 12
                    topPadding: 0
                    bottomPadding: 0
                    verticalAlignment: TextInput.AlignVCenter
                    selectByMouse: true
                    onTextEdited: pageController.searchText = text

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

                // One row of chips that scrolls sideways when the window is narrower than it.
                Flickable {
                    objectName: "noteFilters"
                    Layout.fillWidth: true
                    Layout.preferredHeight: chipRow.height + 8
                    contentWidth: chipRow.width
                    contentHeight: height
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true

                    Row {
                        id: chipRow

                        y: 4
                        spacing: 8

                        Repeater {
                            model: pageController.filterLabels

                            delegate: ChoiceChip {
                                required property int index
                                required property string modelData

                                objectName: "filterChip"
                                text: modelData
                                checked: pageController.filterIndex === index
                                onClicked: {
                                    pageController.filterIndex = index;
                                    checked = Qt.binding(() => pageController.filterIndex === index);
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

                objectName: "notesList"
                anchors.fill: parent
                visible: pageController.notes.count > 0
                spacing: 8
                // Room for the floating button below the last card.
                bottomMargin: 88
                clip: true
                model: pageController.cards
                onDragEnded: if (verticalOvershoot < -64) pageController.refresh()

                ScrollBar.vertical: ScrollBar {}

                delegate: Item {
                    id: row

                    required property int index
                    required property int noteId
                    required property int numberValue
                    required property string numberText
                    required property string clientName
                    required property string summaryText
                    required property string nextDueText
                    required property bool overdue
                    required property string statusText
                    required property string statusTone
                    required property bool selected

                    width: list.width
                    height: card.height

                    PromissoryNoteCard {
                        id: card

                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(parent.width - 32, 960)
                        noteId: row.noteId
                        numberValue: row.numberValue
                        numberText: row.numberText
                        clientName: row.clientName
                        summaryText: row.summaryText
                        nextDueText: row.nextDueText
                        overdue: row.overdue
                        statusText: row.statusText
                        statusTone: row.statusTone
                        selected: row.selected
                        selectionMode: pageController.selectionMode
                        // A card reached with Tab scrolls into view.
                        onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(row.index, ListView.Contain)
                        onTapped: id => pageController.activate(id)
                        onLongPressed: id => pageController.longPress(id)
                        onToggled: id => pageController.toggle(id)
                        onPreviewRequested: (id, number) => pageController.preview(id, number)
                        onShareRequested: (id, number) => pageController.share(id, number)
                    }
                }
            }

            BusyIndicator {
                anchors.centerIn: parent
                running: visible
                visible: pageController.notes.loading && !pageController.notes.hasError && pageController.notes.count === 0
            }

            StateMessage {
                objectName: "notesError"
                anchors.fill: parent
                visible: pageController.notes.hasError
                iconName: "error_outline"
                text: "Não foi possível carregar as promissórias."
            }

            StateMessage {
                objectName: "notesEmpty"
                anchors.fill: parent
                visible: !pageController.notes.loading && !pageController.notes.hasError && pageController.notes.count === 0
                iconName: "event_note"
                // Notes the search or the chip hides are not "no note".
                text: pageController.notes.hasRecords ? "Nenhuma promissória corresponde à busca ou ao filtro." : "Nenhuma promissória cadastrada."
            }
        }
    }

    Button {
        id: newNote

        objectName: "newNoteButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        visible: !pageController.selectionMode
        highlighted: true
        height: 56
        leftPadding: 20
        rightPadding: 24
        onClicked: pageController.newNote()

        background: Rectangle {
            radius: 16
            color: newNote.down ? Qt.darker(AppTheme.current.primary, 1.15)
                 : newNote.hovered || newNote.visualFocus ? Qt.lighter(AppTheme.current.primary, 1.1)
                 : AppTheme.current.primary

            // Outside the button, so that it shows on any background.
            FocusRing {
                anchors.margins: -4
                radius: parent.radius + 4
                shown: newNote.visualFocus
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
                text: "Nova promissória"
                font.bold: true
                font.capitalization: Font.MixedCase
                color: AppTheme.current.onPrimary
            }
        }
    }
}
