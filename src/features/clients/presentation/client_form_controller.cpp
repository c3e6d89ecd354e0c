#include "client_form_controller.h"

#include "core/database/tables.h"
#include "core/errors.h"
#include "core/input/brazilian_input_formatters.h"
#include "core/input/brazilian_masks.h"
#include "core/network/cnpj_lookup_service.h"
#include "core/network/postal_code_lookup_service.h"
#include "features/clients/data/clients_repository.h"
#include "features/company/domain/brazilian_document_validator.h"

#include <QCoroFuture>
#include <QRegularExpression>

namespace {

QString text(const QVariantMap &map, const char *key)
{
    const QVariant value = map.value(QLatin1String(key));
    return value.isNull() ? QString() : value.toString();
}

QString blankToEmpty(const std::optional<QString> &value)
{
    return value.value_or(QString());
}

TextFieldValue edited(const QString &text)
{
    return {text, int(text.size()), int(text.size())};
}

} // namespace

ClientFormController::ClientFormController(QObject *parent)
    : ClientFormController(nullptr, LookupEndpoints::fromEnvironment(), parent)
{ }

ClientFormController::ClientFormController(
    ClientsList *clients, const LookupEndpoints &endpoints, QObject *parent)
    : QObject(parent)
    , m_clients(clients)
    , m_endpoints(endpoints)
    , m_initialValues(_values())
{
    for (auto changed : {&ClientFormController::nomeChanged, &ClientFormController::documentoChanged,
             &ClientFormController::telefoneChanged, &ClientFormController::whatsappChanged,
             &ClientFormController::emailChanged, &ClientFormController::cepChanged,
             &ClientFormController::enderecoChanged, &ClientFormController::numeroChanged,
             &ClientFormController::bairroChanged, &ClientFormController::cidadeChanged,
             &ClientFormController::observacoesChanged, &ClientFormController::ufChanged})
        connect(this, changed, this, &ClientFormController::_updateDirty);
}

QStringList ClientFormController::_values() const
{
    return {m_nome, m_documento, m_telefone, m_whatsapp, m_email, m_cep, m_endereco, m_numero, m_bairro,
        m_cidade, m_observacoes, m_uf};
}

void ClientFormController::_updateDirty()
{
    if (m_opening)
        return;
    const bool dirty = _values() != m_initialValues;
    if (dirty == m_dirty)
        return;
    m_dirty = dirty;
    emit dirtyChanged();
}

void ClientFormController::setClients(ClientsList *clients)
{
    if (clients == m_clients)
        return;
    m_clients = clients;
    emit clientsChanged();
}

QVariantMap ClientFormController::record(const Cliente &client)
{
    return {
        {QStringLiteral("id"), client.id},
        {QStringLiteral("nome"), client.nome},
        {QStringLiteral("documento"), blankToEmpty(client.documento)},
        {QStringLiteral("telefone"), blankToEmpty(client.telefone)},
        {QStringLiteral("whatsapp"), blankToEmpty(client.whatsapp)},
        {QStringLiteral("email"), blankToEmpty(client.email)},
        {QStringLiteral("cep"), blankToEmpty(client.cep)},
        {QStringLiteral("endereco"), blankToEmpty(client.endereco)},
        {QStringLiteral("numero"), blankToEmpty(client.numero)},
        {QStringLiteral("bairro"), blankToEmpty(client.bairro)},
        {QStringLiteral("cidade"), blankToEmpty(client.cidade)},
        {QStringLiteral("uf"), blankToEmpty(client.uf)},
        {QStringLiteral("observacoes"), blankToEmpty(client.observacoes)},
        {QStringLiteral("ativo"), client.ativo},
    };
}

void ClientFormController::setClient(const QVariantMap &client)
{
    if (m_client == client)
        return;
    m_client = client;
    const QVariant id = client.value(QStringLiteral("id"));
    m_id = id.isValid() && !id.isNull() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
    m_active = client.value(QStringLiteral("ativo"), true).toBool();
    m_opening = true;
    _fill(m_nome, text(client, "nome"), &ClientFormController::nomeChanged);
    _fill(m_documento, BrazilianMasks::document(text(client, "documento")),
        &ClientFormController::documentoChanged);
    _fill(
        m_telefone, BrazilianMasks::phone(text(client, "telefone")), &ClientFormController::telefoneChanged);
    _fill(
        m_whatsapp, BrazilianMasks::phone(text(client, "whatsapp")), &ClientFormController::whatsappChanged);
    _fill(m_email, text(client, "email"), &ClientFormController::emailChanged);
    _fill(m_cep, BrazilianMasks::postalCode(text(client, "cep")), &ClientFormController::cepChanged);
    _fill(m_endereco, text(client, "endereco"), &ClientFormController::enderecoChanged);
    _fill(m_numero, text(client, "numero"), &ClientFormController::numeroChanged);
    _fill(m_bairro, text(client, "bairro"), &ClientFormController::bairroChanged);
    _fill(m_cidade, text(client, "cidade"), &ClientFormController::cidadeChanged);
    _fill(m_observacoes, text(client, "observacoes"), &ClientFormController::observacoesChanged);
    _fill(m_uf, text(client, "uf"), &ClientFormController::ufChanged);
    // What the form opens with is not an edit.
    m_opening = false;
    m_initialValues = _values();
    _updateDirty();
    emit clientChanged();
}

QString ClientFormController::title() const
{
    return editing() ? QStringLiteral("Editar cliente") : QStringLiteral("Novo cliente");
}

void ClientFormController::_fill(
    QString &field, const QString &value, void (ClientFormController::*changed)())
{
    if (field == value)
        return;
    field = value;
    emit(this->*changed)();
}

void ClientFormController::_edit(
    QString &field, const QString &value, void (ClientFormController::*changed)())
{
    field = value;
    emit(this->*changed)();
}

void ClientFormController::setNome(const QString &value)
{
    _fill(m_nome, value, &ClientFormController::nomeChanged);
}
void ClientFormController::setDocumento(const QString &value)
{
    _fill(m_documento, value, &ClientFormController::documentoChanged);
}
void ClientFormController::setTelefone(const QString &value)
{
    _fill(m_telefone, value, &ClientFormController::telefoneChanged);
}
void ClientFormController::setWhatsapp(const QString &value)
{
    _fill(m_whatsapp, value, &ClientFormController::whatsappChanged);
}
void ClientFormController::setEmail(const QString &value)
{
    _fill(m_email, value, &ClientFormController::emailChanged);
}
void ClientFormController::setCep(const QString &value)
{
    _fill(m_cep, value, &ClientFormController::cepChanged);
}
void ClientFormController::setEndereco(const QString &value)
{
    _fill(m_endereco, value, &ClientFormController::enderecoChanged);
}
void ClientFormController::setNumero(const QString &value)
{
    _fill(m_numero, value, &ClientFormController::numeroChanged);
}
void ClientFormController::setBairro(const QString &value)
{
    _fill(m_bairro, value, &ClientFormController::bairroChanged);
}
void ClientFormController::setCidade(const QString &value)
{
    _fill(m_cidade, value, &ClientFormController::cidadeChanged);
}
void ClientFormController::setObservacoes(const QString &value)
{
    _fill(m_observacoes, value, &ClientFormController::observacoesChanged);
}

void ClientFormController::setUf(const QString &value)
{
    if (value.isEmpty())
        return; // a chosen UF can be changed, not cleared
    _fill(m_uf, value, &ClientFormController::ufChanged);
}

QStringList ClientFormController::ufOptions() const
{
    // By abbreviation, the text the selector shows and the user types.
    return {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA", "PB", "PE",
        "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
}

bool ClientFormController::typeUf(const QString &text)
{
    if (text.size() != 1 || !text.front().isLetter())
        return false;
    // A second apart is a new abbreviation, as in the system's own lists.
    if (!m_ufTypedAt.isValid() || m_ufTypedAt.elapsed() > 1000 || m_ufTyped.size() >= 2)
        m_ufTyped.clear();
    m_ufTypedAt.start();
    const auto select = [this](const QString &typed) {
        const QStringList options = ufOptions();
        for (const QString &option : options) {
            if (option.startsWith(typed)) {
                setUf(option);
                return true;
            }
        }
        return false;
    };
    m_ufTyped += text.toUpper();
    // A letter that continues no abbreviation starts a new one.
    if (!select(m_ufTyped) && m_ufTyped.size() > 1) {
        m_ufTyped = text.toUpper();
        select(m_ufTyped);
    }
    return true;
}

QString ClientFormController::saveLabel() const
{
    return m_saving ? QStringLiteral("Salvando...") : QStringLiteral("Salvar cliente");
}

// ---- edits ----

void ClientFormController::editDocumento(const QString &text)
{
    _edit(m_documento, CpfCnpjInputFormatter::formatEditUpdate({}, edited(text)).text,
        &ClientFormController::documentoChanged);
    lookupCnpj(m_documento);
}

void ClientFormController::editTelefone(const QString &text)
{
    _edit(m_telefone, BrazilianPhoneInputFormatter::formatEditUpdate({}, edited(text)).text,
        &ClientFormController::telefoneChanged);
}

void ClientFormController::editWhatsapp(const QString &text)
{
    _edit(m_whatsapp, BrazilianPhoneInputFormatter::formatEditUpdate({}, edited(text)).text,
        &ClientFormController::whatsappChanged);
}

void ClientFormController::editCep(const QString &text)
{
    _edit(m_cep, BrazilianPostalCodeInputFormatter::formatEditUpdate({}, edited(text)).text,
        &ClientFormController::cepChanged);
    lookupCep(m_cep);
}

// ---- look-ups ----

void ClientFormController::lookupCep(const QString &text)
{
    const QString digits = BrazilianMasks::digitsOnly(text);
    if (digits.size() != 8 || digits == m_lastCep)
        return;
    m_lastCep = digits; // also when the look-up fails: it is not asked again for the same CEP
    _setLookingUpCep(true);
    _lookupCep(digits, ++m_cepGeneration);
}

QCoro::Task<> ClientFormController::_lookupCep(QString digits, int generation)
{
    QPointer<ClientFormController> self(this);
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
        if (!address->street.isEmpty())
            _fill(m_endereco, address->street, &ClientFormController::enderecoChanged);
        if (!address->district.isEmpty())
            _fill(m_bairro, address->district, &ClientFormController::bairroChanged);
        if (!address->city.isEmpty())
            _fill(m_cidade, address->city, &ClientFormController::cidadeChanged);
        if (!address->state.isEmpty())
            _fill(m_uf, address->state, &ClientFormController::ufChanged);
    } else if (!failure.isEmpty()) {
        emit message(failure);
    }
    _setLookingUpCep(false);
}

void ClientFormController::lookupCnpj(const QString &text)
{
    // Numeric or alphanumeric, the CNPJ is compared and sent in its stored form.
    const QString cnpj = BrazilianMasks::storedDocument(text);
    if (cnpj.size() != 14 || cnpj == m_lastCnpj || !BrazilianDocumentValidator::isValidCnpj(cnpj))
        return;
    m_lastCnpj = cnpj;
    _setLookingUpCnpj(true);
    _lookupCnpj(cnpj, ++m_cnpjGeneration);
}

QCoro::Task<> ClientFormController::_lookupCnpj(QString cnpj, int generation)
{
    QPointer<ClientFormController> self(this);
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
        const auto fill
            = [this](QString &field, const QString &value, void (ClientFormController::*changed)()) {
                  if (!value.isEmpty())
                      _fill(field, value, changed);
              };
        fill(m_nome, company->tradeName.isEmpty() ? company->legalName : company->tradeName,
            &ClientFormController::nomeChanged);
        const QString telephone = BrazilianMasks::phone(company->telephone);
        fill(m_telefone, telephone, &ClientFormController::telefoneChanged);
        fill(m_whatsapp, telephone, &ClientFormController::whatsappChanged);
        fill(m_email, company->email, &ClientFormController::emailChanged);
        // Filled directly: only the user's own edits start a CEP look-up.
        fill(m_cep, BrazilianMasks::postalCode(company->cep), &ClientFormController::cepChanged);
        fill(m_endereco, company->address, &ClientFormController::enderecoChanged);
        fill(m_numero, company->number, &ClientFormController::numeroChanged);
        fill(m_bairro, company->district, &ClientFormController::bairroChanged);
        fill(m_cidade, company->city, &ClientFormController::cidadeChanged);
        fill(m_uf, company->state, &ClientFormController::ufChanged);
        emit message(company->registrationStatus.isEmpty()
                ? QStringLiteral("Dados do CNPJ preenchidos.")
                : QStringLiteral("Dados preenchidos. Situação: %1.").arg(company->registrationStatus));
    } else if (!failure.isEmpty()) {
        emit message(failure);
    }
    _setLookingUpCnpj(false);
}

// ---- save ----

bool ClientFormController::_validate()
{
    static const QRegularExpression emailPattern(
        QStringLiteral("\\A[^@\\s]+@[^@\\s]+\\.[^@\\s]+\\z"), QRegularExpression::UseUnicodePropertiesOption);
    // The name is stored trimmed, so that is what must fit.
    const qsizetype nameLength = m_nome.trimmed().size();
    m_nomeError = nameLength == 0    ? QStringLiteral("Informe o nome.")
        : nameLength > nameMaxLength ? QStringLiteral("O nome pode ter no máximo %1 caracteres (tem %2).")
                                           .arg(nameMaxLength)
                                           .arg(nameLength)
                                     : QString();
    m_documentoError = !m_documento.trimmed().isEmpty() && !BrazilianDocumentValidator::isValid(m_documento)
        ? QStringLiteral("CPF ou CNPJ inválido.")
        : QString();
    m_emailError = !m_email.trimmed().isEmpty() && !emailPattern.match(m_email).hasMatch()
        ? QStringLiteral("E-mail inválido.")
        : QString();
    emit errorsChanged();
    const QString firstInvalid = !m_nomeError.isEmpty() ? QStringLiteral("nome")
        : !m_documentoError.isEmpty()                   ? QStringLiteral("documento")
        : !m_emailError.isEmpty()                       ? QStringLiteral("email")
                                                        : QString();
    if (!firstInvalid.isEmpty())
        emit invalid(firstInvalid);
    return firstInvalid.isEmpty();
}

ClientProfile ClientFormController::profile() const
{
    ClientProfile profile;
    profile.id = m_id;
    profile.name = m_nome;
    profile.document = m_documento;
    profile.telephone = m_telefone;
    profile.whatsapp = m_whatsapp;
    profile.email = m_email;
    profile.street = m_endereco;
    profile.number = m_numero;
    profile.district = m_bairro;
    profile.city = m_cidade;
    profile.state = m_uf;
    profile.postalCode = m_cep;
    profile.notes = m_observacoes;
    profile.active = m_active;
    return profile;
}

void ClientFormController::save()
{
    if (m_saving || !_validate())
        return;
    _setSaving(true);
    _save(profile());
}

QCoro::Task<> ClientFormController::_save(ClientProfile profile)
{
    QPointer<ClientFormController> self(this);
    bool stored = false;
    QString failure;
    try {
        if (!m_clients || !m_clients->repository())
            throw StateException(QStringLiteral("O banco ainda não foi inicializado."));
        auto saving = m_clients->repository()->save(profile);
        co_await saving;
        stored = true;
    } catch (const DuplicateClientDocumentException &) {
        failure = QStringLiteral("Já existe um cliente com este CPF ou CNPJ.");
    } catch (...) {
        failure
            = failureMessage(std::current_exception(), QStringLiteral("Não foi possível salvar o cliente"));
    }
    if (!self)
        co_return;
    _setSaving(false);
    // A failure keeps the form and everything typed in it; the user reads why.
    if (!failure.isEmpty())
        emit message(failure);
    if (stored)
        emit saved();
}

void ClientFormController::_setSaving(bool on)
{
    if (m_saving == on)
        return;
    m_saving = on;
    emit savingChanged();
}

void ClientFormController::_setLookingUpCep(bool on)
{
    if (m_lookingUpCep == on)
        return;
    m_lookingUpCep = on;
    emit lookingUpCepChanged();
}

void ClientFormController::_setLookingUpCnpj(bool on)
{
    if (m_lookingUpCnpj == on)
        return;
    m_lookingUpCnpj = on;
    emit lookingUpCnpjChanged();
}
