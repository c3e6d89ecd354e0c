import QtQuick
import QtQuick.Controls
import Velmora.Widgets

// A question that needs an answer before the form goes on, shown while `question` is not empty:
// "confirmText" answers yes, "Cancelar" and every other way of closing answer no.
AppDialog {
    id: dialog

    property string question
    property string confirmText: "Continuar"
    property bool answered: false

    signal confirmed
    signal declined

    width: Math.min(Overlay.overlay ? Overlay.overlay.width - 48 : 460, 460)
    closePolicy: Popup.CloseOnEscape
    onQuestionChanged: question.length > 0 ? open() : close()

    contentItem: Label {
        objectName: "confirmQuestion"
        text: dialog.question
        wrapMode: Text.Wrap
    }

    footer: DialogButtons {
        id: buttons

        cancelText: "Cancelar"
        confirmText: dialog.confirmText
        confirmObjectName: "confirmButton"
        onCancel: dialog.close()
        onConfirm: {
            dialog.answered = true;
            dialog.confirmed();
        }
    }

    onOpened: {
        answered = false;
        buttons.focusConfirm();
    }
    onClosed: if (!answered) declined()
}
