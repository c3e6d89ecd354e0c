#include "core/database/migration_backup_service.h"

#include "core/database/schema.h"
#include "core/errors.h"
#include "core/platform/diagnostics.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>
#include <QThread>
#include <QtConcurrent>
#include <SQLiteCpp/Database.h>
#include <algorithm>
#include <chrono>
#include <sqlite3.h>

namespace {

const QString kIntegrityFailed = QStringLiteral("O banco atual não passou na verificação de integridade.");
const QString kCopyInvalid = QStringLiteral("Não foi possível validar o backup da atualização.");
constexpr int kBusyTimeoutMs = 5000;

// Exactly the names copyName() gives; other files in "backups" (the user's own archives) are
// never counted or deleted.
const QRegularExpression kCopyNamePattern(QStringLiteral("^velmora_\\d{8}_\\d{6}\\.sqlite$"));

// Copies `from` to `to` whole: a failed copy leaves nothing under the copy's name. Returns the
// file error, or an empty text.
QString copyFile(const QString &from, const QString &to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        return out.errorString();
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return in.errorString();
        // A short write is no error yet; writing the rest reports why (disk full...).
        for (qint64 done = 0; done < chunk.size();) {
            const qint64 written = out.write(chunk.constData() + done, chunk.size() - done);
            if (written <= 0)
                return out.errorString();
            done += written;
        }
    }
    if (!out.commit())
        return out.errorString();
    return {};
}

} // namespace

MigrationBackupService::_Check MigrationBackupService::_inspect(const QString &file, int openFlags)
{
    _Check check;
    try {
        // SQLiteCpp closes the file when `db` leaves scope, also after a failure.
        SQLite::Database db(file.toStdString(), openFlags);
        // A write in progress elsewhere holds the file only for a moment.
        db.setBusyTimeout(kBusyTimeoutMs);
        check.version = DatabaseSchema::userVersion(db);
        check.intact = db.execAndGet("PRAGMA integrity_check").getString() == "ok";
    } catch (const SQLite::Exception &e) {
        // A file that is no database, or whose pages are malformed, is what the integrity check
        // reports; any other failure (locked, unreadable, unwritable) keeps its own text.
        const int code = e.getErrorCode() & 0xff;
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)
            check.failure = std::make_exception_ptr(FormatException(kIntegrityFailed));
        else
            check.failure = std::current_exception();
    }
    return check;
}

QString MigrationBackupService::copyName(const QDateTime &localTime)
{
    return QStringLiteral("velmora_") + localTime.toString(QStringLiteral("yyyyMMdd_HHmmss"))
        + QStringLiteral(".sqlite");
}

void MigrationBackupService::applyRetention(const QString &backupsDir, int keep)
{
    QFileInfoList files;
    const QFileInfoList entries = QDir(backupsDir).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        if (kCopyNamePattern.match(entry.fileName()).hasMatch())
            files << entry;
    }
    std::stable_sort(files.begin(), files.end(),
        [](const QFileInfo &a, const QFileInfo &b) { return a.lastModified() > b.lastModified(); });
    for (qsizetype i = keep; i < files.size(); ++i)
        QFile::remove(files.at(i).absoluteFilePath());
}

QCoro::Task<std::optional<QString>> MigrationBackupService::backupIfUpgradeNeeded(QString file)
{
    if (!QFileInfo::exists(file))
        co_return std::nullopt;

    // Opened read-write so that SQLite can roll back a journal left by an interrupted write;
    // read-only it refuses to, and the file would look damaged. Off the UI thread: the check
    // reads the whole file.
    QFuture<_Check> inspecting = QtConcurrent::run([file] {
        // The window draws its first frames meanwhile: the check takes only what they leave of
        // the processors (a large file takes a second or more to read).
        QThread *thread = QThread::currentThread();
        const QThread::Priority before = thread->priority();
        thread->setPriority(QThread::IdlePriority);
        const auto restore = qScopeGuard([&] {
            thread->setPriority(before == QThread::InheritPriority ? QThread::NormalPriority : before);
        });
        return _inspect(file, SQLite::OPEN_READWRITE);
    });
    const _Check check = co_await inspecting;
    if (check.failure)
        std::rethrow_exception(check.failure);
    if (!check.intact)
        throw FormatException(kIntegrityFailed);
    if (check.version <= 0 || check.version >= DatabaseSchema::schemaVersion)
        co_return std::nullopt;

    const QString backupsDir = QFileInfo(file).absoluteDir().filePath(QStringLiteral("backups"));
    const QString copy = QDir(backupsDir).filePath(copyName(QDateTime::currentDateTime()));
    // The future is held in a variable before co_await: g++ 12 mishandles temporaries that
    // own captured values inside a co_await expression.
    QFuture<QString> copying = QtConcurrent::run([file, backupsDir, copy]() -> QString {
        if (!QDir().mkpath(backupsDir))
            return QStringLiteral("a pasta \"%1\" não pôde ser criada")
                .arg(QDir::toNativeSeparators(backupsDir));
        // Two copies within one second share a name: the newer replaces the older.
        return copyFile(file, copy);
    });
    const QString copyError = co_await copying;
    if (!copyError.isEmpty())
        throw AppError(QStringLiteral("Não foi possível copiar o banco antes da atualização para \"%1\": %2")
                           .arg(QDir::toNativeSeparators(copy), copyError));

    QFuture<_Check> verifying = QtConcurrent::run([copy] { return _inspect(copy, SQLite::OPEN_READONLY); });
    const _Check copyCheck = co_await verifying;
    if (copyCheck.failure || !copyCheck.intact || copyCheck.version != check.version)
        throw FormatException(kCopyInvalid);

    QFuture<void> retention = QtConcurrent::run([backupsDir] { applyRetention(backupsDir); });
    co_await retention;
    co_return copy;
}

QString MigrationBackupService::logEntry(
    qint64 microsecondsSinceEpoch, const QString &typeName, const QString &message, const QString &stackTrace)
{
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(microsecondsSinceEpoch / 1000).toLocalTime();
    QString stamp = time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    const qint64 micros = microsecondsSinceEpoch % 1000;
    if (micros != 0)
        stamp += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    return stamp + QStringLiteral(" | ") + typeName + QStringLiteral(": ") + message + QLatin1Char('\n')
        + stackTrace + QLatin1Char('\n');
}

QCoro::Task<> MigrationBackupService::logMigrationFailure(
    std::exception_ptr error, QString stackTrace, QString documentsDir)
{
    const qint64 micros = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch())
                              .count();
    const QString entry
        = logEntry(micros, Diagnostics::typeNameOf(error), Diagnostics::messageOf(error), stackTrace);
    const QString logsDir = QDir(documentsDir).filePath(QStringLiteral("logs"));
    QFuture<bool> writing = QtConcurrent::run([logsDir, entry] {
        if (!QDir().mkpath(logsDir))
            return false;
        QFile log(QDir(logsDir).filePath(QStringLiteral("migrations.log")));
        if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        const QByteArray bytes = entry.toUtf8();
        return log.write(bytes) == bytes.size() && log.flush();
    });
    const bool written = co_await writing;
    if (!written)
        throw AppError(
            QStringLiteral("Não foi possível gravar o registro de falhas da atualização do banco."));
}
