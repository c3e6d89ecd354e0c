// The bodies the CEP (ViaCEP, BrasilAPI) and CNPJ (CNPJ.ws) services answer with: any body gives an
// address or company of trimmed texts, or LookupHttpException, and nothing else; texts put into a
// well-formed answer come back trimmed.

#include "core/network/lookup_answers.h"
#include "fuzz_support.h"

#include <QJsonDocument>

namespace {

// Handed to each reader beside the body, which is already in memory, so one fixed loopback address
// serves them all.
const QUrl kUrl(QStringLiteral("http://127.0.0.1/"));

// Empty text passes too, so a field with nothing in it is accepted.
bool trimmed(const QString &text)
{
    return text == text.trimmed();
}

// The state is compared with its own upper case, not with a list of states: "sp" fails, while "SP"
// and an empty text pass.
void checkAddress(const PostalCodeAddress &address, const QByteArray &body)
{
    const QString detail = QString::fromUtf8(body);
    FUZZ_CHECK(trimmed(address.street) && trimmed(address.district) && trimmed(address.city), detail);
    FUZZ_CHECK(trimmed(address.state) && address.state == address.state.toUpper(), detail);
}

void checkCompany(const CnpjCompanyData &company, const QByteArray &body)
{
    const QString detail = QString::fromUtf8(body);
    // Pointers let one loop cover the text fields without copying them.
    for (const QString *text : {&company.legalName, &company.tradeName, &company.telephone, &company.email,
             &company.cep, &company.address, &company.number, &company.district, &company.city,
             &company.state, &company.registrationStatus})
        FUZZ_CHECK(trimmed(*text), detail);
    FUZZ_CHECK(company.email == company.email.toLower(), detail);
    FUZZ_CHECK(company.state == company.state.toUpper(), detail);
}

// Reads body with every reader; only LookupHttpException may come out.
void readAll(const QByteArray &body)
{
    // Each reader has its own try block, so a refusal by one does not keep the next from seeing
    // the same body. An empty result from viaCep also counts as a proper answer.
    try {
        if (const auto address = LookupAnswers::viaCep(body, kUrl))
            checkAddress(*address, body);
    } catch (const LookupHttpException &) { }
    try {
        checkAddress(LookupAnswers::brasilApi(body, kUrl), body);
    } catch (const LookupHttpException &) { }
    try {
        checkCompany(LookupAnswers::cnpjWs(body, kUrl), body);
    } catch (const LookupHttpException &) { }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    readAll(fuzz::bytes(data, size));

    // The input's texts in well-formed answers: each comes back trimmed, in the field it was put in.
    const auto [first, second] = fuzz::twoTexts(data, size);
    // Neighbouring fields get different texts, so a street read as a district shows up whenever
    // the two texts differ.
    const QJsonObject viaCep{{QStringLiteral("logradouro"), first}, {QStringLiteral("bairro"), second},
        {QStringLiteral("localidade"), first}, {QStringLiteral("uf"), second}};
    const QByteArray viaCepBody = QJsonDocument(viaCep).toJson();
    // The other services' readers get this body as well and must cope with an answer that is not
    // in their shape.
    readAll(viaCepBody);
    // Called outside any try block: refusing a well-formed answer would end the run as a failure.
    const std::optional<PostalCodeAddress> address = LookupAnswers::viaCep(viaCepBody, kUrl);
    FUZZ_CHECK(address && address->street == first.trimmed() && address->district == second.trimmed()
            && address->city == first.trimmed() && address->state == second.trimmed().toUpper(),
        QString::fromUtf8(viaCepBody));

    const QJsonObject company{{QStringLiteral("razao_social"), first},
        {QStringLiteral("estabelecimento"),
            QJsonObject{{QStringLiteral("nome_fantasia"), second}, {QStringLiteral("logradouro"), first},
                {QStringLiteral("complemento"), second}, {QStringLiteral("email"), first},
                {QStringLiteral("estado"), QJsonObject{{QStringLiteral("sigla"), second}}}}}};
    // Compact here and indented for the address above, so both JSON layouts are read.
    const QByteArray companyBody = QJsonDocument(company).toJson(QJsonDocument::Compact);
    readAll(companyBody);
    const CnpjCompanyData read = LookupAnswers::cnpjWs(companyBody, kUrl);
    FUZZ_CHECK(read.legalName == first.trimmed() && read.tradeName == second.trimmed()
            && read.email == first.trimmed().toLower() && read.state == second.trimmed().toUpper(),
        QString::fromUtf8(companyBody));
    const QString street = first.trimmed();
    // The complement joins the street only when both have text after trimming: " Rua A " and "Sala
    // 2" give "Rua A - Sala 2", a complement of spaces leaves "Rua A", and without a street the
    // address is empty whatever the complement.
    const QString expectedAddress = street.isEmpty() || second.trimmed().isEmpty()
        ? street
        : street + QStringLiteral(" - ") + second.trimmed();
    FUZZ_CHECK(read.address == expectedAddress, QString::fromUtf8(companyBody));
    return 0;
}
