import QtQuick
import QtQuick.Controls
import Velmora.Widgets

// A document's status on its card, as a small rounded label: "Emitido", "Cancelado", "Aprovado"...
// `tone` colours it: "positive" (done, valid), "negative" (cancelled, refused, overdue) or
// "neutral" (waiting).
Rectangle {
    id: badge

    property string text
    property string tone: "neutral"

    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 4
    radius: height / 2
    color: tone === "negative" ? AppTheme.current.errorContainer
        : tone === "positive" ? AppTheme.current.primaryContainer
        : AppTheme.current.surfaceVariant
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Label {
        id: label

        anchors.centerIn: parent
        text: badge.text
        font.pixelSize: 12
        font.weight: Font.Medium
        color: badge.tone === "negative" ? AppTheme.current.onErrorContainer
            : badge.tone === "positive" ? AppTheme.current.onPrimaryContainer
            : AppTheme.current.onSurfaceVariant
    }
}
