pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora
import Velmora.Receipts
import Velmora.Widgets

// Writing or editing one receipt, by hand or from an approved quote. Closes itself after a
// successful save.
Page {
    id: page

    // The receipt to edit; 0 for a new receipt.
    property int receiptId: 0
    readonly property bool wide: width >= 640
    readonly property bool onTop: StackView.status === StackView.Active

    // Back, Esc and the back button all come here: unsaved edits are not dropped without asking.
    function leave() {
        if (controller.dirty)
            discardDialog.open();
        else
            page.StackView.view.pop();
    }

    // Scrolls the form so that the item (a field or anything in it) is wholly in view.
    function reveal(item: Item) {
        if (!item || !form.contains(form.mapFromItem(item, 0, 0)))
            return;
        const flick = scroller.contentItem as Flickable;
        const top = item.mapToItem(flick.contentItem, 0, 0).y - 40;
        const bottom = top + item.height + 56;
        if (top < flick.contentY)
            flick.contentY = Math.max(0, top);
        else if (bottom > flick.contentY + flick.height)
            flick.contentY = Math.min(bottom - flick.height, Math.max(0, flick.contentHeight - flick.height));
    }

    // Where a refused save sends the user.
    function focusField(key: string) {
        const fields = { cliente: clientField, valor: amountField, descricao: descriptionField };
        fields[key]?.focusInput();
    }

    // The first field, the quote a new receipt can start from, gets the focus once the page is on
    // top and its receipt is loaded, whichever comes last.
    // (`onTop` follows the status only after the activation signal.)
    function startEditing(activated: bool) {
        if (!controller.loading && (activated || page.onTop))
            quoteField.focusInput();
    }

    function pickDate() {
        const day = controller.issueDay();
        datePicker.openAt(day[0], day[1], day[2]);
    }

    objectName: "ReceiptFormPage"

    StackView.onActivated: startEditing(true)

    background: Rectangle {
        color: AppTheme.current.windowBackground
    }

    ReceiptFormController {
        id: controller

        receipts: ServiceRegistry.receiptsProvider
        receiptId: page.receiptId
        onMessage: text => SnackBarHost.show(text)
        onSaved: page.StackView.view.pop()
        onInvalid: field => page.focusField(field)
        onLoadingChanged: page.startEditing(false)
        Component.onCompleted: load()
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
        enabled: page.onTop && !controller.saving && !controller.loading
        onActivated: controller.save()
    }

    AppDialog {
        id: discardDialog

        objectName: "discardDialog"
        width: Math.min(page.width - 48, 400)
        title: "Descartar alterações?"

        contentItem: Label {
            text: "As alterações feitas neste recibo ainda não foram salvas."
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

        onPicked: (year, month, day) => controller.pickIssueDay(year, month, day)
        onClosed: dateField.focusInput()
    }

    // Esc comes back here too, through the bar.
    header: TopBar {
        title: controller.title
        onBack: page.leave()
    }

    BusyIndicator {
        objectName: "receiptFormLoading"
        anchors.centerIn: parent
        running: controller.loading
        visible: running
    }

    ScrollView {
        id: scroller

        anchors.fill: parent
        visible: !controller.loading
        contentWidth: availableWidth

        Item {
            width: scroller.availableWidth
            implicitHeight: form.implicitHeight + 48

            GridLayout {
                id: form

                anchors.horizontalCenter: parent.horizontalCenter
                y: 24
                width: Math.min(parent.width - 32, 760)
                columns: page.wide ? 2 : 1
                columnSpacing: 16
                rowSpacing: 16

                ReceiptChoiceField {
                    id: quoteField

                    objectName: "quoteField"
                    Layout.columnSpan: form.columns
                    Layout.fillWidth: true
                    label: "Criar a partir do orçamento aprovado"
                    model: controller.quoteOptions
                    currentIndex: controller.quoteIndex
                    displayText: controller.quoteLabel
                    onChosen: index => controller.chooseQuote(index)
                }

                ReceiptChoiceField {
                    id: clientField

                    objectName: "clientField"
                    Layout.columnSpan: form.columns
                    Layout.fillWidth: true
                    label: "Cliente *"
                    model: controller.clientOptions
                    currentIndex: controller.clientIndex
                    displayText: controller.clientLabel
                    errorText: controller.clientError
                    onChosen: index => controller.clientIndex = index
                }

                ReceiptFormField {
                    id: amountField

                    objectName: "amountField"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 100
                    Layout.alignment: Qt.AlignTop
                    label: "Valor recebido *"
                    prefix: "R$ "
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    text: controller.amountText
                    errorText: controller.amountError
                    hint: controller.amountInWords
                    onEdited: value => controller.amountText = value
                }

                ReceiptDateField {
                    id: dateField

                    objectName: "issueDateField"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 100
                    Layout.alignment: Qt.AlignTop
                    label: "Data de emissão"
                    dateText: controller.issueDateText
                    onPickRequested: page.pickDate()
                }

                ReceiptFormField {
                    id: descriptionField

                    objectName: "descriptionField"
                    Layout.columnSpan: form.columns
                    Layout.fillWidth: true
                    label: "Referente a *"
                    lines: 2
                    text: controller.description
                    errorText: controller.descriptionError
                    onEdited: value => controller.description = value
                }

                ReceiptChoiceField {
                    objectName: "statusField"
                    Layout.columnSpan: form.columns
                    Layout.fillWidth: true
                    Layout.maximumWidth: page.wide ? (form.width - form.columnSpacing) / 2 : Infinity
                    label: "Status"
                    model: controller.statusOptions
                    currentIndex: controller.statusIndex
                    displayText: controller.statusLabel
                    onChosen: index => controller.statusIndex = index
                }

                ReceiptFormField {
                    objectName: "notesField"
                    Layout.columnSpan: form.columns
                    Layout.fillWidth: true
                    label: "Observações"
                    lines: 4
                    text: controller.notes
                    onEdited: value => controller.notes = value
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
                    enabled: !controller.saving
                    onClicked: controller.save()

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
                            text: controller.saveLabel
                            font.bold: true
                            color: AppTheme.current.onPrimary
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                    }
                }
            }
        }
    }
}
