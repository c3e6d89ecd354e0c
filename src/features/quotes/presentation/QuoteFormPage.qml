pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora
import Velmora.Quotes
import Velmora.Widgets

// Writing or editing one quote: client, dates, status, items, discount and surcharge, payment
// texts and observations, with the total always in view at the bottom. Closes itself after a
// successful save.
FormPage {
    id: page

    // The quote to edit; 0 for a new quote.
    property int quoteId: 0

    function openItem(row: int) {
        if (row < 0)
            form.beginNewItem();
        else
            form.beginEditItem(row);
        itemDialog.open();
    }

    objectName: "QuoteFormPage"
    discardText: "As alterações feitas neste orçamento ainda não foram salvas."
    // A new quote starts at the client; an edited one opens there too.
    firstField: clientField
    saveInFooter: true

    controller: QuoteFormController {
        id: form

        quotes: ServiceRegistry.quotesProvider
        quoteId: page.quoteId
    }

    QuoteItemDialog {
        id: itemDialog

        editor: form.itemEditor
        onCommitRequested: {
            if (form.commitItem())
                itemDialog.close();
            else
                itemDialog.refused();
        }
        onClosed: itemsField.focusInput()
    }

    SearchPickerField {
        id: clientField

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

    // No client can be chosen yet: the quote needs one first.
    Label {
        objectName: "noClientsHint"
        Layout.columnSpan: page.columns
        Layout.fillWidth: true
        Layout.topMargin: -12
        visible: form.noClients
        text: "Cadastre um cliente ativo antes de criar o orçamento."
        wrapMode: Text.Wrap
        font.pixelSize: 13
        color: AppTheme.current.error
    }

    DateField {
        objectName: "issueDateField"
        fieldKey: "emissao"
        Layout.fillWidth: true
        Layout.preferredWidth: 100
        Layout.alignment: Qt.AlignTop
        label: "Emissão"
        dateText: form.issueDateText
        onPickRequested: page.pickDate(fieldKey)
    }

    DateField {
        objectName: "validUntilField"
        fieldKey: "validade"
        Layout.fillWidth: true
        Layout.preferredWidth: 100
        Layout.alignment: Qt.AlignTop
        label: "Validade"
        dateText: form.validUntilText
        onPickRequested: page.pickDate(fieldKey)
    }

    ChoiceField {
        objectName: "statusField"
        fieldKey: "status"
        Layout.columnSpan: page.columns
        Layout.fillWidth: true
        label: "Status"
        model: form.statusOptions
        currentIndex: form.statusIndex
        // A stored status the form does not offer ("pendente") shows by its label.
        displayText: form.statusLabel
        onChosen: index => form.statusIndex = index
    }

    // The items: a heading with "Adicionar item", then one card each. A save refused for want of
    // items comes back to the button.
    FieldFrame {
        id: itemsField

        fieldKey: "itens"
        Layout.columnSpan: page.columns
        Layout.fillWidth: true
        Layout.topMargin: 8
        input: addItemButton
        spacing: 8

        RowLayout {
            Layout.fillWidth: true

            FormSectionTitle {
                Layout.topMargin: 0
                text: "Itens"
            }
            Button {
                id: addItemButton

                objectName: "addItemButton"
                flat: true
                onClicked: page.openItem(-1)
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()

                background: Rectangle {
                    radius: 18
                    color: addItemButton.down ? Qt.alpha(AppTheme.current.primary, 0.16) : addItemButton.hovered ? Qt.alpha(AppTheme.current.primary, 0.08) : "transparent"

                    FocusRing {
                        radius: parent.radius + 1
                        shown: addItemButton.visualFocus
                    }
                }

                contentItem: Row {
                    spacing: 6

                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "add"
                        font.family: "Material Icons"
                        font.pixelSize: 20
                        color: AppTheme.current.primary
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Adicionar item"
                        font.bold: true
                        color: AppTheme.current.primary
                    }
                }
            }
        }
    }

    Label {
        objectName: "noItemsHint"
        Layout.columnSpan: page.columns
        Layout.fillWidth: true
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        visible: form.items.count === 0
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: "Adicione pelo menos um produto ou serviço."
        color: AppTheme.current.onSurfaceVariant
    }

    // The cards, closer to one another than the fields are.
    ColumnLayout {
        Layout.columnSpan: page.columns
        Layout.fillWidth: true
        spacing: 8

        Repeater {
            model: form.items

            QuoteItemCard {
                Layout.fillWidth: true
                count: form.items.count
                onEditRequested: row => page.openItem(row)
                onMoveRequested: (from, to) => form.moveItem(from, to)
                onRemoveRequested: row => form.removeItem(row)
            }
        }
    }

    QuoteAdjustmentField {
        objectName: "discountField"
        fieldKey: "desconto"
        Layout.fillWidth: true
        Layout.preferredWidth: 100
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 8
        label: "Desconto"
        text: form.discountText
        kind: form.discountType
        warningText: form.discountWarning
        onEdited: value => form.discountText = value
        onKindChosen: value => form.discountType = value
    }

    QuoteAdjustmentField {
        objectName: "surchargeField"
        fieldKey: "acrescimo"
        Layout.fillWidth: true
        Layout.preferredWidth: 100
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 8
        label: "Acréscimo"
        text: form.surchargeText
        kind: form.surchargeType
        onEdited: value => form.surchargeText = value
        onKindChosen: value => form.surchargeType = value
    }

    FormField {
        objectName: "paymentMethodField"
        fieldKey: "formaPagamento"
        Layout.fillWidth: true
        Layout.preferredWidth: 100
        Layout.alignment: Qt.AlignTop
        label: "Forma de pagamento"
        text: form.paymentMethod
        onEdited: value => form.paymentMethod = value
    }

    FormField {
        objectName: "paymentTermsField"
        fieldKey: "condicaoPagamento"
        Layout.fillWidth: true
        Layout.preferredWidth: 100
        Layout.alignment: Qt.AlignTop
        label: "Condição de pagamento"
        text: form.paymentTerms
        onEdited: value => form.paymentTerms = value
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

    // The total, always in view beside the save button.
    footerContent: [
        Label {
            text: "Total"
            font.pixelSize: 13
            color: AppTheme.current.onSurfaceVariant
        },
        Label {
            objectName: "totalLabel"
            Layout.fillWidth: true
            text: form.totalText
            elide: Text.ElideRight
            font.pixelSize: 26
            font.weight: Font.Black
            color: AppTheme.current.onSurface
        },
        Label {
            objectName: "breakdownLabel"
            Layout.fillWidth: true
            visible: form.breakdownText.length > 0
            text: form.breakdownText
            elide: Text.ElideRight
            font.pixelSize: 12
            color: AppTheme.current.onSurfaceVariant
        }
    ]
}
