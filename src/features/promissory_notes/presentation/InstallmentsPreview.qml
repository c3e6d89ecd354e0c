pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.PromissoryNotes
import Velmora.Widgets

// The instalments of the note being written, as they will be stored: number, due date, amount
// and status, one row each, or a line saying what is missing to compute them. A stored instalment
// offers "Marcar como paga", or "Desfazer pagamento" and "Emitir recibo" once paid.
CardFrame {
    id: preview

    property string summary
    property PromissoryInstallmentsModel installments
    // A payment is being written: the actions wait.
    property bool busy: false

    signal payRequested(int row)
    signal undoRequested(int row)
    signal receiptRequested(int row)

    objectName: "installmentsPreview"
    implicitHeight: column.implicitHeight + 32

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: 16
        spacing: 8

        Label {
            text: "Parcelas"
            font.pixelSize: 18
            font.bold: true
            color: AppTheme.current.primary
        }
        Label {
            objectName: "installmentsSummary"
            Layout.fillWidth: true
            text: preview.summary
            wrapMode: Text.Wrap
            color: AppTheme.current.onSurfaceVariant
        }

        // Column heads, then one row per instalment.
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 4
            visible: preview.installments !== null && preview.installments.count > 0
            spacing: 12

            Label {
                Layout.preferredWidth: 72
                text: "Parcela"
                font.pixelSize: 12
                font.bold: true
                color: AppTheme.current.onSurfaceVariant
            }
            Label {
                Layout.fillWidth: true
                text: "Vencimento"
                font.pixelSize: 12
                font.bold: true
                color: AppTheme.current.onSurfaceVariant
            }
            Label {
                Layout.preferredWidth: 110
                horizontalAlignment: Text.AlignRight
                text: "Valor"
                font.pixelSize: 12
                font.bold: true
                color: AppTheme.current.onSurfaceVariant
            }
            Label {
                Layout.preferredWidth: 150
                text: "Situação"
                font.pixelSize: 12
                font.bold: true
                color: AppTheme.current.onSurfaceVariant
            }
            Item {
                Layout.preferredWidth: 40
            }
        }

        Repeater {
            model: preview.installments

            delegate: ColumnLayout {
                id: row

                required property int index
                required property string numberText
                required property string dueDateText
                required property string amountText
                required property string statusText
                required property bool paid
                required property bool overdue
                required property bool canPay
                required property bool canUndo

                objectName: "installmentRow"
                Layout.fillWidth: true
                spacing: 6

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: AppTheme.current.outlineVariant
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12

                    Label {
                        Layout.preferredWidth: 72
                        text: row.numberText
                        font.bold: true
                    }
                    Label {
                        Layout.fillWidth: true
                        text: row.dueDateText
                        color: row.overdue ? AppTheme.current.error : AppTheme.current.onSurface
                    }
                    Label {
                        Layout.preferredWidth: 110
                        horizontalAlignment: Text.AlignRight
                        text: row.amountText
                    }
                    Label {
                        objectName: "installmentStatus"
                        Layout.preferredWidth: 150
                        text: row.statusText
                        font.bold: row.paid || row.overdue
                        color: row.paid ? (AppTheme.darkMode ? "#A5D6A7" : "#1B5E20")
                             : row.overdue ? AppTheme.current.error : AppTheme.current.onSurfaceVariant
                        elide: Text.ElideRight
                    }
                    IconButton {
                        id: actionsButton

                        objectName: "installmentActions"
                        Layout.preferredWidth: 40
                        enabled: !preview.busy
                        opacity: row.canPay || row.canUndo ? 1 : 0
                        activeFocusOnTab: row.canPay || row.canUndo
                        iconName: "more_vert"
                        tip: "Ações da parcela " + row.numberText
                        onClicked: if (row.canPay || row.canUndo) actions.popup(actionsButton, 0, actionsButton.height)

                        Menu {
                            id: actions

                            MenuItem {
                                objectName: "markPaidEntry"
                                visible: row.canPay
                                height: visible ? implicitHeight : 0
                                text: "Marcar como paga"
                                onTriggered: preview.payRequested(row.index)
                            }
                            MenuItem {
                                objectName: "undoPaymentEntry"
                                visible: row.canUndo
                                height: visible ? implicitHeight : 0
                                text: "Desfazer pagamento"
                                onTriggered: preview.undoRequested(row.index)
                            }
                            MenuItem {
                                objectName: "issueReceiptEntry"
                                visible: row.canUndo
                                height: visible ? implicitHeight : 0
                                text: "Emitir recibo"
                                onTriggered: preview.receiptRequested(row.index)
                            }
                        }
                    }
                }
            }
        }
    }
}
