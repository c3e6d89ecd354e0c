/*
 * Runs the backup screen's two long operations as coroutines on top of BackupService. create() and
 * confirmRestore() are the guarded entry points; _create() and _restore() mark the controller busy
 * before they first suspend, await the service, then end in _setState() or _fail(), both of which
 * return it to idle. Operation, message and error flag change together and share one signal.
 * Errors are caught as an exception_ptr and turned into text only once the controller is known to
 * be still alive.
 */
#include "features/backup/presentation/backup_page_controller.h"

#include "core/errors.h"
#include "core/platform/app_paths.h"
#include "core/platform/background_job.h"
#include "core/platform/document_output.h"
#include "features/backup/data/backup_service.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <exception>

namespace {

// The text of a failure for the user: its own message (the service's refusals are worded for
// the user), or a plain word when it carries none.
QString failureText(const std::exception_ptr &error)
{
    // An exception_ptr cannot be inspected, so it is rethrown to reach what(). The pointer must
    // not be null: both callers test it first.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        const QString text = QString::fromUtf8(e.what()).trimmed();
        return text.isEmpty() ? QStringLiteral("erro desconhecido.") : text;
    } catch (...) {
        return QStringLiteral("erro desconhecido.");
    }
}

QString saveAsDialog(const QString &proposedPath)
{
    return DocumentOutput::saveFileDialog(
        proposedPath, QStringLiteral("Salvar backup"), QStringLiteral("Arquivos ZIP (*.zip)"));
}

} // namespace

BackupPageController::BackupPageController(QObject *parent)
    : BackupPageController(nullptr, {}, {}, parent)
{ }

BackupPageController::BackupPageController(
    AppDatabase *database, QString documentsDir, QString tempDir, QObject *parent)
    : QObject(parent)
    , m_database(database)
    , m_documentsDir(std::move(documentsDir))
    , m_tempDir(std::move(tempDir))
    , m_saveDialog(saveAsDialog)
    , m_folderOpener(DocumentOutput::openFolder)
{ }

void BackupPageController::setDatabase(AppDatabase *database)
{
    if (database == m_database)
        return;
    m_database = database;
    emit databaseChanged();
}

QString BackupPageController::savedFolder() const
{
    // Meant for display, hence the native separators: on Windows "C:/Docs/b.zip" gives "C:\Docs".
    return m_savedPath.isEmpty() ? QString()
                                 : QDir::toNativeSeparators(QFileInfo(m_savedPath).absolutePath());
}

QUrl BackupPageController::archivesFolder() const
{
    // The property is CONSTANT, which holds because m_documentsDir is set in the constructor
    // alone.
    return QUrl::fromLocalFile(m_documentsDir.isEmpty() ? AppPaths::documentsDir() : m_documentsDir);
}

void BackupPageController::_setState(Operation operation, const QString &message, bool isError)
{
    // All three fields are set before the signal, so a slot reads a matching set. Starting an
    // operation passes an empty message, which clears the previous outcome.
    m_operation = operation;
    m_message = message;
    m_messageIsError = isError;
    emit stateChanged();
}

// Exactly one character is cut from the headline, so a headline must end in its full stop. The
// state is idle again before failed() is emitted.
void BackupPageController::_fail(const QString &headline, const QString &reason)
{
    // The headline's full stop gives way to the reason: "Restauração cancelada: <reason>".
    _setState(Operation::None, headline.chopped(1) + QStringLiteral(": ") + reason, true);
    emit failed(headline);
}

void BackupPageController::create()
{
    if (busy())
        return;
    // The returned task is dropped: a QCoro task starts at once and runs on without its handle.
    _create();
}

QCoro::Task<> BackupPageController::_create()
{
    if (busy())
        co_return;
    // The page may be destroyed while the coroutine is suspended. After every wait this pointer is
    // tested before a member is touched.
    QPointer<BackupPageController> self(this);
    _setState(Operation::Creating, {}, false);
    std::exception_ptr error;
    BackupResult made;
    try {
        if (!m_database)
            throw NoDatabaseException();
        BackupService service(*m_database, m_documentsDir, m_tempDir);
        auto creation = service.create();
        made = co_await std::move(creation);
        if (!self)
            co_return;
        // Sharing on the desktop: a save-as dialog proposing the archive where it already is.
        const QString chosen = m_saveDialog ? m_saveDialog(made.path) : QString();
        if (!self)
            co_return;
        // An empty answer is a cancelled dialog: no copy is made and savedPath keeps its value,
        // yet the backup exists and is still reported as created.
        if (!chosen.isEmpty()) {
            // Choosing the proposed path needs no copy, as the archive is already there; it still
            // counts as saved.
            if (QFileInfo(chosen) != QFileInfo(made.path)) {
                auto copy = _copy(made.path, chosen);
                co_await std::move(copy);
                if (!self)
                    co_return;
            }
            // Reached after the copy has finished. A failed copy throws past this, so saved() is
            // not emitted for it.
            m_savedPath = chosen;
            emit saved(chosen);
        }
    } catch (...) {
        error = std::current_exception();
    }
    // An exception can also arrive after the controller is gone, so this test comes before either
    // outcome is reported.
    if (!self)
        co_return;
    if (error)
        _fail(QStringLiteral("Não foi possível criar o backup."), failureText(error));
    else
        _setState(Operation::None, QStringLiteral("Backup criado: ") + made.fileName, false);
}

// Static, with its paths by value: the coroutine outlives the call's arguments and needs nothing
// from the controller.
QCoro::Task<> BackupPageController::_copy(QString source, QString target)
{
    auto job = runInBackground([source, target] {
        const auto refuse = [&](const QString &reason) {
            // The archive itself is safe in the documents folder: say so.
            throw AppError(
                QStringLiteral("não foi possível salvar a cópia em %1 (%2). O arquivo %3 continua em %4.")
                    .arg(QDir::toNativeSeparators(target), reason, QFileInfo(source).fileName(),
                        QDir::toNativeSeparators(QFileInfo(source).absolutePath())));
        };
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            refuse(in.errorString());
        // QSaveFile writes to a temporary file and replaces the target on commit(). A throw before
        // that leaves a file already at the target as it was.
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly))
            refuse(out.errorString());
        QByteArray chunk;
        // Copies in blocks of 1 MiB (1 << 20 bytes), so memory use does not grow with the archive.
        // An empty read means either the end or an error; the check after the loop tells them
        // apart.
        while (!(chunk = in.read(1 << 20)).isEmpty()) {
            if (out.write(chunk) != chunk.size())
                refuse(out.errorString());
        }
        if (in.error() != QFileDevice::NoError)
            refuse(in.errorString());
        if (!out.commit())
            refuse(out.errorString());
    });
    co_await std::move(job);
}

bool BackupPageController::chooseArchive(const QUrl &file)
{
    // A rejected file leaves an earlier pending choice in place; an accepted one replaces it.
    if (busy() || !file.isLocalFile() || file.toLocalFile().isEmpty())
        return false;
    m_pendingArchive = file.toLocalFile();
    emit pendingArchiveChanged();
    return true;
}

QString BackupPageController::pendingArchiveName() const
{
    return m_pendingArchive.isEmpty() ? QString() : QFileInfo(m_pendingArchive).fileName();
}

void BackupPageController::cancelRestore()
{
    if (m_pendingArchive.isEmpty())
        return;
    m_pendingArchive.clear();
    emit pendingArchiveChanged();
}

void BackupPageController::confirmRestore()
{
    if (busy() || m_pendingArchive.isEmpty())
        return;
    // The path is copied first because cancelRestore() clears the member. Clearing it before the
    // restore starts means the same choice cannot be confirmed twice.
    const QString path = m_pendingArchive;
    cancelRestore();
    _restore(path);
}

QCoro::Task<> BackupPageController::_restore(QString path)
{
    if (busy())
        co_return;
    QPointer<BackupPageController> self(this);
    _setState(Operation::Restoring, {}, false);
    std::exception_ptr error;
    // Describes the copy made of the previous data, whose file name goes into the message, and
    // carries the count of orphan rows.
    BackupResult before;
    try {
        if (!m_database)
            throw NoDatabaseException();
        BackupService service(*m_database, m_documentsDir, m_tempDir);
        auto restoring = service.restore(path);
        before = co_await std::move(restoring);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    if (error)
        _fail(QStringLiteral("Restauração cancelada."), failureText(error));
    else if (before.orphanRows > 0)
        // Rows whose parent the archive lacks are restored all the same; the user hears how many.
        _setState(Operation::None,
            QStringLiteral(
                "Backup restaurado, com %1 registro(s) sem vínculo. Cópia dos dados anteriores: %2")
                .arg(before.orphanRows)
                .arg(before.fileName),
            false);
    else
        _setState(Operation::None,
            QStringLiteral("Backup restaurado com sucesso. Cópia dos dados anteriores: ") + before.fileName,
            false);
}

void BackupPageController::openSavedFolder()
{
    if (m_savedPath.isEmpty() || !m_folderOpener)
        return;
    // A failure here is announced by signal alone; the message of the last operation stays on the
    // screen.
    if (!m_folderOpener(QUrl::fromLocalFile(QFileInfo(m_savedPath).absolutePath())))
        emit failed(QStringLiteral("Não foi possível abrir a pasta."));
}
