#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// "manifest.json" of a backup archive: one compact JSON object naming the application, the format
// and schema versions, the SHA-256 of the database entry and the company image entries.
class BackupManifest
{
public:
    static constexpr int formatVersion = 1;
    static constexpr int oldestDatabaseVersion = 1;
    static inline const QString appName = QStringLiteral("Velmora");
    // The image keys, in the order their entries are written: "logotipo", "assinatura".
    static const QStringList &assetKeys();

    // What the manifest of an archive says, as read.
    QString app;
    bool formatMatches = false;
    qint64 databaseVersion = 0; // 0 when absent
    QString sha256;
    // Asset key -> entry name, in the manifest's order. `assetsWellFormed` is false when "assets" is
    // not an object, or has a key or value this format does not define.
    std::vector<std::pair<QString, QString>> assets;
    bool assetsWellFormed = true;

    // The members in their fixed order; `assets` holds key -> entry name for the images present.
    static QByteArray compose(const QDateTime &createdAt, int databaseVersion, const QString &sha256,
        const std::vector<std::pair<QString, QString>> &assets);

    // Fails with AppError when the text is not a JSON object or "databaseVersion" is present and not
    // an integer. Any other member of an unexpected type simply fails accepts().
    static BackupManifest parse(const QByteArray &json);

    // The application, the format and a database version from the oldest to `currentVersion`.
    bool matchesApplication(int currentVersion) const;
    // matchesApplication, and the digest of the database entry (64 lower-case hexadecimal digits).
    bool accepts(const QString &digest, int currentVersion) const;

    // The extension of a file name as the archive keeps it: from its last point on, in lower case,
    // when it is made of 1 to 5 letters and digits; empty otherwise (no extension, "x.tar-gz", ".png").
    static QString safeExtension(const QString &fileName);
    // The only entry names an image is read from: "empresa/" + key + a safe extension, or nothing.
    static bool isAssetEntry(const QString &key, const QString &entryName);
};
