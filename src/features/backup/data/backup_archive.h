#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct sqlite3;

// The images of an archive, read and verified, waiting in the temporary folder until the tables are
// restored. The files go when the last holder does, whatever happened.
struct StagedImages
{
    struct Image
    {
        QString key;
        QString fileName; // key + extension, as written into "empresa"
        QString stagedPath;
    };
    std::vector<Image> images;

    StagedImages() = default;
    StagedImages(const StagedImages &) = delete;
    StagedImages &operator=(const StagedImages &) = delete;
    ~StagedImages();
};

// Reading a backup archive, an untrusted file, up to the point where a restore begins: everything is
// checked and nothing of the user's data is touched. Off the interface thread.
class BackupArchive
{
public:
    static inline const QString invalidArchiveMessage = QStringLiteral("Arquivo de backup inválido.");
    // What made an archive invalid, after the message every refusal of its kind starts with.
    static inline const QString notZipMessage
        = invalidArchiveMessage + QStringLiteral(" O arquivo escolhido não é um arquivo ZIP.");
    static inline const QString truncatedMessage = invalidArchiveMessage
        + QStringLiteral(
            " O arquivo ZIP está incompleto: parece ter sido cortado ao ser copiado ou baixado.");
    static inline const QString noDatabaseMessage
        = invalidArchiveMessage + QStringLiteral(" O arquivo ZIP não contém o banco de dados de um backup.");
    static inline const QString noManifestMessage
        = invalidArchiveMessage + QStringLiteral(" O arquivo ZIP não contém o manifesto de um backup.");
    static inline const QString incompatibleMessage
        = QStringLiteral("Backup incompatível, alterado ou corrompido.");
    static inline const QString integrityMessage = QStringLiteral("Falha na integridade do banco.");
    static QString missingTableMessage(const QString &table);

    // The twelve tables, parents before children: the order rows are copied in (deleted in reverse).
    static const QStringList &tableNames();

    // Reads the archive at `path` made by a version whose schema is at most `currentVersion`: the
    // manifest, the database entry (left, digest checked, at `restoreCopy`) and its integrity and
    // tables, then the images (staged in `tempDir`). Refusals are FormatException with
    // invalidArchiveMessage (or one of the messages that start with it and say why),
    // incompatibleMessage, integrityMessage or missingTableMessage(table);
    // a file that cannot be read or written is AppError.
    static std::shared_ptr<StagedImages> verify(
        const QString &path, const QString &restoreCopy, const QString &tempDir, int currentVersion);

    // The archived database on a short-lived read-only connection of its own: its integrity, then
    // each of the twelve tables (as a table, not a view). Closed in every case.
    static void validateDatabase(const QString &path);

    // SQLite's defensive settings, for a connection that reads an archived database.
    static void harden(sqlite3 *handle);

    // A database file and the companions SQLite may leave beside it.
    static void removeDatabaseFile(const QString &path);
};
