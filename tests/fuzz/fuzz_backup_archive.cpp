// A backup archive read as a restore reads it, up to the point where the restore would begin:
// every archive is accepted or refused with one of the restore's messages, and nothing else. The
// first byte chooses what the rest is: the archive itself, or a database file (and images) that
// are put in a well-formed archive with the right digest, so that the database's own checks are
// reached as well.

#include "core/errors.h"
#include "features/backup/data/backup_archive.h"
#include "features/backup/data/backup_manifest.h"
#include "features/backup/data/zip_archive.h"
#include "fuzz_support.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int kCurrentVersion = 4;

const QTemporaryDir &folder()
{
    static const QTemporaryDir dir;
    return dir;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        fuzz::fail(__FILE__, __LINE__, "write", path);
}

// A well-formed archive around `database`, with the right digest, and images named by `names`.
QByteArray wellFormed(const QByteArray &database, const QByteArray &names)
{
    ZipWriter zip(QDateTime::fromSecsSinceEpoch(1700000000));
    zip.addBytes("velmora.sqlite", database);
    std::vector<std::pair<QString, QString>> assets;
    const QList<QByteArray> entries = names.split('\n');
    for (qsizetype i = 0; i < entries.size() && i < 2; ++i) {
        const QString key = BackupManifest::assetKeys().at(i);
        const QString entry = QString::fromUtf8(entries[i]);
        zip.addBytes(entry.toUtf8(), entries[i]);
        assets.emplace_back(key, entry);
    }
    const QString digest
        = QString::fromLatin1(QCryptographicHash::hash(database, QCryptographicHash::Sha256).toHex());
    zip.addBytes("manifest.json",
        BackupManifest::compose(QDateTime::fromSecsSinceEpoch(1700000000), kCurrentVersion, digest, assets));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    zip.writeTo(out);
    return out.data();
}

bool isRefusal(const QString &message)
{
    // "Arquivo de backup inválido." alone or followed by why.
    return message.startsWith(BackupArchive::invalidArchiveMessage)
        || message == BackupArchive::incompatibleMessage || message == BackupArchive::integrityMessage
        || message.startsWith(QStringLiteral("Tabela obrigatória ausente: "));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QDir dir(folder().path());
    const QString archive = dir.filePath(QStringLiteral("archive.zip"));
    const QString restoreCopy = dir.filePath(QStringLiteral("restore.sqlite"));
    const QByteArray rest = fuzz::bytes(data + 1, size - 1);
    QByteArray database;
    if (data[0] % 2 == 0) {
        writeFile(archive, rest);
    } else {
        // "<database>\0<image entry names, one a line>"
        const qsizetype cut = rest.indexOf('\0');
        database = cut < 0 ? rest : rest.left(cut);
        try {
            writeFile(archive, wellFormed(database, cut < 0 ? QByteArray() : rest.mid(cut + 1)));
        } catch (const AppError &) {
            return 0; // names that no archive can hold (twice the same, empty)
        }
    }

    try {
        const std::shared_ptr<StagedImages> staged
            = BackupArchive::verify(archive, restoreCopy, dir.path(), kCurrentVersion);
        // Accepted: the copy is the database entry, and each image waits in the temporary folder.
        QFile copy(restoreCopy);
        FUZZ_CHECK(copy.open(QIODevice::ReadOnly), restoreCopy);
        if (data[0] % 2 == 1)
            FUZZ_CHECK(copy.readAll() == database, QStringLiteral("copy differs from the entry"));
        for (const StagedImages::Image &image : staged->images) {
            FUZZ_CHECK(QFile::exists(image.stagedPath) && QFileInfo(image.stagedPath).dir() == dir,
                image.stagedPath);
            FUZZ_CHECK(BackupManifest::isAssetEntry(image.key, QStringLiteral("empresa/") + image.fileName),
                image.fileName);
        }
    } catch (const FormatException &refused) {
        FUZZ_CHECK(isRefusal(refused.message()), refused.message());
    } catch (const std::exception &other) {
        FUZZ_CHECK(false, QStringLiteral("unexpected failure: %1").arg(QString::fromUtf8(other.what())));
    }
    BackupArchive::removeDatabaseFile(restoreCopy);
    // Nothing else is left behind: the staged images went with their holder.
    const QStringList left = dir.entryList(QDir::Files);
    FUZZ_CHECK(left == QStringList{QStringLiteral("archive.zip")}, left.join(QLatin1Char(' ')));
    return 0;
}
