#include "core/network/postal_code_lookup_service.h"
#include "support/loopback_http_server.h"
#include "support/task_outcome.h"

#include <functional>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Long enough for a loopback answer on a busy machine, short enough for the silent cases.
constexpr auto kShortLimit = 1000ms;

const QByteArray kViaCepPath = "/ws/01310100/json/";
const QByteArray kBrasilApiPath = "/api/cep/v2/01310100";

const QByteArray kViaCepAnswer = R"({
  "cep": "01310-100",
  "logradouro": " Avenida Paulista ",
  "complemento": "de 612 a 1510 - lado par",
  "unidade": "",
  "bairro": "Bela Vista",
  "localidade": "São Paulo",
  "uf": "sp",
  "ibge": "3550308",
  "gia": "1004",
  "ddd": "11",
  "siafi": "7107"
})";

const QByteArray kBrasilApiAnswer = R"({
  "cep": "01310100",
  "state": "sp",
  "city": "São Paulo ",
  "neighborhood": "Bela Vista",
  "street": "Avenida Paulista",
  "service": "open-cep",
  "location": {"type": "Point", "coordinates": {"longitude": "-46.65", "latitude": "-23.56"}}
})";

const PostalCodeAddress kPaulista{QStringLiteral("Avenida Paulista"), QStringLiteral("Bela Vista"),
    QStringLiteral("São Paulo"), QStringLiteral("SP")};

const QString kNotFound = QStringLiteral("CEP não encontrado. Preencha manualmente.");
const QString kBadCep = QStringLiteral("Informe um CEP com 8 dígitos.");
const QString kNoAnswer = QStringLiteral("Não foi possível consultar o CEP. Verifique a internet.");

LookupEndpoints _endpoints(const LoopbackHttpServer &server)
{
    return {server.baseUrl(), server.baseUrl(), server.baseUrl()};
}

} // namespace

TEST(PostalCodeLookupServiceTest, KnownCepComesFromViaCepAlone)
{
    LoopbackHttpServer server;
    server.setAnswer(kViaCepPath, LoopbackAnswer::json(200, kViaCepAnswer));
    server.setAnswer(kBrasilApiPath, LoopbackAnswer::json(200, kBrasilApiAnswer));

    const auto outcome = awaitOutcome(
        PostalCodeLookupService::lookup(QStringLiteral("01310-100"), _endpoints(server), kShortLimit));

    ASSERT_TRUE(outcome.value) << outcome.formatMessage().toStdString();
    EXPECT_EQ(*outcome.value, kPaulista);
    ASSERT_EQ(server.requests().size(), 1);
    const LoopbackRequest request = server.requests().first();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, kViaCepPath);
    EXPECT_EQ(request.header("accept"), "application/json");
    EXPECT_TRUE(request.header("authorization").isNull());
    EXPECT_TRUE(request.header("cookie").isNull());
}

TEST(PostalCodeLookupServiceTest, OnlyTheDigitsOfTheInputReachTheRequestPath)
{
    const QStringList inputs{
        QStringLiteral("01310100"),
        QStringLiteral(" 01.310-100 "),
        QStringLiteral("../0131/0100?x=y#"),
        QStringLiteral("cep:\t01310 100\n"),
    };
    for (const QString &input : inputs) {
        SCOPED_TRACE(input.toStdString());
        LoopbackHttpServer server;
        server.setAnswer(kViaCepPath, LoopbackAnswer::json(200, kViaCepAnswer));

        const auto outcome
            = awaitOutcome(PostalCodeLookupService::lookup(input, _endpoints(server), kShortLimit));

        EXPECT_TRUE(outcome.value) << outcome.formatMessage().toStdString();
        EXPECT_EQ(server.requestedPaths(), QList<QByteArray>{kViaCepPath});
    }
}

TEST(PostalCodeLookupServiceTest, InputWithoutExactlyEightDigitsIsRefusedBeforeAnyRequest)
{
    const QStringList inputs{
        QString(),
        QStringLiteral("0131010"),
        QStringLiteral("013101000"),
        QStringLiteral("01310-10a"),
        QStringLiteral("CEP"),
        // Arabic-Indic digits are digits to Unicode, but not a CEP.
        QStringLiteral("\u0660\u0661\u0663\u0661\u0660\u0661\u0660\u0660"),
    };
    LoopbackHttpServer server;
    server.setFallback(LoopbackAnswer::json(200, kViaCepAnswer));
    for (const QString &input : inputs) {
        SCOPED_TRACE(input.toStdString());
        const auto outcome
            = awaitOutcome(PostalCodeLookupService::lookup(input, _endpoints(server), kShortLimit));
        EXPECT_EQ(outcome.formatMessage(), kBadCep);
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(PostalCodeLookupServiceTest, BrasilApiAnswersWhenViaCepDoesNotKnowOrFails)
{
    struct Case
    {
        const char *name;
        LoopbackAnswer viaCep;
        bool viaCepRefuses = false;
    };
    const QList<Case> cases{
        {"erro as boolean", LoopbackAnswer::json(200, R"({"erro": true})")},
        {"erro as text", LoopbackAnswer::json(200, R"({"erro": "true"})")},
        {"status 500", LoopbackAnswer::json(500, R"({"message": "erro interno"})")},
        {"status 400", LoopbackAnswer::json(400, "<h1>Bad Request</h1>")},
        {"not JSON", LoopbackAnswer::json(200, "<html>manutenção</html>")},
        {"JSON but not an object", LoopbackAnswer::json(200, R"(["01310100"])")},
        {"object where a text belongs", LoopbackAnswer::json(200, R"({"logradouro": {"nome": "Paulista"}})")},
        {"never answers", LoopbackAnswer::never()},
        {"body stops halfway", LoopbackAnswer::stallAfterHeaders(200, kViaCepAnswer)},
        {"connection refused", {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server;
        server.setAnswer(kViaCepPath, c.viaCep);
        server.setAnswer(kBrasilApiPath, LoopbackAnswer::json(200, kBrasilApiAnswer));
        LookupEndpoints endpoints = _endpoints(server);
        if (c.viaCepRefuses)
            endpoints.viaCep = LoopbackHttpServer::refusingUrl();

        const auto outcome = awaitOutcome(
            PostalCodeLookupService::lookup(QStringLiteral("01310-100"), endpoints, kShortLimit));

        ASSERT_TRUE(outcome.value) << outcome.formatMessage().toStdString();
        EXPECT_EQ(*outcome.value, kPaulista);
        const QList<QByteArray> expectedPaths = c.viaCepRefuses
            ? QList<QByteArray>{kBrasilApiPath}
            : QList<QByteArray>{kViaCepPath, kBrasilApiPath};
        EXPECT_EQ(server.requestedPaths(), expectedPaths);
        EXPECT_EQ(server.requests().last().header("accept"), "application/json");
    }
}

TEST(PostalCodeLookupServiceTest, ViaCepObjectWithoutErroTrueIsTakenAsTheAddress)
{
    // Even an object with every text empty: ViaCEP found the CEP, so BrasilAPI is not asked.
    const QList<QPair<QByteArray, PostalCodeAddress>> cases{
        {R"({"cep": "01310-100", "erro": false})", {}},
        {R"({"erro": "false", "logradouro": null, "uf": "rj"})", {{}, {}, {}, QStringLiteral("RJ")}},
        {R"({"logradouro": 123, "bairro": "  Centro\t", "localidade": true})",
            {QStringLiteral("123"), QStringLiteral("Centro"), QStringLiteral("true"), {}}},
    };
    for (const auto &[body, expected] : cases) {
        SCOPED_TRACE(body.toStdString());
        LoopbackHttpServer server;
        server.setAnswer(kViaCepPath, LoopbackAnswer::json(200, body));
        server.setAnswer(kBrasilApiPath, LoopbackAnswer::json(200, kBrasilApiAnswer));

        const auto outcome = awaitOutcome(
            PostalCodeLookupService::lookup(QStringLiteral("01310100"), _endpoints(server), kShortLimit));

        ASSERT_TRUE(outcome.value) << outcome.formatMessage().toStdString();
        EXPECT_EQ(*outcome.value, expected);
        EXPECT_EQ(server.requestedPaths(), QList<QByteArray>{kViaCepPath});
    }
}

TEST(PostalCodeLookupServiceTest, AnAnswerFromEitherServiceWithoutAnAddressMeansCepNotFound)
{
    struct Case
    {
        const char *name;
        LoopbackAnswer viaCep;
        LoopbackAnswer brasilApi;
    };
    const QList<Case> cases{
        {"unknown to both", LoopbackAnswer::json(200, R"({"erro": true})"),
            LoopbackAnswer::json(404,
                R"({"name": "CepPromiseError", "message": "Todos os serviços de CEP retornaram erro.", "type": "service_error"})")},
        {"erro as text, then not JSON", LoopbackAnswer::json(200, R"({"erro": "true"})"),
            LoopbackAnswer::json(200, "Service Unavailable")},
        {"both 500", LoopbackAnswer::json(500, "{}"), LoopbackAnswer::json(500, "{}")},
        {"ViaCEP silent, BrasilAPI 404", LoopbackAnswer::never(), LoopbackAnswer::json(404, "{}")},
        {"ViaCEP erro, BrasilAPI silent", LoopbackAnswer::json(200, R"({"erro": true})"),
            LoopbackAnswer::never()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server;
        server.setAnswer(kViaCepPath, c.viaCep);
        server.setAnswer(kBrasilApiPath, c.brasilApi);

        const auto outcome = awaitOutcome(
            PostalCodeLookupService::lookup(QStringLiteral("01310-100"), _endpoints(server), kShortLimit));

        EXPECT_EQ(outcome.formatMessage(), kNotFound);
        EXPECT_EQ(server.requestedPaths(), (QList<QByteArray>{kViaCepPath, kBrasilApiPath}));
    }

    // One service unreachable: the other one's answer still decides.
    LoopbackHttpServer server;
    server.setAnswer(kViaCepPath, LoopbackAnswer::json(200, R"({"erro": true})"));
    LookupEndpoints endpoints = _endpoints(server);
    endpoints.brasilApi = LoopbackHttpServer::refusingUrl();
    const auto outcome
        = awaitOutcome(PostalCodeLookupService::lookup(QStringLiteral("01310-100"), endpoints, kShortLimit));
    EXPECT_EQ(outcome.formatMessage(), kNotFound);
}

TEST(PostalCodeLookupServiceTest, NoAnswerFromEitherServiceBlamesTheConnectionNotTheCep)
{
    // Refused connections and time limits, in every pairing: nothing was ever said about the CEP.
    struct Case
    {
        const char *name;
        std::optional<LoopbackAnswer> viaCep; // none: the connection is refused
        std::optional<LoopbackAnswer> brasilApi;
    };
    const QList<Case> cases{
        {"both refused", std::nullopt, std::nullopt},
        {"both silent", LoopbackAnswer::never(), LoopbackAnswer::never()},
        {"refused, then silent", std::nullopt, LoopbackAnswer::never()},
        {"body stops halfway, then refused", LoopbackAnswer::stallAfterHeaders(200, kViaCepAnswer),
            std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server;
        LookupEndpoints endpoints = _endpoints(server);
        if (c.viaCep)
            server.setAnswer(kViaCepPath, *c.viaCep);
        else
            endpoints.viaCep = LoopbackHttpServer::refusingUrl();
        if (c.brasilApi)
            server.setAnswer(kBrasilApiPath, *c.brasilApi);
        else
            endpoints.brasilApi = LoopbackHttpServer::refusingUrl();

        const auto outcome = awaitOutcome(
            PostalCodeLookupService::lookup(QStringLiteral("01310-100"), endpoints, kShortLimit));

        EXPECT_EQ(outcome.formatMessage(), kNoAnswer);
    }
}

TEST(PostalCodeLookupServiceTest, ATlsHandshakeThatNeverCompletesIsBoundedByTheLimit)
{
    // The server takes the connection but never answers the TLS greeting: the request is never sent,
    // so only the limit on connecting can end the wait.
    LoopbackHttpServer server;
    server.setAnswer(kBrasilApiPath, LoopbackAnswer::json(200, kBrasilApiAnswer));
    LookupEndpoints endpoints = _endpoints(server);
    endpoints.viaCep.setScheme(QStringLiteral("https"));

    const auto outcome
        = awaitOutcome(PostalCodeLookupService::lookup(QStringLiteral("01310100"), endpoints, kShortLimit));

    ASSERT_TRUE(outcome.value) << outcome.formatMessage().toStdString();
    EXPECT_EQ(*outcome.value, kPaulista);
    EXPECT_EQ(server.requestedPaths(), QList<QByteArray>{kBrasilApiPath});
}
