#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <exception>
#include <optional>

// Safety steps around opening the database: the integrity check of an existing file, the
// verified copy taken before a schema upgrade (ten newest kept), and the failure log.
class MigrationBackupService
{
public:
    static constexpr int copiesKept = 10;

    // Checks an existing file; when an upgrade is due, copies it into "backups" beside it,
    // verifies the copy and applies retention. Returns the copy's path, or nothing.
    static QCoro::Task<std::optional<QString>> backupIfUpgradeNeeded(QString file);

    // Appends one entry to logs/migrations.log under the documents directory.
    static QCoro::Task<> logMigrationFailure(
        std::exception_ptr error, QString stackTrace, QString documentsDir);

    // "velmora_" + yyyyMMdd_HHmmss + ".sqlite"
    static QString copyName(const QDateTime &localTime);
    // Keeps the `keep` newest files named as copyName() names them; deletes the other such files.
    static void applyRetention(const QString &backupsDir, int keep = copiesKept);
    // The text of one log entry (local time with microseconds since the epoch).
    static QString logEntry(qint64 microsecondsSinceEpoch, const QString &typeName, const QString &message,
        const QString &stackTrace);

private:
    struct _Check
    {
        int version = 0;
        bool intact = false;
        std::exception_ptr failure; // the file could not be checked
    };
    // Opens the file with `openFlags`, reads user_version and runs the integrity check.
    static _Check _inspect(const QString &file, int openFlags);
};
