import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora.Widgets

// The bar at the top of a screen, dark in both themes: the back arrow (unless `canGoBack` is
// off), the title, then the screen's own items (actions, or a logo and a spacer) in a row. Esc
// goes back too, while the bar's page is the one shown.
ToolBar {
    id: bar

    property string title
    property bool canGoBack: true
    // Names the back button for tests and accessibility tools.
    property string backObjectName: "topBarBack"
    default property alias items: row.data
    // The bar is its page's header; only the page on top of the navigator answers to Esc.
    readonly property bool onTop: parent !== null && parent.StackView.status === StackView.Active

    signal back

    height: 64
    Material.theme: Material.Dark
    Material.foreground: AppTheme.current.topBarForeground

    background: Rectangle {
        color: AppTheme.current.topBarBackground
    }

    Shortcut {
        sequence: "Esc"
        enabled: bar.canGoBack && bar.onTop
        onActivated: bar.back()
    }

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.leftMargin: bar.canGoBack ? 4 : 16
        anchors.rightMargin: 8
        spacing: 4

        IconButton {
            objectName: bar.backObjectName
            visible: bar.canGoBack
            iconName: "arrow_back"
            tip: "Voltar"
            onClicked: bar.back()
        }
        Label {
            visible: bar.title.length > 0
            Layout.fillWidth: true
            text: bar.title
            elide: Text.ElideRight
            font.pixelSize: 20
            font.weight: Font.Medium
            color: AppTheme.current.topBarForeground
        }
    }
}
