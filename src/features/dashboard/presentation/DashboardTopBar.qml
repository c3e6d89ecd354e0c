pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora
import Velmora.Dashboard
import Velmora.Widgets

// The home screen's top bar: the logo, then the navigation. From 720 wide every entry is an icon
// button; below, "Orçamentos" and "Recibos" stay as buttons and every entry, "Sobre" included,
// is in "Mais opções". An entry whose screen is missing is shown disabled.
TopBar {
    id: bar

    required property bool wide
    // The screens of the top bar (DashboardController.navigation).
    required property DashboardTilesModel entries

    signal screenRequested(string screen)
    signal aboutRequested

    canGoBack: false

    Image {
        Layout.preferredHeight: 40
        Layout.preferredWidth: bar.wide ? 162 : 114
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
        visible: !bar.wide
        iconName: "request_quote"
        tip: "Orçamentos"
        enabled: PageRegistry.has("QuotesPage")
        onClicked: bar.screenRequested("QuotesPage")
    }
    IconButton {
        visible: !bar.wide
        iconName: "receipt_long"
        tip: "Recibos"
        enabled: PageRegistry.has("ReceiptsPage")
        onClicked: bar.screenRequested("ReceiptsPage")
    }
    IconButton {
        objectName: "themeSwitch"
        iconName: AppTheme.darkMode ? "light_mode" : "dark_mode"
        tip: AppTheme.darkMode ? "Usar tema claro" : "Usar tema escuro"
        onClicked: ServiceRegistry.themeModeProvider.toggle()
    }
    IconButton {
        objectName: "aboutButton"
        visible: bar.wide
        iconName: "info"
        tip: "Sobre"
        onClicked: bar.aboutRequested()
    }
    Repeater {
        model: bar.wide ? bar.entries : null

        delegate: IconButton {
            required property string label
            required iconName
            required property string screen

            tip: label
            enabled: PageRegistry.has(screen)
            onClicked: bar.screenRequested(screen)
        }
    }
    MenuButton {
        objectName: "moreOptions"
        visible: !bar.wide
        tip: "Mais opções"

        menu: Component {
            Menu {
                objectName: "moreOptionsMenu"

                Repeater {
                    model: bar.entries

                    delegate: MoreOptionsItem {
                        required property string label
                        required property string iconName
                        required property string screen

                        title: label
                        iconText: iconName
                        enabled: PageRegistry.has(screen)
                        onTriggered: bar.screenRequested(screen)
                    }
                }
                MoreOptionsItem {
                    objectName: "aboutMenuItem"
                    title: "Sobre"
                    iconText: "info"
                    onTriggered: bar.aboutRequested()
                }
            }
        }
    }
}
