pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.PromissoryNotes
import Velmora.Widgets

// The instalments of the note being written, as they will be stored: number, due date and
// amount, one row each, or a line saying what is missing to compute them.
CardFrame {
    id: preview

    property string summary
    property PromissoryInstallmentsModel installments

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
                text: "Valor"
                font.pixelSize: 12
                font.bold: true
                color: AppTheme.current.onSurfaceVariant
            }
        }

        Repeater {
            model: preview.installments

            delegate: ColumnLayout {
                id: row

                required property string numberText
                required property string dueDateText
                required property string amountText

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
                    }
                    Label {
                        text: row.amountText
                    }
                }
            }
        }
    }
}
