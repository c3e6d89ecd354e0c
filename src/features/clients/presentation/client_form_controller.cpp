/*
 * Holds the client form's texts between a stored row and a save. setClient fills them, masked,
 * from a map that record built; the edit methods mask each typed text again, and an edited
 * document also goes to AddressFields for a company look-up. Its answer comes back later through a
 * signal and overwrites the name, phones and e-mail it knows. On save, _check judges single
 * fields, _write hands profile to the repository of the clients list, and _saveFailure words the
 * error. The address texts live in AddressFields, so profile and _snapshot must collect them from
 * there.
 */
#include "features/clients/presentation/client_form_controller.h"

#include "core/database/tables.h"
#include "core/errors.h"
#include "core/input/brazilian_document_validator.h"
#include "core/input/brazilian_input_formatters.h"
#include "core/input/brazilian_masks.h"
#include "core/network/cnpj_lookup_service.h"
#include "features/clients/data/clients_repository.h"
#include "features/clients/domain/duplicate_client_document_exception.h"

#include <QCoroFuture>
#include <QRegularExpression>

namespace {

// A missing key gives an invalid QVariant, which counts as null, so an empty map fills every text
// with an empty string.
QString text(const QVariantMap &map, const char *key)
{
    const QVariant value = map.value(QLatin1String(key));
    return value.isNull() ? QString() : value.toString();
}

// Turns NULL into an empty text; a stored text, even one of blanks only, passes unchanged.
QString blankToEmpty(const std::optional<QString> &value)
{
    return value.value_or(QString());
}

// Wraps a whole text as the formatters take it, with the selection collapsed at its end: "1234"
// gives 4 and 4.
TextFieldValue edited(const QString &text)
{
    return {text, int(text.size()), int(text.size())};
}

FormController::Texts texts()
{
    return {QStringLiteral("Novo cliente"), QStringLiteral("Editar cliente"),
        QStringLiteral("Salvar cliente"), QStringLiteral("Não foi possível salvar o cliente")};
}

} // namespace

// QML creates the form this way, without a clients list; setClients must supply one before a save
// can succeed.
ClientFormController::ClientFormController(QObject *parent)
    : ClientFormController(nullptr, LookupEndpoints::fromEnvironment(), parent)
{ }

ClientFormController::ClientFormController(
    ClientsList *clients, const LookupEndpoints &endpoints, QObject *parent)
    : FormController(texts(), parent)
    , m_clients(clients)
    , m_address(new AddressFields(endpoints, this))
{
    // Address edits take the same _edited path as the form's own fields, under the address keys.
    connect(m_address, &AddressFields::edited, this, [this](const QString &key) { _edited(key); });
    connect(m_address, &AddressFields::message, this, &FormController::message);
    connect(m_address, &AddressFields::companyFound, this, &ClientFormController::_fillFromCompany);
}

void ClientFormController::setClients(ClientsList *clients)
{
    if (clients == m_clients)
        return;
    // The list is not owned: the QPointer turns null if it is destroyed first, which _write
    // checks.
    m_clients = clients;
    emit clientsChanged();
}

// The keys must stay those that setClient reads. Document and phones go in as stored, since
// setClient adds the masks.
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
    // Setting an equal map again changes nothing, so texts the user has typed since are kept.
    if (m_client == client)
        return;
    m_client = client;
    const QVariant id = client.value(QStringLiteral("id"));
    // Without an id the profile describes a new client; with one, the save is for that client.
    m_id = id.isValid() && !id.isNull() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
    m_active = client.value(QStringLiteral("ativo"), true).toBool();
    m_nome = text(client, "nome");
    // Assigned directly rather than through editDocumento, so opening a client with a CNPJ starts
    // no look-up.
    m_documento = BrazilianMasks::document(text(client, "documento"));
    m_telefone = BrazilianMasks::phone(text(client, "telefone"));
    m_whatsapp = BrazilianMasks::phone(text(client, "whatsapp"));
    m_email = text(client, "email");
    m_observacoes = text(client, "observacoes");
    m_address->fill(text(client, "cep"), text(client, "endereco"), text(client, "numero"),
        text(client, "bairro"), text(client, "cidade"), text(client, "uf"));
    // Each member is already set when the first signal goes out, so a handler of nomeChanged that
    // reads documento gets the new client's.
    emit nomeChanged();
    emit documentoChanged();
    emit telefoneChanged();
    emit whatsappChanged();
    emit emailChanged();
    emit observacoesChanged();
    _setEditing(m_id.has_value());
    // What the form opens with is not an edit.
    _markOpened();
    emit clientChanged();
}

QCoro::Task<> ClientFormController::_read()
{
    // The client comes filled in from the list: nothing to read.
    co_return;
}

void ClientFormController::setNome(const QString &value)
{
    _set(m_nome, value, &ClientFormController::nomeChanged, QStringLiteral("nome"));
}
void ClientFormController::setDocumento(const QString &value)
{
    // Takes the text as given: unlike editDocumento, it neither masks it nor starts a look-up.
    _set(m_documento, value, &ClientFormController::documentoChanged, QStringLiteral("documento"));
}
void ClientFormController::setTelefone(const QString &value)
{
    _set(m_telefone, value, &ClientFormController::telefoneChanged, QStringLiteral("telefone"));
}
void ClientFormController::setWhatsapp(const QString &value)
{
    _set(m_whatsapp, value, &ClientFormController::whatsappChanged, QStringLiteral("whatsapp"));
}
void ClientFormController::setEmail(const QString &value)
{
    _set(m_email, value, &ClientFormController::emailChanged, QStringLiteral("email"));
}
void ClientFormController::setObservacoes(const QString &value)
{
    _set(m_observacoes, value, &ClientFormController::observacoesChanged, QStringLiteral("observacoes"));
}

// ---- edits ----

void ClientFormController::_edit(
    QString &field, const QString &value, void (ClientFormController::*changed)(), const char *key)
{
    field = value;
    emit(this->*changed)();
    _edited(QLatin1String(key));
}

void ClientFormController::editDocumento(const QString &text)
{
    // The previous value is passed as empty, so the formatter has only the new text to work from.
    _edit(m_documento, CpfCnpjInputFormatter::formatEditUpdate({}, edited(text)).text,
        &ClientFormController::documentoChanged, "documento");
    // Comes after the edit because the look-up takes the masked text now held, not the raw text
    // typed.
    m_address->lookupCnpj(m_documento);
}

void ClientFormController::editTelefone(const QString &text)
{
    _edit(m_telefone, BrazilianPhoneInputFormatter::formatEditUpdate({}, edited(text)).text,
        &ClientFormController::telefoneChanged, "telefone");
}

void ClientFormController::editWhatsapp(const QString &text)
{
    _edit(m_whatsapp, BrazilianPhoneInputFormatter::formatEditUpdate({}, edited(text)).text,
        &ClientFormController::whatsappChanged, "whatsapp");
}

void ClientFormController::_fillFromCompany(const CnpjCompanyData &company)
{
    // Each field only when the registry knows it; what it does not know stays as the user left it.
    const auto fill = [this](const QString &value, void (ClientFormController::*setter)(const QString &)) {
        if (!value.isEmpty())
            (this->*setter)(value);
    };
    // The trade name wins; the legal name serves only when there is none, and with both empty the
    // typed name stays.
    fill(company.tradeName.isEmpty() ? company.legalName : company.tradeName, &ClientFormController::setNome);
    // Masked here because the setters do not mask. The one number goes to both phone fields,
    // replacing what they held.
    const QString telephone = BrazilianMasks::phone(company.telephone);
    fill(telephone, &ClientFormController::setTelefone);
    fill(telephone, &ClientFormController::setWhatsapp);
    fill(company.email, &ClientFormController::setEmail);
}

// ---- save ----

QStringList ClientFormController::_fields() const
{
    // These are the keys _check has a rule for; a rule for another field needs its key added here
    // too.
    return {QStringLiteral("nome"), QStringLiteral("documento"), QStringLiteral("email")};
}

QString ClientFormController::_check(const QString &field) const
{
    if (field == QLatin1String("nome")) {
        // The name is stored trimmed, so that is what must fit.
        const qsizetype length = m_nome.trimmed().size();
        // A name of 150 letters with a blank on each side measures 150 and passes. size() counts
        // UTF-16 units, so an emoji outside the basic plane counts as two.
        if (length == 0)
            return QStringLiteral("Informe o nome.");
        if (length > nameMaxLength)
            return QStringLiteral("O nome pode ter no máximo %1 caracteres (tem %2).")
                .arg(nameMaxLength)
                .arg(length);
    } else if (field == QLatin1String("documento")) {
        // The document is optional: an empty or blank one skips the validator.
        if (!m_documento.trimmed().isEmpty() && !BrazilianDocumentValidator::isValid(m_documento))
            return QStringLiteral("CPF ou CNPJ inválido.");
    } else if (field == QLatin1String("email")) {
        // The whole text, untrimmed: an address typed with a blank around it is refused.
        static const QRegularExpression emailPattern(QStringLiteral("\\A[^@\\s]+@[^@\\s]+\\.[^@\\s]+\\z"),
            QRegularExpression::UseUnicodePropertiesOption);
        if (!m_email.trimmed().isEmpty() && !emailPattern.match(m_email).hasMatch())
            return QStringLiteral("E-mail inválido.");
    }
    // An empty text means no error, which is also the answer for a key without a rule.
    return {};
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
    profile.street = m_address->endereco();
    profile.number = m_address->numero();
    profile.district = m_address->bairro();
    profile.city = m_address->cidade();
    profile.state = m_address->uf();
    profile.postalCode = m_address->cep();
    profile.notes = m_observacoes;
    // The form has no field for this, so it carries what setClient read: saving an inactive client
    // leaves it inactive.
    profile.active = m_active;
    return profile;
}

QCoro::Task<> ClientFormController::_write()
{
    // Two cases end here: no clients list set, or since destroyed, and a list that has no
    // repository.
    if (!m_clients || !m_clients->repository())
        throw NoDatabaseException();
    // The form can be destroyed while the save is awaited; this pointer then turns null and the id
    // is not written to a dead object.
    QPointer<ClientFormController> self(this);
    // The profile is taken before the wait, so what is typed during the save is not part of it.
    auto saving = m_clients->repository()->save(profile());
    const qint64 id = co_await saving;
    if (self)
        m_savedId = id;
}

QString ClientFormController::_saveFailure(const std::exception_ptr &failure) const
{
    // Rethrowing is how the type behind an exception_ptr is found, and it needs a non-null one.
    // Every other type falls through the empty catch to the base class's wording.
    try {
        std::rethrow_exception(failure);
    } catch (const DuplicateClientDocumentException &) {
        return QStringLiteral("Já existe um cliente com este CPF ou CNPJ.");
    } catch (...) { }
    return FormController::_saveFailure(failure);
}

QVariantList ClientFormController::_snapshot() const
{
    // The order is fixed, six own texts and then the address values, so two snapshots can be
    // compared position by position. A field left out would never make them differ.
    QVariantList values{m_nome, m_documento, m_telefone, m_whatsapp, m_email, m_observacoes};
    for (const QString &value : m_address->values())
        values << value;
    return values;
}
