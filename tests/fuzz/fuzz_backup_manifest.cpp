// "manifest.json" of a backup archive: any text is read or refused with AppError, and nothing else;
// what compose writes is read back to the same values.

#include "core/errors.h"
#include "features/backup/data/backup_manifest.h"
#include "fuzz_support.h"

#include <QCryptographicHash>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray json = fuzz::bytes(data, size);
    try {
        const BackupManifest read = BackupManifest::parse(json);
        // Only the two image keys can be read as assets.
        for (const auto &[key, entry] : read.assets)
            FUZZ_CHECK(BackupManifest::assetKeys().contains(key), QString::fromUtf8(json));
        // Accepted only for this application, this format and a known schema.
        if (read.matchesApplication(4))
            FUZZ_CHECK(read.app == BackupManifest::appName && read.formatMatches && read.databaseVersion >= 1
                    && read.databaseVersion <= 4,
                QString::fromUtf8(json));
        FUZZ_CHECK(!read.accepts(read.sha256 + QLatin1Char('0'), 4), QString::fromUtf8(json));
    } catch (const AppError &) { }

    // Written and read back: texts from the input as the digest and the image entries.
    const auto [first, second] = fuzz::twoTexts(data, size);
    const int version = size > 0 ? data[0] % 8 - 2 : 1;
    const std::vector<std::pair<QString, QString>> assets{
        {QStringLiteral("logotipo"), first}, {QStringLiteral("assinatura"), second}};
    const QDateTime createdAt = QDateTime::fromSecsSinceEpoch(qint64(size) * 86400 + 1);
    const BackupManifest back
        = BackupManifest::parse(BackupManifest::compose(createdAt, version, second, assets));
    FUZZ_CHECK(back.app == BackupManifest::appName && back.formatMatches && back.databaseVersion == version
            && back.sha256 == second && back.assets == assets && back.assetsWellFormed,
        first + QStringLiteral(" | ") + second);
    FUZZ_CHECK(back.accepts(second, 4) == (version >= 1 && version <= 4), QString::number(version));

    // Entry names: only "empresa/<key>" with a short extension of letters and digits.
    for (const QString &key : BackupManifest::assetKeys()) {
        if (BackupManifest::isAssetEntry(key, first)) {
            FUZZ_CHECK(first.startsWith(QStringLiteral("empresa/") + key), first);
            FUZZ_CHECK(!first.contains(QStringLiteral("..")) && first.count(QLatin1Char('/')) == 1, first);
        }
        const QString entry = QStringLiteral("empresa/") + key + BackupManifest::safeExtension(first);
        FUZZ_CHECK(BackupManifest::isAssetEntry(key, entry), entry);
    }
    return 0;
}
