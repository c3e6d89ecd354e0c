#pragma once

#include "core/database/app_database.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>
#include <functional>

// The database as QML knows it: an object the page passes from the registry to the controller.
struct AppDatabaseForeign
{
    Q_GADGET
    QML_FOREIGN(AppDatabase)
    QML_ANONYMOUS
};

// State and actions of the backup screen: makes an archive and hands it to the save-as dialog
// (sharing on the desktop), and restores a chosen archive once the user confirmed. One operation
// runs at a time; its outcome is the screen's message. Each operation builds its BackupService
// over the database the page hands in (ServiceRegistry.appDatabaseProvider).
class BackupPageController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppDatabase *database READ database WRITE setDatabase NOTIFY databaseChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    // A restore is under way: the screen must not be left (its outcome is the only report).
    Q_PROPERTY(bool restoring READ restoring NOTIFY stateChanged)
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
    Q_PROPERTY(bool messageIsError READ messageIsError NOTIFY stateChanged)
    // The archive chosen for a restore, waiting for the user's confirmation; empty otherwise.
    Q_PROPERTY(QString pendingArchive READ pendingArchive NOTIFY pendingArchiveChanged)
    // Its file name alone, for the confirmation to name it.
    Q_PROPERTY(QString pendingArchiveName READ pendingArchiveName NOTIFY pendingArchiveChanged)
    Q_PROPERTY(QString savedPath READ savedPath NOTIFY saved)
    Q_PROPERTY(QString savedFolder READ savedFolder NOTIFY saved)
    // Where archives are made: the folder the file picker starts in.
    Q_PROPERTY(QUrl archivesFolder READ archivesFolder CONSTANT)

public:
    // The save-as dialog: given the proposed path, the chosen path or empty when cancelled.
    using SaveDialog = std::function<QString(const QString &proposedPath)>;
    // Opens a folder with the system's file manager.
    using FolderOpener = std::function<bool(const QUrl &folder)>;

    explicit BackupPageController(QObject *parent = nullptr);
    // documentsDir and tempDir empty: the application's documents and BackupService::privateTempDir().
    BackupPageController(
        AppDatabase *database, QString documentsDir, QString tempDir = {}, QObject *parent = nullptr);

    AppDatabase *database() const { return m_database; }
    void setDatabase(AppDatabase *database);
    bool busy() const { return m_operation != Operation::None; }
    bool restoring() const { return m_operation == Operation::Restoring; }
    QString message() const { return m_message; }
    bool messageIsError() const { return m_messageIsError; }
    QString pendingArchive() const { return m_pendingArchive; }
    QString pendingArchiveName() const;
    QString savedPath() const { return m_savedPath; }
    QString savedFolder() const;
    QUrl archivesFolder() const;

    void setSaveDialog(SaveDialog dialog) { m_saveDialog = std::move(dialog); }
    void setFolderOpener(FolderOpener opener) { m_folderOpener = std::move(opener); }

    // Makes a user backup, then offers it in the save-as dialog proposing its name in the
    // documents folder; a copy goes wherever the user chose. Ignored while busy.
    Q_INVOKABLE void create();
    // The file picked for a restore. True when it can be restored (a file on disk, nothing running):
    // it then waits for confirmRestore() or cancelRestore().
    Q_INVOKABLE bool chooseArchive(const QUrl &file);
    Q_INVOKABLE void confirmRestore();
    Q_INVOKABLE void cancelRestore();
    // The folder of the last saved copy, in the system's file manager.
    Q_INVOKABLE void openSavedFolder();

    // The tasks behind create() and confirmRestore(), for tests that await them.
    QCoro::Task<> _create();
    QCoro::Task<> _restore(QString path);

signals:
    void databaseChanged();
    void stateChanged();
    void pendingArchiveChanged();
    // A copy of the archive was saved at `path` (the dialog's answer, the folder can be opened).
    void saved(const QString &path);
    // A failure: `text` is its headline for a snack-bar, the message holds the whole of it.
    void failed(const QString &text);

private:
    enum class Operation { None, Creating, Restoring };

    void _setState(Operation operation, const QString &message, bool isError);
    void _fail(const QString &headline, const QString &reason);
    // Copies the archive to `target` off the interface thread; throws with the user's message.
    static QCoro::Task<> _copy(QString source, QString target);

    QPointer<AppDatabase> m_database;
    QString m_documentsDir;
    QString m_tempDir;
    Operation m_operation = Operation::None;
    QString m_message;
    bool m_messageIsError = false;
    QString m_pendingArchive;
    QString m_savedPath;
    SaveDialog m_saveDialog;
    FolderOpener m_folderOpener;
};
