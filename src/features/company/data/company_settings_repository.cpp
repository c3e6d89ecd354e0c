/*
 * Moves the company data between the database and the forms, and stores the two company images as
 * files. Reading turns NULL texts into empty strings, and saving normalises them and turns blanks
 * back into NULL, so the two directions must stay in step. The row ids travel with the loaded
 * settings and decide on saving between update and insert. The image methods only write a file and
 * return its path; the path reaches the database when the caller puts it in the profile and saves.
 * Database work and file work both run as jobs whose outcome arrives through the returned future.
 */
#include "features/company/data/company_settings_repository.h"

#include "core/database/connection.h"
#include "core/errors.h"
#include "core/input/pix_key.h"
#include "core/platform/app_paths.h"
#include "core/platform/background_job.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString logoFormatMessage = QStringLiteral("Selecione uma imagem PNG, JPG ou WEBP.");
// The figure in this text has to follow maxLogoBytes.
const QString logoSizeMessage = QStringLiteral("A imagem deve possuir no máximo 8 MB.");
const QString signatureMessage = QStringLiteral("A assinatura gerada é inválida.");

// The form works with plain strings, so NULL texts become empty. The two image paths are passed on
// as they are, and the id is kept so that save() updates this same row.
CompanyProfile _toProfile(const Empresa &row)
{
    CompanyProfile profile;
    profile.id = row.id;
    profile.razaoSocial = row.razaoSocial;
    profile.nomeFantasia = row.nomeFantasia.value_or(QString());
    profile.documento = row.documento.value_or(QString());
    profile.telefone = row.telefone.value_or(QString());
    profile.whatsapp = row.whatsapp.value_or(QString());
    profile.email = row.email.value_or(QString());
    profile.endereco = row.endereco.value_or(QString());
    profile.numero = row.numero.value_or(QString());
    profile.bairro = row.bairro.value_or(QString());
    profile.cidade = row.cidade.value_or(QString());
    profile.uf = row.uf.value_or(QString());
    profile.cep = row.cep.value_or(QString());
    profile.responsavelNome = row.responsavelNome.value_or(QString());
    profile.responsavelDocumento = row.responsavelDocumento.value_or(QString());
    profile.logotipoPath = row.logotipoPath;
    profile.assinaturaPath = row.assinaturaPath;
    profile.chavePix = row.chavePix.value_or(QString());
    return profile;
}

// The counterpart of _preferencesCompanion(); a field added to one needs adding to the other, or
// it is lost on a load and save.
DocumentPreferences _toPreferences(const ConfiguracoesDocumento &row)
{
    DocumentPreferences preferences;
    preferences.id = row.id;
    preferences.mostrarLogomarca = row.mostrarLogomarca;
    preferences.mostrarAssinatura = row.mostrarAssinatura;
    preferences.mostrarDocumento = row.mostrarDocumento;
    preferences.mostrarEndereco = row.mostrarEndereco;
    preferences.mostrarTelefone = row.mostrarTelefone;
    preferences.validadePadraoDias = row.validadePadraoDias;
    preferences.observacaoPadrao = row.observacaoPadrao.value_or(QString());
    preferences.textoPadrao = row.textoPadrao.value_or(QString());
    preferences.modeloPadrao = row.modeloPadrao;
    preferences.modeloOrcamento = row.modeloOrcamento;
    preferences.modeloRecibo = row.modeloRecibo;
    preferences.mostrarPix = row.mostrarPix;
    return preferences;
}

// The lower-case extension with its dot, taken from the file name only (a dot in a folder name
// does not count); empty when the name has no dot.
QString _extension(const QString &filePath)
{
    // "Logo.PNG" gives ".png" and "foto.final.jpg" gives ".jpg"; "logo" inside a folder named
    // "v1.2" gives an empty string.
    const QString name = QFileInfo(filePath).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

// mkpath() also succeeds when the folder already exists, so this can run before every write.
void _ensureDir(const QString &dir)
{
    if (!QDir().mkpath(dir))
        throw AppError(
            QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(dir)));
}

} // namespace

// The database is held by reference and must outlive this object. The clock is never empty after
// clockOrSystem(), so save() calls it without a check.
CompanySettingsRepository::CompanySettingsRepository(
    AppDatabase &database, QString documentsDir, NowFunction now)
    : m_database(database)
    , m_documentsDir(documentsDir.isEmpty() ? AppPaths::documentsDir() : std::move(documentsDir))
    , m_now(RepositorySupport::clockOrSystem(std::move(now)))
{ }

QString CompanySettingsRepository::companyDir() const
{
    // Made absolute so that the image paths handed back do not depend on the working directory of
    // a later run.
    return QDir(QDir(m_documentsDir).absolutePath()).filePath(QStringLiteral("empresa"));
}

QFuture<CompanySettings> CompanySettingsRepository::load()
{
    // The job captures nothing from the repository. Both tables are read in the same job.
    return m_database.run([](Connection &connection) {
        CompanySettings settings;
        // There is no ORDER BY, so this relies on the table holding one row that is not deleted.
        const auto companies = connection.select<Empresa>(QStringLiteral("excluido_em IS NULL LIMIT 1"));
        // With no row, the default-constructed profile stays, and saving it inserts the first one.
        if (!companies.empty())
            settings.profile = _toProfile(companies.front());
        const auto preferences
            = connection.select<ConfiguracoesDocumento>(QStringLiteral("excluido_em IS NULL LIMIT 1"));
        if (!preferences.empty())
            settings.preferences = _toPreferences(preferences.front());
        return settings;
    });
}

// Leaves the id out: save() picks the row by it. The time is a parameter so that both records of
// one save carry the same instant.
EmpresasCompanion CompanySettingsRepository::_profileCompanion(
    const CompanyProfile &profile, const QDateTime &now)
{
    EmpresasCompanion values;
    // The one text that does not become NULL: a blank name is stored as an empty string.
    values.razaoSocial = profile.razaoSocial.trimmed();
    values.nomeFantasia = RepositorySupport::trimmedOrNull(profile.nomeFantasia);
    // Not digitsOrNull() as for the person's document below, because a company's document may
    // contain letters that have to be kept.
    values.documento = RepositorySupport::documentOrNull(profile.documento);
    values.telefone = RepositorySupport::digitsOrNull(profile.telefone);
    values.whatsapp = RepositorySupport::digitsOrNull(profile.whatsapp);
    values.email = RepositorySupport::lowerOrNull(profile.email);
    values.endereco = RepositorySupport::trimmedOrNull(profile.endereco);
    values.numero = RepositorySupport::trimmedOrNull(profile.numero);
    values.bairro = RepositorySupport::trimmedOrNull(profile.bairro);
    values.cidade = RepositorySupport::trimmedOrNull(profile.cidade);
    values.uf = RepositorySupport::upperOrNull(profile.uf);
    values.cep = RepositorySupport::digitsOrNull(profile.cep);
    values.responsavelNome = RepositorySupport::trimmedOrNull(profile.responsavelNome);
    values.responsavelDocumento = RepositorySupport::digitsOrNull(profile.responsavelDocumento);
    values.logotipoPath = profile.logotipoPath;
    values.assinaturaPath = profile.assinaturaPath;
    // A key is kept in the form a payment carries; one that does not read as a key is not kept.
    const PixKey::Reading pix = PixKey::read(profile.chavePix);
    // The stored form is used and not the typed one, so the form may show the key written
    // differently after the next load.
    values.chavePix = pix.valid() ? std::optional<QString>(pix.stored) : std::nullopt;
    values.alteradoEm = now;
    return values;
}

// Flags, models and the number of days are copied unchecked; just the two free texts are
// normalised, with blanks stored as NULL.
ConfiguracoesDocumentosCompanion CompanySettingsRepository::_preferencesCompanion(
    const DocumentPreferences &preferences, const QDateTime &now)
{
    ConfiguracoesDocumentosCompanion values;
    values.mostrarLogomarca = preferences.mostrarLogomarca;
    values.mostrarAssinatura = preferences.mostrarAssinatura;
    values.mostrarDocumento = preferences.mostrarDocumento;
    values.mostrarEndereco = preferences.mostrarEndereco;
    values.mostrarTelefone = preferences.mostrarTelefone;
    values.validadePadraoDias = preferences.validadePadraoDias;
    values.observacaoPadrao = RepositorySupport::trimmedOrNull(preferences.observacaoPadrao);
    values.textoPadrao = RepositorySupport::trimmedOrNull(preferences.textoPadrao);
    values.modeloPadrao = preferences.modeloPadrao;
    values.modeloOrcamento = preferences.modeloOrcamento;
    values.modeloRecibo = preferences.modeloRecibo;
    values.mostrarPix = preferences.mostrarPix;
    values.alteradoEm = now;
    return values;
}

// Everything is converted before the job is queued, so later edits to the caller's settings do not
// reach this save. New ids are not handed back: after a first save the caller has to load() again,
// since settings still without an id would be inserted once more.
QFuture<void> CompanySettingsRepository::save(const CompanySettings &settings)
{
    const QDateTime now = m_now();
    const EmpresasCompanion company = _profileCompanion(settings.profile, now);
    const ConfiguracoesDocumentosCompanion preferences = _preferencesCompanion(settings.preferences, now);
    const std::optional<qint64> companyId = settings.profile.id;
    const std::optional<qint64> preferencesId = settings.preferences.id;
    // Captures copies, because the job may run after this method has returned and the caller's
    // settings are gone.
    return m_database.transaction([=](Connection &connection) {
        if (companyId)
            connection.update<Empresa>(company, QStringLiteral("id = ?"), {*companyId});
        else
            connection.insert<Empresa>(company);
        // Decided separately from the company, as one record may exist without the other. If this
        // write throws, the company's change is not kept either.
        if (preferencesId)
            connection.update<ConfiguracoesDocumento>(
                preferences, QStringLiteral("id = ?"), {*preferencesId});
        else
            connection.insert<ConfiguracoesDocumento>(preferences);
    });
}

QFuture<QString> CompanySettingsRepository::persistLogo(const QString &filePath)
{
    // The folder is worked out now and copied into the job, which then needs nothing from this
    // object. Exceptions thrown by _storeLogo() reach the caller through the future.
    return runInBackground([dir = companyDir(), filePath] { return _storeLogo(dir, filePath); });
}

QFuture<QString> CompanySettingsRepository::persistSignature(const QByteArray &pngBytes)
{
    return runInBackground([dir = companyDir(), pngBytes] { return _storeSignature(dir, pngBytes); });
}

// Checks run from cheapest to dearest: extension, opening, reported size, then the bounded read.
// Nothing is created on disk until the whole image is in memory.
QString CompanySettingsRepository::_storeLogo(const QString &companyDir, const QString &filePath)
{
    const QString extension = _extension(filePath);
    static const QStringList allowed{
        QStringLiteral(".png"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".webp")};
    // An exact comparison is enough because _extension() has already lowered the case.
    if (!allowed.contains(extension))
        throw FormatException(logoFormatMessage);

    QFile source(filePath);
    if (!source.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Não foi possível ler a imagem: %1").arg(source.errorString()));
    // The limit itself is allowed: 8388608 bytes pass and 8388609 are refused.
    if (source.size() > maxLogoBytes)
        throw FormatException(logoSizeMessage);
    // At most one byte past the limit is read, so a file that grows after the size check (or a
    // device that reports no size) can neither pass the limit nor exhaust memory.
    const QByteArray bytes = source.read(maxLogoBytes + 1);
    if (bytes.size() > maxLogoBytes)
        throw FormatException(logoSizeMessage);
    // read() can return fewer bytes after an error, which looks just like a short file; without
    // this check a cut-off image would replace the good one.
    if (source.error() != QFileDevice::NoError)
        throw AppError(QStringLiteral("Não foi possível ler a imagem: %1").arg(source.errorString()));

    // Done this late so that a refused file does not leave an empty folder behind.
    _ensureDir(companyDir);
    // The only name written: fixed, with one of the allowed extensions.
    const QString target = QDir(companyDir).filePath(QStringLiteral("logotipo") + extension);
    // Replaces only a logo of the same extension: "logotipo.jpg" is written beside an existing
    // "logotipo.png", and the path returned tells which one is current.
    _writeReplacing(target, bytes);
    return target;
}

QString CompanySettingsRepository::_storeSignature(const QString &companyDir, const QByteArray &pngBytes)
{
    // Exactly 4 MiB (4194304 bytes) is still accepted. Refused before the folder is created or the
    // previous signature touched.
    if (pngBytes.isEmpty() || pngBytes.size() > maxSignatureBytes)
        throw FormatException(signatureMessage);
    _ensureDir(companyDir);
    const QString target = QDir(companyDir).filePath(QStringLiteral("assinatura.png"));
    _writeReplacing(target, pngBytes);
    return target;
}

// Shared by both images. Until commit() succeeds the target is untouched, and leaving by an
// exception destroys the QSaveFile, which discards the temporary file.
void CompanySettingsRepository::_writeReplacing(const QString &path, const QByteArray &bytes)
{
    // Written beside the target and renamed over it on commit (which also syncs to disk), so a
    // failed write leaves the previous image intact.
    QSaveFile file(path);
    // Captures by reference so that errorString() is read at the moment of failure. It throws, so
    // the steps below never continue after a failed one.
    const auto fail = [&] {
        throw AppError(QStringLiteral("Não foi possível gravar %1: %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly))
        fail();
    // A short write counts as a failure too, so a partly written image is not committed.
    if (file.write(bytes) != bytes.size())
        fail();
    // The result must be checked: errors can surface as late as the final flush or rename, and the
    // caller would otherwise get the path of an image that was not stored.
    if (!file.commit())
        fail();
}
