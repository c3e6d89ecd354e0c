pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora
import Velmora.Clients
import Velmora.Widgets

// Creating or editing one client. Closes itself after a successful save.
Page {
    id: page

    // The client to edit (ClientsPageController.clientAt), or an empty map for a new client.
    property var client: ({})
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
        const fields = { nome: nomeField, documento: documentoField, email: emailField };
        fields[key]?.focusInput();
    }

    objectName: "ClientFormPage"

    // The name is where a new client starts; an edited one opens there too, ready for the keyboard.
    StackView.onActivated: nomeField.focusInput()

    background: Rectangle {
        color: AppTheme.current.windowBackground
    }

    ClientFormController {
        id: controller

        clients: ServiceRegistry.clientsProvider
        client: page.client
        onMessage: text => SnackBarHost.show(text)
        onSaved: page.StackView.view.pop()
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
        enabled: page.onTop && !controller.saving
        onActivated: controller.save()
    }

    AppDialog {
        id: discardDialog

        objectName: "discardDialog"
        width: Math.min(page.width - 48, 400)
        title: "Descartar alterações?"

        contentItem: Label {
            text: "As alterações feitas neste cliente ainda não foram salvas."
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

    // Esc comes back here too, through the bar.
    header: TopBar {
        title: controller.title
        onBack: page.leave()
    }

    ScrollView {
        id: scroller

        anchors.fill: parent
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

                ClientFormField {
                    id: nomeField

                    objectName: "nomeField"
                    Layout.columnSpan: form.columns
                    Layout.fillWidth: true
                    label: "Nome ou razão social *"
                    text: controller.nome
                    errorText: controller.nomeError
                    onEdited: value => controller.nome = value
                }

                ClientFormField {
                    id: documentoField

                    objectName: "documentoField"
                    Layout.columnSpan: form.columns
                    Layout.fillWidth: true
                    label: "CPF ou CNPJ"
                    text: controller.documento
                    errorText: controller.documentoError
                    // An alphanumeric CNPJ has letters: no digits-only keyboard; the mask upper-cases them.
                    inputMethodHints: Qt.ImhPreferUppercase | Qt.ImhNoPredictiveText
                    endIconName: "business"
                    busy: controller.lookingUpCnpj
                    onEdited: value => controller.editDocumento(value)
                }

                ClientFormField {
                    objectName: "telefoneField"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 100
                    label: "Telefone"
                    text: controller.telefone
                    inputMethodHints: Qt.ImhDialableCharactersOnly
                    onEdited: value => controller.editTelefone(value)
                }

                ClientFormField {
                    objectName: "whatsappField"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 100
                    label: "WhatsApp"
                    text: controller.whatsapp
                    inputMethodHints: Qt.ImhDialableCharactersOnly
                    onEdited: value => controller.editWhatsapp(value)
                }

                ClientFormField {
                    id: emailField

                    objectName: "emailField"
                    Layout.columnSpan: form.columns
                    Layout.fillWidth: true
                    label: "E-mail"
                    text: controller.email
                    errorText: controller.emailError
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                    onEdited: value => controller.email = value
                }

                Label {
                    Layout.columnSpan: form.columns
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    text: "Endereço"
                    font.pixelSize: 18
                    font.bold: true
                    color: AppTheme.current.primary
                }

                ClientFormField {
                    objectName: "cepField"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 100
                    label: "CEP"
                    text: controller.cep
                    inputMethodHints: Qt.ImhDigitsOnly
                    endIconName: "location_searching"
                    busy: controller.lookingUpCep
                    onEdited: value => controller.editCep(value)
                }

                ClientFormField {
                    objectName: "enderecoField"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 100
                    label: "Endereço"
                    text: controller.endereco
                    onEdited: value => controller.endereco = value
                }

                ClientFormField {
                    objectName: "numeroField"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 100
                    label: "Número"
                    text: controller.numero
                    onEdited: value => controller.numero = value
                }

                ClientFormField {
                    objectName: "bairroField"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 100
                    label: "Bairro"
                    text: controller.bairro
                    onEdited: value => controller.bairro = value
                }

                ClientFormField {
                    objectName: "cidadeField"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 100
                    label: "Cidade"
                    text: controller.cidade
                    onEdited: value => controller.cidade = value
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
                        onActivated: index => controller.uf = ufBox.textAt(index)
                        // "S" then "P" selects SP: the letters typed in a row make one abbreviation.
                        Keys.onPressed: event => event.accepted = controller.typeUf(event.text)
                    }
                }

                ColumnLayout {
                    Layout.columnSpan: form.columns
                    Layout.fillWidth: true
                    spacing: 4

                    Label {
                        text: "Observações"
                        font.pixelSize: 13
                        color: AppTheme.current.onSurfaceVariant
                    }

                    TextArea {
                        id: notes

                        objectName: "observacoesField"
                        Layout.fillWidth: true
                        // Four lines high.
                        Layout.preferredHeight: Math.ceil(fontMetrics.lineSpacing * 4) + topPadding + bottomPadding
                        wrapMode: TextEdit.Wrap
                        leftPadding: 12
                        rightPadding: 12
                        topPadding: 12
                        bottomPadding: 12
                        selectByMouse: true
                        text: controller.observacoes
                        onTextChanged: controller.observacoes = text
                        // Tab leaves the notes, as in every other field, instead of typing a tab.
                        Keys.onTabPressed: notes.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                        Keys.onBacktabPressed: notes.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)

                        background: InputFrame {}

                        FontMetrics {
                            id: fontMetrics

                            font: notes.font
                        }
                    }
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
