pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora
import Velmora.PromissoryNotes
import Velmora.Widgets

// Writing a new promissory note or editing a stored one, with its instalments shown under the
// form as they will be stored. Closes itself after a successful save.
Page {
    id: page

    // The note to edit; 0 for a new note.
    property int noteId: 0
    readonly property bool wide: width >= 640
    readonly property bool onTop: StackView.status === StackView.Active
    readonly property PromissoryNoteFormController controller: formController

    // Back, Esc and the back button all come here: unsaved edits are not dropped without asking.
    function leave() {
        if (formController.dirty)
            discardDialog.open();
        else
            page.StackView.view.pop();
    }

    // Scrolls the form so that the item (a field or anything in it) is wholly in view.
    function reveal(item: Item) {
        if (!item || !content.contains(content.mapFromItem(item, 0, 0)))
            return;
        const flick = scroller.contentItem as Flickable;
        const top = item.mapToItem(flick.contentItem, 0, 0).y - 40;
        const bottom = top + item.height + 56;
        if (top < flick.contentY)
            flick.contentY = Math.max(0, top);
        else if (bottom > flick.contentY + flick.height)
            flick.contentY = Math.min(bottom - flick.height, Math.max(0, flick.contentHeight - flick.height));
    }

    function focusField(key: string) {
        if (key === "client")
            clientBox.forceActiveFocus(Qt.OtherFocusReason);
        else if (key === "amount")
            amountField.focusInput();
        else if (key === "installmentCount")
            countField.focusInput();
    }

    objectName: "PromissoryNoteFormPage"

    // The client is where a note starts.
    StackView.onActivated: if (!formController.loading) clientBox.forceActiveFocus(Qt.OtherFocusReason)

    background: Rectangle {
        color: AppTheme.current.windowBackground
    }

    PromissoryNoteFormController {
        id: formController

        list: ServiceRegistry.promissoryNotesProvider
        noteId: page.noteId
        onMessage: text => SnackBarHost.show(text)
        onSaved: page.StackView.view.pop()
        onInvalid: field => page.focusField(field)
        onLoadingChanged: if (!loading && page.onTop) clientBox.forceActiveFocus(Qt.OtherFocusReason)
    }

    // Whatever gets the focus (Tab, a refused save) is scrolled into view.
    Connections {
        target: page.Window.window

        function onActiveFocusItemChanged() {
            page.reveal(page.Window.window.activeFocusItem);
        }
    }

    Shortcut {
        sequence: "Ctrl+S"
        enabled: page.onTop && !formController.saving && !formController.loading
        onActivated: formController.save()
    }

    AppDialog {
        id: discardDialog

        objectName: "discardDialog"
        width: Math.min(page.width - 48, 400)
        title: "Descartar alterações?"

        contentItem: Label {
            text: "As alterações feitas nesta promissória ainda não foram salvas."
            wrapMode: Text.Wrap
        }

        footer: RowLayout {
            spacing: 8
            Material.foreground: AppTheme.current.primary

            Item {
                Layout.fillWidth: true
            }
            Button {
                id: keepButton

                objectName: "keepEditingButton"
                Layout.bottomMargin: 8
                text: "Continuar editando"
                flat: true
                onClicked: discardDialog.close()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }
            Button {
                objectName: "discardButton"
                Layout.rightMargin: 16
                Layout.bottomMargin: 8
                text: "Descartar"
                flat: true
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: {
                    discardDialog.close();
                    page.StackView.view.pop();
                }
            }
        }

        // Enter confirms what has the focus; the safe choice starts with it.
        onOpened: keepButton.forceActiveFocus(Qt.TabFocusReason)
    }

    DatePickerDialog {
        id: datePicker

        firstDay: formController.pickerFirstDay
        lastDay: formController.pickerLastDay
        onPicked: (year, month, day) => formController.pickDate(year, month, day)
        onClosed: dueDateButton.forceActiveFocus(Qt.OtherFocusReason)
    }

    // Esc comes back here too, through the bar.
    header: TopBar {
        title: formController.title
        onBack: page.leave()
    }

    BusyIndicator {
        objectName: "formLoading"
        anchors.centerIn: parent
        running: formController.loading
        visible: running
    }

    ScrollView {
        id: scroller

        anchors.fill: parent
        visible: !formController.loading
        contentWidth: availableWidth

        Item {
            width: scroller.availableWidth
            implicitHeight: content.implicitHeight + 48

            ColumnLayout {
                id: content

                anchors.horizontalCenter: parent.horizontalCenter
                y: 24
                width: Math.min(parent.width - 32, 760)
                spacing: 24

                GridLayout {
                    id: form

                    Layout.fillWidth: true
                    columns: page.wide ? 2 : 1
                    columnSpacing: 16
                    rowSpacing: 16

                    ColumnLayout {
                        Layout.columnSpan: form.columns
                        Layout.fillWidth: true
                        spacing: 4

                        Label {
                            text: "Emitente/cliente *"
                            font.pixelSize: 13
                            color: formController.clientError.length > 0 ? AppTheme.current.error : AppTheme.current.onSurfaceVariant
                        }
                        ComboBox {
                            id: clientBox

                            objectName: "clientField"
                            Layout.fillWidth: true
                            Layout.preferredHeight: 48
                            topInset: 0
                            bottomInset: 0
                            flat: true
                            model: formController.clientNames
                            currentIndex: formController.clientIndex
                            // A stored client that is no longer active is not offered: nothing shows.
                            displayText: currentIndex >= 0 ? currentText : ""
                            Accessible.name: "Emitente/cliente"
                            onActivated: index => formController.clientIndex = index

                            background: InputFrame {
                                error: formController.clientError.length > 0
                            }
                        }
                        Label {
                            objectName: "clientError"
                            Layout.fillWidth: true
                            visible: formController.clientError.length > 0
                            text: formController.clientError
                            wrapMode: Text.Wrap
                            font.pixelSize: 12
                            color: AppTheme.current.error
                        }
                    }

                    NoteFormField {
                        id: amountField

                        objectName: "amountField"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 100
                        Layout.alignment: Qt.AlignTop
                        label: "Valor total *"
                        prefix: "R$ "
                        text: formController.amountText
                        errorText: formController.amountError
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        onEdited: value => formController.amountText = value
                    }

                    NoteFormField {
                        id: countField

                        objectName: "installmentCountField"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 100
                        Layout.alignment: Qt.AlignTop
                        label: "Quantidade de parcelas *"
                        text: formController.installmentCountText
                        errorText: formController.installmentCountError
                        inputMethodHints: Qt.ImhDigitsOnly
                        onEdited: value => formController.installmentCountText = value
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 100
                        Layout.alignment: Qt.AlignTop
                        spacing: 4

                        Label {
                            text: "Primeiro vencimento"
                            font.pixelSize: 13
                            color: AppTheme.current.onSurfaceVariant
                        }
                        AbstractButton {
                            id: dueDateButton

                            objectName: "firstDueDateField"
                            Layout.fillWidth: true
                            Layout.preferredHeight: 48
                            focusPolicy: Qt.StrongFocus
                            hoverEnabled: true
                            Accessible.name: "Primeiro vencimento " + formController.firstDueDateText
                            onClicked: datePicker.openAt(formController.pickerYear, formController.pickerMonth, formController.pickerDay)

                            background: InputFrame {}

                            contentItem: RowLayout {
                                spacing: 8

                                Label {
                                    objectName: "firstDueDateText"
                                    Layout.fillWidth: true
                                    Layout.leftMargin: 12
                                    text: formController.firstDueDateText
                                    font.pixelSize: 15
                                    color: AppTheme.current.onSurface
                                }
                                Label {
                                    Layout.rightMargin: 12
                                    text: "calendar_month"
                                    font.family: "Material Icons"
                                    font.pixelSize: 22
                                    color: AppTheme.current.onSurfaceVariant
                                }
                            }

                            HoverHandler {
                                cursorShape: Qt.PointingHandCursor
                            }
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 100
                        Layout.alignment: Qt.AlignTop
                        spacing: 4

                        Label {
                            text: "Status"
                            font.pixelSize: 13
                            color: AppTheme.current.onSurfaceVariant
                        }
                        ComboBox {
                            objectName: "statusField"
                            Layout.fillWidth: true
                            Layout.preferredHeight: 48
                            topInset: 0
                            bottomInset: 0
                            flat: true
                            model: formController.statusOptions
                            currentIndex: formController.statusIndex
                            Accessible.name: "Status"
                            onActivated: index => formController.statusIndex = index

                            background: InputFrame {}
                        }
                    }

                    NoteTextArea {
                        objectName: "referenceField"
                        Layout.columnSpan: form.columns
                        Layout.fillWidth: true
                        label: "Referente a"
                        hint: "Ex.: Compra de produtos ou prestação de serviço"
                        lines: 2
                        text: formController.reference
                        onEdited: value => formController.reference = value
                    }

                    NoteTextArea {
                        objectName: "notesField"
                        Layout.columnSpan: form.columns
                        Layout.fillWidth: true
                        label: "Observações"
                        hint: "Informações complementares da nota"
                        lines: 3
                        text: formController.notes
                        onEdited: value => formController.notes = value
                    }

                    Button {
                        id: saveButton

                        objectName: "saveButton"
                        Layout.columnSpan: form.columns
                        Layout.fillWidth: !page.wide
                        Layout.alignment: Qt.AlignRight
                        Layout.topMargin: 8
                        Layout.preferredHeight: 48
                        leftPadding: 20
                        rightPadding: 24
                        enabled: !formController.saving
                        onClicked: formController.save()

                        background: Rectangle {
                            radius: 24
                            color: AppTheme.current.primary
                            opacity: saveButton.enabled ? (saveButton.down ? 0.85 : 1) : 0.5

                            FocusRing {
                                anchors.margins: -4
                                radius: parent.radius + 4
                                shown: saveButton.visualFocus
                            }
                        }

                        // Icon and text centred, spacers on either side.
                        contentItem: RowLayout {
                            spacing: 0

                            Item {
                                Layout.fillWidth: true
                            }
                            Label {
                                text: "save"
                                font.family: "Material Icons"
                                font.pixelSize: 20
                                color: AppTheme.current.onPrimary
                            }
                            Label {
                                Layout.leftMargin: 8
                                text: formController.saveLabel
                                font.bold: true
                                color: AppTheme.current.onPrimary
                            }
                            Item {
                                Layout.fillWidth: true
                            }
                        }
                    }
                }

                InstallmentsPreview {
                    Layout.fillWidth: true
                    summary: formController.installmentsSummary
                    installments: formController.installments
                }
            }
        }
    }
}
