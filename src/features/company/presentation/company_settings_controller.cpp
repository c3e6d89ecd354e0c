#include "features/company/presentation/company_settings_controller.h"

#include "core/database/tables.h"
#include "core/errors.h"
#include "core/input/brazilian_input_formatters.h"
#include "core/input/brazilian_masks.h"
#include "core/network/cnpj_lookup_service.h"
#include "core/network/postal_code_lookup_service.h"
#include "features/company/data/company_settings_repository.h"
#include "features/company/domain/brazilian_document_validator.h"
#include "features/company/presentation/signature_pad.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kRazaoSocial = QStringLiteral("razaoSocial");
const QString kDocumento = QStringLiteral("documento");
const QString kResponsavelDocumento = QStringLiteral("responsavelDocumento");
const QString kTelefone = QStringLiteral("telefone");
const QString kWhatsapp = QStringLiteral("whatsapp");
const QString kEmail = QStringLiteral("email");
const QString kCep = QStringLiteral("cep");
const QString kUf = QStringLiteral("uf");

TextFieldValue edited(const QString &text)
{
    return {text, int(text.size()), int(text.size())};
}

// A stored image path that still names a file on disk.
bool _exists(const std::optional<QString> &path)
{
    return path && !path->isEmpty() && QFileInfo::exists(*path);
}

} // namespace

CompanySettingsController::CompanySettingsController(QObject *parent)
    : CompanySettingsController(nullptr, LookupEndpoints::fromEnvironment(), parent)
{ }

CompanySettingsController::CompanySettingsController(
    CompanySettingsState *state, const LookupEndpoints &endpoints, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_endpoints(endpoints)
{
    connect(this, &CompanySettingsController::valuesChanged, this, &CompanySettingsController::_updateDirty);
    connect(this, &CompanySettingsController::imagesChanged, this, &CompanySettingsController::_updateDirty);
}

CompanySettingsController::~CompanySettingsController() = default;

QStringList CompanySettingsController::fieldKeys()
{
    return {kRazaoSocial, QStringLiteral("nomeFantasia"), kDocumento, QStringLiteral("responsavelNome"),
        kResponsavelDocumento, kTelefone, kWhatsapp, kEmail, kCep, QStringLiteral("endereco"),
        QStringLiteral("numero"), QStringLiteral("bairro"), QStringLiteral("cidade"), kUf};
}

void CompanySettingsController::setState(CompanySettingsState *state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged();
}

QStringList CompanySettingsController::ufOptions() const
{
    return {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA", "PB", "PE",
        "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
}

QString CompanySettingsController::saveLabel() const
{
    return m_saving ? QStringLiteral("Salvando...") : QStringLiteral("Salvar");
}

// ---- loading ----

void CompanySettingsController::load()
{
    _setStatus(true, false);
    _load(++m_loadGeneration);
}

void CompanySettingsController::retry()
{
    if (m_state)
        m_state->invalidate();
    m_loaded.reset();
    load();
}

QCoro::Task<> CompanySettingsController::_load(int generation)
{
    QPointer<CompanySettingsController> self(this);
    std::optional<CompanySettings> settings;
    try {
        if (!m_state)
            throw StateException(QStringLiteral("O banco ainda não foi inicializado."));
        QFuture<CompanySettings> loading = m_state->settings();
        settings = co_await loading;
    } catch (...) {
        // shown as the load-failure view
    }
    if (!self || generation != m_loadGeneration)
        co_return;
    // Later loads do not overwrite what the user is editing; a save forgets the loaded settings.
    if (settings && !m_loaded)
        _fill(*settings);
    _setStatus(false, !settings);
}

void CompanySettingsController::_fill(const CompanySettings &settings)
{
    m_loaded = settings;
    const CompanyProfile &p = settings.profile;
    m_values = {
        {kRazaoSocial, p.razaoSocial},
        {QStringLiteral("nomeFantasia"), p.nomeFantasia},
        {kDocumento, BrazilianMasks::document(p.documento)},
        {QStringLiteral("responsavelNome"), p.responsavelNome},
        {kResponsavelDocumento, BrazilianMasks::document(p.responsavelDocumento)},
        {kTelefone, BrazilianMasks::phone(p.telefone)},
        {kWhatsapp, BrazilianMasks::phone(p.whatsapp)},
        {kEmail, p.email},
        {kCep, BrazilianMasks::postalCode(p.cep)},
        {QStringLiteral("endereco"), p.endereco},
        {QStringLiteral("numero"), p.numero},
        {QStringLiteral("bairro"), p.bairro},
        {QStringLiteral("cidade"), p.cidade},
        {kUf, p.uf},
    };
    m_initialValues = m_values;
    m_errors.clear();
    m_storedLogoPath = p.logotipoPath;
    m_storedSignaturePath = p.assinaturaPath;
    m_chosenLogo.reset();
    m_drawnSignature.clear();
    emit valuesChanged();
    emit errorsChanged();
    emit imagesChanged();
}

// ---- fields ----

void CompanySettingsController::_set(const QString &key, const QString &text)
{
    m_values.insert(key, text);
    // Always notified: the field shows the held text again after an edit the mask undid.
    emit valuesChanged();
}

void CompanySettingsController::edit(const QString &key, const QString &text)
{
    if (!fieldKeys().contains(key))
        return;
    QString value = text;
    if (key == kDocumento || key == kResponsavelDocumento)
        value = CpfCnpjInputFormatter::formatEditUpdate({}, edited(text)).text;
    else if (key == kTelefone || key == kWhatsapp)
        value = BrazilianPhoneInputFormatter::formatEditUpdate({}, edited(text)).text;
    else if (key == kCep)
        value = BrazilianPostalCodeInputFormatter::formatEditUpdate({}, edited(text)).text;
    _set(key, value);
    if (key != kCep)
        _checkField(key);

    if (key == kCep) {
        const QString digits = BrazilianMasks::digitsOnly(value);
        if (digits.size() == 8 && digits != m_lastCep) {
            m_lastCep = digits; // also when the look-up fails: not asked again for the same CEP
            _setLookingUpCep(true);
            _lookupCep(digits, ++m_cepGeneration);
        }
    } else if (key == kDocumento) {
        // Compared and sent as the document mask shows it, so any CNPJ the validator takes is
        // looked up in the form the look-up service reads.
        const QString cnpj = BrazilianMasks::document(value);
        if (cnpj != m_lastCnpj && BrazilianDocumentValidator::isValidCnpj(value)) {
            m_lastCnpj = cnpj;
            _setLookingUpCnpj(true);
            _lookupCnpj(cnpj, ++m_cnpjGeneration);
        }
    }
}

bool CompanySettingsController::typeUf(const QString &text)
{
    if (text.size() != 1 || !text.front().isLetter())
        return false;
    // A second apart is a new abbreviation, as in the system's own lists.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - m_ufTypedAt > 1000 || m_ufTyped.size() >= 2)
        m_ufTyped.clear();
    m_ufTypedAt = now;
    const auto select = [this](const QString &typed) {
        const QStringList options = ufOptions();
        for (const QString &option : options) {
            if (option.startsWith(typed)) {
                _set(kUf, option);
                return true;
            }
        }
        return false;
    };
    m_ufTyped += text.toUpper();
    if (!select(m_ufTyped) && m_ufTyped.size() > 1) {
        m_ufTyped = text.toUpper();
        select(m_ufTyped);
    }
    return true;
}

QString CompanySettingsController::_check(const QString &key) const
{
    static const QRegularExpression emailPattern(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
    const QString text = m_values.value(key);
    const QString trimmed = text.trimmed();
    if (key == kRazaoSocial && trimmed.isEmpty())
        return QStringLiteral("Informe a razão social.");
    if (key == kDocumento && !trimmed.isEmpty() && !BrazilianDocumentValidator::isValid(text))
        return QStringLiteral("Informe um CPF ou CNPJ válido.");
    if (key == kResponsavelDocumento && !trimmed.isEmpty() && !BrazilianDocumentValidator::isValidCpf(text))
        return QStringLiteral("Informe um CPF válido.");
    if (key == kEmail && !trimmed.isEmpty() && !emailPattern.match(trimmed).hasMatch())
        return QStringLiteral("Informe um e-mail válido.");
    // A partial CEP would be stored as it is and print as a wrong address.
    if (key == kCep) {
        const qsizetype digits = BrazilianMasks::digitsOnly(text).size();
        if (digits != 0 && digits != 8)
            return QStringLiteral("Informe um CEP com 8 dígitos.");
    }

    // What the empresas column admits, measured on the value as it will be stored.
    const EmpresasCompanion stored = CompanySettingsRepository::_profileCompanion(profile(), QDateTime());
    for (const ColumnValue &column : TableTraits<Empresa>::values(stored)) {
        if (QLatin1String(column.column->field) != key || column.column->maxLength <= 0
            || column.value.isNull())
            continue;
        const qsizetype length = column.value.toString().size();
        if (length > column.column->maxLength)
            return QStringLiteral("Use no máximo %1 caracteres (há %2).")
                .arg(column.column->maxLength)
                .arg(length);
    }
    return QString();
}

void CompanySettingsController::_checkField(const QString &key)
{
    const QString message = _check(key);
    if (m_errors.value(key) == message)
        return;
    m_errors.insert(key, message);
    emit errorsChanged();
}

bool CompanySettingsController::_validateAll()
{
    QString first;
    const QStringList keys = fieldKeys();
    for (const QString &key : keys) {
        const QString message = _check(key);
        m_errors.insert(key, message);
        if (!message.isEmpty() && first.isEmpty())
            first = key;
    }
    emit errorsChanged();
    if (!first.isEmpty())
        emit invalid(first);
    return first.isEmpty();
}

CompanyProfile CompanySettingsController::profile() const
{
    CompanyProfile p;
    if (m_loaded)
        p.id = m_loaded->profile.id;
    p.razaoSocial = m_values.value(kRazaoSocial);
    p.nomeFantasia = m_values.value(QStringLiteral("nomeFantasia"));
    p.documento = m_values.value(kDocumento);
    p.telefone = m_values.value(kTelefone);
    p.whatsapp = m_values.value(kWhatsapp);
    p.email = m_values.value(kEmail);
    p.endereco = m_values.value(QStringLiteral("endereco"));
    p.numero = m_values.value(QStringLiteral("numero"));
    p.bairro = m_values.value(QStringLiteral("bairro"));
    p.cidade = m_values.value(QStringLiteral("cidade"));
    p.uf = m_values.value(kUf);
    p.cep = m_values.value(kCep);
    p.responsavelNome = m_values.value(QStringLiteral("responsavelNome"));
    p.responsavelDocumento = m_values.value(kResponsavelDocumento);
    p.logotipoPath = m_storedLogoPath;
    p.assinaturaPath = m_storedSignaturePath;
    return p;
}

// ---- images ----

QUrl CompanySettingsController::logoSource() const
{
    if (m_chosenLogo)
        return QUrl::fromLocalFile(*m_chosenLogo);
    return _exists(m_storedLogoPath) ? QUrl::fromLocalFile(*m_storedLogoPath) : QUrl();
}

QUrl CompanySettingsController::signatureSource() const
{
    if (!m_drawnSignature.isEmpty())
        return m_signaturePreview;
    if (!_exists(m_storedSignaturePath))
        return QUrl();
    // A new query after every save makes the preview read the rewritten file again.
    QUrl url = QUrl::fromLocalFile(*m_storedSignaturePath);
    url.setQuery(QStringLiteral("v=%1").arg(m_signatureRevision));
    return url;
}

void CompanySettingsController::chooseLogo(const QUrl &file)
{
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    if (path.isEmpty())
        return;
    m_chosenLogo = path;
    emit imagesChanged();
}

void CompanySettingsController::removeLogo()
{
    m_chosenLogo.reset();
    m_storedLogoPath.reset();
    emit imagesChanged();
}

void CompanySettingsController::useSignature(const QByteArray &png)
{
    if (png.isEmpty())
        return;
    m_drawnSignature = png;
    m_signaturePreview = _writeSignaturePreview();
    emit imagesChanged();
}

bool CompanySettingsController::useSignatureFrom(SignaturePad *pad)
{
    if (!pad || pad->empty())
        return false;
    const QByteArray png = pad->exportPng();
    if (png.isEmpty()) {
        emit message(QStringLiteral("Não foi possível gerar a imagem da assinatura. Tente novamente."));
        return false;
    }
    useSignature(png);
    return true;
}

void CompanySettingsController::removeSignature()
{
    m_drawnSignature.clear();
    m_storedSignaturePath.reset();
    emit imagesChanged();
}

QUrl CompanySettingsController::_writeSignaturePreview()
{
    if (!m_previewDir)
        m_previewDir = std::make_unique<QTemporaryDir>();
    const QString path
        = m_previewDir->filePath(QStringLiteral("assinatura-%1.png").arg(++m_signatureRevision));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_drawnSignature) != m_drawnSignature.size())
        return QUrl();
    return QUrl::fromLocalFile(path);
}

void CompanySettingsController::_updateDirty()
{
    bool dirty = m_chosenLogo.has_value() || !m_drawnSignature.isEmpty();
    if (m_loaded) {
        dirty = dirty || m_values != m_initialValues || m_storedLogoPath != m_loaded->profile.logotipoPath
            || m_storedSignaturePath != m_loaded->profile.assinaturaPath;
    }
    if (dirty == m_dirty)
        return;
    m_dirty = dirty;
    emit dirtyChanged();
}

// ---- look-ups ----

QCoro::Task<> CompanySettingsController::_lookupCep(QString digits, int generation)
{
    QPointer<CompanySettingsController> self(this);
    std::optional<PostalCodeAddress> address;
    QString failure;
    try {
        auto lookup = PostalCodeLookupService::lookup(digits, m_endpoints);
        address = co_await std::move(lookup);
    } catch (const FormatException &error) {
        failure = error.message();
    } catch (...) {
        // not shown
    }
    if (!self || generation != m_cepGeneration)
        co_return; // the screen is gone, or a newer CEP was typed meanwhile
    if (address) {
        const auto fill = [this](const char *key, const QString &value) {
            if (!value.isEmpty())
                m_values.insert(QLatin1String(key), value);
        };
        fill("endereco", address->street);
        fill("bairro", address->district);
        fill("cidade", address->city);
        fill("uf", address->state);
        emit valuesChanged();
    } else if (!failure.isEmpty()) {
        emit message(failure);
    }
    _setLookingUpCep(false);
}

QCoro::Task<> CompanySettingsController::_lookupCnpj(QString cnpj, int generation)
{
    QPointer<CompanySettingsController> self(this);
    std::optional<CnpjCompanyData> company;
    QString failure;
    try {
        auto lookup = CnpjLookupService::lookup(cnpj, m_endpoints);
        company = co_await std::move(lookup);
    } catch (const FormatException &error) {
        failure = error.message();
    } catch (...) {
        // not shown
    }
    if (!self || generation != m_cnpjGeneration)
        co_return;
    if (company) {
        // The fields the registry knows; WhatsApp and the person in charge are the user's own.
        // Writing the CEP here starts no CEP look-up: only the user's edits do.
        const auto fill = [this](const QString &key, const QString &value) {
            if (!value.isEmpty())
                m_values.insert(key, value);
        };
        fill(kRazaoSocial, company->legalName);
        fill(QStringLiteral("nomeFantasia"), company->tradeName);
        fill(kTelefone, BrazilianMasks::phone(company->telephone));
        fill(kEmail, company->email);
        fill(kCep, BrazilianMasks::postalCode(company->cep));
        fill(QStringLiteral("endereco"), company->address);
        fill(QStringLiteral("numero"), company->number);
        fill(QStringLiteral("bairro"), company->district);
        fill(QStringLiteral("cidade"), company->city);
        fill(kUf, company->state);
        emit valuesChanged();
        // A filled field that breaks a rule (a name longer than the column admits) says so now.
        for (const QString &key : fieldKeys()) {
            if (key != kCep && !m_values.value(key).isEmpty())
                _checkField(key);
        }
        emit message(company->registrationStatus.isEmpty()
                ? QStringLiteral("Dados do CNPJ preenchidos.")
                : QStringLiteral("Dados preenchidos. Situação: %1.").arg(company->registrationStatus));
    } else if (!failure.isEmpty()) {
        emit message(failure);
    }
    _setLookingUpCnpj(false);
}

// ---- save ----

void CompanySettingsController::save()
{
    if (m_saving || !_validateAll() || !m_loaded)
        return;
    _setSaving(true);
    _save();
}

QCoro::Task<> CompanySettingsController::_save()
{
    QPointer<CompanySettingsController> self(this);
    const std::optional<QString> chosenLogo = m_chosenLogo;
    const QByteArray drawnSignature = m_drawnSignature;
    CompanyProfile profile = this->profile();
    bool stored = false;
    QString failure;
    try {
        CompanySettingsRepository &repository = m_state->repository();
        // The image files first: a refused image leaves the database as it was.
        if (chosenLogo) {
            QFuture<QString> copying = repository.persistLogo(*chosenLogo);
            profile.logotipoPath = co_await copying;
        }
        if (!drawnSignature.isEmpty()) {
            QFuture<QString> writing = repository.persistSignature(drawnSignature);
            profile.assinaturaPath = co_await writing;
        }
        // The preferences as stored now, not as loaded: the system settings screen may have
        // changed them since, and this screen does not edit them.
        QFuture<CompanySettings> current = repository.load();
        const CompanySettings fresh = co_await current;
        QFuture<void> saving = repository.save({profile, fresh.preferences});
        co_await saving;
        stored = true;
    } catch (const FormatException &error) {
        failure = error.message(); // written for the user (an image refused)
    } catch (...) {
        failure = QStringLiteral("Não foi possível salvar. Tente novamente.");
    }
    if (!self)
        co_return;
    if (stored) {
        m_storedLogoPath = profile.logotipoPath;
        m_storedSignaturePath = profile.assinaturaPath;
        m_chosenLogo.reset();
        m_drawnSignature.clear();
        ++m_signatureRevision;
        // Forget what was loaded and read the stored (normalised) values back into the fields.
        m_loaded.reset();
        if (m_state)
            m_state->invalidate();
        emit message(QStringLiteral("Dados da empresa salvos."));
        _setSaving(false);
        _load(++m_loadGeneration);
        emit saved();
        co_return;
    }
    // The chosen images and the typed values stay as they were.
    emit message(failure);
    _setSaving(false);
}

// ---- flags ----

void CompanySettingsController::_setStatus(bool loading, bool failed)
{
    if (m_loading == loading && m_loadFailed == failed)
        return;
    m_loading = loading;
    m_loadFailed = failed;
    emit statusChanged();
}

void CompanySettingsController::_setSaving(bool on)
{
    if (m_saving == on)
        return;
    m_saving = on;
    emit savingChanged();
}

void CompanySettingsController::_setLookingUpCep(bool on)
{
    if (m_lookingUpCep == on)
        return;
    m_lookingUpCep = on;
    emit lookingUpCepChanged();
}

void CompanySettingsController::_setLookingUpCnpj(bool on)
{
    if (m_lookingUpCnpj == on)
        return;
    m_lookingUpCnpj = on;
    emit lookingUpCnpjChanged();
}
