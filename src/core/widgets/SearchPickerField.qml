pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Widgets

// A choice among many (a client among thousands): the field shows the chosen entry; a click,
// Enter, the down arrow or a typed letter opens a list under it with a search box. Typing filters
// the list (the picker asks its owner for the matches, a screenful at a time); the arrows move in
// it, Enter or a click chooses, Esc closes it. Each entry shows its title and the detail that
// tells two of the same title apart.
FieldFrame {
    id: field

    required property SearchPickerModel picker
    // What the field shows while nothing is chosen.
    property string placeholder
    property string searchPlaceholder
    // What the list says when nothing matches the search.
    property string emptyText: "Nada encontrado."
    readonly property bool showsDetail: picker.hasChosen && picker.chosenDetail.length > 0

    // The user chose an entry.
    signal chosen

    function openPicker(initial: string) {
        search.text = initial;
        if (field.picker.search === initial)
            field.picker.refresh();
        else
            field.picker.search = initial;
        list.currentIndex = 0;
        popup.open();
        // At once, not when the opening transition ends: the keys typed meanwhile go on the search.
        search.forceActiveFocus(Qt.OtherFocusReason);
    }

    function choose(row: int) {
        if (row < 0 || row >= list.count)
            return;
        field.picker.choose(row);
        popup.close();
        field.chosen();
    }

    input: button

    AbstractButton {
        id: button

        objectName: "input"
        Layout.fillWidth: true
        Layout.preferredHeight: 48
        focusPolicy: Qt.StrongFocus
        hoverEnabled: true
        leftPadding: 12
        rightPadding: 8
        Accessible.name: field.label + " " + (field.picker.hasChosen ? field.picker.chosenTitle : field.placeholder)
        onClicked: field.openPicker("")
        Keys.onReturnPressed: field.openPicker("")
        Keys.onEnterPressed: field.openPicker("")
        Keys.onDownPressed: field.openPicker("")
        // A letter or digit typed on the closed field starts the search with it.
        Keys.onPressed: event => {
            if (event.text.length === 1 && event.text.trim().length === 1 && !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier))) {
                field.openPicker(event.text);
                event.accepted = true;
            }
        }

        background: InputFrame {
            error: field.hasError
        }

        contentItem: RowLayout {
            spacing: 8

            Label {
                objectName: "chosenTitle"
                Layout.fillWidth: !field.showsDetail
                Layout.maximumWidth: button.availableWidth - 32
                text: field.picker.hasChosen ? field.picker.chosenTitle : field.placeholder
                elide: Text.ElideRight
                font.pixelSize: 15
                color: field.picker.hasChosen ? AppTheme.current.onSurface : AppTheme.current.onSurfaceVariant
            }
            Label {
                objectName: "chosenDetail"
                Layout.fillWidth: true
                visible: field.showsDetail
                text: field.picker.chosenDetail
                elide: Text.ElideRight
                font.pixelSize: 12
                color: AppTheme.current.onSurfaceVariant
            }
            Label {
                text: "arrow_drop_down"
                font.family: "Material Icons"
                font.pixelSize: 24
                color: AppTheme.current.onSurfaceVariant
            }
        }

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }

    Popup {
        id: popup

        objectName: "pickerPopup"
        // Under the field, as wide as it.
        x: button.x
        y: button.y + button.height + 4
        width: button.width
        height: Math.min(360, content.implicitHeight + topPadding + bottomPadding)
        padding: 8
        focus: true
        onClosed: button.forceActiveFocus(Qt.OtherFocusReason)

        background: Rectangle {
            radius: 8
            color: AppTheme.current.dialogBackground
            border.width: 1
            border.color: AppTheme.current.outlineVariant
        }

        ColumnLayout {
            id: content

            anchors.fill: parent
            spacing: 4

            TextField {
                id: search

                objectName: "pickerSearch"
                Layout.fillWidth: true
                Layout.preferredHeight: 44
                topPadding: 0
                bottomPadding: 0
                leftPadding: 40
                verticalAlignment: TextInput.AlignVCenter
                placeholderText: field.searchPlaceholder
                selectByMouse: true
                Accessible.name: field.searchPlaceholder
                onTextEdited: {
                    field.picker.search = text;
                    list.currentIndex = 0;
                }
                Keys.onDownPressed: list.incrementCurrentIndex()
                Keys.onUpPressed: list.decrementCurrentIndex()
                Keys.onReturnPressed: field.choose(list.currentIndex)
                Keys.onEnterPressed: field.choose(list.currentIndex)

                background: InputFrame {}

                Label {
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: "search"
                    font.family: "Material Icons"
                    font.pixelSize: 20
                    color: AppTheme.current.onSurfaceVariant
                }
            }

            ListView {
                id: list

                objectName: "pickerList"
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(contentHeight, 290)
                visible: count > 0
                clip: true
                model: field.picker
                keyNavigationWraps: false
                highlightMoveDuration: 0
                ScrollBar.vertical: ScrollBar {}

                delegate: ItemDelegate {
                    id: entry

                    required property int index
                    required property string title
                    required property string detail

                    width: ListView.view.width
                    highlighted: ListView.isCurrentItem
                    focusPolicy: Qt.NoFocus
                    topPadding: 6
                    bottomPadding: 6
                    onClicked: field.choose(entry.index)

                    contentItem: ColumnLayout {
                        spacing: 0

                        Label {
                            Layout.fillWidth: true
                            text: entry.title
                            elide: Text.ElideRight
                            font.pixelSize: 15
                            font.bold: true
                            color: AppTheme.current.onSurface
                        }
                        Label {
                            Layout.fillWidth: true
                            visible: entry.detail.length > 0
                            text: entry.detail
                            elide: Text.ElideRight
                            font.pixelSize: 12
                            color: AppTheme.current.onSurfaceVariant
                        }
                    }
                }
            }

            Label {
                objectName: "pickerEmpty"
                Layout.fillWidth: true
                Layout.margins: 8
                visible: list.count === 0 && !field.picker.loading
                text: field.picker.failure.length > 0 ? field.picker.failure : field.emptyText
                wrapMode: Text.Wrap
                color: AppTheme.current.onSurfaceVariant
            }
        }
    }
}
