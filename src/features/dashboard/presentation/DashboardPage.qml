pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora
import Velmora.Dashboard
import Velmora.Widgets

// The home screen: greeting, quick actions, the summary, recent clients and alerts, and the
// navigation in the top bar. Each section exists once; one grid arranges them by the width.
Page {
    id: page

    readonly property real sideMargin: width >= 900 ? 32 : 16
    readonly property real bodyWidth: Math.min(width - 2 * sideMargin, 1320)
    readonly property string arrangement: controller.arrangementFor(bodyWidth)
    readonly property bool twoColumns: arrangement === "twoColumns"
    readonly property bool narrow: arrangement === "oneColumnNarrow"
    // "Sobre", once asked for.
    property AboutDialog aboutDialog: null

    // Opens a registered screen; entries leading to missing screens are disabled already.
    function open(screen: string) {
        PageRegistry.open(screen);
    }

    // Keeps the item with the keyboard focus inside the visible part of the body.
    function reveal(item: Item) {
        for (let up = item; up; up = up.parent) {
            if (up === body.contentItem) {
                const top = item.mapToItem(body.contentItem, 0, 0).y - 12;
                const bottom = top + item.height + 24;
                if (top < body.contentY)
                    body.contentY = Math.max(0, top);
                else if (bottom > body.contentY + body.height)
                    body.contentY = bottom - body.height;
                return;
            }
        }
    }

    objectName: "DashboardPage"

    // On coming back (or first showing), the keyboard starts at the first quick action, unless
    // something of the screen has the focus already; no ring shows until the keyboard is used.
    StackView.onActivated: {
        const focused = page.Window.activeFocusItem;
        if (!focused || focused === page || !focused.visible)
            quickActions.itemAt(0)?.forceActiveFocus(Qt.OtherFocusReason);
    }

    DashboardController {
        id: controller

        registry: ServiceRegistry
        pages: PageRegistry
    }

    Connections {
        target: page.Window.window

        function onActiveFocusItemChanged() {
            page.reveal(page.Window.window.activeFocusItem);
        }
    }

    background: Rectangle {
        color: AppTheme.current.windowBackground
    }

    header: DashboardTopBar {
        wide: controller.wideTopBar(page.width)
        entries: controller.navigation
        onScreenRequested: screen => page.open(screen)
        onAboutRequested: {
            if (!page.aboutDialog)
                page.aboutDialog = aboutComponent.createObject(page) as AboutDialog;
            page.aboutDialog.open();
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: controller.loading && !controller.hasSummary
        visible: running
    }

    Flickable {
        id: body

        objectName: "dashboardBody"
        anchors.fill: parent
        visible: controller.hasSummary || controller.hasError
        contentWidth: width
        contentHeight: content.implicitHeight + 48
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        // Pull down to refresh.
        onDragEnded: if (contentY < -72) controller.refresh()

        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            y: -body.contentY - 40
            visible: body.contentY < -8
            text: body.contentY < -72 ? "Solte para atualizar" : "Puxe para atualizar"
            color: AppTheme.current.onSurfaceVariant
        }

        ColumnLayout {
            id: content

            x: (body.width - width) / 2
            y: 24
            width: page.bodyWidth
            spacing: 20

            ColumnLayout {
                spacing: 4

                Label {
                    objectName: "greeting"
                    text: controller.greeting
                    font.pixelSize: 26
                    font.bold: true
                }
                Label {
                    objectName: "today"
                    text: controller.todayText
                    color: AppTheme.current.onSurfaceVariant
                    font.pixelSize: 15
                }
            }

            StateMessage {
                objectName: "dashboardError"
                visible: controller.hasError
                Layout.fillWidth: true
                Layout.preferredHeight: 400
                iconName: "error_outline"
                text: "Não foi possível carregar o resumo."

                Button {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.top: parent.verticalCenter
                    anchors.topMargin: 48
                    text: "Tentar novamente"
                    flat: true
                    onClicked: controller.refresh()
                }
            }

            GridLayout {
                objectName: "dashboardSections"
                visible: !controller.hasError && controller.hasSummary
                Layout.fillWidth: true
                columns: page.twoColumns ? 2 : 1
                columnSpacing: 24
                rowSpacing: 20

                // Quick actions, then the summary.
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 12

                    SectionTitle {
                        text: "Ações rápidas"
                    }
                    GridLayout {
                        Layout.fillWidth: true
                        Layout.bottomMargin: 8
                        columns: page.narrow ? 2 : 4
                        columnSpacing: 12
                        rowSpacing: 12

                        Repeater {
                            id: quickActions

                            model: controller.quickActions

                            delegate: QuickActionCard {
                                narrow: page.narrow
                                onClicked: controller.openQuickAction(screen)
                            }
                        }
                    }
                    SectionTitle {
                        text: page.twoColumns ? "Visão geral" : "Resumo"
                    }
                    GridLayout {
                        Layout.fillWidth: true
                        columns: page.narrow ? 2 : 3
                        columnSpacing: 12
                        rowSpacing: 12

                        Repeater {
                            model: controller.summaryCards

                            delegate: SummaryCard {
                                narrow: page.narrow
                                onClicked: page.open(controller.openCard(key))
                            }
                        }
                    }
                }

                // Recent clients and alerts: a 360-wide column beside the rest, side by side
                // (three fifths and two fifths) under it, or one under the other.
                GridLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: page.twoColumns ? 360 : -1
                    Layout.maximumWidth: page.twoColumns ? 360 : Infinity
                    columns: page.arrangement === "oneColumnWide" ? 2 : 1
                    columnSpacing: 20
                    rowSpacing: 20

                    RecentClientsCard {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 3
                        Layout.alignment: Qt.AlignTop
                        clients: controller.recentClients
                        onClientsRequested: page.open("ClientsPage")
                        onClientRequested: clientId => PageRegistry.open("ClientsPage", { revealClientId: clientId })
                    }
                    AlertsCard {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 2
                        Layout.alignment: Qt.AlignTop
                        alerts: controller.alerts
                        onAlertActivated: key => page.open(controller.openAlert(key))
                    }
                }
            }
        }
    }

    // "Sobre", made the first time it is asked for.
    Component {
        id: aboutComponent

        AboutDialog {
            versionText: controller.versionText
        }
    }
}
