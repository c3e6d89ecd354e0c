#include "features/backup/data/backup_archive.h"

#include "core/errors.h"
#include "features/backup/data/backup_manifest.h"
#include "features/backup/data/zip_archive.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

namespace {

const QString databaseEntry = QStringLiteral("velmora.sqlite");
const QString manifestEntry = QStringLiteral("manifest.json");
const QString companyFolder = QStringLiteral("empresa");
constexpr qint64 maxManifestSize = 1024 * 1024;

} // namespace

StagedImages::~StagedImages()
{
    for (const Image &image : images)
        QFile::remove(image.stagedPath);
}

QString BackupArchive::missingTableMessage(const QString &table)
{
    return QStringLiteral("Tabela obrigatória ausente: %1.").arg(table);
}

const QStringList &BackupArchive::tableNames()
{
    static const QStringList names{QStringLiteral("empresas"), QStringLiteral("clientes"),
        QStringLiteral("orcamentos"), QStringLiteral("orcamento_itens"), QStringLiteral("recibos"),
        QStringLiteral("notas_promissorias"), QStringLiteral("nota_promissoria_parcelas"),
        QStringLiteral("configuracoes_documentos"), QStringLiteral("impressoras_termicas"),
        QStringLiteral("sequencias_documentos"), QStringLiteral("migrations_log"),
        QStringLiteral("auditoria")};
    return names;
}

// A stale journal left in a shared temporary folder would otherwise be rolled into the next copy
// when it is opened.
void BackupArchive::removeDatabaseFile(const QString &path)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

// An archived database is someone else's file: no schema trick (a view or trigger calling an unsafe
// function, a corrupt shadow table, writable_schema) may act on this connection.
void BackupArchive::harden(sqlite3 *handle)
{
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
}

void BackupArchive::validateDatabase(const QString &path)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    harden(db.getHandle());
    {
        SQLite::Statement check(db, "PRAGMA integrity_check");
        if (!check.executeStep() || check.getColumn(0).getString() != "ok")
            throw FormatException(integrityMessage);
    }
    SQLite::Statement table(db, "SELECT name FROM sqlite_master WHERE type='table' AND name=?");
    for (const QString &name : tableNames()) {
        table.bind(1, name.toStdString());
        if (!table.executeStep())
            throw FormatException(missingTableMessage(name));
        table.reset();
    }
}

// Steps 1 to 6 of a restore: the archive is read and every check is made; the database entry is
// left, verified, at `restoreCopy` and the images in the temporary folder.
std::shared_ptr<StagedImages> BackupArchive::verify(
    const QString &path, const QString &restoreCopy, const QString &tempDir, int currentVersion)
{
    try {
        const ZipReader zip(path);
        const auto database = zip.find(databaseEntry.toUtf8());
        const auto manifestAt = zip.find(manifestEntry.toUtf8());
        if (!database)
            throw FormatException(noDatabaseMessage);
        if (!manifestAt)
            throw FormatException(noManifestMessage);
        const BackupManifest manifest = BackupManifest::parse(zip.readAll(*manifestAt, maxManifestSize));
        if (!manifest.matchesApplication(currentVersion))
            throw FormatException(incompatibleMessage);

        // The images the manifest names must be there under their only possible names: the
        // digest does not cover them, so a damaged name would otherwise restore the data without
        // an image instead of refusing the archive.
        if (!manifest.assetsWellFormed)
            throw FormatException(invalidArchiveMessage);
        struct Planned
        {
            QString key;
            QString fileName;
            qint64 index;
        };
        std::vector<Planned> planned;
        for (const auto &[key, entry] : manifest.assets) {
            if (!BackupManifest::isAssetEntry(key, entry))
                throw FormatException(invalidArchiveMessage);
            const auto index = zip.find(entry.toUtf8());
            if (!index)
                throw FormatException(invalidArchiveMessage);
            const QString extension = entry.mid(companyFolder.size() + 1 + key.size()).toLower();
            planned.push_back({key, key + extension, *index});
        }

        // The database entry streams into the temporary copy, digested on the way; the copy is
        // kept only when the digest matches.
        removeDatabaseFile(restoreCopy);
        {
            QSaveFile out(restoreCopy);
            if (!out.open(QIODevice::WriteOnly))
                throw AppError(QStringLiteral("Não foi possível gravar %1: %2")
                                   .arg(QDir::toNativeSeparators(restoreCopy), out.errorString()));
            QCryptographicHash hash(QCryptographicHash::Sha256);
            zip.read(*database, [&](const char *data, qint64 size) {
                hash.addData(QByteArrayView(data, size));
                if (out.write(data, size) != size)
                    throw AppError(QStringLiteral("Não foi possível gravar %1: %2")
                                       .arg(QDir::toNativeSeparators(restoreCopy), out.errorString()));
            });
            if (!manifest.accepts(QString::fromLatin1(hash.result().toHex()), currentVersion))
                throw FormatException(incompatibleMessage);
            if (!out.commit())
                throw AppError(QStringLiteral("Não foi possível gravar %1: %2")
                                   .arg(QDir::toNativeSeparators(restoreCopy), out.errorString()));
        }
        validateDatabase(restoreCopy);

        auto staged = std::make_shared<StagedImages>();
        for (const Planned &image : planned) {
            QTemporaryFile file(QDir(tempDir).filePath(QStringLiteral("velmora_restore_XXXXXX.img")));
            file.setAutoRemove(false);
            if (!file.open())
                throw AppError(QStringLiteral("Não foi possível gravar na pasta temporária: %1")
                                   .arg(file.errorString()));
            staged->images.push_back({image.key, image.fileName, file.fileName()});
            zip.read(image.index, [&](const char *data, qint64 size) {
                if (file.write(data, size) != size)
                    throw AppError(file.errorString());
            });
            if (!file.flush())
                throw AppError(file.errorString());
        }
        return staged;
    } catch (const ZipError &error) {
        // Data that does not inflate or match its CRC was changed after the archive was made.
        switch (error.kind()) {
        case ZipError::Kind::Damaged:
            throw FormatException(incompatibleMessage);
        case ZipError::Kind::NotZip:
            throw FormatException(notZipMessage);
        case ZipError::Kind::Truncated:
            throw FormatException(truncatedMessage);
        case ZipError::Kind::Malformed:
        case ZipError::Kind::Refused:
            break;
        }
        throw FormatException(invalidArchiveMessage);
    }
}
