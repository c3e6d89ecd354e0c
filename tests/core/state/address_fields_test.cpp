/*
 * Exercises the address form's look-ups by CEP and CNPJ against a loopback HTTP server, and the
 * selection of a UF by typed letters. A test sets the server's answers, edits or looks up a value,
 * waits until both look-ups are idle, then checks the fields, the emitted signals and the paths
 * requested. Counting those paths shows when a value is asked again and when it is not.
 */
#include "core/state/address_fields.h"
#include "support/async_wait.h"
#include "support/loopback_http_server.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

const QByteArray kViaCepPaulista = "/ws/01310100/json/";
const QByteArray kViaCepAnswer = R"({"cep": "01310-100", "logradouro": "Avenida Paulista", "complemento": "",
  "bairro": "Bela Vista", "localidade": "São Paulo", "uf": "SP"})";

// The company name sits at the top level, while the address and contact data sit under
// "estabelecimento", with state and city as objects of their own. The street type and street name
// are separate here and reach the form joined.
QByteArray companyAnswer()
{
    const QJsonObject est{{"nome_fantasia", "Mercadinho Exemplo"}, {"situacao_cadastral", "Ativa"},
        {"tipo_logradouro", "AVENIDA"}, {"logradouro", "PAULISTA"}, {"numero", "1000"}, {"complemento", ""},
        {"bairro", "BELA VISTA"}, {"cep", "01310100"}, {"ddd1", "11"}, {"telefone1", "33334444"},
        {"email", "contato@exemplo.com.br"}, {"estado", QJsonObject{{"sigla", "SP"}}},
        {"cidade", QJsonObject{{"nome", "São Paulo"}}}};
    return QJsonDocument(QJsonObject{{"razao_social", "EXEMPLO COMERCIO LTDA"}, {"estabelecimento", est}})
        .toJson();
}

QStringList messagesOf(const QSignalSpy &spy)
{
    QStringList out;
    for (const auto &arguments : spy)
        out << arguments.at(0).toString();
    return out;
}

class AddressFieldsTest : public ::testing::Test
{
protected:
    // Built on first use. All three endpoints point at the same server, so the tests tell the
    // services apart by path: /ws/ for a CEP and /cnpj/ for a company.
    AddressFields &address()
    {
        if (!m_address)
            m_address = std::make_unique<AddressFields>(
                LookupEndpoints{m_server.baseUrl(), m_server.baseUrl(), m_server.baseUrl()});
        return *m_address;
    }

    // Also true when no look-up was started, so a test that must prove a start checks the
    // lookingUp flag before waiting.
    bool settled()
    {
        return spinUntil([&] { return !address().lookingUpCep() && !address().lookingUpCnpj(); });
    }

    // A short prefix such as "/ws/" counts every CEP request; one with the digits counts the
    // requests for that CEP.
    int requestsFor(const QByteArray &prefix) const
    {
        int count = 0;
        for (const QByteArray &path : m_server.requestedPaths())
            count += path.startsWith(prefix) ? 1 : 0;
        return count;
    }

    // Declared before m_address, so the server is destroyed after the object that sends requests
    // to it.
    LoopbackHttpServer m_server;
    std::unique_ptr<AddressFields> m_address;
};

TEST_F(AddressFieldsTest, TheEighthCepDigitFillsTheAddressOnceAndLeavesTheNumber)
{
    m_server.setAnswer(kViaCepPaulista, LoopbackAnswer::json(200, kViaCepAnswer));
    address().setNumero(QStringLiteral("1500"));
    address().setCidade(QStringLiteral("Campinas"));
    QSignalSpy edited(&address(), &AddressFields::edited);

    address().editCep(QStringLiteral("0131010"));
    EXPECT_FALSE(address().lookingUpCep()) << "seven digits start nothing";
    // Nine digits are typed; the mask keeps the first eight, giving 01310-100, and that completes
    // the CEP.
    address().editCep(QStringLiteral("01310-1000"));
    EXPECT_TRUE(address().lookingUpCep());
    ASSERT_TRUE(settled());
    EXPECT_EQ(address().cep(), QStringLiteral("01310-100"));
    EXPECT_EQ(address().endereco(), QStringLiteral("Avenida Paulista"));
    EXPECT_EQ(address().bairro(), QStringLiteral("Bela Vista"));
    EXPECT_EQ(address().cidade(), QStringLiteral("São Paulo"));
    EXPECT_EQ(address().uf(), QStringLiteral("SP"));
    // The zero-based position of SP in ufOptions(), so a change to that list's order or length
    // moves it.
    EXPECT_EQ(address().ufIndex(), 25);
    EXPECT_EQ(address().numero(), QStringLiteral("1500"));
    QStringList keys;
    for (const auto &arguments : edited)
        keys << arguments.at(0).toString();
    // The two "cep" entries match the two edits. The number is absent because the look-up left it
    // alone, and the earlier setters ran before the spy existed.
    EXPECT_EQ(keys, (QStringList{"cep", "cep", "endereco", "bairro", "cidade", "uf"}))
        << "the form hears of every field the look-up filled";

    // Further typing that leaves the same eight digits asks nothing.
    address().editCep(QStringLiteral("01310-1009"));
    address().editCep(QStringLiteral("01310100"));
    EXPECT_FALSE(address().lookingUpCep());
    EXPECT_EQ(requestsFor("/ws/"), 1);
}

TEST_F(AddressFieldsTest, AFailedCepShowsItsMessageAndIsNotAskedAgainUntilAnotherCep)
{
    QSignalSpy messages(&address(), &AddressFields::message);
    address().editCep(QStringLiteral("99999-999"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(messagesOf(messages), QStringList{QStringLiteral("CEP não encontrado. Preencha manualmente.")});
    EXPECT_EQ(requestsFor("/ws/99999999"), 1);

    // Dropping to seven digits and back to the same eight does not count as a new CEP, so the
    // failed one is not retried.
    address().editCep(QStringLiteral("99999-99"));
    address().editCep(QStringLiteral("99999-999"));
    EXPECT_FALSE(address().lookingUpCep());
    EXPECT_EQ(requestsFor("/ws/99999999"), 1);

    // Asking for a different CEP replaces the remembered one, so returning to 99999-999 sends its
    // second request.
    address().editCep(QStringLiteral("99999-998"));
    ASSERT_TRUE(settled());
    address().editCep(QStringLiteral("99999-999"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(requestsFor("/ws/99999999"), 2);
}

TEST_F(AddressFieldsTest, OnlyTheNewestCepFillsTheForm)
{
    // The first CEP never answers; the corrected one does.
    m_server.setAnswer("/ws/01310200/json/", LoopbackAnswer::never());
    m_server.setAnswer(kViaCepPaulista, LoopbackAnswer::json(200, kViaCepAnswer));
    address().editCep(QStringLiteral("01310-200"));
    // The first request must have reached the server before the correction; otherwise the test
    // might not have two look-ups under way at once.
    ASSERT_TRUE(spinUntil([&] { return requestsFor("/ws/01310200") == 1; }));
    address().editCep(QStringLiteral("01310-100"));
    ASSERT_TRUE(settled()) << "the indicator follows the newest look-up";
    EXPECT_EQ(address().endereco(), QStringLiteral("Avenida Paulista"));
}

TEST_F(AddressFieldsTest, ACepEditIsMaskedAndAlwaysHandedBack)
{
    QSignalSpy changed(&address(), &AddressFields::valuesChanged);
    address().editCep(QStringLiteral("123456"));
    EXPECT_EQ(address().cep(), QStringLiteral("12345-6"));
    address().editCep(QStringLiteral("12345-6a"));
    EXPECT_EQ(address().cep(), QStringLiteral("12345-6"));
    EXPECT_EQ(changed.count(), 2) << "a letter the mask refused still tells the field to show the held text";
}

TEST_F(AddressFieldsTest, OnlyAValidCnpjNotAskedBeforeIsLookedUpAndItFillsTheAddress)
{
    m_server.setAnswer("/cnpj/12ABC34501DE35", LoopbackAnswer::json(200, companyAnswer()));
    QSignalSpy found(&address(), &AddressFields::companyFound);
    QSignalSpy messages(&address(), &AddressFields::message);
    // In order: a CPF, a wrong check digit (80 where 81 is valid), a number without check digits,
    // one that lacks its last digit, and a wrong check digit after letters (36 where 35 is valid).
    for (const QString &document : {QStringLiteral("123.456.789-09"), QStringLiteral("11.222.333/0001-80"),
             QStringLiteral("11.222.333/0001"), QStringLiteral("12.abc.345/01de-3"),
             QStringLiteral("12.ABC.345/01DE-36")})
        address().lookupCnpj(document);
    EXPECT_FALSE(address().lookingUpCnpj()) << "a CPF, a wrong or incomplete number start nothing";
    EXPECT_TRUE(m_server.requestedPaths().isEmpty());

    address().setNumero(QStringLiteral("9"));
    // Lower case and mask are normalised before the request, so the path holds 12ABC34501DE35.
    address().lookupCnpj(QStringLiteral("12.abc.345/01de-35"));
    EXPECT_TRUE(address().lookingUpCnpj());
    ASSERT_TRUE(settled());
    EXPECT_EQ(m_server.requestedPaths(), QList<QByteArray>{"/cnpj/12ABC34501DE35"});
    ASSERT_EQ(found.count(), 1);
    EXPECT_EQ(found.at(0).at(0).value<CnpjCompanyData>().tradeName, QStringLiteral("Mercadinho Exemplo"));
    EXPECT_EQ(address().cep(), QStringLiteral("01310-100"));
    EXPECT_EQ(address().endereco(), QStringLiteral("AVENIDA PAULISTA"));
    // Unlike a CEP look-up, the company's data includes a number, so the 9 set above is replaced.
    EXPECT_EQ(address().numero(), QStringLiteral("1000"));
    EXPECT_EQ(address().cidade(), QStringLiteral("São Paulo"));
    EXPECT_EQ(address().uf(), QStringLiteral("SP"));
    EXPECT_EQ(messagesOf(messages), QStringList{QStringLiteral("Dados preenchidos. Situação: Ativa.")});
    EXPECT_EQ(requestsFor("/ws/"), 0) << "a CEP the look-up filled starts no CEP look-up";

    // The same CNPJ typed again, in another case or without its mask, asks nothing.
    address().lookupCnpj(QStringLiteral("12ABC34501DE35"));
    EXPECT_EQ(requestsFor("/cnpj/"), 1);
}

TEST_F(AddressFieldsTest, ACnpjFailureShowsTheServiceMessageAndFillsNothing)
{
    // Status 429 has its own message, and the address typed beforehand must survive the failure.
    m_server.setAnswer("/cnpj/11222333000181", LoopbackAnswer::json(429, "{}"));
    address().setEndereco(QStringLiteral("Rua Digitada"));
    QSignalSpy messages(&address(), &AddressFields::message);
    QSignalSpy found(&address(), &AddressFields::companyFound);
    address().lookupCnpj(QStringLiteral("11222333000181"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(messagesOf(messages),
        QStringList{QStringLiteral("Limite de consultas atingido. Aguarde um minuto e tente novamente.")});
    EXPECT_EQ(found.count(), 0);
    EXPECT_EQ(address().endereco(), QStringLiteral("Rua Digitada"));
}

TEST(AddressFieldsUfTest, LettersTypedInARowSelectTheAbbreviation)
{
    struct Case
    {
        const char *keys;
        // Letters extend a prefix and the first abbreviation that matches is selected; if none
        // matches, the last letter starts afresh. "RSP" goes RJ, RS, then PA, because nothing
        // begins with RSP. In "SX" the X matches nothing either way, so SC stays selected.
        const char *uf;
    };
    // Each key on its own once selected by the first letter only: "S" then "P" went to PA.
    const Case cases[] = {{"SP", "SP"}, {"sp", "SP"}, {"PA", "PA"}, {"P", "PA"}, {"MG", "MG"}, {"MT", "MT"},
        {"SX", "SC"}, {"SXR", "RJ"}, {"RSP", "PA"}, {"X", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        // A new object for each case keeps letters typed in one case from extending the prefix of
        // the next.
        AddressFields address{LookupEndpoints{}};
        for (const char key : std::string(c.keys))
            EXPECT_TRUE(address.typeUf(QString(QLatin1Char(key))));
        EXPECT_EQ(address.uf(), QString::fromLatin1(c.uf));
    }
    AddressFields address{LookupEndpoints{}};
    EXPECT_FALSE(address.typeUf(QStringLiteral("\t"))) << "navigation keys stay the selector's";
    EXPECT_FALSE(address.typeUf(QString()));
    EXPECT_EQ(address.uf(), QString());
    address.setUf(QStringLiteral("SP"));
    address.setUf(QString());
    EXPECT_EQ(address.uf(), QStringLiteral("SP")) << "a chosen UF cannot be cleared";
    EXPECT_EQ(AddressFields::ufOptions().join(u','),
        QStringLiteral("AC,AL,AM,AP,BA,CE,DF,ES,GO,MA,MG,MS,MT,PA,PB,PE,PI,PR,RJ,RN,RO,RR,RS,SC,SE,SP,TO"))
        << "in the order of the abbreviations the selector shows";
}

} // namespace
