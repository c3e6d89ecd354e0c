pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora.Widgets

// The paper width of the thermal printer: two joined segments, "58 mm" and "80 mm", exactly one
// of them selected.
RowLayout {
    id: selector

    property bool paper80mm

    signal chosen(bool paper80mm)

    spacing: 0

    Repeater {
        model: [false, true]

        delegate: Button {
            id: segment

            required property bool modelData
            required property int index
            readonly property bool selected: selector.paper80mm === modelData

            objectName: modelData ? "paper80Button" : "paper58Button"
            Layout.preferredWidth: 104
            Layout.preferredHeight: 40
            topInset: 0
            bottomInset: 0
            leftInset: 0
            rightInset: 0
            text: modelData ? "80 mm" : "58 mm"
            // "mm" is a unit: not written in capitals as Material writes button labels.
            font.capitalization: Font.MixedCase
            flat: true
            checkable: true
            checked: selected
            Material.foreground: selected ? AppTheme.current.onSecondaryContainer : AppTheme.current.onSurface
            onClicked: {
                selector.chosen(modelData);
                checked = Qt.binding(() => segment.selected);
            }

            background: Rectangle {
                // The outer corners rounded, the inner ones square.
                radius: 20
                color: segment.selected ? AppTheme.current.secondaryContainer : "transparent"
                border.width: 1
                border.color: AppTheme.current.inputBorderColor

                Rectangle {
                    width: parent.radius
                    height: parent.height
                    x: segment.index === 0 ? parent.width - width : 0
                    color: parent.color
                    border.width: 0

                    Rectangle {
                        width: parent.width
                        height: 1
                        color: AppTheme.current.inputBorderColor
                    }
                    Rectangle {
                        width: parent.width
                        height: 1
                        anchors.bottom: parent.bottom
                        color: AppTheme.current.inputBorderColor
                    }
                    Rectangle {
                        visible: segment.index === 1
                        width: 1
                        height: parent.height
                        color: AppTheme.current.inputBorderColor
                    }
                }

                FocusRing {
                    radius: 20
                    shown: segment.visualFocus
                }
            }
        }
    }
}
