pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Window
import Velmora

ApplicationWindow {
    id: window

    readonly property bool darkMode: ServiceRegistry.themeModeProvider.dark
    // The theme in effect; screens read AppTheme.current directly.
    readonly property ThemePalette theme: AppTheme.current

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
    // Popups (dialogs, menus, choice lists) take their background from here; the window and the
    // pages paint the window background themselves.
    Material.background: theme.dialogBackground
    Material.foreground: theme.onSurface

    // Kept for screens that still call the window; new code calls SnackBarHost.show.
    function showMessage(message: string) {
        SnackBarHost.show(message);
    }

    // Enter presses the focused button, as Space does.
    function pressFocusedButton(event: KeyEvent) {
        const button = window.activeFocusItem as AbstractButton;
        if (button && button.enabled) {
            if (button.checkable)
                button.toggle();
            button.clicked();
        } else {
            event.accepted = false;
        }
    }

    // The theme's colours move to the new mode over 200 ms.
    Binding {
        target: AppTheme
        property: "darkMode"
        value: window.darkMode
    }

    // Screens open one another by name through the page registry.
    Connections {
        target: PageRegistry

        function onOpenRequested(url: url, properties: var) {
            navigator.push(url, properties);
        }
    }

    StackView {
        id: navigator

        objectName: "rootNavigator"
        anchors.fill: parent
        initialItem: splashComponent

        Keys.onReturnPressed: event => window.pressFocusedButton(event)
        Keys.onEnterPressed: event => window.pressFocusedButton(event)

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

        DashboardPage {}
    }
}
