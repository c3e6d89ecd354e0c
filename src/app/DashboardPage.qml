import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora

// The home screen. Its body (greeting, summary and shortcuts) arrives with the dashboard;
// for now the top bar carries the navigation over an empty body.
Page {
    id: page

    required property ThemePalette theme
    required property bool darkMode
    readonly property bool wide: ApplicationWindow.window ? ApplicationWindow.window.width >= 720 : true

    objectName: "DashboardPage"

    background: Rectangle {
        color: page.theme.windowBackground
    }

    header: ToolBar {
        height: 64
        // The bar is dark in both themes.
        Material.theme: Material.Dark
        Material.foreground: page.theme.topBarForeground

        background: Rectangle {
            color: page.theme.topBarBackground
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 8
            spacing: 0

            Image {
                Layout.preferredHeight: 40
                Layout.preferredWidth: page.wide ? 162 : 114
                Layout.alignment: Qt.AlignVCenter | Qt.AlignLeft
                source: "qrc:/assets/branding/horizonatal2.png"
                fillMode: Image.PreserveAspectFit
                horizontalAlignment: Image.AlignLeft
                smooth: true
            }

            Item {
                Layout.fillWidth: true
            }

            IconButton {
                visible: !page.wide
                iconName: "request_quote"
                tip: "Orçamentos"
                enabled: false
            }
            IconButton {
                visible: !page.wide
                iconName: "receipt_long"
                tip: "Recibos"
                enabled: false
            }
            IconButton {
                objectName: "themeSwitch"
                iconName: page.darkMode ? "light_mode" : "dark_mode"
                tip: page.darkMode ? "Usar tema claro" : "Usar tema escuro"
                onClicked: ServiceRegistry.themeModeProvider.toggle()
            }
            IconButton {
                visible: page.wide
                iconName: "info"
                tip: "Sobre"
                enabled: false
            }
            IconButton {
                visible: page.wide
                iconName: "settings"
                tip: "Configurações"
                enabled: false
            }
            IconButton {
                visible: page.wide
                iconName: "receipt_long"
                tip: "Recibos"
                enabled: false
            }
            IconButton {
                visible: page.wide
                iconName: "request_quote"
                tip: "Orçamentos"
                enabled: false
            }
            IconButton {
                visible: page.wide
                iconName: "event_note"
                tip: "Notas promissórias"
                enabled: false
            }
            IconButton {
                visible: page.wide
                iconName: "business"
                tip: "Minha empresa"
                enabled: false
            }
            IconButton {
                visible: !page.wide
                iconName: "more_vert"
                tip: "Mais opções"
                enabled: false
            }
        }
    }
}
