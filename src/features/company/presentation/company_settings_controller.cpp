/*
 * Text moves from _fill() or edit() into m_values or the address fields, from there through
 * _check() for its message, and out through profile() to the repository. Images run beside it in
 * three stages: chosen or drawn since the last save, the paths a save has just written, and the
 * stored paths. _write() works on copies of the first stage and _stored() then promotes the second
 * to the third. m_loaded marks that the fields rest on settings that were read; while it is empty,
 * _refusal() turns a save down. Coroutines guard each return from a wait with a QPointer, since
 * the controller may be gone by then.
 */
#include "features/company/presentation/company_settings_controller.h"

#include "core/database/tables.h"
#include "core/errors.h"
#include "core/input/brazilian_document_validator.h"
#include "core/input/brazilian_input_formatters.h"
#include "core/input/brazilian_masks.h"
#include "core/input/pix_key.h"
#include "core/network/cnpj_lookup_service.h"
#include "features/company/data/company_settings_repository.h"
#include "features/company/presentation/signature_pad.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Each key must be spelled as in the header's accessors and as the column's field name: _check()
// compares the two, and a key that matches no column gets no length check.
const QString kRazaoSocial = QStringLiteral("razaoSocial");
const QString kNomeFantasia = QStringLiteral("nomeFantasia");
const QString kDocumento = QStringLiteral("documento");
const QString kResponsavelNome = QStringLiteral("responsavelNome");
const QString kResponsavelDocumento = QStringLiteral("responsavelDocumento");
const QString kTelefone = QStringLiteral("telefone");
const QString kWhatsapp = QStringLiteral("whatsapp");
const QString kEmail = QStringLiteral("email");
const QString kChavePix = QStringLiteral("chavePix");

// The formatters take a whole text with two offsets; both are put at its end, so a text of 11
// characters gives 11 and 11.
TextFieldValue edited(const QString &text)
{
    return {text, int(text.size()), int(text.size())};
}

// A stored image path that still names a file on disk.
bool _exists(const std::optional<QString> &path)
{
    return path && !path->isEmpty() && QFileInfo::exists(*path);
}

FormController::Texts texts()
{
    return {QStringLiteral("Minha empresa"), QStringLiteral("Minha empresa"), QStringLiteral("Salvar"),
        QStringLiteral("Não foi possível salvar. Tente novamente."),
        QStringLiteral("Não foi possível carregar os dados da empresa")};
}

} // namespace

// Starts without a state: until setState() supplies one, _read() and _write() throw
// NoDatabaseException.
CompanySettingsController::CompanySettingsController(QObject *parent)
    : CompanySettingsController(nullptr, LookupEndpoints::fromEnvironment(), parent)
{ }

CompanySettingsController::CompanySettingsController(
    CompanySettingsState *state, const LookupEndpoints &endpoints, QObject *parent)
    : FormController(texts(), parent)
    , m_state(state)
    , m_address(new AddressFields(endpoints, this))
{
    _setEditing(true);
    // The address has already taken the new text when this signal arrives, so the check reads the
    // present value. The CEP skips only the check; it still counts as an edit below.
    connect(m_address, &AddressFields::edited, this, [this](const QString &key) {
        // The address fields check themselves as edited, as every other field here (the CEP
        // once it is complete or empty again).
        if (key != QLatin1String("cep"))
            _checkField(key);
        _edited(key);
    });
    connect(m_address, &AddressFields::message, this, &FormController::message);
    connect(m_address, &AddressFields::companyFound, this, &CompanySettingsController::_fillFromCompany);
    // An image change counts as an edit without a key. This also runs when _fill() and _stored()
    // emit the signal, not only after a choice by the user.
    connect(this, &CompanySettingsController::imagesChanged, this, [this] { _edited(); });
}

CompanySettingsController::~CompanySettingsController() = default;

QStringList CompanySettingsController::fieldKeys()
{
    return {kRazaoSocial, kNomeFantasia, kDocumento, kResponsavelNome, kResponsavelDocumento, kTelefone,
        kWhatsapp, kEmail, kChavePix};
}

void CompanySettingsController::setState(CompanySettingsState *state)
{
    // Only the pointer changes here: no load starts, and the fields and m_loaded keep what they
    // held.
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged();
}

QString CompanySettingsController::value(const QString &key) const
{
    // Before the first _fill(), m_values holds none of the keys, so even "email" is asked of the
    // address.
    return m_values.contains(key) ? m_values.value(key) : m_address->value(key);
}

// ---- loading ----

QCoro::Task<> CompanySettingsController::_read()
{
    if (!m_state)
        throw NoDatabaseException();
    // The load can outlast this object. Past the wait no member may be touched unless the pointer
    // still holds.
    QPointer<CompanySettingsController> self(this);
    QFuture<CompanySettings> loading = m_state->settings();
    const CompanySettings settings = co_await loading;
    if (self)
        _fill(settings);
}

void CompanySettingsController::_beforeRetry()
{
    // The kept load failed: read the settings anew.
    if (m_state)
        m_state->invalidate();
    // With this empty, a save is refused until a new read has filled the fields.
    m_loaded.reset();
}

// Started by _stored() without being awaited, so nobody would receive an exception: a failed load
// has to end inside this function.
QCoro::Task<> CompanySettingsController::_refill()
{
    QPointer<CompanySettingsController> self(this);
    std::optional<CompanySettings> settings;
    try {
        if (m_state) {
            QFuture<CompanySettings> loading = m_state->settings();
            settings = co_await loading;
        }
    } catch (...) {
        // The fields keep what was typed, which is what was stored.
    }
    // A set m_loaded means that another read filled the fields during the wait; filling again
    // would overwrite what was typed since. No settings means that the load failed or there is no
    // state.
    if (!self || !settings || m_loaded)
        co_return;
    _fill(*settings);
    _markOpened();
}

void CompanySettingsController::_fill(const CompanySettings &settings)
{
    m_loaded = settings;
    const CompanyProfile &p = settings.profile;
    // The whole hash is replaced, so afterwards all nine keys exist, empty texts included. It is
    // written directly and not through edit(), which would start a CNPJ look-up on every load.
    m_values = {
        {kRazaoSocial, p.razaoSocial},
        {kNomeFantasia, p.nomeFantasia},
        {kDocumento, BrazilianMasks::document(p.documento)},
        {kResponsavelNome, p.responsavelNome},
        {kResponsavelDocumento, BrazilianMasks::document(p.responsavelDocumento)},
        {kTelefone, BrazilianMasks::phone(p.telefone)},
        {kWhatsapp, BrazilianMasks::phone(p.whatsapp)},
        {kEmail, p.email},
        {kChavePix, PixKey::display(p.chavePix)},
    };
    m_address->fill(p.cep, p.endereco, p.numero, p.bairro, p.cidade, p.uf);
    // Messages shown for the previous texts no longer apply; the loaded ones are not checked here.
    _clearErrors(_fields());
    m_storedLogoPath = p.logotipoPath;
    m_storedSignaturePath = p.assinaturaPath;
    m_chosenLogo.reset();
    m_drawnSignature.clear();
    // Both signals wait until texts, address and paths are all replaced, so that no reader sees
    // old and new values mixed.
    emit valuesChanged();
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
    // The address's own fields go to it (they check and notify through it).
    if (key == QLatin1String("cep"))
        m_address->editCep(text);
    else if (key == QLatin1String("uf"))
        m_address->setUf(text);
    else if (key == QLatin1String("endereco"))
        m_address->setEndereco(text);
    else if (key == QLatin1String("numero"))
        m_address->setNumero(text);
    else if (key == QLatin1String("bairro"))
        m_address->setBairro(text);
    else if (key == QLatin1String("cidade"))
        m_address->setCidade(text);
    // Address keys end here, already handled above; unknown keys are dropped the same way.
    if (!fieldKeys().contains(key))
        return;
    QString value = text;
    if (key == kDocumento || key == kResponsavelDocumento)
        value = CpfCnpjInputFormatter::formatEditUpdate({}, edited(text)).text;
    else if (key == kTelefone || key == kWhatsapp)
        value = BrazilianPhoneInputFormatter::formatEditUpdate({}, edited(text)).text;
    // The text must be held before it is checked, because _check() reads it back through
    // value(key).
    _set(key, value);
    _checkField(key);
    _edited(key);
    // Only the company's own document starts a look-up, never that of the person in charge, and it
    // passes the masked text.
    if (key == kDocumento)
        m_address->lookupCnpj(value);
}

void CompanySettingsController::_checkField(const QString &key)
{
    _setError(key, _check(key));
}

void CompanySettingsController::_fillFromCompany(const CnpjCompanyData &company)
{
    // The fields the registry knows; WhatsApp and the person in charge are the user's own.
    const auto fill = [this](const QString &key, const QString &value) {
        // An empty answer from the registry leaves the user's text in place.
        if (!value.isEmpty())
            m_values.insert(key, value);
    };
    fill(kRazaoSocial, company.legalName);
    fill(kNomeFantasia, company.tradeName);
    fill(kTelefone, BrazilianMasks::phone(company.telephone));
    fill(kEmail, company.email);
    emit valuesChanged();
    // A filled field that breaks a rule (a name longer than the column admits) says so now.
    for (const QString &key : _fields()) {
        // Empty fields are passed over, so a look-up that brings no legal name does not raise
        // "Informe a razão social." on a field the user has not touched.
        if (key != QLatin1String("cep") && !value(key).isEmpty())
            _checkField(key);
    }
    // One notice covers the whole batch of filled fields.
    _edited();
}

QStringList CompanySettingsController::_fields() const
{
    return fieldKeys() + AddressFields::keys();
}

// The first broken rule gives the message, and the length limit comes last. Apart from the company
// name, a field left empty passes its format rule, and for the documents and the e-mail blanks
// alone count as empty.
QString CompanySettingsController::_check(const QString &key) const
{
    static const QRegularExpression emailPattern(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
    const QString text = value(key);
    const QString trimmed = text.trimmed();
    if (key == kRazaoSocial && trimmed.isEmpty())
        return QStringLiteral("Informe a razão social.");
    if (key == kDocumento && !trimmed.isEmpty() && !BrazilianDocumentValidator::isValid(text))
        return QStringLiteral("Informe um CPF ou CNPJ válido.");
    // Only a CPF will do here; a 14-digit CNPJ, which the company's document admits, is refused.
    if (key == kResponsavelDocumento && !trimmed.isEmpty() && !BrazilianDocumentValidator::isValidCpf(text))
        return QStringLiteral("Informe um CPF válido.");
    if (key == kEmail && !trimmed.isEmpty() && !emailPattern.match(trimmed).hasMatch())
        return QStringLiteral("Informe um e-mail válido.");
    // Returns with or without a message, so the Pix key never reaches the length check below.
    if (key == kChavePix)
        return PixKey::read(text).message;
    // A partial CEP would be stored as it is and print as a wrong address.
    if (key == QLatin1String("cep")) {
        // Counted without the mask: "01310-100" has 8 digits and passes, "01310" has 5 and does
        // not, and an empty field has 0 and passes.
        const qsizetype digits = BrazilianMasks::digitsOnly(text).size();
        if (digits != 0 && digits != 8)
            return QStringLiteral("Informe um CEP com 8 dígitos.");
    }

    // What the empresas column admits, measured on the value as it will be stored.
    const EmpresasCompanion stored = CompanySettingsRepository::_profileCompanion(profile(), QDateTime());
    // Finds the column whose field name equals the key; a limit of 0 or less means no limit. A
    // text exactly at the limit passes: with a limit of 60, 61 stored characters give "Use no
    // máximo 60 caracteres (há 61).".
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

// m_loaded is also empty after _beforeRetry(), and from _stored() until _refill() has filled the
// fields again.
std::optional<FormController::Refusal> CompanySettingsController::_refusal() const
{
    // Nothing to write over before the settings were read.
    if (!m_loaded)
        return Refusal{};
    return std::nullopt;
}

CompanyProfile CompanySettingsController::profile() const
{
    CompanyProfile p;
    // The id comes from the loaded row, as no field holds it; it stays absent when no row existed.
    if (m_loaded)
        p.id = m_loaded->profile.id;
    p.razaoSocial = value(kRazaoSocial);
    p.nomeFantasia = value(kNomeFantasia);
    p.documento = value(kDocumento);
    p.telefone = value(kTelefone);
    p.whatsapp = value(kWhatsapp);
    p.email = value(kEmail);
    p.chavePix = value(kChavePix);
    p.endereco = m_address->endereco();
    p.numero = m_address->numero();
    p.bairro = m_address->bairro();
    p.cidade = m_address->cidade();
    p.uf = m_address->uf();
    p.cep = m_address->cep();
    p.responsavelNome = value(kResponsavelNome);
    p.responsavelDocumento = value(kResponsavelDocumento);
    // These are the stored paths, not the logo just chosen or the signature just drawn: _write()
    // puts the new paths in once the files are written.
    p.logotipoPath = m_storedLogoPath;
    p.assinaturaPath = m_storedSignaturePath;
    return p;
}

QString CompanySettingsController::chavePixHint() const
{
    const PixKey::Reading reading = PixKey::read(value(kChavePix));
    if (reading.valid())
        return QStringLiteral(
            "Chave do tipo %1. Aparece como QR code nos orçamentos e nas notas promissórias.")
            .arg(PixKey::kindName(reading.kind));
    return QStringLiteral("CPF, CNPJ, e-mail, telefone ou chave aleatória.");
}

// ---- images ----

QUrl CompanySettingsController::logoSource() const
{
    // A choice since the last save wins over the stored logo. A stored path whose file is gone
    // gives an empty URL, so hasLogo() is false.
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
    // A URL without the file scheme, such as a bare "/tmp/logo.png", is kept as its text.
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    if (path.isEmpty())
        return;
    m_chosenLogo = path;
    emit imagesChanged();
}

void CompanySettingsController::removeLogo()
{
    // Both are cleared, or the stored logo would reappear behind the dropped choice. Only the path
    // goes; the stored profile changes with the next save.
    m_chosenLogo.reset();
    m_storedLogoPath.reset();
    emit imagesChanged();
}

void CompanySettingsController::useSignature(const QByteArray &png)
{
    if (png.isEmpty())
        return;
    // The bytes must be set first, because _writeSignaturePreview() reads them from the member.
    // Empty bytes stand for "nothing drawn", which is why they are turned away above.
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
    // The old preview URL may stay: signatureSource() uses it only while there are drawn bytes.
    m_drawnSignature.clear();
    m_storedSignaturePath.reset();
    emit imagesChanged();
}

QUrl CompanySettingsController::_writeSignaturePreview()
{
    // Created with the first drawing and deleted, files included, when the controller is
    // destroyed.
    if (!m_previewDir)
        m_previewDir = std::make_unique<QTemporaryDir>();
    // The counter is shared with the stored image's query: a first drawing is assinatura-1.png,
    // the save after it raises the counter to 2 and gives "v=2", and the next drawing is
    // assinatura-3.png.
    const QString path
        = m_previewDir->filePath(QStringLiteral("assinatura-%1.png").arg(++m_signatureRevision));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_drawnSignature) != m_drawnSignature.size())
        return QUrl();
    return QUrl::fromLocalFile(path);
}

// Covers everything the user can change here, texts in the order of _fields() and then the images.
// A new editable value must be added, or its changes will not show in the snapshot. An absent path
// and an empty one look alike.
QVariantList CompanySettingsController::_snapshot() const
{
    QVariantList values;
    for (const QString &key : _fields())
        values << value(key);
    values << m_chosenLogo.value_or(QString()) << m_drawnSignature << m_storedLogoPath.value_or(QString())
           << m_storedSignaturePath.value_or(QString());
    return values;
}

// ---- save ----

QCoro::Task<> CompanySettingsController::_write()
{
    if (!m_state)
        throw NoDatabaseException();
    QPointer<CompanySettingsController> self(this);
    // Copied before the first wait: the user may go on editing, or the controller may be
    // destroyed, while the files are written. From here to the check of self only locals are used.
    const std::optional<QString> chosenLogo = m_chosenLogo;
    const QByteArray drawnSignature = m_drawnSignature;
    CompanyProfile profile = this->profile();
    // Held by reference across every wait below, so the repository has to outlive the save.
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
    // The preferences as stored now, not as loaded: the system settings screen may have changed
    // them since, and this screen does not edit them.
    QFuture<CompanySettings> current = repository.load();
    // Read from the repository itself, as the state's settings() would return the load it has
    // kept.
    const CompanySettings fresh = co_await current;
    QFuture<void> saving = repository.save({profile, fresh.preferences});
    co_await saving;
    if (self) {
        // Reached only when the save succeeded; _stored() takes these paths over as the stored
        // ones.
        m_savedLogoPath = profile.logotipoPath;
        m_savedSignaturePath = profile.assinaturaPath;
    }
}

QString CompanySettingsController::_saveFailure(const std::exception_ptr &failure) const
{
    try {
        // Rethrown so that the handlers can sort it by type; the pointer must not be null. Other
        // exceptions get the general text.
        std::rethrow_exception(failure);
    } catch (const FormatException &error) {
        return error.message(); // written for the user (an image refused)
    } catch (...) { }
    return QStringLiteral("Não foi possível salvar. Tente novamente.");
}

void CompanySettingsController::_stored()
{
    // The new paths go in before the choices are dropped and the signal is sent, so the previews
    // pass straight from the chosen images to the stored ones.
    m_storedLogoPath = m_savedLogoPath;
    m_storedSignaturePath = m_savedSignaturePath;
    m_chosenLogo.reset();
    m_drawnSignature.clear();
    ++m_signatureRevision;
    emit imagesChanged();
    // Forget what was loaded and read the stored (normalised) values back into the fields.
    m_loaded.reset();
    // Must come before _refill(), which would otherwise receive the settings loaded before the
    // save. The reset above matters as well, since _refill() gives up when m_loaded is set.
    if (m_state)
        m_state->invalidate();
    emit message(QStringLiteral("Dados da empresa salvos."));
    _refill();
}
