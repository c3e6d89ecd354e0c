/*
 * Drives CnpjLookupService::lookup against a loopback HTTP server, so that real requests are made
 * without reaching the public service. A test registers an answer for a path, awaits the lookup,
 * and then reads either the company data or the failure text from the outcome. The server also
 * records what it was asked, which lets the tests check the path and headers sent and prove that
 * unusable input causes no request. An answer has to be registered before its lookup starts.
 */
#include "core/network/cnpj_lookup_service.h"
#include "support/loopback_http_server.h"
#include "support/task_outcome.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Time limit given to each lookup. The cases where the server never answers, or stops halfway
// through the body, end only when it runs out, so it bounds how long they take. It must still
// leave room for a normal loopback answer.
constexpr auto kShortLimit = 1000ms;

// The digits here are those of kMaskedCnpj, 11.222.333/0001-81 without its punctuation. The two
// must change together, because the server answers at this path while the lookups are given the
// masked text.
const QByteArray kPath = "/cnpj/11222333000181";
const QString kMaskedCnpj = QStringLiteral("11.222.333/0001-81");

const QString kNotFound = QStringLiteral("CNPJ não encontrado. Preencha manualmente.");
// Expected for HTTP 429 alone. Other error statuses, apart from 404, share kTryAgain.
const QString kRateLimited
    = QStringLiteral("Limite de consultas atingido. Aguarde um minuto e tente novamente.");
const QString kTryAgain = QStringLiteral("Não foi possível consultar o CNPJ. Tente novamente.");
// Expected when no usable answer arrives: a refused connection, a timeout, or a 200 whose body
// cannot be read as a company.
const QString kCheckInternet = QStringLiteral("Não foi possível consultar o CNPJ. Verifique a internet.");

// A company as CNPJ.ws describes it, with "numero" and "ddd1" as numbers, as the service sometimes sends.
const QByteArray kCompanyAnswer = R"({
  "cnpj_raiz": "11222333",
  "razao_social": " EXEMPLO COMERCIO DE ALIMENTOS LTDA ",
  "capital_social": "50000.00",
  "responsavel_federativo": "",
  "atualizado_em": "2024-03-01T03:00:00.000Z",
  "porte": {"id": "01", "descricao": "Micro Empresa"},
  "natureza_juridica": {"id": "2062", "descricao": "Sociedade Empresária Limitada"},
  "socios": [{"nome": "MARIA DA SILVA", "tipo": "Pessoa Física"}],
  "simples": null,
  "estabelecimento": {
    "cnpj": "11222333000181",
    "cnpj_raiz": "11222333",
    "cnpj_ordem": "0001",
    "cnpj_digito_verificador": "81",
    "tipo": "Matriz",
    "nome_fantasia": "Mercadinho Exemplo ",
    "situacao_cadastral": "Ativa",
    "data_situacao_cadastral": "2005-11-03",
    "data_inicio_atividade": "2005-11-03",
    "nome_cidade_exterior": null,
    "tipo_logradouro": "AVENIDA",
    "logradouro": "PAULISTA",
    "numero": 1000,
    "complemento": "ANDAR 10",
    "bairro": "BELA VISTA",
    "cep": "01310100",
    "ddd1": 11,
    "telefone1": " 33334444",
    "ddd2": null,
    "telefone2": null,
    "ddd_fax": null,
    "fax": null,
    "email": " CONTATO@Exemplo.COM.BR",
    "situacao_especial": null,
    "atividade_principal": {"id": "4712100", "secao": "G", "descricao": "Comércio varejista de mercadorias"},
    "atividades_secundarias": [],
    "pais": {"id": "1058", "iso2": "BR", "iso3": "BRA", "nome": "Brasil", "comex_id": "105"},
    "estado": {"id": 35, "nome": "São Paulo", "sigla": "sp", "ibge_id": 35},
    "cidade": {"id": 3550, "nome": "São Paulo", "ibge_id": 3550308, "siafi_id": "7107"},
    "motivo_situacao_cadastral": null,
    "inscricoes_estaduais": []
  }
})";

// The same server stands behind all three endpoints, so a request is recognised by its path and
// not by the address it went to.
LookupEndpoints _endpoints(const LoopbackHttpServer &server)
{
    return {server.baseUrl(), server.baseUrl(), server.baseUrl()};
}

// The company answer with "estabelecimento" members replaced (a null value removes the member).
QByteArray _withEstablishment(const QJsonObject &changes)
{
    QJsonObject answer = QJsonDocument::fromJson(kCompanyAnswer).object();
    // toObject() gives a separate value, so the edits below do not touch the answer it was taken
    // from.
    QJsonObject est = answer.value(QLatin1StringView("estabelecimento")).toObject();
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        // Removal tests an absent member, which is not the same JSON as a member holding null.
        // Bodies that need a literal null are written out as text in the tests.
        if (it.value().isNull())
            est.remove(it.key());
        else
            est.insert(it.key(), it.value());
    }
    // Puts the edited copy back. Without this the answer would still hold the original
    // establishment and every change would be lost.
    answer.insert(QLatin1StringView("estabelecimento"), est);
    return QJsonDocument(answer).toJson();
}

// Registers the answer under kPath whatever CNPJ is passed, so a lookup of another number needs
// its own setAnswer call, as the alphanumeric test does. The server belongs to the caller, who can
// inspect the recorded requests once the outcome is there.
TaskOutcome<CnpjCompanyData> _lookUp(
    LoopbackHttpServer &server, const LoopbackAnswer &answer, const QString &cnpj = kMaskedCnpj)
{
    server.setAnswer(kPath, answer);
    return awaitOutcome(CnpjLookupService::lookup(cnpj, _endpoints(server), kShortLimit));
}

} // namespace

TEST(CnpjLookupServiceTest, CompanyAnswerFillsEveryField)
{
    LoopbackHttpServer server;
    const auto outcome = _lookUp(server, LoopbackAnswer::json(200, kCompanyAnswer));

    // Has to be an ASSERT: the next line dereferences the value, which a failed lookup does not
    // have.
    ASSERT_TRUE(outcome.value) << outcome.formatMessage().toStdString();
    const CnpjCompanyData &data = *outcome.value;
    EXPECT_EQ(data.legalName, QStringLiteral("EXEMPLO COMERCIO DE ALIMENTOS LTDA"));
    EXPECT_EQ(data.tradeName, QStringLiteral("Mercadinho Exemplo"));
    // Joined from the number 11 in "ddd1" and the text " 33334444" in "telefone1", with the
    // leading space trimmed.
    EXPECT_EQ(data.telephone, QStringLiteral("1133334444"));
    // The email is trimmed and put in lower case. The state code goes the other way, from "sp" to
    // "SP", and the names keep their case.
    EXPECT_EQ(data.email, QStringLiteral("contato@exemplo.com.br"));
    EXPECT_EQ(data.cep, QStringLiteral("01310100"));
    EXPECT_EQ(data.address, QStringLiteral("AVENIDA PAULISTA - ANDAR 10"));
    EXPECT_EQ(data.number, QStringLiteral("1000"));
    EXPECT_EQ(data.district, QStringLiteral("BELA VISTA"));
    EXPECT_EQ(data.city, QStringLiteral("São Paulo"));
    EXPECT_EQ(data.state, QStringLiteral("SP"));
    EXPECT_EQ(data.registrationStatus, QStringLiteral("Ativa"));

    // Exactly one request also means that no extra call is made on success. The check must stop
    // the test, since first() needs a list that is not empty.
    ASSERT_EQ(server.requests().size(), 1);
    const LoopbackRequest request = server.requests().first();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, kPath);
    EXPECT_EQ(request.header("accept"), "application/json");
    // The lookup must carry neither credentials nor cookies to the service.
    EXPECT_TRUE(request.header("authorization").isNull());
    EXPECT_TRUE(request.header("cookie").isNull());
}

TEST(CnpjLookupServiceTest, AddressJoinsStreetTypeStreetAndComplement)
{
    const QJsonValue absent = QJsonValue::Null;
    struct Case
    {
        // JSON values rather than strings, so that a row can leave a member out or send a number,
        // as the last row does with 116.
        QJsonValue type;
        QJsonValue street;
        QJsonValue complement;
        QString expected;
    };
    // Each part is trimmed, type and street are joined by a space, and the complement follows
    // after " - ". A complement alone gives no address: with type and street blank, "SALA 2" is
    // dropped. One of the two is enough to keep it, so "RUA" without a street gives "RUA - SALA
    // 2".
    const QList<Case> cases{
        {QStringLiteral("AVENIDA"), QStringLiteral("PAULISTA"), QStringLiteral("ANDAR 10"),
            QStringLiteral("AVENIDA PAULISTA - ANDAR 10")},
        {absent, absent, QStringLiteral("ANDAR 10"), QString()},
        {QStringLiteral("  "), QStringLiteral(" "), QStringLiteral("SALA 2"), QString()},
        {absent, QStringLiteral(" PAULISTA "), QStringLiteral(" "), QStringLiteral("PAULISTA")},
        {QStringLiteral(" RUA "), absent, QStringLiteral(" SALA 2 "), QStringLiteral("RUA - SALA 2")},
        {QStringLiteral("RODOVIA"), QStringLiteral("BR"), 116, QStringLiteral("RODOVIA BR - 116")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        LoopbackHttpServer server;
        const QByteArray body = _withEstablishment(
            {{"tipo_logradouro", c.type}, {"logradouro", c.street}, {"complemento", c.complement}});
        const auto outcome = _lookUp(server, LoopbackAnswer::json(200, body));
        ASSERT_TRUE(outcome.value) << outcome.formatMessage().toStdString();
        EXPECT_EQ(outcome.value->address, c.expected);
    }
}

TEST(CnpjLookupServiceTest, MissingOrNullValuesGiveEmptyTexts)
{
    // Three depths of missing data: no establishment at all, a null one, and one whose nested
    // objects and area code are null. None of them may make the lookup fail.
    const QList<QByteArray> bodies{
        R"({"razao_social": "SO O NOME LTDA"})",
        R"({"razao_social": "SO O NOME LTDA", "estabelecimento": null})",
        R"({"razao_social": "SO O NOME LTDA", "estabelecimento": {"cidade": null, "estado": null, "ddd1": null}})",
    };
    // Every field but the legal name stays at its default. Comparing the whole object therefore
    // also catches a null that was turned into some text.
    CnpjCompanyData expected;
    expected.legalName = QStringLiteral("SO O NOME LTDA");
    for (const QByteArray &body : bodies) {
        SCOPED_TRACE(body.toStdString());
        LoopbackHttpServer server;
        const auto outcome = _lookUp(server, LoopbackAnswer::json(200, body));
        ASSERT_TRUE(outcome.value) << outcome.formatMessage().toStdString();
        EXPECT_EQ(*outcome.value, expected);
    }

    // The telephone is ddd1 and telefone1 joined; either may be missing.
    LoopbackHttpServer server;
    const auto outcome
        = _lookUp(server, LoopbackAnswer::json(200, _withEstablishment({{"ddd1", QJsonValue::Null}})));
    ASSERT_TRUE(outcome.value) << outcome.formatMessage().toStdString();
    EXPECT_EQ(outcome.value->telephone, QStringLiteral("33334444"));
}

TEST(CnpjLookupServiceTest, EachFailureGivesItsMessage)
{
    struct Case
    {
        const char *name;
        LoopbackAnswer answer;
        QString message;
    };
    // The status is judged before the body: a 503 with HTML gives kTryAgain, while HTML with a 200
    // gives kCheckInternet. Within a 200, a value of the wrong type fails the whole lookup,
    // although null is accepted in the same place and a plain number passes as text. In the row
    // that is not UTF-8, the byte C9 opens a two-byte sequence, but a space follows it.
    const QList<Case> cases{
        {"404",
            LoopbackAnswer::json(
                404, R"({"status": 404, "titulo": "Não Encontrado", "detalhes": "CNPJ não encontrado"})"),
            kNotFound},
        {"429",
            LoopbackAnswer::json(429,
                R"({"status": 429, "titulo": "Muitas requisições", "detalhes": "Excedido o limite máximo de 3 consultas por minuto"})"),
            kRateLimited},
        {"500", LoopbackAnswer::json(500, R"({"status": 500})"), kTryAgain},
        {"503 without JSON", LoopbackAnswer::json(503, "<html>indisponível</html>"), kTryAgain},
        {"400", LoopbackAnswer::json(400, R"({"status": 400, "detalhes": "CNPJ inválido"})"), kTryAgain},
        {"text where the establishment object belongs",
            LoopbackAnswer::json(200, R"({"razao_social": "X", "estabelecimento": "Matriz"})"),
            kCheckInternet},
        {"text where the city object belongs",
            LoopbackAnswer::json(200, _withEstablishment({{"cidade", "São Paulo"}})), kCheckInternet},
        {"object where a text belongs",
            LoopbackAnswer::json(200, _withEstablishment({{"numero", QJsonObject{{"valor", "1000"}}}})),
            kCheckInternet},
        {"array instead of an object", LoopbackAnswer::json(200, R"([{"razao_social": "X"}])"),
            kCheckInternet},
        {"not JSON", LoopbackAnswer::json(200, "<html><body>Faça login na rede Wi-Fi</body></html>"),
            kCheckInternet},
        {"not UTF-8", LoopbackAnswer::json(200, "{\"razao_social\": \"CAF\xC9 LTDA\"}"), kCheckInternet},
        {"never answers", LoopbackAnswer::never(), kCheckInternet},
        {"body stops halfway", LoopbackAnswer::stallAfterHeaders(200, kCompanyAnswer), kCheckInternet},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case, so the path list checked below holds this case's requests
        // only.
        LoopbackHttpServer server;
        const auto outcome = _lookUp(server, c.answer);
        EXPECT_EQ(outcome.formatMessage(), c.message);
        // One entry in the list means that a failed lookup is not repeated, not even after a
        // timeout or a 5xx status.
        EXPECT_EQ(server.requestedPaths(), QList<QByteArray>{kPath});
    }
}

TEST(CnpjLookupServiceTest, RefusedConnectionAsksToCheckTheInternet)
{
    // Only the third endpoint has an address, and nothing accepts connections there, so the
    // failure comes before any HTTP status exists.
    const LookupEndpoints refused{{}, {}, LoopbackHttpServer::refusingUrl()};
    const auto outcome = awaitOutcome(CnpjLookupService::lookup(kMaskedCnpj, refused, kShortLimit));
    EXPECT_EQ(outcome.formatMessage(), kCheckInternet);
}

TEST(CnpjLookupServiceTest, InputIsReducedToItsDigitsAndMustHaveFourteen)
{
    LoopbackHttpServer server;
    server.setAnswer(kPath, LoopbackAnswer::json(200, kCompanyAnswer));
    // The last input holds "..", "/", "?" and "#", which would alter a URL if they were copied
    // into it. Reduced to digits it is 11222333000181 again, so the request goes to kPath.
    for (const QString &input : {QStringLiteral("11222333000181"), QStringLiteral(" 11.222.333/0001-81 "),
             QStringLiteral("../11222333/0001?81#")}) {
        SCOPED_TRACE(input.toStdString());
        const auto outcome = awaitOutcome(CnpjLookupService::lookup(input, _endpoints(server), kShortLimit));
        EXPECT_TRUE(outcome.value) << outcome.formatMessage().toStdString();
        EXPECT_EQ(server.requestedPaths().last(), kPath);
    }
    // The server is shared by all inputs of this test, so its count already includes the accepted
    // ones. The refused inputs are measured against this value.
    const qsizetype asked = server.requests().size();

    // These reduce to 0, 13, 15, 13 and 11 digits. The 15-digit text is refused rather than cut to
    // 14, and the X in "8X" does not stand in for a digit.
    for (const QString &input :
        {QString(), QStringLiteral("1122233300018"), QStringLiteral("112223330001810"),
            QStringLiteral("11.222.333/0001-8X"), QStringLiteral("529.982.247-25")}) {
        SCOPED_TRACE(input.toStdString());
        const auto outcome = awaitOutcome(CnpjLookupService::lookup(input, _endpoints(server), kShortLimit));
        EXPECT_EQ(outcome.formatMessage(), QStringLiteral("Informe um CNPJ com 14 dígitos."));
    }
    // An unchanged count shows that these inputs were refused before anything was sent.
    EXPECT_EQ(server.requests().size(), asked);
}

TEST(CnpjLookupServiceTest, AnAlphanumericCnpjIsSentInItsStoredForm)
{
    // This number needs a path of its own, with the letters in upper case: the input
    // "12.abc.345/01de-35" must arrive as 12ABC34501DE35.
    const QByteArray path = "/cnpj/12ABC34501DE35";
    LoopbackHttpServer server;
    server.setAnswer(path, LoopbackAnswer::json(200, kCompanyAnswer));
    for (const QString &input : {QStringLiteral("12.abc.345/01de-35"), QStringLiteral("12ABC34501DE35")}) {
        SCOPED_TRACE(input.toStdString());
        const auto outcome = awaitOutcome(CnpjLookupService::lookup(input, _endpoints(server), kShortLimit));
        ASSERT_TRUE(outcome.value) << outcome.formatMessage().toStdString();
        EXPECT_EQ(outcome.value->legalName, QStringLiteral("EXEMPLO COMERCIO DE ALIMENTOS LTDA"));
        EXPECT_EQ(server.requestedPaths().last(), path);
    }

    // A service that does not know the format yet refuses it in its own way, told as any refusal.
    server.setAnswer(path, LoopbackAnswer::json(400, R"({"status": 400, "detalhes": "CNPJ inválido"})"));
    const auto refused = awaitOutcome(
        CnpjLookupService::lookup(QStringLiteral("12ABC34501DE35"), _endpoints(server), kShortLimit));
    EXPECT_EQ(refused.formatMessage(), kTryAgain);

    // Letters in the check digits make no alphanumeric CNPJ, and its digits alone are too few.
    const qsizetype asked = server.requests().size();
    // The X stands in a check digit position, so only the digits 12345013 remain, eight instead of
    // fourteen. The message is the one for a number that is too short, and the count below
    // confirms that no request was made.
    const auto shortOne = awaitOutcome(
        CnpjLookupService::lookup(QStringLiteral("12.ABC.345/01DE-3X"), _endpoints(server), kShortLimit));
    EXPECT_EQ(shortOne.formatMessage(), QStringLiteral("Informe um CNPJ com 14 dígitos."));
    EXPECT_EQ(server.requests().size(), asked);
}
