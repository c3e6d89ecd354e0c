pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Velmora
import Velmora.PromissoryNotes
import Velmora.Widgets

// Writing a new promissory note or editing a stored one, with its instalments shown under the
// form as they will be stored. Closes itself after a successful save.
FormPage {
    id: page

    // The note to edit; 0 for a new note.
    property int noteId: 0

    objectName: "PromissoryNoteFormPage"
    discardText: "As alterações feitas nesta promissória ainda não foram salvas."
    // The client is where a note starts.
    firstField: clientField

    controller: PromissoryNoteFormController {
        id: form

        list: ServiceRegistry.promissoryNotesProvider
        noteId: page.noteId
        pages: PageRegistry
    }

    ChoiceField {
        objectName: "quoteField"
        fieldKey: "orcamento"
        Layout.columnSpan: page.columns
        Layout.fillWidth: true
        label: "Criar a partir do orçamento aprovado"
        model: form.quoteChoice.options
        currentIndex: form.quoteChoice.index
        displayText: form.quoteChoice.label
        hint: form.quoteChoice.hint
        onChosen: index => form.quoteChoice.choose(index)
    }

    // Another note for a quote that already has one is made only on purpose.
    ConfirmDialog {
        objectName: "quoteNotedDialog"
        title: "Orçamento já tem promissória"
        question: form.quoteChoice.question
        confirmText: "Criar outra nota"
        onConfirmed: form.quoteChoice.confirm()
        onDeclined: form.quoteChoice.cancel()
    }

    SearchPickerField {
        id: clientField

        objectName: "clientField"
        fieldKey: "cliente"
        Layout.columnSpan: page.columns
        Layout.fillWidth: true
        label: "Emitente/cliente *"
        picker: form.clientPicker
        placeholder: "Escolha o cliente"
        searchPlaceholder: "Buscar por nome, CPF/CNPJ ou cidade"
        emptyText: "Nenhum cliente ativo encontrado."
        errorText: form.errors.cliente ?? ""
    }

    FormField {
        objectName: "amountField"
        fieldKey: "valor"
        Layout.fillWidth: true
        Layout.preferredWidth: 100
        Layout.alignment: Qt.AlignTop
        label: "Valor total *"
        prefix: "R$ "
        text: form.amountText
        errorText: form.errors.valor ?? ""
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        onEdited: value => form.amountText = value
    }

    FormField {
        objectName: "installmentCountField"
        fieldKey: "parcelas"
        Layout.fillWidth: true
        Layout.preferredWidth: 100
        Layout.alignment: Qt.AlignTop
        label: "Quantidade de parcelas *"
        text: form.installmentCountText
        errorText: form.errors.parcelas ?? ""
        inputMethodHints: Qt.ImhDigitsOnly
        onEdited: value => form.installmentCountText = value
    }

    DateField {
        objectName: "firstDueDateField"
        fieldKey: "vencimento"
        Layout.fillWidth: true
        Layout.preferredWidth: 100
        Layout.alignment: Qt.AlignTop
        label: "Primeiro vencimento"
        dateText: form.firstDueDateText
        onPickRequested: page.pickDate(fieldKey)
    }

    ChoiceField {
        objectName: "statusField"
        fieldKey: "status"
        Layout.fillWidth: true
        Layout.preferredWidth: 100
        Layout.alignment: Qt.AlignTop
        label: "Status"
        model: form.statusOptions
        currentIndex: form.statusIndex
        onChosen: index => form.statusIndex = index
    }

    FormField {
        objectName: "referenceField"
        fieldKey: "referente"
        Layout.columnSpan: page.columns
        Layout.fillWidth: true
        label: "Referente a"
        placeholder: "Ex.: Compra de produtos ou prestação de serviço"
        lines: 2
        text: form.reference
        onEdited: value => form.reference = value
    }

    FormField {
        objectName: "notesField"
        fieldKey: "observacoes"
        Layout.columnSpan: page.columns
        Layout.fillWidth: true
        label: "Observações"
        placeholder: "Informações complementares da nota"
        lines: 3
        text: form.notes
        onEdited: value => form.notes = value
    }

    trailingContent: InstallmentsPreview {
        Layout.fillWidth: true
        summary: form.installmentsSummary
        installments: form.installments
        busy: form.paying
        onPayRequested: row => {
            if (form.beginPayment(row))
                paymentDialog.open();
        }
        onUndoRequested: row => form.undoPayment(row)
        onReceiptRequested: row => form.issueReceipt(row)
    }

    PaymentDialog {
        id: paymentDialog

        controller: form
        onPickDateRequested: page.pickDate("pagamento")
    }
}
