import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Window
import Velmora

ApplicationWindow {
    id: window

    readonly property bool darkMode: ServiceRegistry.themeModeProvider.dark
    readonly property ThemePalette theme: darkMode ? AppTheme.dark : AppTheme.light

    // About 1280 x 800, never larger than the screen.
    width: Math.min(1280, Screen.desktopAvailableWidth)
    height: Math.min(800, Screen.desktopAvailableHeight)
    minimumWidth: 360
    minimumHeight: 560
    visible: true
    title: "Velmora"
    color: theme.windowBackground
    font.family: "Roboto"

    Material.theme: darkMode ? Material.Dark : Material.Light
    Material.primary: theme.primary
    Material.accent: theme.secondary
    Material.background: theme.windowBackground
    Material.foreground: theme.onSurface

    // The snack-bar host of the window: every screen shows its messages through it.
    function showMessage(message: string) {
        snackBar.show(message);
    }

    Behavior on color {
        ColorAnimation {
            duration: 200
        }
    }

    StackView {
        id: navigator

        objectName: "rootNavigator"
        anchors.fill: parent
        initialItem: splashComponent

        // The home screen fades in over the splash.
        replaceEnter: Transition {
            NumberAnimation {
                property: "opacity"
                from: 0
                to: 1
                duration: 350
            }
        }
        replaceExit: Transition {
            PauseAnimation {
                duration: 350
            }
        }
    }

    SnackBar {
        id: snackBar
    }

    Component {
        id: splashComponent

        StartupSplash {
            onFinished: navigator.replace(null, dashboardComponent)
        }
    }

    Component {
        id: dashboardComponent

        DashboardPage {
            theme: window.theme
            darkMode: window.darkMode
        }
    }
}
