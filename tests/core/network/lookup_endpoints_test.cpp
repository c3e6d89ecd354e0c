#include "core/network/cnpj_lookup_service.h"
#include "core/network/lookup_endpoints.h"
#include "core/network/postal_code_lookup_service.h"
#include "support/loopback_http_server.h"
#include "support/task_outcome.h"

#include <QtGlobal>
#include <gtest/gtest.h>

namespace {

const char *const kVariables[] = {"VELMORA_VIACEP_URL", "VELMORA_BRASILAPI_URL", "VELMORA_CNPJWS_URL"};

// Clears the three variables around each test, so no test depends on the caller's environment.
class LookupEndpointsTest : public ::testing::Test
{
protected:
    void SetUp() override { _clear(); }
    void TearDown() override { _clear(); }

private:
    static void _clear()
    {
        for (const char *variable : kVariables)
            qunsetenv(variable);
    }
};

} // namespace

TEST_F(LookupEndpointsTest, PublicServicesOverHttpsByDefault)
{
    const LookupEndpoints endpoints = LookupEndpoints::fromEnvironment();
    EXPECT_EQ(endpoints.viaCep, QUrl(QStringLiteral("https://viacep.com.br")));
    EXPECT_EQ(endpoints.brasilApi, QUrl(QStringLiteral("https://brasilapi.com.br")));
    EXPECT_EQ(endpoints.cnpjWs, QUrl(QStringLiteral("https://publica.cnpj.ws")));

    qputenv("VELMORA_VIACEP_URL", "  ");
    EXPECT_EQ(LookupEndpoints::fromEnvironment().viaCep, QUrl(QStringLiteral("https://viacep.com.br")));
}

TEST_F(LookupEndpointsTest, OverridesKeepSchemeHostAndPortOnly)
{
    qputenv("VELMORA_VIACEP_URL", "http://127.0.0.1:8081");
    qputenv("VELMORA_BRASILAPI_URL", "HTTPS://user:secret@cep.example.test:8443/proxy/?x=1#y");
    qputenv("VELMORA_CNPJWS_URL", "127.0.0.1:8083");

    const LookupEndpoints endpoints = LookupEndpoints::fromEnvironment();
    EXPECT_EQ(endpoints.viaCep, QUrl(QStringLiteral("http://127.0.0.1:8081")));
    EXPECT_EQ(endpoints.brasilApi, QUrl(QStringLiteral("https://cep.example.test:8443")));
    // Not an http(s) address: no base address, rather than the public service the user did not mean.
    EXPECT_TRUE(endpoints.cnpjWs.isEmpty());
}

TEST_F(LookupEndpointsTest, LookupsWithoutEndpointsFollowTheEnvironment)
{
    LoopbackHttpServer server;
    server.setAnswer("/ws/01310100/json/", LoopbackAnswer::json(200, R"({"erro": true})"));
    server.setAnswer("/api/cep/v2/01310100", LoopbackAnswer::json(200, R"({"street": "Avenida Paulista"})"));
    server.setAnswer(
        "/cnpj/11222333000181", LoopbackAnswer::json(200, R"({"razao_social": "EXEMPLO LTDA"})"));
    const QByteArray base = server.baseUrl().toEncoded();
    for (const char *variable : kVariables)
        qputenv(variable, base);

    const auto address = awaitOutcome(PostalCodeLookupService::lookup(QStringLiteral("01310-100")));
    const auto company = awaitOutcome(CnpjLookupService::lookup(QStringLiteral("11.222.333/0001-81")));

    ASSERT_TRUE(address.value) << address.formatMessage().toStdString();
    EXPECT_EQ(address.value->street, QStringLiteral("Avenida Paulista"));
    ASSERT_TRUE(company.value) << company.formatMessage().toStdString();
    EXPECT_EQ(company.value->legalName, QStringLiteral("EXEMPLO LTDA"));
    EXPECT_EQ(server.requestedPaths(),
        (QList<QByteArray>{"/ws/01310100/json/", "/api/cep/v2/01310100", "/cnpj/11222333000181"}));
}

TEST_F(LookupEndpointsTest, AnUnusableOverrideFailsWithoutSendingAnything)
{
    qputenv("VELMORA_VIACEP_URL", "ftp://127.0.0.1");
    qputenv("VELMORA_BRASILAPI_URL", "not an address");
    qputenv("VELMORA_CNPJWS_URL", "file:///etc/passwd");

    const auto address = awaitOutcome(PostalCodeLookupService::lookup(QStringLiteral("01310100")));
    const auto company = awaitOutcome(CnpjLookupService::lookup(QStringLiteral("11222333000181")));

    // Nothing was asked, so nothing can be said about the CEP itself.
    EXPECT_EQ(
        address.formatMessage(), QStringLiteral("Não foi possível consultar o CEP. Verifique a internet."));
    EXPECT_EQ(
        company.formatMessage(), QStringLiteral("Não foi possível consultar o CNPJ. Verifique a internet."));
}
