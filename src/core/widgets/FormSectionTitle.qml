import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Widgets

// A heading between groups of fields of a form ("Endereço", "Itens").
Label {
    Layout.fillWidth: true
    Layout.topMargin: 8
    font.pixelSize: 18
    font.bold: true
    color: AppTheme.current.primary
}
