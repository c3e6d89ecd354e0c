#pragma once

#include "core/database/app_database.h"
#include "core/database/repository_support.h"
#include "features/backup/data/backup_archive.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

// The outcome of a creation: the archive's full path and its file name alone.
struct BackupResult
{
    QString path;
    QString fileName;
    // After a restore: how many restored rows point at a parent row the archive lacks (PRAGMA
    // foreign_key_check). They are kept as they are and listed in logs/restore.log.
    qint64 orphanRows = 0;
    bool operator==(const BackupResult &) const = default;
};

// Makes a self-checking ZIP archive of all the user's data (the database, the company's logo and
// signature, a manifest with the digest of the database) and restores one, failing safe: the
// archive is verified in full before anything is touched, the current data is archived first, and
// the tables are replaced in one transaction.
//
// An archive is untrusted input. No path from it reaches the file system: images are written only
// as "logotipo"/"assinatura" plus a short extension of letters and digits in "empresa"; what an
// entry decompresses to is bounded; its database is checked on a connection of its own and
// attached with SQLite's defensive settings, and only the twelve tables are read from it.
class BackupService
{
public:
    static inline const QString &invalidArchiveMessage = BackupArchive::invalidArchiveMessage;
    // What made an archive invalid, after the message every refusal of its kind starts with.
    static inline const QString &notZipMessage = BackupArchive::notZipMessage;
    static inline const QString &truncatedMessage = BackupArchive::truncatedMessage;
    static inline const QString &noDatabaseMessage = BackupArchive::noDatabaseMessage;
    static inline const QString &noManifestMessage = BackupArchive::noManifestMessage;
    static inline const QString &incompatibleMessage = BackupArchive::incompatibleMessage;
    static inline const QString &integrityMessage = BackupArchive::integrityMessage;

    // documentsDir and tempDir empty: the application's documents directory and
    // privateTempDir(). now: the local clock unless given.
    explicit BackupService(
        AppDatabase &database, QString documentsDir = {}, QString tempDir = {}, NowFunction now = {});

    // Where the copies of the database are made while an archive is written or checked: a folder
    // of the user's own ("backup" in the application's cache folder), readable by no one else and
    // created when missing, rather than the system's temporary folder, which every user of the
    // computer can write to (and which may be held in memory). Empty when it cannot be made.
    static QString privateTempDir();

    // Writes "Velmora_Backup_<stamp>.zip" (or "Velmora_Antes_Restauracao_<stamp>.zip" before a
    // restore) into the documents directory. An existing archive is never replaced: a later one in
    // the same second is named "..._<stamp>-2.zip", "-3" and so on.
    QCoro::Task<BackupResult> create(bool beforeRestore = false);

    // Replaces all data with the archive's; gives the archive of the data as it was before, with the
    // number of restored rows whose parent row is missing (archives of older versions may hold
    // some). Those rows are restored all the same, neither dropped nor a reason to fail, and each is
    // listed in "logs/restore.log" under the documents directory.
    // Refusals: FormatException with invalidArchiveMessage (or one of the messages that start with
    // it and say why), incompatibleMessage, integrityMessage or
    // "Tabela obrigatória ausente: <table>.", each before anything is changed.
    QCoro::Task<BackupResult> restore(QString path);

    // The twelve tables, parents before children: the order rows are copied in (deleted in reverse).
    static const QStringList &tableNames();
    // Local time as yyyy-MM-ddTHH-mm-ss.
    static QString stamp(const QDateTime &localTime);
    // Single quotes doubled, for a quoted SQL string.
    static QString _escape(const QString &text);

    QString _documents() const;
    QString _temp() const;

private:
    AppDatabase &m_database;
    QString m_documentsDir;
    QString m_tempDir;
    NowFunction m_now;
};
