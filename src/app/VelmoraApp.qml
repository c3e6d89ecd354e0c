pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Templates as T
import QtQuick.Window
import Velmora
import Velmora.Widgets

ApplicationWindow {
    id: window

    // Start-up shows this window, splash first, before the database is open, and sets this once
    // the registry exists; until then nothing here reads the registry.
    property bool servicesReady: true

    readonly property bool darkMode: servicesReady && ServiceRegistry.themeModeProvider.dark

    // About 1280 x 800, never larger than the screen.
    width: Math.min(1280, Screen.desktopAvailableWidth)
    height: Math.min(800, Screen.desktopAvailableHeight)
    minimumWidth: 360
    minimumHeight: 560
    visible: true
    title: "Velmora"
    color: AppTheme.current.windowBackground
    font.family: "Roboto"
    // Every button reads as written ("Salvar", "Tentar novamente"), not in the style's capitals.
    font.capitalization: Font.MixedCase

    Material.theme: darkMode ? Material.Dark : Material.Light
    Material.primary: AppTheme.current.primary
    Material.accent: AppTheme.current.secondary
    // Popups (dialogs, menus, choice lists) take their background from here; the window and the
    // pages paint the window background themselves.
    Material.background: AppTheme.current.dialogBackground
    Material.foreground: AppTheme.current.onSurface

    onServicesReadyChanged: home.build()
    Component.onCompleted: home.build()

    // Enter presses the focused button, as Space does.
    function pressFocusedButton(event: KeyEvent) {
        // The template type: the AbstractButton of QtQuick.Controls is a style's own file that
        // Button, ToolButton and the other styled buttons do not derive from.
        const button = window.activeFocusItem as T.AbstractButton;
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

        function onOpenRequested(url: url, properties: var, request: PageRequest) {
            // The request closes when the page is popped and destroyed.
            request.track(navigator.push(url, properties));
        }
    }

    StackView {
        id: navigator

        objectName: "rootNavigator"
        anchors.fill: parent
        initialItem: splashComponent

        Keys.onReturnPressed: event => window.pressFocusedButton(event)
        Keys.onEnterPressed: event => window.pressFocusedButton(event)

        // Screens change at once, as in a desktop program: the style's 200 ms slide would hold
        // every click and key until it ended. The new screen, whole and already taking input,
        // glides the last few pixels into place instead (shift below).
        pushEnter: null
        pushExit: null
        popEnter: null
        popExit: null

        onCurrentItemChanged: {
            // The splash's replacement (busy: it fades in) stays where it is.
            if (!busy && depth !== shift.depth)
                shift.glide(depth > shift.depth ? 1 : -1);
            shift.depth = depth;
        }

        transform: Translate {
            id: shift

            property int depth: 1

            // From the right for a screen opened, from the left for the one gone back to.
            function glide(direction: int) {
                glideAnimation.from = direction * 24;
                glideAnimation.restart();
            }
        }

        NumberAnimation {
            id: glideAnimation

            target: shift
            property: "x"
            to: 0
            duration: 160
            easing.type: Easing.OutCubic
        }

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

    // The home screen, built unseen behind the splash as soon as the services are ready, so that
    // it fades in complete with its data. Its types are loaded by URL only then: nothing but the
    // splash stands between start and the first frame.
    QtObject {
        id: home

        property Component component: null
        property Item page: null
        property bool dropped: false

        function build() {
            if (!window.servicesReady || component)
                return;
            component = Qt.createComponent(PageRegistry.url("DashboardPage"), Component.Asynchronous);
            if (component.status === Component.Loading)
                component.statusChanged.connect(create);
            else
                create();
        }

        function create() {
            if (component.status === Component.Error)
                console.error(component.errorString());
            if (component.status !== Component.Ready || page || dropped)
                return;
            page = component.createObject(homeShelf);
        }

        // A window closed while the page still loads must not hear from the loader afterwards.
        Component.onDestruction: {
            dropped = true;
            if (component)
                component.statusChanged.disconnect(create);
        }

        // A splash removed before its time takes the unseen home screen with it.
        function drop() {
            dropped = true;
            if (page)
                page.destroy();
            page = null;
        }
    }

    Item {
        id: homeShelf

        anchors.fill: parent
        visible: false
    }

    SnackBar {
        id: snackBar

        page: navigator.currentItem
    }

    Component {
        id: splashComponent

        StartupSplash {
            ready: home.page !== null
            onFinished: navigator.replace(null, home.page)
            Component.onDestruction: {
                if (!done)
                    home.drop();
            }
        }
    }
}
