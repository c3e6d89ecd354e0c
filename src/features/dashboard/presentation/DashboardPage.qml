import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora

// The home screen: greeting, quick actions, the summary, recent clients and alerts, and the
// navigation in the top bar.
Page {
    id: page

    required property ThemePalette theme
    required property bool darkMode
    readonly property real windowWidth: ApplicationWindow.window ? ApplicationWindow.window.width : width
    readonly property bool wide: controller.wideTopBar(windowWidth)
    readonly property color mutedText: page.darkMode ? "#A9B4C6" : "#5B6678"
    readonly property color cardColor: page.darkMode ? page.theme.cardColor : "#FFFFFF"
    readonly property color cardBorder: page.darkMode ? page.theme.cardBorderColor : "#E1E8F0"

    // Tints stay readable on the dark background: very dark ones are lifted.
    function iconTint(tint: string): color {
        return controller.readableTint(tint, page.darkMode);
    }

    // Opens a screen of the module by its name, if this build has it.
    function open(screen: string) {
        if (screen.length > 0 && controller.screenAvailable(screen))
            StackView.view.push(Qt.resolvedUrl(screen + ".qml"));
    }

    objectName: "DashboardPage"

    DashboardController {
        id: controller

        registry: ServiceRegistry
    }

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
                enabled: controller.screenAvailable("QuotesPage")
                onClicked: page.open("QuotesPage")
            }
            IconButton {
                visible: !page.wide
                iconName: "receipt_long"
                tip: "Recibos"
                enabled: controller.screenAvailable("ReceiptsPage")
                onClicked: page.open("ReceiptsPage")
            }
            IconButton {
                objectName: "themeSwitch"
                iconName: page.darkMode ? "light_mode" : "dark_mode"
                tip: page.darkMode ? "Usar tema claro" : "Usar tema escuro"
                onClicked: ServiceRegistry.themeModeProvider.toggle()
            }
            IconButton {
                visible: page.wide
                objectName: "aboutButton"
                iconName: "info"
                tip: "Sobre"
                onClicked: aboutDialog.open()
                Layout.preferredWidth: implicitWidth
            }
            Repeater {
                model: page.wide ? [
                    { icon: "settings", tip: "Configurações", screen: "SystemSettingsPage" },
                    { icon: "receipt_long", tip: "Recibos", screen: "ReceiptsPage" },
                    { icon: "request_quote", tip: "Orçamentos", screen: "QuotesPage" },
                    { icon: "event_note", tip: "Notas promissórias", screen: "PromissoryNotesPage" },
                    { icon: "business", tip: "Minha empresa", screen: "CompanySettingsPage" }
                ] : []

                delegate: IconButton {
                    required property var modelData

                    iconName: modelData.icon
                    tip: modelData.tip
                    enabled: controller.screenAvailable(modelData.screen)
                    onClicked: page.open(modelData.screen)
                }
            }
            IconButton {
                visible: !page.wide
                objectName: "moreOptions"
                iconName: "more_vert"
                tip: "Mais opções"
                onClicked: moreMenu.open()

                Menu {
                    id: moreMenu

                    y: parent.height
                    Repeater {
                        model: [
                            { icon: "settings", title: "Configurações", screen: "SystemSettingsPage" },
                            { icon: "receipt_long", title: "Recibos", screen: "ReceiptsPage" },
                            { icon: "request_quote", title: "Orçamentos", screen: "QuotesPage" },
                            { icon: "event_note", title: "Notas promissórias", screen: "PromissoryNotesPage" },
                            { icon: "business", title: "Minha empresa", screen: "CompanySettingsPage" }
                        ]

                        delegate: MenuItem {
                            required property var modelData

                            enabled: controller.screenAvailable(modelData.screen)
                            onTriggered: page.open(modelData.screen)
                            contentItem: RowLayout {
                                spacing: 12
                                Label {
                                    text: modelData.icon
                                    font.family: "Material Icons"
                                    font.pixelSize: 20
                                }
                                Label {
                                    text: modelData.title
                                    Layout.fillWidth: true
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: controller.loading && controller.summaryCards.length === 0
        visible: running
    }

    Flickable {
        id: body

        readonly property real available: Math.min(width, 1320)
        readonly property real sideMargin: width >= 900 ? 32 : 16
        readonly property real contentWidthInner: Math.min(width - 2 * sideMargin, 1320)
        readonly property string arrangement: controller.arrangementFor(contentWidthInner)

        objectName: "dashboardBody"
        anchors.fill: parent
        visible: !controller.loading || controller.summaryCards.length > 0 || controller.hasError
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
            color: page.mutedText
        }

        ColumnLayout {
            id: content

            x: (body.width - width) / 2
            y: 24
            width: body.contentWidthInner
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
                    text: controller.todayText
                    color: page.mutedText
                    font.pixelSize: 15
                }
            }

            // Error view.
            Item {
                visible: controller.hasError
                Layout.fillWidth: true
                Layout.preferredHeight: 400

                ColumnLayout {
                    anchors.centerIn: parent
                    spacing: 12
                    Label {
                        Layout.alignment: Qt.AlignHCenter
                        text: "error_outline"
                        font.family: "Material Icons"
                        font.pixelSize: 48
                        color: "#B53A3A"
                    }
                    Label {
                        Layout.alignment: Qt.AlignHCenter
                        text: "Não foi possível carregar o resumo."
                    }
                    Button {
                        Layout.alignment: Qt.AlignHCenter
                        text: "Tentar novamente"
                        flat: true
                        onClicked: controller.refresh()
                    }
                }
            }

            GridLayout {
                visible: !controller.hasError && controller.summaryCards.length > 0
                Layout.fillWidth: true
                columns: body.arrangement === "twoColumns" ? 2 : 1
                columnSpacing: 24
                rowSpacing: 20

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 20

                    SectionTitle {
                        text: "Ações rápidas"
                    }
                    QuickActions {
                        Layout.fillWidth: true
                        narrow: body.arrangement === "oneColumnNarrow"
                        onActivated: screen => page.open(screen)
                    }
                    SectionTitle {
                        text: body.arrangement === "twoColumns" ? "Visão geral" : "Resumo"
                    }
                    SummaryCards {
                        Layout.fillWidth: true
                        narrow: body.arrangement === "oneColumnNarrow"
                        cards: controller.summaryCards
                        onActivated: key => page.open(controller.openCard(key))
                    }
                    RowLayout {
                        visible: body.arrangement === "oneColumnWide"
                        Layout.fillWidth: true
                        spacing: 20
                        RecentClientsCard {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 3
                            Layout.alignment: Qt.AlignTop
                            visible: body.arrangement === "oneColumnWide"
                        }
                        AlertsCard {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 2
                            Layout.alignment: Qt.AlignTop
                            visible: body.arrangement === "oneColumnWide"
                        }
                    }
                    RecentClientsCard {
                        visible: body.arrangement === "oneColumnNarrow"
                        Layout.fillWidth: true
                    }
                    AlertsCard {
                        visible: body.arrangement === "oneColumnNarrow"
                        Layout.fillWidth: true
                    }
                }

                ColumnLayout {
                    visible: body.arrangement === "twoColumns"
                    Layout.preferredWidth: 360
                    Layout.maximumWidth: 360
                    Layout.alignment: Qt.AlignTop
                    spacing: 20

                    RecentClientsCard {
                        Layout.fillWidth: true
                    }
                    AlertsCard {
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }

    component SectionTitle: Label {
        font.pixelSize: 18
        font.bold: true
    }

    component Card: Rectangle {
        color: page.cardColor
        border.color: page.cardBorder
        border.width: 1
        radius: page.darkMode ? page.theme.cardRadius : 16
    }

    component QuickActions: GridLayout {
        id: actions

        property bool narrow: false
        signal activated(string screen)

        columns: narrow ? 2 : 4
        columnSpacing: 12
        rowSpacing: 12

        Repeater {
            model: [
                { label: "Novo orçamento", icon: "request_quote", tint: "#087CC1", screen: "QuoteFormPage" },
                { label: "Novo recibo", icon: "receipt_long", tint: "#16835D", screen: "ReceiptFormPage" },
                { label: "Nova promissória", icon: "event_note", tint: "#8A4D16", screen: "PromissoryNoteFormPage" },
                { label: "Clientes", icon: "groups", tint: "#031B3D", screen: "ClientsPage" }
            ]

            delegate: Card {
                id: action

                required property var modelData
                readonly property bool available: controller.screenAvailable(modelData.screen)

                objectName: "quickAction_" + modelData.screen
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.preferredHeight: actions.narrow ? width / 1.45 : 94
                opacity: available ? 1 : 0.5

                TapHandler {
                    enabled: action.available
                    onTapped: actions.activated(action.modelData.screen)
                }
                HoverHandler {
                    cursorShape: action.available ? Qt.PointingHandCursor : Qt.ArrowCursor
                }

                GridLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.margins: 14
                    columns: actions.narrow ? 1 : 3
                    columnSpacing: 10
                    rowSpacing: 8

                    Rectangle {
                        Layout.alignment: actions.narrow ? Qt.AlignLeft : Qt.AlignVCenter
                        width: 44
                        height: 44
                        radius: 12
                        color: Qt.alpha(action.modelData.tint, page.darkMode ? 0.3 : 0.12)
                        Label {
                            anchors.centerIn: parent
                            text: action.modelData.icon
                            font.family: "Material Icons"
                            font.pixelSize: 24
                            color: page.iconTint(action.modelData.tint)
                        }
                    }
                    Label {
                        Layout.fillWidth: true
                        text: action.modelData.label
                        font.bold: true
                        font.pixelSize: 14
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                    Label {
                        visible: !actions.narrow
                        text: "chevron_right"
                        font.family: "Material Icons"
                        font.pixelSize: 22
                        color: page.mutedText
                    }
                }
            }
        }
    }

    component SummaryCards: GridLayout {
        id: summary

        property bool narrow: false
        property list<var> cards
        signal activated(string key)

        columns: narrow ? 2 : 3
        columnSpacing: 12
        rowSpacing: 12

        Repeater {
            model: summary.cards

            delegate: Card {
                id: summaryCard

                required property var modelData

                objectName: "summaryCard_" + modelData.key
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.preferredHeight: summary.narrow ? width / 1.35 : 104
                opacity: modelData.enabled ? 1 : 0.92

                TapHandler {
                    enabled: summaryCard.modelData.enabled
                    onTapped: summary.activated(summaryCard.modelData.key)
                }
                HoverHandler {
                    cursorShape: summaryCard.modelData.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                }

                GridLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.margins: 14
                    columns: summary.narrow ? 1 : 2
                    columnSpacing: 14
                    rowSpacing: 6

                    Rectangle {
                        Layout.rowSpan: summary.narrow ? 1 : 2
                        Layout.alignment: Qt.AlignVCenter
                        width: 44
                        height: 44
                        radius: 22
                        color: Qt.alpha(summaryCard.modelData.tint, page.darkMode ? 0.3 : 0.12)
                        Label {
                            anchors.centerIn: parent
                            text: summaryCard.modelData.icon
                            font.family: "Material Icons"
                            font.pixelSize: 22
                            color: page.iconTint(summaryCard.modelData.tint)
                        }
                    }
                    Label {
                        Layout.fillWidth: true
                        text: summaryCard.modelData.value
                        font.pixelSize: 24
                        font.bold: true
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 12
                        wrapMode: Text.NoWrap
                        elide: Text.ElideNone
                    }
                    Label {
                        Layout.fillWidth: true
                        text: summaryCard.modelData.label
                        color: page.mutedText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }

    component RecentClientsCard: Card {
        implicitHeight: recentColumn.implicitHeight + 32

        ColumnLayout {
            id: recentColumn

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 16
            spacing: 8

            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: "Clientes recentes"
                    font.bold: true
                    font.pixelSize: 16
                }
                Button {
                    text: "Ver todos"
                    flat: true
                    enabled: controller.screenAvailable("ClientsPage")
                    onClicked: page.open("ClientsPage")
                }
            }
            Rectangle {
                Layout.fillWidth: true
                height: 1
                color: page.cardBorder
            }
            Repeater {
                model: controller.recentClients

                delegate: ItemDelegate {
                    id: recent

                    required property var modelData

                    Layout.fillWidth: true
                    padding: 6
                    onClicked: page.open("ClientsPage")
                    contentItem: RowLayout {
                        spacing: 12
                        Rectangle {
                            width: 36
                            height: 36
                            radius: 18
                            color: Qt.alpha("#087CC1", page.darkMode ? 0.35 : 0.14)
                            Label {
                                anchors.centerIn: parent
                                text: recent.modelData.initial
                                font.bold: true
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            Label {
                                Layout.fillWidth: true
                                text: recent.modelData.name
                                elide: Text.ElideRight
                                font.bold: true
                            }
                            Label {
                                Layout.fillWidth: true
                                visible: recent.modelData.contact.length > 0
                                text: recent.modelData.contact
                                elide: Text.ElideRight
                                color: page.mutedText
                                font.pixelSize: 13
                            }
                        }
                        Label {
                            text: recent.modelData.date
                            color: page.mutedText
                            font.pixelSize: 13
                        }
                    }
                }
            }
            RowLayout {
                visible: controller.recentClients.length === 0
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.bottomMargin: 8
                spacing: 12
                Label {
                    text: "person_add"
                    font.family: "Material Icons"
                    font.pixelSize: 24
                    color: page.mutedText
                }
                Label {
                    Layout.fillWidth: true
                    text: "Nenhum cliente cadastrado ainda."
                    color: page.mutedText
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    component AlertsCard: Card {
        implicitHeight: alertColumn.implicitHeight + 32

        ColumnLayout {
            id: alertColumn

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 16
            spacing: 8

            Label {
                Layout.fillWidth: true
                Layout.preferredHeight: 40
                verticalAlignment: Text.AlignVCenter
                text: "Avisos"
                font.bold: true
                font.pixelSize: 16
            }
            Rectangle {
                Layout.fillWidth: true
                height: 1
                color: page.cardBorder
            }
            Repeater {
                model: controller.alerts

                delegate: ItemDelegate {
                    id: alert

                    required property var modelData

                    objectName: "alert_" + modelData.key
                    Layout.fillWidth: true
                    padding: 6
                    hoverEnabled: modelData.enabled
                    onClicked: if (modelData.enabled) page.open(controller.openAlert(modelData.key))
                    contentItem: RowLayout {
                        spacing: 12
                        Label {
                            text: alert.modelData.icon
                            font.family: "Material Icons"
                            font.pixelSize: 24
                            color: alert.modelData.tint
                        }
                        Label {
                            Layout.fillWidth: true
                            text: alert.modelData.text
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }
    }

    Dialog {
        id: aboutDialog

        objectName: "aboutDialog"
        title: "Sobre"
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(500, page.width - 32)
        standardButtons: Dialog.NoButton
        Material.background: page.darkMode ? page.theme.dialogBackground : undefined

        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 12

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                width: 210 + 24
                height: 64 + 16
                radius: 12
                color: "#031B3D"
                Image {
                    anchors.centerIn: parent
                    width: 210
                    height: 64
                    source: "qrc:/assets/branding/horizonatal2.png"
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                }
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: "Velmora"
                font.bold: true
                font.pixelSize: 20
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                objectName: "aboutVersion"
                text: controller.versionText
                color: page.mutedText
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 12
                Label {
                    text: "storage"
                    font.family: "Material Icons"
                    font.pixelSize: 24
                    color: page.mutedText
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        text: "Armazenamento"
                        font.bold: true
                    }
                    TextEdit {
                        Layout.fillWidth: true
                        text: "Dados locais e funcionamento offline"
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        color: page.mutedText
                        font.family: "Roboto"
                        font.pixelSize: 14
                    }
                }
            }
        }

        footer: DialogButtonBox {
            Button {
                text: "Fechar"
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
        }
    }
}
