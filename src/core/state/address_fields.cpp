#include "core/state/address_fields.h"

#include "core/errors.h"
#include "core/input/brazilian_document_validator.h"
#include "core/input/brazilian_input_formatters.h"
#include "core/input/brazilian_masks.h"
#include "core/network/cnpj_lookup_service.h"
#include "core/network/postal_code_lookup_service.h"

#include <QCoroFuture>

AddressFields::AddressFields(const LookupEndpoints &endpoints, QObject *parent)
    : QObject(parent)
    , m_endpoints(endpoints)
{ }

QStringList AddressFields::keys()
{
    return {QStringLiteral("cep"), QStringLiteral("endereco"), QStringLiteral("numero"),
        QStringLiteral("bairro"), QStringLiteral("cidade"), QStringLiteral("uf")};
}

QStringList AddressFields::values() const
{
    return {m_cep, m_endereco, m_numero, m_bairro, m_cidade, m_uf};
}

QString AddressFields::value(const QString &key) const
{
    const qsizetype at = keys().indexOf(key);
    return at < 0 ? QString() : values().at(at);
}

QStringList AddressFields::ufOptions()
{
    return {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA", "PB", "PE",
        "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
}

void AddressFields::fill(const QString &cep, const QString &endereco, const QString &numero,
    const QString &bairro, const QString &cidade, const QString &uf)
{
    m_cep = BrazilianMasks::postalCode(cep);
    m_endereco = endereco;
    m_numero = numero;
    m_bairro = bairro;
    m_cidade = cidade;
    m_uf = uf;
    emit valuesChanged();
}

bool AddressFields::_set(QString &field, const QString &value, const char *key)
{
    if (field == value)
        return false;
    field = value;
    emit valuesChanged();
    emit edited(QLatin1String(key));
    return true;
}

void AddressFields::_fillFound(QString &field, const QString &value, const char *key)
{
    if (!value.isEmpty())
        _set(field, value, key);
}

void AddressFields::setCep(const QString &value)
{
    _set(m_cep, value, "cep");
}
void AddressFields::setEndereco(const QString &value)
{
    _set(m_endereco, value, "endereco");
}
void AddressFields::setNumero(const QString &value)
{
    _set(m_numero, value, "numero");
}
void AddressFields::setBairro(const QString &value)
{
    _set(m_bairro, value, "bairro");
}
void AddressFields::setCidade(const QString &value)
{
    _set(m_cidade, value, "cidade");
}

void AddressFields::setUf(const QString &value)
{
    if (value.isEmpty())
        return; // a chosen UF can be changed, not cleared
    _set(m_uf, value, "uf");
}

void AddressFields::editCep(const QString &text)
{
    const QString masked
        = BrazilianPostalCodeInputFormatter::formatEditUpdate({}, {text, int(text.size()), int(text.size())})
              .text;
    // Always notified: the field shows the held text again after an edit the mask undid.
    if (!_set(m_cep, masked, "cep"))
        emit valuesChanged();
    const QString digits = BrazilianMasks::digitsOnly(m_cep);
    if (digits.size() != 8 || digits == m_lastCep)
        return;
    m_lastCep = digits; // also when the look-up fails: it is not asked again for the same CEP
    _setLookingUp(m_lookingUpCep, true);
    _lookupCep(digits, ++m_cepGeneration);
}

bool AddressFields::typeUf(const QString &text)
{
    if (text.size() != 1 || !text.front().isLetter())
        return false;
    // A second apart is a new abbreviation, as in the system's own lists.
    if (!m_ufTypedAt.isValid() || m_ufTypedAt.elapsed() > 1000 || m_ufTyped.size() >= 2)
        m_ufTyped.clear();
    m_ufTypedAt.start();
    const auto select = [this](const QString &typed) {
        for (const QString &option : ufOptions()) {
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

QCoro::Task<> AddressFields::_lookupCep(QString digits, int generation)
{
    QPointer<AddressFields> self(this);
    std::optional<PostalCodeAddress> address;
    QString failure;
    try {
        auto lookup = PostalCodeLookupService::lookup(digits, m_endpoints);
        address = co_await std::move(lookup);
    } catch (const FormatException &error) {
        failure = error.message();
    } catch (...) {
        // Not written for the user: the address is typed by hand.
    }
    if (!self || generation != m_cepGeneration)
        co_return; // the form is gone, or a newer CEP was typed meanwhile
    if (address) {
        // The number is never touched: a street's CEP says nothing of the house.
        _fillFound(m_endereco, address->street, "endereco");
        _fillFound(m_bairro, address->district, "bairro");
        _fillFound(m_cidade, address->city, "cidade");
        _fillFound(m_uf, address->state, "uf");
    } else if (!failure.isEmpty()) {
        emit message(failure);
    }
    _setLookingUp(m_lookingUpCep, false);
}

void AddressFields::lookupCnpj(const QString &text)
{
    // Numeric or alphanumeric, the CNPJ is compared and sent in its stored form.
    const QString cnpj = BrazilianMasks::storedDocument(text);
    if (cnpj.size() != 14 || cnpj == m_lastCnpj || !BrazilianDocumentValidator::isValidCnpj(cnpj))
        return;
    m_lastCnpj = cnpj;
    _setLookingUp(m_lookingUpCnpj, true);
    _lookupCnpj(cnpj, ++m_cnpjGeneration);
}

QCoro::Task<> AddressFields::_lookupCnpj(QString cnpj, int generation)
{
    QPointer<AddressFields> self(this);
    std::optional<CnpjCompanyData> company;
    QString failure;
    try {
        auto lookup = CnpjLookupService::lookup(cnpj, m_endpoints);
        company = co_await std::move(lookup);
    } catch (const FormatException &error) {
        failure = error.message();
    } catch (...) {
        // Not written for the user: the data is typed by hand.
    }
    if (!self || generation != m_cnpjGeneration)
        co_return;
    if (company) {
        // Written directly: only the user's own edits start a CEP look-up.
        _fillFound(m_cep, BrazilianMasks::postalCode(company->cep), "cep");
        _fillFound(m_endereco, company->address, "endereco");
        _fillFound(m_numero, company->number, "numero");
        _fillFound(m_bairro, company->district, "bairro");
        _fillFound(m_cidade, company->city, "cidade");
        _fillFound(m_uf, company->state, "uf");
        emit companyFound(*company);
        emit message(company->registrationStatus.isEmpty()
                ? QStringLiteral("Dados do CNPJ preenchidos.")
                : QStringLiteral("Dados preenchidos. Situação: %1.").arg(company->registrationStatus));
    } else if (!failure.isEmpty()) {
        emit message(failure);
    }
    _setLookingUp(m_lookingUpCnpj, false);
}

void AddressFields::_setLookingUp(bool &flag, bool on)
{
    if (flag == on)
        return;
    flag = on;
    emit lookingUpChanged();
}
