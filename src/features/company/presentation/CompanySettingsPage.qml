pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Velmora
import Velmora.Company
import Velmora.Widgets

// "Minha empresa": the issuer's data that every document prints — identification, contact,
// address, logo and signature. Stays open after saving and shows the stored values.
Page {
    id: page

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

    function focusField(key: string) {
        const fields = {
            razaoSocial: razaoSocialField,
            nomeFantasia: nomeFantasiaField,
            documento: documentoField,
            responsavelNome: responsavelNomeField,
            responsavelDocumento: responsavelDocumentoField,
            telefone: telefoneField,
            whatsapp: whatsappField,
            email: emailField,
            endereco: enderecoField,
            numero: numeroField,
            bairro: bairroField,
            cidade: cidadeField
        };
        fields[key]?.focusInput();
    }

    objectName: "CompanySettingsPage"

    background: Rectangle {
        color: AppTheme.current.windowBackground
    }

    CompanySettingsController {
        id: controller

        state: ServiceRegistry.companySettingsState
        onMessage: text => SnackBarHost.show(text)
        onInvalid: field => page.focusField(field)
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
        enabled: page.onTop && !controller.saving && !controller.loading && !controller.loadFailed
        onActivated: controller.save()
    }

    FileDialog {
        id: logoPicker

        title: "Selecionar logomarca"
        nameFilters: ["Imagens (*.png *.jpg *.jpeg *.webp)"]
        onAccepted: controller.chooseLogo(selectedFile)
    }

    SignatureDialog {
        id: signatureDialog

        parent: Overlay.overlay
        controller: controller
    }

    AppDialog {
        id: discardDialog

        objectName: "discardDialog"
        width: Math.min(page.width - 48, 400)
        title: "Descartar alterações?"

        contentItem: Label {
            text: "As alterações feitas nos dados da empresa ainda não foram salvas."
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

    header: TopBar {
        title: "Minha empresa"
        onBack: page.leave()
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: controller.loading
        running: visible
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 420)
        visible: controller.loadFailed
        spacing: 8

        StateMessage {
            Layout.fillWidth: true
            iconName: "error_outline"
            text: "Não foi possível carregar os dados da empresa."
        }
        Button {
            objectName: "retryButton"
            Layout.alignment: Qt.AlignHCenter
            text: "Tentar novamente"
            highlighted: true
            Material.background: AppTheme.current.secondaryContainer
            Material.foreground: AppTheme.current.onSecondaryContainer
            onClicked: controller.retry()
        }
    }

    ScrollView {
        id: scroller

        anchors.fill: parent
        contentWidth: availableWidth
        visible: !controller.loading && !controller.loadFailed
        // The first field takes the keyboard once the form is there.
        onVisibleChanged: if (visible) razaoSocialField.focusInput()

        Item {
            width: scroller.availableWidth
            implicitHeight: form.implicitHeight + 48

            ColumnLayout {
                id: form

                anchors.horizontalCenter: parent.horizontalCenter
                y: 24
                width: Math.min(parent.width - 32, 960)
                spacing: 16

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
                            source: controller.logoSource
                            onChooseRequested: logoPicker.open()
                            onRemoveRequested: controller.removeLogo()
                        }
                        ImageChoice {
                            title: "Assinatura"
                            buttonObjectName: "signatureButton"
                            iconName: "draw"
                            source: controller.signatureSource
                            onChooseRequested: signatureDialog.open()
                            onRemoveRequested: controller.removeSignature()
                        }
                    }
                }

                SectionCard {
                    Layout.fillWidth: true
                    title: "Identificação"

                    GridLayout {
                        Layout.fillWidth: true
                        columns: page.wide ? 2 : 1
                        columnSpacing: 16
                        rowSpacing: 16

                        CompanyFormField {
                            id: razaoSocialField

                            objectName: "razaoSocialField"
                            Layout.columnSpan: parent.columns
                            Layout.fillWidth: true
                            label: "Razão social *"
                            text: controller.razaoSocial
                            errorText: controller.razaoSocialError
                            onEdited: value => controller.edit("razaoSocial", value)
                        }
                        CompanyFormField {
                            id: nomeFantasiaField

                            objectName: "nomeFantasiaField"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 100
                            Layout.alignment: Qt.AlignTop
                            label: "Nome fantasia"
                            text: controller.nomeFantasia
                            errorText: controller.nomeFantasiaError
                            onEdited: value => controller.edit("nomeFantasia", value)
                        }
                        CompanyFormField {
                            id: documentoField

                            objectName: "documentoField"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 100
                            Layout.alignment: Qt.AlignTop
                            label: "CPF ou CNPJ"
                            text: controller.documento
                            errorText: controller.documentoError
                            inputMethodHints: Qt.ImhDigitsOnly
                            endIconName: "business"
                            busy: controller.lookingUpCnpj
                            onEdited: value => controller.edit("documento", value)
                        }
                        CompanyFormField {
                            id: responsavelNomeField

                            objectName: "responsavelNomeField"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 100
                            Layout.alignment: Qt.AlignTop
                            label: "Nome do responsável"
                            text: controller.responsavelNome
                            errorText: controller.responsavelNomeError
                            onEdited: value => controller.edit("responsavelNome", value)
                        }
                        CompanyFormField {
                            id: responsavelDocumentoField

                            objectName: "responsavelDocumentoField"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 100
                            Layout.alignment: Qt.AlignTop
                            label: "CPF do responsável"
                            text: controller.responsavelDocumento
                            errorText: controller.responsavelDocumentoError
                            inputMethodHints: Qt.ImhDigitsOnly
                            onEdited: value => controller.edit("responsavelDocumento", value)
                        }
                    }
                }

                SectionCard {
                    Layout.fillWidth: true
                    title: "Contato"

                    GridLayout {
                        Layout.fillWidth: true
                        columns: page.wide ? 2 : 1
                        columnSpacing: 16
                        rowSpacing: 16

                        CompanyFormField {
                            id: telefoneField

                            objectName: "telefoneField"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 100
                            Layout.alignment: Qt.AlignTop
                            label: "Telefone"
                            text: controller.telefone
                            errorText: controller.telefoneError
                            inputMethodHints: Qt.ImhDialableCharactersOnly
                            onEdited: value => controller.edit("telefone", value)
                        }
                        CompanyFormField {
                            id: whatsappField

                            objectName: "whatsappField"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 100
                            Layout.alignment: Qt.AlignTop
                            label: "WhatsApp"
                            text: controller.whatsapp
                            errorText: controller.whatsappError
                            inputMethodHints: Qt.ImhDialableCharactersOnly
                            onEdited: value => controller.edit("whatsapp", value)
                        }
                        CompanyFormField {
                            id: emailField

                            objectName: "emailField"
                            Layout.columnSpan: parent.columns
                            Layout.fillWidth: true
                            label: "E-mail"
                            text: controller.email
                            errorText: controller.emailError
                            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                            onEdited: value => controller.edit("email", value)
                        }
                    }
                }

                SectionCard {
                    Layout.fillWidth: true
                    title: "Endereço"

                    GridLayout {
                        Layout.fillWidth: true
                        columns: page.wide ? 2 : 1
                        columnSpacing: 16
                        rowSpacing: 16

                        CompanyFormField {
                            objectName: "cepField"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 100
                            Layout.alignment: Qt.AlignTop
                            label: "CEP"
                            text: controller.cep
                            inputMethodHints: Qt.ImhDigitsOnly
                            endIconName: "location_searching"
                            busy: controller.lookingUpCep
                            onEdited: value => controller.edit("cep", value)
                        }
                        CompanyFormField {
                            id: enderecoField

                            objectName: "enderecoField"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 100
                            Layout.alignment: Qt.AlignTop
                            label: "Endereço"
                            text: controller.endereco
                            errorText: controller.enderecoError
                            onEdited: value => controller.edit("endereco", value)
                        }
                        CompanyFormField {
                            id: numeroField

                            objectName: "numeroField"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 100
                            Layout.alignment: Qt.AlignTop
                            label: "Número"
                            text: controller.numero
                            errorText: controller.numeroError
                            onEdited: value => controller.edit("numero", value)
                        }
                        CompanyFormField {
                            id: bairroField

                            objectName: "bairroField"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 100
                            Layout.alignment: Qt.AlignTop
                            label: "Bairro"
                            text: controller.bairro
                            errorText: controller.bairroError
                            onEdited: value => controller.edit("bairro", value)
                        }
                        CompanyFormField {
                            id: cidadeField

                            objectName: "cidadeField"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 100
                            Layout.alignment: Qt.AlignTop
                            label: "Cidade"
                            text: controller.cidade
                            errorText: controller.cidadeError
                            onEdited: value => controller.edit("cidade", value)
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 100
                            Layout.alignment: Qt.AlignTop
                            spacing: 4

                            Label {
                                text: "UF"
                                font.pixelSize: 13
                                color: AppTheme.current.onSurfaceVariant
                            }
                            ComboBox {
                                id: ufBox

                                objectName: "ufField"
                                Layout.fillWidth: true
                                // As tall as the text fields beside it: no Material insets around the frame.
                                Layout.preferredHeight: 48
                                topInset: 0
                                bottomInset: 0
                                flat: true

                                background: InputFrame {}
                                model: controller.ufOptions
                                currentIndex: controller.ufIndex
                                displayText: controller.uf
                                onActivated: index => controller.edit("uf", ufBox.textAt(index))
                                // "S" then "P" selects SP: the letters typed in a row make one abbreviation.
                                Keys.onPressed: event => event.accepted = controller.typeUf(event.text)
                            }
                        }
                    }
                }

                Button {
                    id: saveButton

                    objectName: "saveButton"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    Layout.preferredHeight: 48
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

                    contentItem: RowLayout {
                        spacing: 0

                        Item {
                            Layout.fillWidth: true
                        }
                        Item {
                            Layout.preferredWidth: 20
                            Layout.preferredHeight: 20

                            BusyIndicator {
                                anchors.fill: parent
                                padding: 0
                                visible: controller.saving
                                running: controller.saving
                                Material.accent: AppTheme.current.onPrimary
                            }
                            Label {
                                anchors.centerIn: parent
                                visible: !controller.saving
                                text: "save"
                                font.family: "Material Icons"
                                font.pixelSize: 20
                                color: AppTheme.current.onPrimary
                            }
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
