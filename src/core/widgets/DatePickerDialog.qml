import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora.Widgets

// Picking one day on a month grid, in Portuguese: the month and year with arrows to move between
// months, the weekdays, and the days. The arrow keys move the chosen day (Page Up/Down a month),
// Enter confirms, Esc cancels. openAt() starts on a day; picked() gives the confirmed one.
AppDialog {
    id: dialog

    // The chosen day, month 1-12.
    property int year: 2025
    property int month: 1
    property int day: 1
    // The first and last days that can be picked, as yyyymmdd.
    property int firstDay: 20200101
    property int lastDay: 21000101

    readonly property var ptBR: Qt.locale("pt_BR")

    signal picked(int year, int month, int day)

    function openAt(y: int, m: int, d: int) {
        year = y;
        month = m;
        day = d;
        open();
    }

    function key(y: int, m: int, d: int): int {
        return y * 10000 + m * 100 + d;
    }

    function allowed(y: int, m: int, d: int): bool {
        const k = key(y, m, d);
        return k >= firstDay && k <= lastDay;
    }

    // Moves the chosen day by whole days (or months), staying within the allowed range.
    function moveBy(days: int, months: int) {
        const next = new Date(year, month - 1 + months, 1);
        const lastOfMonth = new Date(next.getFullYear(), next.getMonth() + 1, 0).getDate();
        next.setDate(Math.min(day, lastOfMonth) + days);
        if (!allowed(next.getFullYear(), next.getMonth() + 1, next.getDate()))
            return;
        year = next.getFullYear();
        month = next.getMonth() + 1;
        day = next.getDate();
    }

    function confirm() {
        dialog.picked(year, month, day);
        dialog.close();
    }

    objectName: "datePickerDialog"
    width: Math.min(parent ? parent.width - 32 : 360, 360)
    padding: 16
    topPadding: 8

    header: Label {
        leftPadding: 20
        topPadding: 18
        text: "Selecionar data"
        font.pixelSize: 14
        color: AppTheme.current.onSurfaceVariant
    }

    onOpened: grid.forceActiveFocus()

    contentItem: ColumnLayout {
        spacing: 8

        Label {
            objectName: "datePickerChosen"
            Layout.leftMargin: 4
            text: new Date(dialog.year, dialog.month - 1, dialog.day).toLocaleDateString(dialog.ptBR, "dddd, d 'de' MMMM")
            font.pixelSize: 22
            font.bold: true
        }

        RowLayout {
            Layout.fillWidth: true

            Label {
                objectName: "datePickerMonth"
                Layout.fillWidth: true
                Layout.leftMargin: 4
                text: dialog.ptBR.standaloneMonthName(dialog.month - 1, Locale.LongFormat) + " de " + dialog.year
                font.pixelSize: 15
                font.weight: Font.Medium
            }
            IconButton {
                iconName: "chevron_left"
                tip: "Mês anterior"
                focusPolicy: Qt.NoFocus
                enabled: dialog.key(dialog.year, dialog.month, 1) > dialog.firstDay
                onClicked: dialog.moveBy(0, -1)
            }
            IconButton {
                iconName: "chevron_right"
                tip: "Próximo mês"
                focusPolicy: Qt.NoFocus
                enabled: dialog.key(dialog.year, dialog.month, 31) < dialog.lastDay
                onClicked: dialog.moveBy(0, 1)
            }
        }

        DayOfWeekRow {
            Layout.fillWidth: true
            locale: dialog.ptBR

            // These grids hand each delegate its row as one "model" object.
            delegate: Label {
                required property var model

                text: model.shortName.charAt(0).toUpperCase()
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 12
                font.bold: true
                color: AppTheme.current.onSurfaceVariant
            }
        }

        MonthGrid {
            id: grid

            objectName: "datePickerGrid"
            Layout.fillWidth: true
            focus: true
            locale: dialog.ptBR
            year: dialog.year
            month: dialog.month - 1

            Keys.onLeftPressed: dialog.moveBy(-1, 0)
            Keys.onRightPressed: dialog.moveBy(1, 0)
            Keys.onUpPressed: dialog.moveBy(-7, 0)
            Keys.onDownPressed: dialog.moveBy(7, 0)
            Keys.onPressed: event => {
                if (event.key === Qt.Key_PageUp)
                    dialog.moveBy(0, -1);
                else if (event.key === Qt.Key_PageDown)
                    dialog.moveBy(0, 1);
                else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                    dialog.confirm();
                else
                    return;
                event.accepted = true;
            }

            delegate: Item {
                id: cell

                required property var model
                readonly property int day: model.day
                readonly property int month: model.month
                readonly property int year: model.year
                readonly property bool today: model.today
                readonly property bool inMonth: month === dialog.month - 1
                readonly property bool chosen: inMonth && day === dialog.day
                readonly property bool pickable: dialog.allowed(year, month + 1, day)

                implicitWidth: 40
                implicitHeight: 40
                opacity: inMonth && pickable ? 1 : 0.35

                Rectangle {
                    anchors.centerIn: parent
                    width: 36
                    height: 36
                    radius: 18
                    color: cell.chosen ? AppTheme.current.primary : "transparent"
                    border.width: cell.today && !cell.chosen ? 1 : 0
                    border.color: AppTheme.current.primary

                    // The keyboard's place in the grid.
                    FocusRing {
                        anchors.margins: -3
                        radius: width / 2
                        shown: cell.chosen && grid.activeFocus
                    }
                }
                Label {
                    anchors.centerIn: parent
                    text: cell.day
                    color: cell.chosen ? AppTheme.current.onPrimary : AppTheme.current.onSurface
                }
                TapHandler {
                    enabled: cell.pickable
                    onTapped: {
                        dialog.year = cell.year;
                        dialog.month = cell.month + 1;
                        dialog.day = cell.day;
                    }
                    onDoubleTapped: dialog.confirm()
                }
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
            objectName: "datePickerCancel"
            Layout.bottomMargin: 8
            text: "Cancelar"
            flat: true
            font.capitalization: Font.MixedCase
            onClicked: dialog.close()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
        }
        Button {
            objectName: "datePickerConfirm"
            Layout.rightMargin: 16
            Layout.bottomMargin: 8
            text: "OK"
            flat: true
            font.capitalization: Font.MixedCase
            onClicked: dialog.confirm()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
        }
    }
}
