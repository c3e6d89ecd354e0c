pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora
import Velmora.Quotes
import Velmora.Widgets

// Writing or editing one quote: client, dates, status, items, discount and surcharge, payment
// texts and observations, with the total always in view at the bottom. Closes itself after a
// successful save.
Page {
    id: page

    // The quote to edit; 0 for a new quote.
    property int quoteId: 0
    readonly property bool wide: width >= 640
    readonly property bool onTop: StackView.status === StackView.Active
    // The date field the picker was opened for: "emissao" or "validade".
    property string pickingField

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
        if (key === "cliente")
            clientBox.forceActiveFocus(Qt.OtherFocusReason);
        else if (key === "itens")
            addItemButton.forceActiveFocus(Qt.OtherFocusReason);
        else if (key === "validade")
            validUntilField.focusInput();
    }

    function pickDate(field: string) {
        page.pickingField = field;
        const day = controller.dayOf(field);
        datePicker.openAt(day[0], day[1], day[2]);
    }

    function openItem(row: int) {
        if (row < 0)
            controller.beginNewItem();
        else
            controller.beginEditItem(row);
        itemDialog.open();
    }

    // Once the page is on top and its quote is loaded, whichever comes last.
    // (`onTop` follows the status only after the activation signal.)
    function startEditing(activated: bool) {
        if (!controller.loading && (activated || page.onTop))
            clientBox.forceActiveFocus(Qt.OtherFocusReason);
    }

    objectName: "QuoteFormPage"

    // A new quote starts at the client choice; an edited one opens there too.
    StackView.onActivated: startEditing(true)

    background: Rectangle {
        color: AppTheme.current.windowBackground
    }

    QuoteFormController {
        id: controller

        quotes: ServiceRegistry.quotesProvider
        quoteId: page.quoteId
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
            text: "As alterações feitas neste orçamento ainda não foram salvas."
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
                font.capitalization: Font.MixedCase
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
                font.capitalization: Font.MixedCase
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

        onPicked: (year, month, day) => controller.pickDay(page.pickingField, year, month, day)
        onClosed: (page.pickingField === "validade" ? validUntilField : issueDateField).focusInput()
    }

    QuoteItemDialog {
        id: itemDialog

        editor: controller.itemEditor
        onCommitRequested: {
            if (controller.commitItem())
                itemDialog.close();
            else
                itemDialog.refused();
        }
        onClosed: addItemButton.forceActiveFocus(Qt.OtherFocusReason)
    }

    // Esc comes back here too, through the bar.
    header: TopBar {
        title: controller.title
        onBack: page.leave()
    }

    BusyIndicator {
        objectName: "quoteFormLoading"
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

            ColumnLayout {
                id: form

                anchors.horizontalCenter: parent.horizontalCenter
                y: 24
                width: Math.min(parent.width - 32, 760)
                spacing: 16

                // Client.
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4

                    Label {
                        text: "Cliente *"
                        font.pixelSize: 13
                        color: controller.clientError.length > 0 ? AppTheme.current.error : AppTheme.current.onSurfaceVariant
                    }
                    ComboBox {
                        id: clientBox

                        objectName: "clientField"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 48
                        topInset: 0
                        bottomInset: 0
                        flat: true
                        background: InputFrame {
                            error: controller.clientError.length > 0
                        }
                        model: controller.clientOptions
                        currentIndex: controller.clientIndex
                        Accessible.name: "Cliente"
                        onActivated: index => controller.clientIndex = index
                    }
                    Label {
                        objectName: "clientError"
                        Layout.fillWidth: true
                        visible: controller.clientError.length > 0
                        text: controller.clientError
                        wrapMode: Text.Wrap
                        font.pixelSize: 12
                        color: AppTheme.current.error
                    }
                    Label {
                        objectName: "noClientsHint"
                        Layout.fillWidth: true
                        visible: controller.noClients
                        text: "Cadastre um cliente ativo antes de criar o orçamento."
                        wrapMode: Text.Wrap
                        font.pixelSize: 13
                        color: AppTheme.current.error
                    }
                }

                // Dates.
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 16

                    QuoteDateField {
                        id: issueDateField

                        objectName: "issueDateField"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 100
                        label: "Emissão"
                        dateText: controller.issueDateText
                        onPickRequested: page.pickDate("emissao")
                    }
                    QuoteDateField {
                        id: validUntilField

                        objectName: "validUntilField"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 100
                        label: "Validade"
                        dateText: controller.validUntilText
                        onPickRequested: page.pickDate("validade")
                    }
                }

                // Status.
                ColumnLayout {
                    Layout.fillWidth: true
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
                        background: InputFrame {}
                        model: controller.statusOptions
                        currentIndex: controller.statusIndex
                        // A stored status the form does not offer ("pendente") shows by its label.
                        displayText: controller.statusLabel
                        Accessible.name: "Status"
                        onActivated: index => controller.statusIndex = index
                    }
                }

                // Items.
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 8

                    Label {
                        Layout.fillWidth: true
                        text: "Itens"
                        font.pixelSize: 18
                        font.bold: true
                        color: AppTheme.current.primary
                    }
                    Button {
                        id: addItemButton

                        objectName: "addItemButton"
                        flat: true
                        onClicked: page.openItem(-1)

                        background: Rectangle {
                            radius: 18
                            color: addItemButton.down ? Qt.alpha(AppTheme.current.primary, 0.16)
                                 : addItemButton.hovered ? Qt.alpha(AppTheme.current.primary, 0.08) : "transparent"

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

                Label {
                    objectName: "noItemsHint"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    Layout.bottomMargin: 8
                    visible: controller.items.count === 0
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: "Adicione pelo menos um produto ou serviço."
                    color: AppTheme.current.onSurfaceVariant
                }

                // The items, closer to one another than the fields are.
                ColumnLayout {
                    Layout.fillWidth: true
                    visible: controller.items.count > 0
                    spacing: 8

                    Repeater {
                        model: controller.items

                        QuoteItemCard {
                            Layout.fillWidth: true
                            count: controller.items.count
                            onEditRequested: row => page.openItem(row)
                            onMoveRequested: (from, to) => controller.moveItem(from, to)
                            onRemoveRequested: row => controller.removeItem(row)
                        }
                    }
                }

                // Discount and surcharge.
                GridLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    columns: page.wide ? 2 : 1
                    columnSpacing: 16
                    rowSpacing: 16

                    QuoteAdjustmentField {
                        objectName: "discountField"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 100
                        label: "Desconto"
                        text: controller.discountText
                        kind: controller.discountType
                        onEdited: value => controller.discountText = value
                        onKindChosen: value => controller.discountType = value
                    }
                    QuoteAdjustmentField {
                        objectName: "surchargeField"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 100
                        label: "Acréscimo"
                        text: controller.surchargeText
                        kind: controller.surchargeType
                        onEdited: value => controller.surchargeText = value
                        onKindChosen: value => controller.surchargeType = value
                    }

                    QuoteFormField {
                        objectName: "paymentMethodField"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 100
                        label: "Forma de pagamento"
                        text: controller.paymentMethod
                        onEdited: value => controller.paymentMethod = value
                    }
                    QuoteFormField {
                        objectName: "paymentTermsField"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 100
                        label: "Condição de pagamento"
                        text: controller.paymentTerms
                        onEdited: value => controller.paymentTerms = value
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4

                    Label {
                        text: "Observações"
                        font.pixelSize: 13
                        color: AppTheme.current.onSurfaceVariant
                    }

                    TextArea {
                        id: notes

                        objectName: "notesField"
                        Layout.fillWidth: true
                        // Four lines high.
                        Layout.preferredHeight: Math.ceil(fontMetrics.lineSpacing * 4) + topPadding + bottomPadding
                        wrapMode: TextEdit.Wrap
                        leftPadding: 12
                        rightPadding: 12
                        topPadding: 12
                        bottomPadding: 12
                        selectByMouse: true
                        text: controller.notes
                        onTextChanged: controller.notes = text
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
            }
        }
    }

    // The total, always in view, and the save button.
    footer: ToolBar {
        objectName: "quoteTotalBar"
        height: Math.max(76, totals.implicitHeight + 20)
        visible: !controller.loading

        background: Rectangle {
            color: AppTheme.current.surface

            Rectangle {
                width: parent.width
                height: 1
                color: AppTheme.current.outlineVariant
            }
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 20
            anchors.rightMargin: 16
            spacing: 16

            ColumnLayout {
                id: totals

                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                spacing: 0

                Label {
                    text: "Total"
                    font.pixelSize: 13
                    color: AppTheme.current.onSurfaceVariant
                }
                Label {
                    objectName: "totalLabel"
                    Layout.fillWidth: true
                    text: controller.totalText
                    elide: Text.ElideRight
                    font.pixelSize: 26
                    font.weight: Font.Black
                    color: AppTheme.current.onSurface
                }
                Label {
                    objectName: "breakdownLabel"
                    Layout.fillWidth: true
                    visible: controller.breakdownText.length > 0
                    text: controller.breakdownText
                    elide: Text.ElideRight
                    font.pixelSize: 12
                    color: AppTheme.current.onSurfaceVariant
                }
            }

            Button {
                id: saveButton

                objectName: "saveButton"
                Layout.alignment: Qt.AlignVCenter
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

                contentItem: Row {
                    spacing: 8

                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "save"
                        font.family: "Material Icons"
                        font.pixelSize: 20
                        color: AppTheme.current.onPrimary
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: controller.saveLabel
                        font.bold: true
                        color: AppTheme.current.onPrimary
                    }
                }
            }
        }
    }
}
