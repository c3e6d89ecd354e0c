import QtQuick
import Velmora.Widgets

// The frame of a card: the theme's card colour and corner radius with a hairline border. The
// light theme draws cards without a border of their own, so the outline colour keeps them apart
// from the window there.
Rectangle {
    readonly property ThemePalette theme: AppTheme.current

    color: theme.cardColor
    border.color: theme.cardBorderColor.a > 0 ? theme.cardBorderColor : theme.outlineVariant
    border.width: Math.max(1, theme.cardBorderWidth)
    radius: theme.cardRadius
}
