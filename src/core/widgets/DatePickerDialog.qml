pragma ComponentBehavior: Bound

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

    // The dialog's content (not its contentItem, which cannot hold ids).
    ColumnLayout {
        width: dialog.availableWidth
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

        // The weekdays, Sunday first, and six weeks of days around the month.
        Grid {
            id: grid

            objectName: "datePickerGrid"
            Layout.alignment: Qt.AlignHCenter
            columns: 7
            focus: true
            activeFocusOnTab: true
            // The grid's first cell: the Sunday on or before the first of the month.
            readonly property int leadingDays: new Date(dialog.year, dialog.month - 1, 1).getDay()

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

            Repeater {
                model: 7

                Label {
                    required property int index

                    width: 40
                    height: 28
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: dialog.ptBR.dayName(index, Locale.NarrowFormat).toUpperCase()
                    font.pixelSize: 12
                    font.bold: true
                    color: AppTheme.current.onSurfaceVariant
                }
            }

            Repeater {
                model: 42

                Item {
                    id: cell

                    required property int index
                    readonly property date day: new Date(dialog.year, dialog.month - 1, 1 - grid.leadingDays + index)
                    readonly property bool inMonth: day.getMonth() === dialog.month - 1
                    readonly property bool chosen: inMonth && day.getDate() === dialog.day
                    readonly property bool pickable: dialog.allowed(day.getFullYear(), day.getMonth() + 1, day.getDate())
                    readonly property bool today: day.toDateString() === new Date().toDateString()

                    width: 40
                    height: 40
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
                        text: cell.day.getDate()
                        color: cell.chosen ? AppTheme.current.onPrimary : AppTheme.current.onSurface
                    }
                    TapHandler {
                        enabled: cell.pickable
                        onTapped: {
                            dialog.year = cell.day.getFullYear();
                            dialog.month = cell.day.getMonth() + 1;
                            dialog.day = cell.day.getDate();
                        }
                        onDoubleTapped: dialog.confirm()
                    }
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
