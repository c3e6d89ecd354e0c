pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Velmora
import Velmora.Clients
import Velmora.Widgets

// Creating or editing one client. Closes itself after a successful save.
FormPage {
    id: page

    // The client to edit (ClientsPageController.clientAt), or an empty map for a new client.
    property var client: ({})

    // The client was stored, under this id.
    signal clientSaved(int clientId)

    objectName: "ClientFormPage"
    discardText: "As alterações feitas neste cliente ainda não foram salvas."
    firstField: nomeField

    controller: ClientFormController {
        id: form

        clients: ServiceRegistry.clientsProvider
        client: page.client
        onSaved: page.clientSaved(savedId)
    }

    FormField {
        id: nomeField

        objectName: "nomeField"
        fieldKey: "nome"
        Layout.columnSpan: page.columns
        Layout.fillWidth: true
        label: "Nome ou razão social *"
        text: form.nome
        errorText: form.errors.nome ?? ""
        onEdited: value => form.nome = value
    }

    FormField {
        objectName: "documentoField"
        fieldKey: "documento"
        Layout.columnSpan: page.columns
        Layout.fillWidth: true
        label: "CPF ou CNPJ"
        text: form.documento
        errorText: form.errors.documento ?? ""
        // An alphanumeric CNPJ has letters: no digits-only keyboard; the mask upper-cases them.
        inputMethodHints: Qt.ImhPreferUppercase | Qt.ImhNoPredictiveText
        endIconName: "business"
        busy: form.address.lookingUpCnpj
        onEdited: value => form.editDocumento(value)
    }

    FormField {
        objectName: "telefoneField"
        fieldKey: "telefone"
        Layout.fillWidth: true
        Layout.preferredWidth: 100
        Layout.alignment: Qt.AlignTop
        label: "Telefone"
        text: form.telefone
        inputMethodHints: Qt.ImhDialableCharactersOnly
        onEdited: value => form.editTelefone(value)
    }

    FormField {
        objectName: "whatsappField"
        fieldKey: "whatsapp"
        Layout.fillWidth: true
        Layout.preferredWidth: 100
        Layout.alignment: Qt.AlignTop
        label: "WhatsApp"
        text: form.whatsapp
        inputMethodHints: Qt.ImhDialableCharactersOnly
        onEdited: value => form.editWhatsapp(value)
    }

    FormField {
        objectName: "emailField"
        fieldKey: "email"
        Layout.columnSpan: page.columns
        Layout.fillWidth: true
        label: "E-mail"
        text: form.email
        errorText: form.errors.email ?? ""
        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
        onEdited: value => form.email = value
    }

    FormSectionTitle {
        Layout.columnSpan: page.columns
        text: "Endereço"
    }

    AddressSection {
        Layout.columnSpan: page.columns
        Layout.fillWidth: true
        address: form.address
        errors: form.errors
        wide: page.wide
    }

    FormField {
        objectName: "observacoesField"
        fieldKey: "observacoes"
        Layout.columnSpan: page.columns
        Layout.fillWidth: true
        label: "Observações"
        lines: 4
        text: form.observacoes
        onEdited: value => form.observacoes = value
    }
}
