import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora.Company
import Velmora.Widgets

// "Assinatura da empresa": the user signs on a white area with the mouse, a pen or a finger.
// "Usar assinatura" hands the drawing, as a PNG at 3 pixels per unit, to the company screen.
AppDialog {
    id: dialog

    required property CompanySettingsController controller
    property bool exporting: false
    readonly property bool canUse: pad.strokeCount > 0 && !exporting

    function finish() {
        if (!canUse)
            return;
        exporting = true;
        const used = controller.useSignatureFrom(pad);
        exporting = false;
        if (used)
            close();
    }

    objectName: "signatureDialog"
    title: "Assinatura da empresa"
    // Tapping outside does not close it; Esc does.
    closePolicy: Popup.CloseOnEscape
    padding: 24
    // The area is 520 wide, less when the window is too narrow to hold it.
    width: Math.min(520, (parent ? parent.width : 600) - 96) + leftPadding + rightPadding

    onAboutToShow: {
        pad.clear();
        exporting = false;
    }
    // Enter presses the focused button; "Usar assinatura" has the focus from the start.
    onOpened: useButton.forceActiveFocus(Qt.OtherFocusReason)

    ColumnLayout {
        width: dialog.availableWidth
        spacing: 12

        Label {
            Layout.fillWidth: true
            text: "Assine com o mouse ou uma caneta dentro da área abaixo."
            wrapMode: Text.Wrap
            color: AppTheme.current.onSurfaceVariant
        }

        // The full content width (520 units) by 210; a thin frame just outside shows where the
        // white area ends in the light theme.
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 210

            Rectangle {
                anchors.fill: parent
                anchors.margins: -1
                color: "white"
                border.width: 1
                border.color: AppTheme.current.inputBorderColor
            }
            SignaturePad {
                id: pad

                objectName: "signaturePad"
                anchors.fill: parent
            }
        }
    }

    footer: RowLayout {
        spacing: 8
        Material.foreground: AppTheme.current.primary

        Item {
            Layout.fillWidth: true
        }
        Button {
            objectName: "signatureCancel"
            Layout.bottomMargin: 8
            text: "Cancelar"
            flat: true
            enabled: !dialog.exporting
            onClicked: dialog.close()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
        }
        Button {
            objectName: "signatureClear"
            Layout.bottomMargin: 8
            text: "Limpar"
            flat: true
            enabled: dialog.canUse
            onClicked: pad.clear()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
        }
        Button {
            id: useButton

            objectName: "signatureUse"
            Layout.rightMargin: 16
            Layout.bottomMargin: 8
            enabled: dialog.canUse
            highlighted: true
            onClicked: dialog.finish()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()

            contentItem: RowLayout {
                spacing: 8

                Item {
                    Layout.preferredWidth: 18
                    Layout.preferredHeight: 18

                    BusyIndicator {
                        anchors.fill: parent
                        padding: 0
                        visible: dialog.exporting
                        running: dialog.exporting
                    }
                    Label {
                        anchors.centerIn: parent
                        visible: !dialog.exporting
                        text: "check"
                        font.family: "Material Icons"
                        font.pixelSize: 18
                        color: AppTheme.current.onPrimary
                    }
                }
                Label {
                    text: "Usar assinatura"
                    font.bold: true
                    color: AppTheme.current.onPrimary
                }
            }
        }
    }
}
