#include "core/network/lookup_answers.h"

#include <gtest/gtest.h>

namespace {

const QUrl kUrl(QStringLiteral("http://127.0.0.1/ws/01310100/json/"));

} // namespace

// Bodies no reader can use: each raises LookupHttpException naming the address, never another kind.
TEST(LookupAnswersTest, UnusableBodiesRaiseTheLookupFailureOnEveryReader)
{
    const QList<QByteArray> bodies{
        "",
        "[1, 2]",
        "\"texto\"",
        "{\"logradouro\": \"Rua \xff\"}", // not UTF-8
        "{\"logradouro\": ",
        "{\"logradouro\": [\"Rua A\"], \"street\": {\"a\": 1}, \"razao_social\": []}",
        "{\"estabelecimento\": \"texto\", \"logradouro\": {}, \"street\": [], \"razao_social\": {}}",
    };
    for (const QByteArray &body : bodies) {
        SCOPED_TRACE(body.toStdString());
        EXPECT_THROW(LookupAnswers::viaCep(body, kUrl), LookupHttpException);
        EXPECT_THROW(LookupAnswers::brasilApi(body, kUrl), LookupHttpException);
        EXPECT_THROW(LookupAnswers::cnpjWs(body, kUrl), LookupHttpException);
    }
    try {
        LookupAnswers::viaCep("[]", kUrl);
    } catch (const LookupHttpException &failure) {
        EXPECT_EQ(failure.url(), kUrl);
    }
}

TEST(LookupAnswersTest, TextsAreTrimmedNumbersReadAsWrittenAndTheStateInUpperCase)
{
    const auto address = LookupAnswers::viaCep(
        R"({"logradouro": " Rua\tA ", "bairro": null, "localidade": 42, "uf": " sp\n"})", kUrl);
    ASSERT_TRUE(address);
    EXPECT_EQ(*address,
        (PostalCodeAddress{QStringLiteral("Rua\tA"), QString(), QStringLiteral("42"), QStringLiteral("SP")}));
    // ViaCEP's two ways of saying that a CEP is unknown; "false" is an address.
    EXPECT_FALSE(LookupAnswers::viaCep(R"({"erro": true})", kUrl));
    EXPECT_FALSE(LookupAnswers::viaCep(R"({"erro": " TRUE "})", kUrl));
    EXPECT_TRUE(LookupAnswers::viaCep(R"({"erro": false, "uf": "RJ"})", kUrl));

    const CnpjCompanyData company = LookupAnswers::cnpjWs(
        R"({"razao_social": " ACME ", "estabelecimento": {"complemento": "SALA 2", "email": " A@B.COM ",
            "ddd1": " ", "telefone1": " 30000000", "estado": {"sigla": "rj"}, "cidade": null}})",
        kUrl);
    EXPECT_EQ(company.legalName, QStringLiteral("ACME"));
    // A complement alone is no address.
    EXPECT_EQ(company.address, QString());
    EXPECT_EQ(company.email, QStringLiteral("a@b.com"));
    EXPECT_EQ(company.telephone, QStringLiteral("30000000"));
    EXPECT_EQ(company.state, QStringLiteral("RJ"));
}
