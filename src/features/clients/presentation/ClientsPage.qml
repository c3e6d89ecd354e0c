pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora
import Velmora.Clients
import Velmora.Widgets

// The client register: search and filters over the live list of client cards.
Page {
    id: page

    // Keyboard shortcuts belong to the page on top; the form pushed over this one has its own.
    readonly property bool onTop: StackView.status === StackView.Active
    // A client to show when the list opens (a recent client chosen on the home screen); 0: none.
    property int revealClientId: 0

    function openForm(client: var) {
        const form = page.StackView.view.push(formComponent, { client: client }) as ClientFormPage;
        // A new client shows in the list once saved, whatever search or filter was on.
        if (client.id === undefined)
            form?.clientSaved.connect(id => controller.reveal(id));
    }

    objectName: "ClientsPage"

    Component.onCompleted: if (revealClientId > 0) controller.reveal(revealClientId)

    background: Rectangle {
        color: AppTheme.current.windowBackground
    }

    ClientsPageController {
        id: controller

        list: ServiceRegistry.clientsProvider
        filterOptions: ServiceRegistry.clientFilterOptionsProvider
        onMessage: text => SnackBarHost.show(text)
        onRevealRequested: row => list.positionViewAtIndex(row, ListView.Contain)
    }

    Shortcut {
        sequence: "Ctrl+N"
        enabled: page.onTop
        onActivated: page.openForm({})
    }
    Shortcut {
        sequence: "Ctrl+F"
        enabled: page.onTop
        onActivated: search.forceActiveFocus(Qt.ShortcutFocusReason)
    }

    Component {
        id: formComponent

        ClientFormPage {}
    }

    // Esc goes back too, through the bar.
    header: TopBar {
        title: "Clientes"
        onBack: page.StackView.view.pop()
    }

    ColumnLayout {
        id: body

        anchors.fill: parent
        anchors.topMargin: 16
        spacing: 12

        // Filter panel.
        CardFrame {
            Layout.fillWidth: true
            Layout.maximumWidth: 960
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.alignment: Qt.AlignHCenter
            implicitHeight: filters.implicitHeight + 32

            ColumnLayout {
                id: filters

                anchors.fill: parent
                anchors.margins: 16
                spacing: 12

                TextField {
                    id: search

                    objectName: "clientsSearch"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 48
                    text: controller.searchText
                    placeholderText: "Pesquisar por nome, CPF ou celular"
                    leftPadding: 44
                    rightPadding: 12
                    topPadding: 0
                    bottomPadding: 0
                    verticalAlignment: TextInput.AlignVCenter
                    selectByMouse: true
                    onTextEdited: controller.searchText = text

                    background: InputFrame {}

                    Label {
                        anchors.left: parent.left
                        anchors.leftMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: "search"
                        font.family: "Material Icons"
                        font.pixelSize: 22
                        opacity: 0.7
                    }
                }

                // Four across when they fit, else two rows of two: nothing is cut or scrolled away.
                GridLayout {
                    id: selectors

                    objectName: "clientFilters"
                    Layout.fillWidth: true
                    columns: filters.width >= 620 ? 4 : 2
                    columnSpacing: 12
                    rowSpacing: 8

                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 140
                        Layout.minimumWidth: 130
                        Layout.maximumWidth: selectors.columns === 4 ? 180 : Infinity
                        spacing: 2

                        Label {
                            text: "Situação"
                            font.pixelSize: 12
                            opacity: 0.75
                        }
                        ComboBox {
                            objectName: "situationFilter"
                            Layout.fillWidth: true
                            // Framed as the search field above, and as tall.
                            Layout.preferredHeight: 48
                            topInset: 0
                            bottomInset: 0
                            flat: true
                            background: InputFrame {}
                            model: controller.situationOptions
                            currentIndex: controller.situationIndex
                            onActivated: index => controller.situationIndex = index
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 220
                        Layout.minimumWidth: 130
                        spacing: 2

                        Label {
                            text: "Cidade"
                            font.pixelSize: 12
                            opacity: 0.75
                        }
                        ComboBox {
                            objectName: "cityFilter"
                            Layout.fillWidth: true
                            // Framed as the search field above, and as tall.
                            Layout.preferredHeight: 48
                            topInset: 0
                            bottomInset: 0
                            flat: true
                            background: InputFrame {}
                            model: controller.cityOptions
                            currentIndex: controller.cityIndex
                            displayText: controller.cityLabel
                            onActivated: index => controller.cityIndex = index
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 120
                        Layout.minimumWidth: 120
                        Layout.maximumWidth: selectors.columns === 4 ? 130 : Infinity
                        spacing: 2

                        Label {
                            text: "UF"
                            font.pixelSize: 12
                            opacity: 0.75
                        }
                        ComboBox {
                            objectName: "stateFilter"
                            Layout.fillWidth: true
                            // Framed as the search field above, and as tall.
                            Layout.preferredHeight: 48
                            topInset: 0
                            bottomInset: 0
                            flat: true
                            background: InputFrame {}
                            model: controller.stateOptions
                            currentIndex: controller.stateIndex
                            displayText: controller.stateLabel
                            onActivated: index => controller.stateIndex = index
                        }
                    }

                    Button {
                        id: clearButton

                        objectName: "clearFilters"
                        Layout.alignment: Qt.AlignBottom | (selectors.columns === 4 ? Qt.AlignLeft : Qt.AlignRight)
                        flat: true
                        onClicked: controller.clearFilters()

                        contentItem: Row {
                            spacing: 6

                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "filter_alt_off"
                                font.family: "Material Icons"
                                font.pixelSize: 20
                                color: AppTheme.current.primary
                            }
                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Limpar"
                                font.bold: true
                                color: AppTheme.current.primary
                            }
                        }
                    }
                }
            }
        }

        // The list and its states.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: list

                objectName: "clientsList"
                anchors.fill: parent
                visible: controller.clients.count > 0
                spacing: 8
                // Room for the floating button below the last card.
                bottomMargin: 88
                clip: true
                model: controller.cards
                // Pulling the list down past its top runs the query again.
                onDragEnded: if (verticalOvershoot < -64) controller.refresh()

                ScrollBar.vertical: ScrollBar {}

                delegate: Item {
                    id: row

                    required property int index
                    required property int clientId
                    required property string nome
                    required property bool ativo
                    required property string initials
                    required property string contact
                    required property string contactDigits
                    required property string location

                    width: list.width
                    height: card.height

                    ClientCard {
                        id: card

                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(parent.width - 32, 960)
                        index: row.index
                        clientId: row.clientId
                        nome: row.nome
                        ativo: row.ativo
                        initials: row.initials
                        contact: row.contact
                        contactDigits: row.contactDigits
                        location: row.location
                        // A card reached with Tab scrolls into view.
                        onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(row.index, ListView.Contain)
                        onEditRequested: rowIndex => page.openForm(controller.clientAt(rowIndex))
                        onWhatsAppRequested: number => controller.openWhatsApp(number)
                        onStatusRequested: (id, active) => controller.setClientActive(id, active)
                    }
                }
            }

            BusyIndicator {
                anchors.centerIn: parent
                running: visible
                visible: controller.clients.loading && !controller.clients.hasError && controller.clients.count === 0
            }

            StateMessage {
                objectName: "clientsError"
                anchors.fill: parent
                visible: controller.clients.hasError
                iconName: "error_outline"
                text: "Não foi possível carregar os clientes."
            }

            StateMessage {
                objectName: "clientsEmpty"
                anchors.fill: parent
                visible: !controller.clients.loading && !controller.clients.hasError && controller.clients.count === 0
                iconName: "people_outline"
                // Clients the search or the filters hide are not "no client".
                text: controller.clients.hasRecords ? "Nenhum cliente corresponde à busca ou aos filtros." : "Nenhum cliente cadastrado."
            }
        }
    }

    Button {
        id: newClient

        objectName: "newClientButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        highlighted: true
        height: 56
        leftPadding: 20
        rightPadding: 24
        onClicked: page.openForm({})

        background: Rectangle {
            radius: 16
            color: newClient.down ? Qt.darker(AppTheme.current.primary, 1.15)
                 : newClient.hovered || newClient.visualFocus ? Qt.lighter(AppTheme.current.primary, 1.1)
                 : AppTheme.current.primary

            // Outside the button, so that it shows on any background.
            FocusRing {
                anchors.margins: -4
                radius: parent.radius + 4
                shown: newClient.visualFocus
            }
        }

        contentItem: Row {
            spacing: 10

            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: "person_add"
                font.family: "Material Icons"
                font.pixelSize: 24
                color: AppTheme.current.onPrimary
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: "Novo cliente"
                font.bold: true
                font.capitalization: Font.MixedCase
                color: AppTheme.current.onPrimary
            }
        }
    }
}
