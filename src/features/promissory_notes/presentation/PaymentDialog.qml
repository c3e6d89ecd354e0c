import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora.PromissoryNotes
import Velmora.Widgets

// "Marcar como paga": which instalment, and the day it was paid (today unless the user picks
// another), then the confirmation. The day is picked with the form's date picker.
AppDialog {
    id: dialog

    required property PromissoryNoteFormController controller

    signal pickDateRequested

    objectName: "paymentDialog"
    width: 420
    title: "Marcar como paga"

    contentItem: ColumnLayout {
        spacing: 12

        Label {
            objectName: "paymentTitle"
            Layout.fillWidth: true
            text: dialog.controller.paymentTitle
            wrapMode: Text.Wrap
        }
        DateField {
            objectName: "paymentDateField"
            fieldKey: "pagamento"
            Layout.fillWidth: true
            label: "Data do pagamento"
            dateText: dialog.controller.paymentDateText
            onPickRequested: dialog.pickDateRequested()
        }
    }

    footer: RowLayout {
        spacing: 8
        Material.foreground: AppTheme.current.primary

        Item {
            Layout.fillWidth: true
        }
        Button {
            id: cancelButton

            Layout.bottomMargin: 8
            text: "Cancelar"
            flat: true
            font.capitalization: Font.MixedCase
            onClicked: dialog.close()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
        }
        Button {
            id: confirmButton

            objectName: "confirmPaymentButton"
            Layout.rightMargin: 16
            Layout.bottomMargin: 8
            text: "Marcar como paga"
            flat: true
            font.capitalization: Font.MixedCase
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: {
                dialog.close();
                dialog.controller.confirmPayment();
            }
        }
    }

    onOpened: confirmButton.forceActiveFocus(Qt.TabFocusReason)
}
