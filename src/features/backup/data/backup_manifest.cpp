/*
 * Writes the JSON manifest of a backup and reads it back, judging whether an archive fits this
 * application. parse throws only when the text is not a JSON object or the database version is not
 * an integer; other unsuitable members are left unread or clear assetsWellFormed, for the caller
 * to refuse. matchesApplication can be asked before the database is unpacked, while accepts
 * repeats that check and adds the digest once it is known. The asset functions limit which image
 * names an archive may use.
 */
#include "features/backup/data/backup_manifest.h"

#include "core/errors.h"

#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

namespace {

// One to five ASCII letters or digits. Dots, separators and accented letters are refused, as the
// text becomes part of a file name on restore.
bool isSafeExtensionText(const QString &text)
{
    if (text.isEmpty() || text.size() > 5)
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool letter = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
        const bool digit = u >= '0' && u <= '9';
        if (!letter && !digit)
            return false;
    }
    return true;
}

} // namespace

const QStringList &BackupManifest::assetKeys()
{
    static const QStringList keys{QStringLiteral("logotipo"), QStringLiteral("assinatura")};
    return keys;
}

QByteArray BackupManifest::compose(const QDateTime &createdAt, int databaseVersion, const QString &sha256,
    const std::vector<std::pair<QString, QString>> &assets)
{
    Json manifest = Json::object();
    manifest["app"] = appName.toStdString();
    manifest["formatVersion"] = formatVersion;
    manifest["databaseVersion"] = databaseVersion;
    manifest["createdAt"] = createdAt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
    manifest["sha256"] = sha256.toStdString();
    // Built apart so that a backup without images still carries an empty "assets" object.
    Json images = Json::object();
    for (const auto &[key, entry] : assets)
        images[key.toStdString()] = entry.toStdString();
    manifest["assets"] = images;
    const std::string text = manifest.dump();
    return QByteArray(text.data(), qsizetype(text.size()));
}

BackupManifest BackupManifest::parse(const QByteArray &json)
{
    // The last argument turns off the library's parse exceptions: bad text, empty input included,
    // gives a discarded value, tested next.
    const Json manifest = Json::parse(json.constBegin(), json.constEnd(), nullptr, false);
    if (manifest.is_discarded())
        throw AppError(QStringLiteral("O manifesto do backup não é um JSON válido."));
    if (!manifest.is_object())
        throw AppError(QStringLiteral("O manifesto do backup não é um objeto JSON."));

    BackupManifest read;
    const auto member = [&](const char *key) -> const Json * {
        const auto found = manifest.find(key);
        return found == manifest.end() ? nullptr : &*found;
    };
    if (const Json *version = member("databaseVersion")) {
        // A number written as 6.0 is refused too, since the library holds it as floating point.
        if (!version->is_number_integer())
            throw AppError(
                QStringLiteral("A versão do banco no manifesto do backup não é um número inteiro."));
        // An unsigned value beyond qint64 wraps to a negative one: out of range all the same.
        read.databaseVersion = version->get<qint64>();
    }
    if (const Json *app = member("app"); app && app->is_string())
        read.app = QString::fromStdString(app->get<std::string>());
    if (const Json *format = member("formatVersion"); format && format->is_number())
        read.formatMatches = *format == formatVersion;
    if (const Json *digest = member("sha256"); digest && digest->is_string())
        read.sha256 = QString::fromStdString(digest->get<std::string>());

    const Json *assets = member("assets");
    if (assets && assets->is_object()) {
        for (const auto &[key, value] : assets->items()) {
            const QString name = QString::fromStdString(key);
            // An unknown key or a value that is neither text nor null marks the whole set as
            // malformed, yet reading goes on. Null under a known key means no image and adds no
            // entry.
            if (!assetKeys().contains(name) || !(value.is_string() || value.is_null())) {
                read.assetsWellFormed = false;
                continue;
            }
            if (value.is_string())
                read.assets.emplace_back(name, QString::fromStdString(value.get<std::string>()));
        }
    } else if (assets && !assets->is_null()) {
        read.assetsWellFormed = false;
    }
    return read;
}

// Both ends of the version range are included, so a backup from the current schema passes and one
// from a newer schema does not.
bool BackupManifest::matchesApplication(int currentVersion) const
{
    return app == appName && formatMatches && databaseVersion >= oldestDatabaseVersion
        && databaseVersion <= currentVersion;
}

bool BackupManifest::accepts(const QString &digest, int currentVersion) const
{
    // The comparison is case-sensitive: the digest must be passed in the same letter case as the
    // manifest holds.
    return matchesApplication(currentVersion) && sha256 == digest;
}

QString BackupManifest::safeExtension(const QString &fileName)
{
    const qsizetype point = fileName.lastIndexOf(QLatin1Char('.'));
    // Covers a name without a point (-1) and one that only starts with it (0), so ".png" has no
    // extension. "Logo.PNG" has its point at 4 and gives ".png"; "logo." fails the text check and
    // gives an empty string.
    if (point <= 0)
        return {};
    const QString extension = fileName.mid(point + 1);
    return isSafeExtensionText(extension) ? QLatin1Char('.') + extension.toLower() : QString();
}

bool BackupManifest::isAssetEntry(const QString &key, const QString &entryName)
{
    const QString stem = QStringLiteral("empresa/") + key;
    if (!assetKeys().contains(key) || !entryName.startsWith(stem))
        return false;
    // For key "logotipo", "empresa/logotipo.png" leaves ".png" and passes, and the bare stem
    // passes as well. "empresa/logotipo2.png" leaves "2.png" and is refused for not starting with
    // a point; a further folder level fails on its slash.
    const QString rest = entryName.mid(stem.size());
    return rest.isEmpty() || (rest.startsWith(QLatin1Char('.')) && isSafeExtensionText(rest.mid(1)));
}
