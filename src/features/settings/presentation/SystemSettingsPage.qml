pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora
import Velmora.Settings
import Velmora.Widgets

// "Configurações": the theme (applied at once), the way to the backup screen, and the document
// preferences and thermal printer, kept on the screen until "Salvar configurações".
Page {
    id: page

    readonly property bool wide: width >= 640
    readonly property bool onTop: StackView.status === StackView.Active
    readonly property bool darkTheme: ServiceRegistry.themeModeProvider.dark

    objectName: "SystemSettingsPage"

    background: Rectangle {
        color: AppTheme.current.windowBackground
    }

    SystemSettingsController {
        id: controller

        services: ServiceRegistry.systemSettingsServices
        onMessage: text => SnackBarHost.show(text)
    }

    // Whatever gets the focus is scrolled into view.
    Connections {
        target: page.Window.window

        function onActiveFocusItemChanged() {
            const item = page.Window.window.activeFocusItem;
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
    }

    Shortcut {
        sequence: "Ctrl+S"
        enabled: page.onTop && !controller.saving && !controller.loading && !controller.loadFailed
        onActivated: controller.save()
    }

    header: TopBar {
        title: "Configurações"
        onBack: page.StackView.view.pop()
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
            text: "Não foi possível carregar as configurações."
        }
        Button {
            objectName: "retryButton"
            Layout.alignment: Qt.AlignHCenter
            text: "Tentar novamente"
            highlighted: true
            Material.background: AppTheme.current.secondaryContainer
            Material.foreground: AppTheme.current.onSecondaryContainer
            onClicked: controller.load()
        }
    }

    ScrollView {
        id: scroller

        anchors.fill: parent
        contentWidth: availableWidth
        visible: !controller.loading && !controller.loadFailed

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
                    title: "Aparência do aplicativo"

                    SettingsSwitchRow {
                        objectName: "darkModeRow"
                        title: "Modo escuro"
                        subtitle: "Alterna entre a visualização dia e noite."
                        iconName: page.darkTheme ? "dark_mode" : "light_mode"
                        on: page.darkTheme
                        onSwitched: value => {
                            if (value !== page.darkTheme)
                                ServiceRegistry.themeModeProvider.toggle();
                        }
                    }
                }

                SectionCard {
                    Layout.fillWidth: true
                    title: "Dados e segurança"

                    ItemDelegate {
                        id: backupEntry

                        objectName: "backupEntry"
                        Layout.fillWidth: true
                        padding: 0
                        topPadding: 6
                        bottomPadding: 6
                        // Shown disabled while this build has no backup screen.
                        enabled: PageRegistry.has("BackupPage")
                        Accessible.name: "Backup e restauração"
                        onClicked: PageRegistry.open("BackupPage")

                        background: Rectangle {
                            radius: 8
                            color: backupEntry.hovered ? AppTheme.current.inputFill : "transparent"

                            FocusRing {
                                radius: 8
                                shown: backupEntry.visualFocus
                            }
                        }

                        contentItem: RowLayout {
                            spacing: 12
                            opacity: backupEntry.enabled ? 1 : 0.45

                            Label {
                                Layout.leftMargin: 4
                                text: "backup"
                                font.family: "Material Icons"
                                font.pixelSize: 24
                                color: AppTheme.current.onSurfaceVariant
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2

                                Label {
                                    Layout.fillWidth: true
                                    text: "Backup e restauração"
                                    wrapMode: Text.Wrap
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: "Crie uma cópia completa ou restaure um arquivo ZIP."
                                    wrapMode: Text.Wrap
                                    font.pixelSize: 13
                                    color: AppTheme.current.onSurfaceVariant
                                }
                            }
                            Label {
                                text: "chevron_right"
                                font.family: "Material Icons"
                                font.pixelSize: 24
                                color: AppTheme.current.onSurfaceVariant
                            }
                        }
                    }
                }

                SectionCard {
                    Layout.fillWidth: true
                    title: "Aparência dos documentos"

                    SettingsSwitchRow {
                        objectName: "mostrarLogomarcaRow"
                        title: "Mostrar logomarca"
                        on: controller.mostrarLogomarca
                        onSwitched: value => controller.mostrarLogomarca = value
                    }
                    SettingsSwitchRow {
                        objectName: "mostrarAssinaturaRow"
                        title: "Mostrar assinatura"
                        on: controller.mostrarAssinatura
                        onSwitched: value => controller.mostrarAssinatura = value
                    }
                    SettingsSwitchRow {
                        objectName: "mostrarDocumentoRow"
                        title: "Mostrar CPF/CNPJ"
                        on: controller.mostrarDocumento
                        onSwitched: value => controller.mostrarDocumento = value
                    }
                    SettingsSwitchRow {
                        objectName: "mostrarEnderecoRow"
                        title: "Mostrar endereço"
                        on: controller.mostrarEndereco
                        onSwitched: value => controller.mostrarEndereco = value
                    }
                    SettingsSwitchRow {
                        objectName: "mostrarTelefoneRow"
                        title: "Mostrar telefone"
                        on: controller.mostrarTelefone
                        onSwitched: value => controller.mostrarTelefone = value
                    }
                    SettingsSwitchRow {
                        objectName: "mostrarPixRow"
                        title: "Mostrar Pix nos documentos"
                        subtitle: "QR code e Pix copia e cola nos orçamentos e nas notas promissórias, quando a empresa tem chave Pix"
                        on: controller.mostrarPix
                        onSwitched: value => controller.mostrarPix = value
                    }
                }

                SectionCard {
                    Layout.fillWidth: true
                    title: "Modelos padrão"

                    GridLayout {
                        Layout.fillWidth: true
                        columns: page.wide ? 2 : 1
                        columnSpacing: 16
                        rowSpacing: 16

                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 100
                            spacing: 4

                            Label {
                                text: "Modelo de orçamento"
                                font.pixelSize: 13
                                color: AppTheme.current.onSurfaceVariant
                            }
                            ComboBox {
                                id: quoteModelBox

                                objectName: "quoteModelField"
                                Layout.fillWidth: true
                                Layout.preferredHeight: 48
                                topInset: 0
                                bottomInset: 0
                                flat: true
                                background: InputFrame {}
                                model: controller.quoteModels
                                textRole: "text"
                                valueRole: "value"
                                currentIndex: controller.quoteModels.indexOf(controller.modeloOrcamento)
                                onActivated: index => controller.modeloOrcamento = controller.quoteModels.valueAt(index)
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 100
                            spacing: 4

                            Label {
                                text: "Modelo de recibo"
                                font.pixelSize: 13
                                color: AppTheme.current.onSurfaceVariant
                            }
                            ComboBox {
                                objectName: "receiptModelField"
                                Layout.fillWidth: true
                                Layout.preferredHeight: 48
                                topInset: 0
                                bottomInset: 0
                                flat: true
                                background: InputFrame {}
                                model: controller.receiptModels
                                textRole: "text"
                                valueRole: "value"
                                currentIndex: controller.receiptModels.indexOf(controller.modeloRecibo)
                                onActivated: index => controller.modeloRecibo = controller.receiptModels.valueAt(index)
                            }
                        }
                        ColumnLayout {
                            Layout.columnSpan: parent.columns
                            Layout.fillWidth: true
                            spacing: 4

                            Label {
                                text: "Validade padrão do orçamento (dias)"
                                font.pixelSize: 13
                                color: AppTheme.current.onSurfaceVariant
                            }
                            TextField {
                                objectName: "validadeField"
                                Layout.preferredWidth: 200
                                Layout.preferredHeight: 48
                                leftPadding: 12
                                rightPadding: 12
                                topPadding: 0
                                bottomPadding: 0
                                verticalAlignment: TextInput.AlignVCenter
                                inputMethodHints: Qt.ImhDigitsOnly
                                selectByMouse: true
                                text: controller.validade
                                onTextEdited: controller.validade = text
                                background: InputFrame {}
                            }
                        }
                        SettingsTextArea {
                            objectName: "observacaoField"
                            Layout.columnSpan: parent.columns
                            label: "Observação padrão do orçamento"
                            help: "Preenche automaticamente o campo Observações ao criar um orçamento."
                            text: controller.observacao
                            onEdited: value => controller.observacao = value
                        }
                        SettingsTextArea {
                            objectName: "textoField"
                            Layout.columnSpan: parent.columns
                            label: "Texto complementar dos PDFs"
                            help: "Mensagem fixa exibida no final de orçamentos e recibos."
                            text: controller.texto
                            onEdited: value => controller.texto = value
                        }
                    }
                }

                SectionCard {
                    Layout.fillWidth: true
                    title: "Impressora térmica"

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 16

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4

                            Label {
                                text: "Impressora"
                                font.pixelSize: 13
                                color: AppTheme.current.onSurfaceVariant
                            }
                            ComboBox {
                                id: printerBox

                                objectName: "printerField"
                                Layout.fillWidth: true
                                Layout.preferredHeight: 48
                                topInset: 0
                                bottomInset: 0
                                flat: true
                                background: InputFrame {}
                                model: controller.printers
                                textRole: "text"
                                valueRole: "value"
                                enabled: controller.printers.count > 0
                                currentIndex: controller.printerIndex
                                displayText: currentIndex < 0 ? "Escolha uma impressora" : currentText
                                onActivated: index => controller.printerIndex = index
                                contentItem: Label {
                                    leftPadding: 12
                                    rightPadding: printerBox.indicator.width + 4
                                    verticalAlignment: Text.AlignVCenter
                                    text: printerBox.displayText
                                    elide: Text.ElideRight
                                    color: printerBox.currentIndex < 0 ? AppTheme.current.onSurfaceVariant : AppTheme.current.onSurface
                                }
                            }
                            Label {
                                objectName: "noPrintersHint"
                                Layout.fillWidth: true
                                visible: controller.printers.count === 0
                                text: "Nenhuma impressora encontrada. Conecte ou pareie a impressora térmica (Bluetooth ou USB) ou informe o endereço de uma impressora de rede."
                                wrapMode: Text.Wrap
                                font.pixelSize: 13
                                color: AppTheme.current.onSurfaceVariant
                            }
                        }

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4

                            Label {
                                text: "Impressora de rede"
                                font.pixelSize: 13
                                color: AppTheme.current.onSurfaceVariant
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 8

                                TextField {
                                    id: addressField

                                    objectName: "networkAddressField"
                                    Layout.fillWidth: true
                                    Layout.preferredHeight: 48
                                    leftPadding: 12
                                    rightPadding: 12
                                    topPadding: 0
                                    bottomPadding: 0
                                    verticalAlignment: TextInput.AlignVCenter
                                    placeholderText: "192.168.0.50:9100"
                                    selectByMouse: true
                                    text: controller.networkAddress
                                    onTextEdited: controller.networkAddress = text
                                    // Enter adds the address, as the button does.
                                    onAccepted: controller.addNetworkPrinter()
                                    background: InputFrame {
                                        error: controller.networkAddressError.length > 0
                                    }
                                }
                                Button {
                                    objectName: "addNetworkPrinterButton"
                                    Layout.preferredHeight: 48
                                    topInset: 0
                                    bottomInset: 0
                                    text: "Adicionar"
                                    flat: true
                                    enabled: addressField.text.trim().length > 0
                                    onClicked: controller.addNetworkPrinter()
                                }
                            }
                            Label {
                                objectName: "networkAddressError"
                                Layout.fillWidth: true
                                visible: controller.networkAddressError.length > 0
                                text: controller.networkAddressError
                                wrapMode: Text.Wrap
                                font.pixelSize: 12
                                color: AppTheme.current.error
                            }
                        }

                        Flow {
                            Layout.fillWidth: true
                            spacing: 16

                            PaperWidthSelector {
                                paper80mm: controller.paper80mm
                                onChosen: value => controller.paper80mm = value
                            }
                            Button {
                                objectName: "testPrintButton"
                                height: 40
                                topInset: 0
                                bottomInset: 0
                                text: controller.testing ? "Imprimindo..." : "Testar impressão"
                                // As the paper segments beside it.
                                font.capitalization: Font.MixedCase
                                enabled: controller.printerIndex >= 0 && !controller.testing
                                flat: true
                                onClicked: controller.testPrint()

                                background: Rectangle {
                                    radius: 20
                                    color: "transparent"
                                    border.width: 1
                                    border.color: AppTheme.current.inputBorderColor
                                    opacity: parent.enabled ? 1 : 0.5
                                }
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
