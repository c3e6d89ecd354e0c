#include "features/backup/data/backup_service.h"

#include "core/database/schema.h"
#include "core/errors.h"
#include "core/platform/app_paths.h"
#include "core/platform/background_job.h"
#include "features/backup/data/backup_archive.h"
#include "features/backup/data/backup_manifest.h"
#include "features/backup/data/zip_archive.h"

#include <QCoroFuture>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QUuid>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <future>
#include <sqlite3.h>

namespace {

const QString databaseEntry = QStringLiteral("velmora.sqlite");
const QString manifestEntry = QStringLiteral("manifest.json");
const QString backupCopyName = QStringLiteral("velmora_backup.sqlite");
const QString restoreCopyName = QStringLiteral("velmora_restore.sqlite");
const QString companyFolder = QStringLiteral("empresa");

struct CompanyImagePaths
{
    std::optional<QString> logo;
    std::optional<QString> signature;
};

QString sha256OfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Não foi possível ler %1: %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        throw AppError(QStringLiteral("Não foi possível ler %1: %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString()));
    return QString::fromLatin1(hash.result().toHex());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Não foi possível ler %1: %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString()));
    return file.readAll();
}

QStringList columnsOf(Connection &connection, const QString &schema, const QString &table)
{
    QStringList names;
    connection.query(QStringLiteral("PRAGMA %1.table_info(\"%2\")").arg(schema, table), {},
        [&](SQLite::Statement &row) { names << QString::fromStdString(row.getColumn(1).getString()); });
    return names;
}

// The live table's columns, in its order, that the archived table has too.
QStringList sharedColumns(Connection &connection, const QString &table)
{
    const QStringList archived = columnsOf(connection, QStringLiteral("restore_db"), table);
    QStringList shared;
    for (const QString &column : columnsOf(connection, QStringLiteral("main"), table)) {
        if (archived.contains(column))
            shared << column;
    }
    return shared;
}

QString quoted(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\""))
        + QLatin1Char('"');
}

// Steps 8 to 11 as one job, so nothing else runs on the connection while foreign keys are off and
// the archived database is attached. Every table is replaced in one transaction; whatever
// happens, the archive is detached and the connection's settings are put back. Gives the restored
// rows whose parent is missing, one line each: "<table> rowid <rowid>: sem <parent table>".
QStringList replaceTables(Connection &connection, const QString &restoreCopy)
{
    sqlite3 *handle = connection.db().getHandle();
    int wasDefensive = 0;
    int wasTrusting = 1;
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, -1, &wasDefensive);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, -1, &wasTrusting);
    bool attached = false;
    const auto restoreSettings = qScopeGuard([&] {
        try {
            if (attached)
                connection.execute(QStringLiteral("DETACH DATABASE restore_db"));
        } catch (...) { }
        try {
            connection.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        } catch (...) { }
        sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, wasDefensive, nullptr);
        sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, wasTrusting, nullptr);
        // The interface hears of the change once, when the images are back too.
        connection.takeChangedTables();
    });

    BackupArchive::harden(handle);
    connection.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    connection.execute(
        QStringLiteral("ATTACH DATABASE '%1' AS restore_db").arg(BackupService::_escape(restoreCopy)));
    attached = true;
    // Checked again on this connection: the file was checked on another one a moment ago, and only
    // tables (never a view of the same name) are read.
    for (const QString &table : BackupService::tableNames()) {
        bool present = false;
        connection.query(
            QStringLiteral("SELECT 1 FROM restore_db.sqlite_master WHERE type='table' AND name=?"), {table},
            [&](SQLite::Statement &) { present = true; });
        if (!present)
            throw FormatException(BackupArchive::missingTableMessage(table));
    }
    connection.transaction([&] {
        DatabaseSchema::dropDerivedDataTriggers(connection.db());
        const QStringList &tables = BackupService::tableNames();
        for (auto table = tables.crbegin(); table != tables.crend(); ++table)
            connection.execute(QStringLiteral("DELETE FROM main.") + *table);
        for (const QString &table : tables) {
            const QStringList columns = sharedColumns(connection, table);
            if (columns.isEmpty())
                continue;
            QStringList quotedColumns;
            for (const QString &column : columns)
                quotedColumns << quoted(column);
            const QString list = quotedColumns.join(QStringLiteral(", "));
            connection.execute(
                QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM restore_db.%1").arg(table, list));
        }
        // The search index and the home screen's totals are built afresh from the restored rows.
        DatabaseSchema::restoreDerivedData(connection.db());
    });
    // Foreign keys were off while the rows went in: rows an older version let lose keep their
    // place, and are reported rather than dropped.
    QStringList orphans;
    connection.query(QStringLiteral("PRAGMA main.foreign_key_check"), {}, [&](SQLite::Statement &row) {
        orphans << QStringLiteral("%1 rowid %2: sem %3")
                       .arg(QString::fromStdString(row.getColumn(0).getString()),
                           QString::fromStdString(row.getColumn(1).getString()),
                           QString::fromStdString(row.getColumn(2).getString()));
    });
    return orphans;
}

// Appends the restore's orphan rows to logs/restore.log under the documents directory. A log that
// cannot be written does not undo a restore that is already done.
void logOrphans(
    const QString &documents, const QString &archive, const QDateTime &when, const QStringList &orphans)
{
    const QDir logs(QDir(documents).filePath(QStringLiteral("logs")));
    if (!QDir().mkpath(logs.path()))
        return;
    QFile log(logs.filePath(QStringLiteral("restore.log")));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    QString entry = QStringLiteral("%1 restauração de %2: %3 registro(s) sem vínculo\n")
                        .arg(when.toString(Qt::ISODate), QFileInfo(archive).fileName())
                        .arg(orphans.size());
    for (const QString &orphan : orphans)
        entry += QStringLiteral("  ") + orphan + QLatin1Char('\n');
    log.write(entry.toUtf8());
}

// Step 12's files: each staged image replaces "empresa/<key><extension>", flushed to disk.
CompanyImagePaths writeImages(const std::shared_ptr<StagedImages> &staged, const QString &documents)
{
    const QDir folder(QDir(documents).filePath(companyFolder));
    if (!QDir().mkpath(folder.path()))
        throw AppError(QStringLiteral("Não foi possível criar a pasta %1.")
                           .arg(QDir::toNativeSeparators(folder.path())));
    CompanyImagePaths paths;
    for (const StagedImages::Image &image : staged->images) {
        const QString target = folder.filePath(image.fileName);
        QFile source(image.stagedPath);
        QSaveFile out(target);
        const auto fail = [&](const QString &reason) {
            throw AppError(QStringLiteral("Não foi possível gravar %1: %2")
                               .arg(QDir::toNativeSeparators(target), reason));
        };
        if (!source.open(QIODevice::ReadOnly))
            fail(source.errorString());
        if (!out.open(QIODevice::WriteOnly))
            fail(out.errorString());
        while (!source.atEnd()) {
            const QByteArray chunk = source.read(256 * 1024);
            if (chunk.isEmpty() && source.error() != QFile::NoError)
                fail(source.errorString());
            if (out.write(chunk) != chunk.size())
                fail(out.errorString());
        }
        if (!out.commit())
            fail(out.errorString());
        (image.key == QLatin1String("logotipo") ? paths.logo : paths.signature) = target;
    }
    return paths;
}

// Steps 4 to 10 of a creation, off the interface thread. The digest is computed beside the
// compression and the manifest, the last entry, is built once it is known.
BackupResult writeArchive(const QString &documents, const QString &baseName, const QString &copy,
    const CompanyImagePaths &images, const NowFunction &now)
{
    ZipWriter zip(now());
    std::shared_future<QString> digest
        = std::async(std::launch::async, [copy] { return sha256OfFile(copy); }).share();
    zip.addFile(databaseEntry.toUtf8(), copy);
    std::vector<std::pair<QString, QString>> assets;
    const std::pair<QString, std::optional<QString>> sources[]
        = {{QStringLiteral("logotipo"), images.logo}, {QStringLiteral("assinatura"), images.signature}};
    for (const auto &[key, path] : sources) {
        if (!path || path->isEmpty() || !QFileInfo(*path).isFile())
            continue;
        // An extension the restore would not accept (not letters and digits, or longer than five)
        // is left off: the image still travels, under its key alone.
        const QString entry = companyFolder + QLatin1Char('/') + key
            + BackupManifest::safeExtension(QFileInfo(*path).fileName());
        zip.addBytes(entry.toUtf8(), readFile(*path));
        assets.emplace_back(key, entry);
    }
    zip.addProduced(manifestEntry.toUtf8(), [digest, assets, now] {
        return BackupManifest::compose(now(), AppDatabase::schemaVersion, digest.get(), assets);
    });

    // Written in full and flushed under a name of its own, then moved to the first free name: an
    // archive already there (the only copy of the data before a restore, perhaps) stays as it is.
    const QDir folder(documents);
    const QString part = folder.filePath(
        QStringLiteral("%1.%2.part").arg(baseName, QUuid::createUuid().toString(QUuid::Id128).left(12)));
    const auto removePart = qScopeGuard([&] { QFile::remove(part); });
    {
        QSaveFile out(part);
        if (!out.open(QIODevice::WriteOnly))
            throw AppError(QStringLiteral("Não foi possível gravar %1: %2")
                               .arg(QDir::toNativeSeparators(part), out.errorString()));
        zip.writeTo(out);
        if (!out.commit())
            throw AppError(QStringLiteral("Não foi possível gravar %1: %2")
                               .arg(QDir::toNativeSeparators(part), out.errorString()));
    }
    for (int n = 1;; ++n) {
        const QString fileName
            = baseName + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + QStringLiteral(".zip");
        const QString target = folder.filePath(fileName);
        // QFile::rename never replaces an existing file.
        if (QFile::rename(part, target))
            return {target, fileName};
        if (!QFileInfo::exists(target))
            throw AppError(
                QStringLiteral("Não foi possível gravar %1.").arg(QDir::toNativeSeparators(target)));
    }
}

} // namespace

BackupService::BackupService(AppDatabase &database, QString documentsDir, QString tempDir, NowFunction now)
    : m_database(database)
    , m_documentsDir(std::move(documentsDir))
    , m_tempDir(std::move(tempDir))
    , m_now(RepositorySupport::clockOrSystem(std::move(now)))
{ }

const QStringList &BackupService::tableNames()
{
    return BackupArchive::tableNames();
}

QString BackupService::stamp(const QDateTime &localTime)
{
    return localTime.toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss"));
}

QString BackupService::_escape(const QString &text)
{
    return QString(text).replace(QLatin1Char('\''), QStringLiteral("''"));
}

QString BackupService::_documents() const
{
    return m_documentsDir.isEmpty() ? AppPaths::documentsDir() : m_documentsDir;
}

QString BackupService::privateTempDir()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty())
        return {};
    const QString folder = QDir(cache).filePath(QStringLiteral("backup"));
    if (!QDir().mkpath(folder)
        || !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return {};
    return folder;
}

QString BackupService::_temp() const
{
    return m_tempDir.isEmpty() ? privateTempDir() : m_tempDir;
}

QCoro::Task<BackupResult> BackupService::create(bool beforeRestore)
{
    const QString documents = _documents();
    const QString temp = _temp();
    if (documents.isEmpty() || !QDir().mkpath(documents))
        throw AppError(QStringLiteral("A pasta de documentos não está disponível."));
    if (temp.isEmpty() || !QFileInfo(temp).isDir())
        throw AppError(QStringLiteral("A pasta temporária não está disponível."));
    const QString baseName
        = (beforeRestore ? QStringLiteral("Velmora_Antes_Restauracao_") : QStringLiteral("Velmora_Backup_"))
        + stamp(m_now());

    // A copy left by a failed creation goes now; this one goes when the creation ends.
    const QString copy = QDir(temp).filePath(backupCopyName);
    BackupArchive::removeDatabaseFile(copy);
    const auto removeCopy = qScopeGuard([copy] { BackupArchive::removeDatabaseFile(copy); });

    // VACUUM INTO writes a consistent copy while the connection stays open; the company's image
    // paths are read in the same job, so they belong to the same state.
    QFuture<CompanyImagePaths> copying = m_database.run([copy](Connection &connection) {
        connection.execute(QStringLiteral("VACUUM INTO '%1'").arg(_escape(copy)));
        CompanyImagePaths paths;
        connection.query(
            QStringLiteral("SELECT logotipo_path, assinatura_path FROM empresas ORDER BY rowid LIMIT 1"), {},
            [&](SQLite::Statement &row) {
                for (int i = 0; i < 2; ++i) {
                    if (!row.getColumn(i).isNull())
                        (i == 0 ? paths.logo : paths.signature)
                            = QString::fromStdString(row.getColumn(i).getString());
                }
            });
        return paths;
    });
    const CompanyImagePaths images = co_await copying;

    QFuture<BackupResult> writing = runInBackground([documents, baseName, copy, images, now = m_now] {
        return writeArchive(documents, baseName, copy, images, now);
    });
    co_return co_await writing;
}

QCoro::Task<BackupResult> BackupService::restore(QString path)
{
    const QString documents = _documents();
    const QString temp = _temp();
    if (temp.isEmpty() || !QFileInfo(temp).isDir())
        throw AppError(QStringLiteral("A pasta temporária não está disponível."));
    const QString restoreCopy = QDir(temp).filePath(restoreCopyName);
    // The copy of the archived database never outlives the restore.
    const auto removeRestoreCopy
        = qScopeGuard([restoreCopy] { BackupArchive::removeDatabaseFile(restoreCopy); });

    QFuture<std::shared_ptr<StagedImages>> verifying = runInBackground([path, restoreCopy, temp] {
        return BackupArchive::verify(path, restoreCopy, temp, AppDatabase::schemaVersion);
    });
    const std::shared_ptr<StagedImages> staged = co_await verifying;

    QCoro::Task<BackupResult> saving = create(true);
    BackupResult before = co_await std::move(saving);

    QFuture<QStringList> replacing = m_database.run(
        [restoreCopy](Connection &connection) { return replaceTables(connection, restoreCopy); });
    const QStringList orphans = co_await replacing;
    before.orphanRows = orphans.size();

    QFuture<CompanyImagePaths> writing = runInBackground([staged, documents, orphans, path, now = m_now] {
        if (!orphans.isEmpty())
            logOrphans(documents, path, now(), orphans);
        return writeImages(staged, documents);
    });
    const CompanyImagePaths images = co_await writing;
    QFuture<void> pointing = m_database.run([images](Connection &connection) {
        const auto value
            = [](const std::optional<QString> &path) { return path ? QVariant(*path) : QVariant(); };
        connection.execute(QStringLiteral("UPDATE empresas SET logotipo_path = ?, assinatura_path = ?"),
            {value(images.logo), value(images.signature)});
        connection.takeChangedTables();
    });
    co_await pointing;

    m_database.notifyTablesChanged(QSet<QString>(tableNames().cbegin(), tableNames().cend()));
    co_return before;
}
