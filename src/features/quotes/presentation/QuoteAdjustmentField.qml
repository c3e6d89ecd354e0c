import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Widgets

// A discount or surcharge: the amount field and, beside it, its kind: "R$" (an amount) or "%"
// (a percentage of the items' subtotal).
FieldFrame {
    id: field

    property string text
    // "valor" or "percentual".
    property string kind

    signal edited(string text)
    signal kindChosen(string kind)

    input: amount

    onTextChanged: if (amount.text !== text) amount.text = text

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        TextField {
            id: amount

            objectName: "input"
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            leftPadding: 12
            rightPadding: 12
            topPadding: 0
            bottomPadding: 0
            verticalAlignment: TextInput.AlignVCenter
            horizontalAlignment: TextInput.AlignRight
            selectByMouse: true
            Accessible.name: field.label
            Component.onCompleted: text = field.text
            onTextEdited: field.edited(text)
            // Entering the field selects the amount, ready to be typed over.
            onActiveFocusChanged: if (activeFocus) selectAll()

            background: InputFrame {
                error: field.hasError
            }
        }

        ComboBox {
            objectName: "kind"
            Layout.preferredWidth: 88
            Layout.preferredHeight: 48
            topInset: 0
            bottomInset: 0
            flat: true
            background: InputFrame {}
            model: ["R$", "%"]
            currentIndex: field.kind === "percentual" ? 1 : 0
            Accessible.name: field.label + " em " + currentText
            onActivated: index => field.kindChosen(index === 1 ? "percentual" : "valor")
        }
    }
}
