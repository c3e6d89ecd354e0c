import QtQuick
import Velmora.Widgets

// The frame of an input field (the background of a TextField, TextArea or ComboBox): filled and
// rounded, with a border that thickens and takes the focus colour while the field has the focus,
// and the error colour while the field shows a message.
Rectangle {
    id: frame

    // The field it frames; by default the control it is the background of.
    property Item control: parent
    property bool error: false
    readonly property bool focused: control !== null && control.activeFocus
    readonly property ThemePalette theme: AppTheme.current

    implicitHeight: 48
    radius: theme.inputRadius
    color: theme.inputFill
    border.width: focused ? Math.max(2, theme.inputFocusedBorderWidth) : Math.max(1, theme.inputBorderWidth)
    border.color: error ? theme.error : focused ? theme.inputFocusedBorderColor : theme.inputBorderColor
}
