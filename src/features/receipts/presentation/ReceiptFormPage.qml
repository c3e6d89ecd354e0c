pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Velmora
import Velmora.Receipts
import Velmora.Widgets

// Writing or editing one receipt, by hand or from an approved quote. Closes itself after a
// successful save.
FormPage {
    id: page

    // The receipt to edit; 0 for a new receipt.
    property int receiptId: 0
    // A new receipt for a payment starts filled: the client, the amount ("150,00"), the description.
    property int fillClientId: 0
    property string fillAmountText
    property string fillDescription

    objectName: "ReceiptFormPage"
    discardText: "As alterações feitas neste recibo ainda não foram salvas."
    // A new receipt most often starts from an approved quote.
    firstField: quoteField

    controller: ReceiptFormController {
        id: form

        receipts: ServiceRegistry.receiptsProvider
        receiptId: page.receiptId
        fillClientId: page.fillClientId
        fillAmountText: page.fillAmountText
        fillDescription: page.fillDescription
    }

    ChoiceField {
        id: quoteField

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

    // Another receipt for a quote already receipted is made only on purpose.
    ConfirmDialog {
        objectName: "quoteReceiptedDialog"
        title: "Orçamento já recebido"
        question: form.quoteChoice.question
        confirmText: "Criar outro recibo"
        onConfirmed: form.quoteChoice.confirm()
        onDeclined: form.quoteChoice.cancel()
    }

    SearchPickerField {
        objectName: "clientField"
        fieldKey: "cliente"
        Layout.columnSpan: page.columns
        Layout.fillWidth: true
        label: "Cliente *"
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
        label: "Valor recebido *"
        prefix: "R$ "
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        text: form.amountText
        errorText: form.errors.valor ?? ""
        hint: form.amountInWords
        onEdited: value => form.amountText = value
    }

    DateField {
        objectName: "issueDateField"
        fieldKey: "emissao"
        Layout.fillWidth: true
        Layout.preferredWidth: 100
        Layout.alignment: Qt.AlignTop
        label: "Data de emissão"
        dateText: form.issueDateText
        onPickRequested: page.pickDate(fieldKey)
    }

    FormField {
        objectName: "descriptionField"
        fieldKey: "descricao"
        Layout.columnSpan: page.columns
        Layout.fillWidth: true
        label: "Referente a *"
        lines: 2
        text: form.description
        errorText: form.errors.descricao ?? ""
        onEdited: value => form.description = value
    }

    ChoiceField {
        objectName: "statusField"
        fieldKey: "status"
        Layout.columnSpan: page.columns
        Layout.fillWidth: true
        Layout.maximumWidth: page.wide ? (page.formWidth - 16) / 2 : Infinity
        label: "Status"
        model: form.statusOptions
        currentIndex: form.statusIndex
        displayText: form.statusLabel
        onChosen: index => form.statusIndex = index
    }

    FormField {
        objectName: "notesField"
        fieldKey: "observacoes"
        Layout.columnSpan: page.columns
        Layout.fillWidth: true
        label: "Observações"
        lines: 4
        text: form.notes
        onEdited: value => form.notes = value
    }
}
