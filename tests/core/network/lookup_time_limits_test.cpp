#include "core/network/cnpj_lookup_service.h"
#include "core/network/postal_code_lookup_service.h"
#include "support/loopback_http_server.h"
#include "support/task_outcome.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

// The only test that runs at the real limits (8 s for a CEP service, 10 s for CNPJ.ws); every other
// test injects a short one. Both look-ups run at once, as the screens may run them.
TEST(LookupTimeLimitsTest, SilentServicesAreGivenUpAtTheRealLimits)
{
    LoopbackHttpServer server;
    server.setAnswer("/ws/01310100/json/", LoopbackAnswer::never());
    server.setAnswer("/api/cep/v2/01310100", LoopbackAnswer::json(200, R"({"street": "Avenida Paulista"})"));
    server.setAnswer("/cnpj/11222333000181", LoopbackAnswer::never());
    const LookupEndpoints endpoints{server.baseUrl(), server.baseUrl(), server.baseUrl()};

    QElapsedTimer clock;
    clock.start();
    auto addressTask = PostalCodeLookupService::lookup(QStringLiteral("01310-100"), endpoints);
    auto companyTask = CnpjLookupService::lookup(QStringLiteral("11.222.333/0001-81"), endpoints);
    const auto address = awaitOutcome(std::move(addressTask));
    const qint64 addressAfter = clock.elapsed();
    const auto company = awaitOutcome(std::move(companyTask));
    const qint64 companyAfter = clock.elapsed();

    ASSERT_TRUE(address.value) << address.formatMessage().toStdString();
    EXPECT_EQ(address.value->street, QStringLiteral("Avenida Paulista"));
    EXPECT_EQ(
        company.formatMessage(), QStringLiteral("Não foi possível consultar o CNPJ. Verifique a internet."));
    // Only that the real limits were the ones waited for, not how precisely (timers may fire a little
    // early): 8 s for ViaCEP, 10 s for CNPJ.ws.
    EXPECT_GE(addressAfter, 7000);
    EXPECT_GE(companyAfter, 9000);
}
