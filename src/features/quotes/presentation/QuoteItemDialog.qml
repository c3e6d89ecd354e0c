import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora.Quotes
import Velmora.Widgets

// The item dialog: description, quantity and unit value with their messages, and the item's
// subtotal as typed. Enter in any field adds the item (or keeps the edit), Esc cancels.
AppDialog {
    id: dialog

    required property QuoteItemEditor editor
    // The owner checks the fields and, when they pass, takes the item and closes the dialog;
    // otherwise it calls refused().
    signal commitRequested

    function tryCommit() {
        dialog.commitRequested();
    }

    // The first field with a message gets the focus.
    function refused() {
        const fields = { descricao: descriptionField, quantidade: quantityField, valor: unitField };
        fields[dialog.editor.firstInvalid()]?.focusInput();
    }

    objectName: "quoteItemDialog"
    width: Math.min(parent ? parent.width - 32 : 440, 440)
    title: editor.title

    onOpened: descriptionField.focusInput()

    // The dialog's content (not its contentItem, which cannot hold ids).
    ColumnLayout {
        width: dialog.availableWidth
        spacing: 12

        FormField {
            id: descriptionField

            objectName: "itemDescriptionField"
            Layout.fillWidth: true
            label: "Descrição *"
            text: dialog.editor.description
            errorText: dialog.editor.descriptionError
            onEdited: value => dialog.editor.description = value
            onAccepted: dialog.tryCommit()
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            FormField {
                id: quantityField

                objectName: "itemQuantityField"
                Layout.fillWidth: true
                Layout.preferredWidth: 100
                Layout.alignment: Qt.AlignTop
                label: "Quantidade *"
                text: dialog.editor.quantity
                errorText: dialog.editor.quantityError
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                onEdited: value => dialog.editor.quantity = value
                onAccepted: dialog.tryCommit()
            }
            FormField {
                id: unitField

                objectName: "itemUnitField"
                Layout.fillWidth: true
                Layout.preferredWidth: 140
                Layout.alignment: Qt.AlignTop
                label: "Valor unitário *"
                placeholder: "0,00"
                text: dialog.editor.unitPrice
                errorText: dialog.editor.unitPriceError
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                onEdited: value => dialog.editor.unitPrice = value
                onAccepted: dialog.tryCommit()
            }
        }

        Label {
            objectName: "itemSubtotalPreview"
            Layout.fillWidth: true
            Layout.minimumHeight: implicitHeight
            horizontalAlignment: Text.AlignRight
            text: dialog.editor.subtotalText.length > 0 ? "Subtotal " + dialog.editor.subtotalText : " "
            font.pixelSize: 14
            font.weight: Font.Medium
            color: AppTheme.current.onSurfaceVariant
        }
    }

    footer: RowLayout {
        spacing: 8
        Material.foreground: AppTheme.current.primary

        Item {
            Layout.fillWidth: true
        }
        Button {
            objectName: "itemCancelButton"
            Layout.bottomMargin: 8
            text: "Cancelar"
            flat: true
            font.capitalization: Font.MixedCase
            onClicked: dialog.close()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
        }
        Button {
            objectName: "itemConfirmButton"
            Layout.rightMargin: 16
            Layout.bottomMargin: 8
            text: dialog.editor.confirmLabel
            flat: true
            font.capitalization: Font.MixedCase
            onClicked: dialog.tryCommit()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
        }
    }
}
