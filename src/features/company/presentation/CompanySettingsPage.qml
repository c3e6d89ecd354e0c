pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Velmora
import Velmora.Company
import Velmora.Widgets

// "Minha empresa": the issuer's data that every document prints — identification, contact,
// address, logo and signature. Stays open after saving and shows the stored values.
FormPage {
    id: page

    objectName: "CompanySettingsPage"
    discardText: "As alterações feitas nos dados da empresa ainda não foram salvas."
    loadFailureText: "Não foi possível carregar os dados da empresa."
    firstField: razaoSocialField
    columns: 1
    maximumWidth: 960
    fullWidthSave: true
    closesOnSave: false

    controller: CompanySettingsController {
        id: form

        state: ServiceRegistry.companySettingsState
    }

    FileDialog {
        id: logoPicker

        title: "Selecionar logomarca"
        nameFilters: ["Imagens (*.png *.jpg *.jpeg *.webp)"]
        onAccepted: form.chooseLogo(selectedFile)
    }

    SignatureDialog {
        id: signatureDialog

        parent: Overlay.overlay
        controller: form
    }

    SectionCard {
        Layout.fillWidth: true
        title: "Identidade da empresa"

        // Side by side, one under the other when the window is narrow.
        Flow {
            Layout.fillWidth: true
            spacing: 24

            ImageChoice {
                title: "Logomarca"
                buttonObjectName: "logoButton"
                iconName: "business"
                source: form.logoSource
                onChooseRequested: logoPicker.open()
                onRemoveRequested: form.removeLogo()
            }
            ImageChoice {
                title: "Assinatura"
                buttonObjectName: "signatureButton"
                iconName: "draw"
                source: form.signatureSource
                onChooseRequested: signatureDialog.open()
                onRemoveRequested: form.removeSignature()
            }
        }
    }

    SectionCard {
        Layout.fillWidth: true
        title: "Identificação"

        GridLayout {
            id: identification

            Layout.fillWidth: true
            columns: page.wide ? 2 : 1
            columnSpacing: 16
            rowSpacing: 16

            FormField {
                id: razaoSocialField

                objectName: "razaoSocialField"
                fieldKey: "razaoSocial"
                Layout.columnSpan: identification.columns
                Layout.fillWidth: true
                label: "Razão social *"
                text: form.razaoSocial
                errorText: form.errors.razaoSocial ?? ""
                onEdited: value => form.edit(fieldKey, value)
            }
            FormField {
                objectName: "nomeFantasiaField"
                fieldKey: "nomeFantasia"
                Layout.fillWidth: true
                Layout.preferredWidth: 100
                Layout.alignment: Qt.AlignTop
                label: "Nome fantasia"
                text: form.nomeFantasia
                errorText: form.errors.nomeFantasia ?? ""
                onEdited: value => form.edit(fieldKey, value)
            }
            FormField {
                objectName: "documentoField"
                fieldKey: "documento"
                Layout.fillWidth: true
                Layout.preferredWidth: 100
                Layout.alignment: Qt.AlignTop
                label: "CPF ou CNPJ"
                text: form.documento
                errorText: form.errors.documento ?? ""
                // An alphanumeric CNPJ has letters: no digits-only keyboard; the mask upper-cases them.
                inputMethodHints: Qt.ImhPreferUppercase | Qt.ImhNoPredictiveText
                endIconName: "business"
                busy: form.address.lookingUpCnpj
                onEdited: value => form.edit(fieldKey, value)
            }
            FormField {
                objectName: "responsavelNomeField"
                fieldKey: "responsavelNome"
                Layout.fillWidth: true
                Layout.preferredWidth: 100
                Layout.alignment: Qt.AlignTop
                label: "Nome do responsável"
                text: form.responsavelNome
                errorText: form.errors.responsavelNome ?? ""
                onEdited: value => form.edit(fieldKey, value)
            }
            FormField {
                objectName: "responsavelDocumentoField"
                fieldKey: "responsavelDocumento"
                Layout.fillWidth: true
                Layout.preferredWidth: 100
                Layout.alignment: Qt.AlignTop
                label: "CPF do responsável"
                text: form.responsavelDocumento
                errorText: form.errors.responsavelDocumento ?? ""
                inputMethodHints: Qt.ImhDigitsOnly
                onEdited: value => form.edit(fieldKey, value)
            }
        }
    }

    SectionCard {
        Layout.fillWidth: true
        title: "Contato"

        GridLayout {
            id: contact

            Layout.fillWidth: true
            columns: page.wide ? 2 : 1
            columnSpacing: 16
            rowSpacing: 16

            FormField {
                objectName: "telefoneField"
                fieldKey: "telefone"
                Layout.fillWidth: true
                Layout.preferredWidth: 100
                Layout.alignment: Qt.AlignTop
                label: "Telefone"
                text: form.telefone
                errorText: form.errors.telefone ?? ""
                inputMethodHints: Qt.ImhDialableCharactersOnly
                onEdited: value => form.edit(fieldKey, value)
            }
            FormField {
                objectName: "whatsappField"
                fieldKey: "whatsapp"
                Layout.fillWidth: true
                Layout.preferredWidth: 100
                Layout.alignment: Qt.AlignTop
                label: "WhatsApp"
                text: form.whatsapp
                errorText: form.errors.whatsapp ?? ""
                inputMethodHints: Qt.ImhDialableCharactersOnly
                onEdited: value => form.edit(fieldKey, value)
            }
            FormField {
                objectName: "emailField"
                fieldKey: "email"
                Layout.columnSpan: contact.columns
                Layout.fillWidth: true
                label: "E-mail"
                text: form.email
                errorText: form.errors.email ?? ""
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                onEdited: value => form.edit(fieldKey, value)
            }
        }
    }

    SectionCard {
        Layout.fillWidth: true
        title: "Endereço"

        AddressSection {
            Layout.fillWidth: true
            address: form.address
            errors: form.errors
            wide: page.wide
        }
    }

    SectionCard {
        Layout.fillWidth: true
        title: "Pix"

        FormField {
            objectName: "chavePixField"
            fieldKey: "chavePix"
            Layout.fillWidth: true
            label: "Chave Pix"
            text: form.chavePix
            errorText: form.errors.chavePix ?? ""
            hint: form.chavePixHint
            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            onEdited: value => form.edit(fieldKey, value)
        }
    }
}
