pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora.Widgets

// A form screen: the top bar with the controller's title, the fields in a scrolling column (two
// columns from 640 px), the save button, Ctrl+S, Esc and the back button, which ask before
// dropping unsaved changes, and the date picker of the form's date fields. The first field gets
// the focus once the page is on top and the form is loaded; a refused save gives it to the field
// the controller names; whatever gets the focus is scrolled into view. Closes itself after a save.
Page {
    id: page

    required property FormController controller
    // "As alterações feitas neste recibo ainda não foram salvas."
    property string discardText
    // Where a new form starts (an edited one opens there too).
    property FieldFrame firstField
    // Shown, with "Tentar novamente", instead of the fields when loading failed; when empty, a
    // failed load shows its message and the form with its initial values.
    property string loadFailureText
    property int columns: wide ? 2 : 1
    property int maximumWidth: 760
    // The save button spans the column at every width.
    property bool fullWidthSave: false
    // Saving closes the page (the company's screen stays open and shows what was stored).
    property bool closesOnSave: true
    // The save button sits in a bar at the bottom, beside `footerContent`, instead of under the fields.
    property bool saveInFooter: false
    property alias footerContent: footerSlot.data
    // What follows the save button (a preview of what will be stored).
    property alias trailingContent: trailing.data
    // The top bar's own items (after the title).
    property alias barItems: bar.items
    default property alias fields: form.data
    readonly property bool wide: width >= 640
    // The width of the column of fields.
    readonly property real formWidth: form.width
    readonly property bool onTop: StackView.status === StackView.Active
    // The save button shown; the snack bar keeps clear of it.
    readonly property Item saveControl: saveInFooter ? footerSave : inlineSave
    readonly property bool showsForm: !controller.loading && !(controller.loadFailed && loadFailureText.length > 0)
    // The date field whose picker is open.
    property string pickingField

    // A new record was stored (the list it came from shows it).
    signal created

    // Back, Esc and the back button all come here: unsaved edits are not dropped without asking.
    function leave() {
        if (page.controller.dirty)
            discardDialog.open();
        else
            page.StackView.view.pop();
    }

    // Scrolls the form so that the item (a field or anything in it) is wholly in view.
    function reveal(item: Item) {
        if (!item || !column.contains(column.mapFromItem(item, 0, 0)))
            return;
        const flick = scroller.contentItem as Flickable;
        const top = item.mapToItem(flick.contentItem, 0, 0).y - 40;
        const bottom = top + item.height + 56;
        if (top < flick.contentY)
            flick.contentY = Math.max(0, top);
        else if (bottom > flick.contentY + flick.height)
            flick.contentY = Math.min(bottom - flick.height, Math.max(0, flick.contentHeight - flick.height));
    }

    // The field of the form whose key is `key`, or null.
    function fieldWithKey(item: Item, key: string): FieldFrame {
        const field = item as FieldFrame;
        if (field && field.fieldKey === key)
            return field;
        for (let i = 0; i < item.children.length; ++i) {
            const found = page.fieldWithKey(item.children[i], key);
            if (found)
                return found;
        }
        return null;
    }

    function focusField(key: string) {
        page.fieldWithKey(form, key)?.focusInput();
    }

    function pickDate(key: string) {
        page.pickingField = key;
        datePicker.firstDay = page.controller.firstPickableDay(key);
        datePicker.lastDay = page.controller.lastPickableDay(key);
        const day = page.controller.dayOf(key);
        datePicker.openAt(Math.floor(day / 10000), Math.floor(day / 100) % 100, day % 100);
    }

    // Once the page is on top and its form is loaded, whichever comes last.
    // (`onTop` follows the status only after the activation signal.)
    function startEditing(activated: bool) {
        if (page.showsForm && (activated || page.onTop))
            page.firstField?.focusInput();
    }

    StackView.onActivated: startEditing(true)

    background: Rectangle {
        color: AppTheme.current.windowBackground
    }

    Connections {
        target: page.controller

        function onMessage(text: string) {
            SnackBarHost.show(text);
        }
        function onSaved() {
            if (!page.controller.editing)
                page.created();
            if (page.closesOnSave)
                page.StackView.view.pop();
        }
        function onInvalid(field: string) {
            page.focusField(field);
        }
        function onLoadingChanged() {
            page.startEditing(false);
        }
    }

    // Whatever gets the focus (Tab, a refused save) is scrolled into view.
    Connections {
        target: page.Window.window

        function onActiveFocusItemChanged() {
            page.reveal(page.Window.window.activeFocusItem);
        }
    }

    Shortcut {
        sequence: "Ctrl+S"
        enabled: page.onTop && page.showsForm && !page.controller.saving
        onActivated: page.controller.save()
    }

    AppDialog {
        id: discardDialog

        objectName: "discardDialog"
        width: Math.min(page.width - 48, 400)
        title: "Descartar alterações?"

        contentItem: Label {
            text: page.discardText
            wrapMode: Text.Wrap
        }

        footer: RowLayout {
            spacing: 8
            Material.foreground: AppTheme.current.primary

            Item {
                Layout.fillWidth: true
            }
            Button {
                id: keepButton

                objectName: "keepEditingButton"
                Layout.bottomMargin: 8
                text: "Continuar editando"
                flat: true
                font.capitalization: Font.MixedCase
                onClicked: discardDialog.close()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }
            Button {
                objectName: "discardButton"
                Layout.rightMargin: 16
                Layout.bottomMargin: 8
                text: "Descartar"
                flat: true
                font.capitalization: Font.MixedCase
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: {
                    discardDialog.close();
                    page.StackView.view.pop();
                }
            }
        }

        // Enter confirms what has the focus; the safe choice starts with it.
        onOpened: keepButton.forceActiveFocus(Qt.TabFocusReason)
    }

    DatePickerDialog {
        id: datePicker

        onPicked: (year, month, day) => page.controller.pickDay(page.pickingField, year * 10000 + month * 100 + day)
        onClosed: page.focusField(page.pickingField)
    }

    // Esc comes back here too, through the bar.
    header: TopBar {
        id: bar

        title: page.controller.title
        onBack: page.leave()
    }

    BusyIndicator {
        objectName: "formLoading"
        anchors.centerIn: parent
        running: page.controller.loading
        visible: running
    }

    ColumnLayout {
        objectName: "formLoadFailure"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 420)
        visible: !page.controller.loading && page.controller.loadFailed && page.loadFailureText.length > 0
        spacing: 12

        StateMessage {
            Layout.fillWidth: true
            iconName: "error_outline"
            text: page.loadFailureText
        }
        Button {
            objectName: "retryButton"
            Layout.alignment: Qt.AlignHCenter
            text: "Tentar novamente"
            font.capitalization: Font.MixedCase
            highlighted: true
            onClicked: page.controller.retry()
        }
    }

    ScrollView {
        id: scroller

        objectName: "formScroller"
        anchors.fill: parent
        visible: page.showsForm
        contentWidth: availableWidth

        Item {
            width: scroller.availableWidth
            implicitHeight: column.implicitHeight + 48

            ColumnLayout {
                id: column

                anchors.horizontalCenter: parent.horizontalCenter
                y: 24
                width: Math.min(parent.width - 32, page.maximumWidth)
                spacing: 24

                GridLayout {
                    id: form

                    Layout.fillWidth: true
                    columns: page.columns
                    columnSpacing: 16
                    rowSpacing: 16
                }

                RowLayout {
                    Layout.fillWidth: true
                    visible: !page.saveInFooter

                    Item {
                        Layout.fillWidth: page.wide && !page.fullWidthSave
                    }
                    SaveButton {
                        id: inlineSave

                        objectName: "saveButton"
                        Layout.fillWidth: !page.wide || page.fullWidthSave
                        label: page.controller.saveLabel
                        busy: page.controller.saving
                        enabled: !page.controller.saving
                        onClicked: page.controller.save()
                    }
                }

                ColumnLayout {
                    id: trailing

                    Layout.fillWidth: true
                    visible: children.length > 0
                    spacing: 16
                }
            }
        }
    }

    // The bar at the bottom, always in view, when the save button lives there.
    footer: ToolBar {
        objectName: "formFooter"
        height: Math.max(76, footerSlot.implicitHeight + 20)
        visible: page.saveInFooter && page.showsForm

        background: Rectangle {
            color: AppTheme.current.surface

            Rectangle {
                width: parent.width
                height: 1
                color: AppTheme.current.outlineVariant
            }
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 20
            anchors.rightMargin: 16
            spacing: 16

            ColumnLayout {
                id: footerSlot

                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                spacing: 0
            }

            SaveButton {
                id: footerSave

                objectName: "saveButton"
                Layout.alignment: Qt.AlignVCenter
                visible: page.saveInFooter
                label: page.controller.saveLabel
                busy: page.controller.saving
                enabled: !page.controller.saving
                onClicked: page.controller.save()
            }
        }
    }
}
