pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Widgets

// The address of a form in two columns (one below 640 px): CEP with its look-up, street, number,
// district, city and UF with type-ahead ("S" then "P" selects SP). Its fields carry the keys of
// AddressFields, so a refused save can give any of them the focus.
GridLayout {
    id: section

    required property AddressFields address
    // The form's field messages, by key.
    property var errors: ({})
    // The column count of the form it sits in.
    property bool wide: true

    columns: wide ? 2 : 1
    columnSpacing: 16
    rowSpacing: 16

    FormField {
        objectName: "cepField"
        fieldKey: "cep"
        Layout.fillWidth: true
        Layout.preferredWidth: 100
        Layout.alignment: Qt.AlignTop
        label: "CEP"
        text: section.address.cep
        errorText: section.errors.cep ?? ""
        inputMethodHints: Qt.ImhDigitsOnly
        endIconName: "location_searching"
        busy: section.address.lookingUpCep
        onEdited: value => section.address.editCep(value)
    }

    FormField {
        objectName: "enderecoField"
        fieldKey: "endereco"
        Layout.fillWidth: true
        Layout.preferredWidth: 100
        Layout.alignment: Qt.AlignTop
        label: "Endereço"
        text: section.address.endereco
        errorText: section.errors.endereco ?? ""
        onEdited: value => section.address.endereco = value
    }

    FormField {
        objectName: "numeroField"
        fieldKey: "numero"
        Layout.fillWidth: true
        Layout.preferredWidth: 100
        Layout.alignment: Qt.AlignTop
        label: "Número"
        text: section.address.numero
        errorText: section.errors.numero ?? ""
        onEdited: value => section.address.numero = value
    }

    FormField {
        objectName: "bairroField"
        fieldKey: "bairro"
        Layout.fillWidth: true
        Layout.preferredWidth: 100
        Layout.alignment: Qt.AlignTop
        label: "Bairro"
        text: section.address.bairro
        errorText: section.errors.bairro ?? ""
        onEdited: value => section.address.bairro = value
    }

    FormField {
        objectName: "cidadeField"
        fieldKey: "cidade"
        Layout.fillWidth: true
        Layout.preferredWidth: 100
        Layout.alignment: Qt.AlignTop
        label: "Cidade"
        text: section.address.cidade
        errorText: section.errors.cidade ?? ""
        onEdited: value => section.address.cidade = value
    }

    FieldFrame {
        fieldKey: "uf"
        Layout.fillWidth: true
        Layout.preferredWidth: 100
        Layout.alignment: Qt.AlignTop
        label: "UF"
        input: ufBox

        ComboBox {
            id: ufBox

            objectName: "ufField"
            Layout.fillWidth: true
            // As tall as the text fields beside it: no Material insets around the frame.
            Layout.preferredHeight: 48
            topInset: 0
            bottomInset: 0
            flat: true
            Accessible.name: "UF"
            model: section.address.ufOptions
            currentIndex: section.address.ufIndex
            displayText: section.address.uf
            onActivated: index => section.address.uf = ufBox.textAt(index)
            // The letters typed in a row make one abbreviation.
            Keys.onPressed: event => event.accepted = section.address.typeUf(event.text)

            background: InputFrame {}
        }
    }
}
