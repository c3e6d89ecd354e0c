#include "core/database/migration_backup_service.h"

#include "core/database/schema.h"
#include "core/errors.h"
#include "core/platform/diagnostics.h"

#include <SQLiteCpp/Database.h>

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent>

#include <algorithm>
#include <chrono>

namespace {

const QString kIntegrityFailed = QStringLiteral("O banco atual não passou na verificação de integridade.");
const QString kCopyInvalid = QStringLiteral("Não foi possível validar o backup da atualização.");

} // namespace

MigrationBackupService::_Check MigrationBackupService::_inspect(const QString &file)
{
    // SQLiteCpp closes the file when `db` leaves scope, also after a failure.
    SQLite::Database db(file.toStdString(), SQLite::OPEN_READONLY);
    _Check check;
    check.version = DatabaseSchema::userVersion(db);
    check.intact = db.execAndGet("PRAGMA integrity_check").getString() == "ok";
    return check;
}

QString MigrationBackupService::copyName(const QDateTime &localTime)
{
    return QStringLiteral("velmora_") + localTime.toString(QStringLiteral("yyyyMMdd_HHmmss"))
        + QStringLiteral(".sqlite");
}

void MigrationBackupService::applyRetention(const QString &backupsDir, int keep)
{
    QDir dir(backupsDir);
    QFileInfoList files = dir.entryInfoList({QStringLiteral("velmora_*")}, QDir::Files | QDir::Hidden);
    std::stable_sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified() > b.lastModified();
    });
    for (qsizetype i = keep; i < files.size(); ++i)
        QFile::remove(files.at(i).absoluteFilePath());
}

QCoro::Task<std::optional<QString>> MigrationBackupService::backupIfUpgradeNeeded(QString file)
{
    if (!QFileInfo::exists(file))
        co_return std::nullopt;

    _Check check;
    try {
        check = _inspect(file);
    } catch (const SQLite::Exception &) {
        // A file SQLite cannot read as a database fails the same check.
        throw FormatException(kIntegrityFailed);
    }
    if (!check.intact)
        throw FormatException(kIntegrityFailed);
    if (check.version <= 0 || check.version >= DatabaseSchema::schemaVersion)
        co_return std::nullopt;

    const QString backupsDir = QFileInfo(file).absoluteDir().filePath(QStringLiteral("backups"));
    const QString copy = QDir(backupsDir).filePath(copyName(QDateTime::currentDateTime()));
    // The future is held in a variable before co_await: g++ 12 mishandles temporaries that
    // own captured values inside a co_await expression.
    QFuture<bool> copying = QtConcurrent::run([file, backupsDir, copy] {
        if (!QDir().mkpath(backupsDir))
            return false;
        // Two copies within one second share a name: the newer replaces the older.
        if (QFileInfo::exists(copy))
            QFile::remove(copy);
        return QFile::copy(file, copy);
    });
    const bool copied = co_await copying;
    if (!copied)
        throw FormatException(kCopyInvalid);

    try {
        const _Check copyCheck = _inspect(copy);
        if (!copyCheck.intact || copyCheck.version != check.version)
            throw FormatException(kCopyInvalid);
    } catch (const SQLite::Exception &) {
        throw FormatException(kCopyInvalid);
    }

    QFuture<void> retention = QtConcurrent::run([backupsDir] { applyRetention(backupsDir); });
    co_await retention;
    co_return copy;
}

QString MigrationBackupService::logEntry(qint64 microsecondsSinceEpoch, const QString &typeName,
                                         const QString &message, const QString &stackTrace)
{
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(microsecondsSinceEpoch / 1000).toLocalTime();
    QString stamp = time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    const qint64 micros = microsecondsSinceEpoch % 1000;
    if (micros != 0)
        stamp += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    return stamp + QStringLiteral(" | ") + typeName + QStringLiteral(": ") + message + QLatin1Char('\n')
        + stackTrace + QLatin1Char('\n');
}

QCoro::Task<> MigrationBackupService::logMigrationFailure(std::exception_ptr error, QString stackTrace,
                                                          QString documentsDir)
{
    const qint64 micros = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    const QString entry =
        logEntry(micros, Diagnostics::typeNameOf(error), Diagnostics::messageOf(error), stackTrace);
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
        throw AppError(QStringLiteral("Não foi possível gravar o registro de falhas da atualização do banco."));
}
