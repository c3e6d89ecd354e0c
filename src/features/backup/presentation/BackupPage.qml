pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Velmora
import Velmora.Backup
import Velmora.Widgets

// Makes a backup archive and saves it where the user chooses; restores a chosen archive after a
// confirmation. The outcome of the last operation stays on the screen as its message.
Page {
    id: page

    readonly property BackupPageController controller: backupController
    readonly property ThemePalette theme: AppTheme.current
    // Two cards side by side when both keep a comfortable width.
    readonly property bool wide: content.width >= 720

    // A new message is brought into view once laid out: at small heights it sits below the fold.
    property bool revealPending: false
    readonly property int snackBarRoom: 88

    function revealMessage() {
        if (!revealPending || !messageCard.visible)
            return;
        // Clear of the snack bar, which may tell the same failure briefly.
        const bottom = content.y + messageCard.y + messageCard.height + page.snackBarRoom;
        scroller.contentY = Math.max(0, Math.min(bottom - scroller.height, scroller.contentHeight - scroller.height));
    }

    objectName: "BackupPage"
    title: "Backup e restauração"

    BackupPageController {
        id: backupController

        database: ServiceRegistry.appDatabaseProvider
        onStateChanged: {
            page.revealPending = backupController.message.length > 0;
            page.revealMessage();
        }
        onSaved: savedDialog.open()
        onFailed: text => SnackBarHost.show(text)
    }

    background: Rectangle {
        color: page.theme.windowBackground
    }

    // The first action has the keyboard when the screen opens.
    Component.onCompleted: createCard.button.forceActiveFocus()

    // Esc goes back too, through the bar; not while a restore runs (its outcome is reported here).
    header: TopBar {
        title: page.title
        backObjectName: "backupBack"
        canGoBack: !backupController.restoring
        onBack: page.StackView.view.pop()
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 24 + page.snackBarRoom
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        onMovementStarted: page.revealPending = false
        onContentHeightChanged: page.revealMessage()
        onHeightChanged: page.revealMessage()

        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content

            x: (scroller.width - width) / 2
            y: 24
            width: Math.min(scroller.width - 32, 960)
            spacing: 16

            // What the archive holds, in the primary container colour.
            Rectangle {
                objectName: "backupInfo"
                Layout.fillWidth: true
                implicitHeight: info.implicitHeight + 32
                radius: page.theme.cardRadius
                color: page.theme.primaryContainer

                RowLayout {
                    id: info

                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 12

                    Label {
                        Layout.alignment: Qt.AlignTop
                        text: "info"
                        font.family: "Material Icons"
                        font.pixelSize: 24
                        color: page.theme.onPrimaryContainer
                    }
                    Label {
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        color: page.theme.onPrimaryContainer
                        text: "Os dados ficam offline. O arquivo ZIP inclui clientes, empresa, orçamentos, recibos, promissórias, configurações, logomarca e assinatura. Guarde-o em um local seguro."
                    }
                }
            }

            GridLayout {
                Layout.fillWidth: true
                columns: page.wide ? 2 : 1
                columnSpacing: 16
                rowSpacing: 16

                BackupCard {
                    id: createCard

                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                    keepTwoLines: page.wide
                    title: "Criar backup"
                    iconName: "backup"
                    description: "Gera uma cópia completa e permite salvar ou compartilhar o arquivo."
                    buttonName: "createBackupButton"
                    buttonText: "Gerar e compartilhar backup"
                    buttonIcon: "share"
                    buttonFilled: true
                    buttonEnabled: !backupController.busy
                    onTriggered: backupController.create()
                }

                BackupCard {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                    keepTwoLines: page.wide
                    title: "Restaurar backup"
                    iconName: "settings_backup_restore"
                    description: "O ZIP será validado antes da restauração. Uma cópia automática dos dados atuais será criada primeiro."
                    buttonName: "chooseArchiveButton"
                    buttonText: "Selecionar arquivo ZIP"
                    buttonIcon: "folder_open"
                    buttonFilled: false
                    buttonEnabled: !backupController.busy
                    onTriggered: archivePicker.open()
                }
            }

            // The operation under way; the window stays responsive meanwhile.
            ColumnLayout {
                objectName: "backupProgress"
                Layout.fillWidth: true
                visible: backupController.busy
                spacing: 8

                ProgressBar {
                    Layout.fillWidth: true
                    indeterminate: true
                    Material.accent: page.theme.primary
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    color: page.theme.onSurfaceVariant
                    text: backupController.restoring ? "Validando o arquivo e restaurando os dados…" : "Gerando o backup…"
                }
            }

            // The outcome of the last operation.
            Rectangle {
                id: messageCard

                objectName: "backupMessage"
                Layout.fillWidth: true
                implicitHeight: messageRow.implicitHeight + 32
                visible: backupController.message.length > 0
                onYChanged: page.revealMessage()
                onHeightChanged: page.revealMessage()
                radius: page.theme.cardRadius
                color: backupController.messageIsError ? page.theme.errorContainer : page.theme.cardColor
                border.width: 1
                border.color: backupController.messageIsError ? page.theme.error : page.theme.outlineVariant

                RowLayout {
                    id: messageRow

                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 32)
                    spacing: 12

                    Label {
                        text: backupController.messageIsError ? "error_outline" : "check_circle"
                        font.family: "Material Icons"
                        font.pixelSize: 24
                        color: backupController.messageIsError ? page.theme.onErrorContainer : page.theme.primary
                    }
                    Label {
                        objectName: "backupMessageText"
                        Layout.fillWidth: true
                        Layout.maximumWidth: messageCard.width - 68
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: backupController.message
                        color: backupController.messageIsError ? page.theme.onErrorContainer : page.theme.onSurface
                    }
                }
            }
        }
    }

    FileDialog {
        id: archivePicker

        objectName: "archivePicker"
        title: "Selecionar arquivo ZIP"
        fileMode: FileDialog.OpenFile
        nameFilters: ["Arquivos ZIP (*.zip)"]
        currentFolder: backupController.archivesFolder
        onAccepted: if (backupController.chooseArchive(selectedFile)) confirmDialog.open()
    }

    AppDialog {
        id: confirmDialog

        objectName: "restoreConfirmDialog"
        width: Math.min(page.width - 48, 460)
        title: "Restaurar backup?"

        // The file stays named while the dialog fades out, after the choice is cleared.
        property string archiveName

        contentItem: ColumnLayout {
            spacing: 12

            Label {
                objectName: "restoreArchiveName"
                Layout.fillWidth: true
                text: "Arquivo: " + confirmDialog.archiveName
                font.bold: true
                elide: Text.ElideMiddle
            }
            Label {
                Layout.fillWidth: true
                text: "Os dados atuais serão substituídos somente após a validação do ZIP. Uma cópia de segurança dos dados atuais será criada automaticamente."
                wrapMode: Text.Wrap
            }
        }

        footer: DialogButtons {
            id: confirmButtons

            cancelText: "Cancelar"
            confirmText: "Validar e restaurar"
            confirmObjectName: "confirmRestoreButton"
            onCancel: confirmDialog.close()
            onConfirm: {
                backupController.confirmRestore();
                confirmDialog.close();
            }
        }

        // Replacing every record is not done by a stray Enter: "Cancelar" has the focus, Tab
        // reaches the restore. Any way of closing other than that button answers no.
        onAboutToShow: archiveName = backupController.pendingArchiveName
        onOpened: confirmButtons.focusCancel()
        onClosed: backupController.cancelRestore()
    }

    AppDialog {
        id: savedDialog

        objectName: "backupSavedDialog"
        width: Math.min(page.width - 48, 460)
        title: "Backup salvo"

        contentItem: Label {
            text: "O arquivo foi salvo na pasta " + backupController.savedFolder + "."
            wrapMode: Text.Wrap
        }

        footer: DialogButtons {
            id: savedButtons

            cancelText: "Fechar"
            confirmText: "Abrir pasta"
            confirmObjectName: "openFolderButton"
            onCancel: savedDialog.close()
            onConfirm: {
                savedDialog.close();
                backupController.openSavedFolder();
            }
        }

        onOpened: savedButtons.focusConfirm()
    }
}
