#include "app/service_registry.h"
#include "features/clients/data/clients_repository.h"
#include "features/dashboard/presentation/dashboard_controller.h"
#include "features/receipts/data/receipts_repository.h"
#include "support/async_wait.h"
#include "support/database_fixture.h"

#include <QVariantMap>

#include <gtest/gtest.h>

TEST(DashboardGreetingTest, FollowsTheLocalHour)
{
    const struct
    {
        QTime time;
        const char *greeting;
    } cases[] = {{QTime(0, 30), "Bom dia!"},    {QTime(10, 0), "Bom dia!"},    {QTime(11, 59, 59), "Bom dia!"},
                 {QTime(12, 0), "Boa tarde!"}, {QTime(17, 59), "Boa tarde!"}, {QTime(18, 0), "Boa noite!"},
                 {QTime(23, 59), "Boa noite!"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.time.toString().toStdString());
        EXPECT_EQ(DashboardController::greetingAt(c.time), QString::fromUtf8(c.greeting));
    }
}

TEST(DashboardArrangementTest, FollowsTheAvailableWidth)
{
    const struct
    {
        qreal width;
        const char *arrangement;
    } cases[] = {{1320, "twoColumns"},    {1100, "twoColumns"},      {1099, "oneColumnWide"},
                 {900, "oneColumnWide"},  {899, "oneColumnNarrow"}, {328, "oneColumnNarrow"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(DashboardController::arrangementAt(c.width), QString::fromLatin1(c.arrangement));
    }
    EXPECT_TRUE(DashboardController::isWideTopBar(720));
    EXPECT_FALSE(DashboardController::isWideTopBar(719));
}

class DashboardControllerTest : public DatabaseFixture
{
protected:
    void SetUp() override
    {
        m_registry = std::make_unique<ServiceRegistry>(&database(), documentsDir() + QStringLiteral("/tema.txt"));
        m_controller = std::make_unique<DashboardController>(
            m_registry.get(), [] { return QDateTime(QDate(2026, 12, 14), QTime(18, 0)); });
    }
    void TearDown() override
    {
        m_controller.reset();
        m_registry.reset();
    }

    QVariantMap cardNamed(const QString &key) const
    {
        for (const QVariant &card : m_controller->summaryCards()) {
            if (card.toMap().value(QStringLiteral("key")).toString() == key)
                return card.toMap();
        }
        return {};
    }

    std::unique_ptr<ServiceRegistry> m_registry;
    std::unique_ptr<DashboardController> m_controller;
};

TEST_F(DashboardControllerTest, WritesTheSummaryAsCardsAndAlerts)
{
    EXPECT_EQ(m_controller->greeting(), QStringLiteral("Boa noite!"));
    EXPECT_EQ(m_controller->todayText(), QStringLiteral("segunda-feira, 14 de dezembro"));

    ASSERT_TRUE(spinUntil([&] { return m_controller->summaryCards().size() == 6; }));
    QStringList labels;
    for (const QVariant &card : m_controller->summaryCards())
        labels << card.toMap().value(QStringLiteral("label")).toString();
    EXPECT_EQ(labels, (QStringList{"Clientes ativos", "Orçamentos pendentes", "Orçamentos aprovados",
                                   "Recibos neste mês", "Recebido neste mês", "Orçamentos vencidos"}));
    EXPECT_EQ(m_controller->alerts().size(), 1);
    EXPECT_EQ(m_controller->alerts().front().toMap().value("text").toString(), QStringLiteral("Tudo em dia por aqui."));
    EXPECT_TRUE(m_controller->recentClients().isEmpty());

    ClientProfile ana;
    ana.name = QStringLiteral("ana souza");
    ana.whatsapp = QStringLiteral("11999998888");
    const qint64 client = awaitFuture(m_registry->clientsRepositoryProvider().save(ana));
    ReceiptDraft receipt;
    receipt.clientId = client;
    receipt.amountCents = 123456;
    receipt.description = QStringLiteral("Serviço");
    receipt.status = QStringLiteral("emitido");
    receipt.issueDate = QDateTime::currentDateTime();
    awaitFuture(m_registry->receiptsRepositoryProvider().save(receipt));

    ASSERT_TRUE(spinUntil([&] { return cardNamed("recebido_mes").value("value").toString() != "R$\u00a00,00"; }));
    EXPECT_EQ(cardNamed("recebido_mes").value("value").toString(), QStringLiteral("R$\u00a01.234,56"));
    EXPECT_EQ(cardNamed("clientes_ativos").value("value").toString(), QStringLiteral("1"));
    ASSERT_EQ(m_controller->recentClients().size(), 1);
    const QVariantMap recent = m_controller->recentClients().front().toMap();
    EXPECT_EQ(recent.value("initial").toString(), QStringLiteral("A"));
    EXPECT_EQ(recent.value("contact").toString(), QStringLiteral("(11) 99999-8888"));
    EXPECT_EQ(recent.value("date").toString(), QDateTime::currentDateTime().toString("dd/MM"));
}

TEST_F(DashboardControllerTest, CardsAndAlertsWriteTheirFiltersBeforeOpening)
{
    m_registry->setClientsActive(QVariant());
    m_registry->setQuotesSearch(QStringLiteral("joão"));
    m_registry->setPromissorySearch(QStringLiteral("x"));
    m_registry->setPromissorySelectionMode(true);
    m_registry->setSelectedPromissoryNotes({qint64(3)});

    EXPECT_EQ(m_controller->openCard("clientes_ativos"), QStringLiteral("ClientsPage"));
    EXPECT_EQ(m_registry->clientsActive(), QVariant(true));

    const struct
    {
        const char *key;
        const char *screen;
        const char *quotes;
        const char *receipts;
    } cards[] = {{"orcamentos_pendentes", "QuotesPage", "pendente", "todos"},
                 {"orcamentos_aprovados", "QuotesPage", "aprovado", "todos"},
                 {"orcamentos_vencidos", "QuotesPage", "vencido", "todos"},
                 {"recibos_mes", "ReceiptsPage", "vencido", "mes"},
                 {"recebido_mes", "ReceiptsPage", "vencido", "recebido_mes"}};
    for (const auto &c : cards) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(m_controller->openCard(c.key), QString::fromLatin1(c.screen));
        EXPECT_EQ(m_registry->quotesStatus(), QString::fromLatin1(c.quotes));
        EXPECT_EQ(m_registry->receiptsStatus(), QString::fromLatin1(c.receipts));
    }
    EXPECT_EQ(m_registry->quotesSearch(), QStringLiteral("joão")) << "a card keeps the search text";

    EXPECT_EQ(m_controller->openAlert("vencidos"), QStringLiteral("QuotesPage"));
    EXPECT_EQ(m_registry->quotesSearch(), QString()) << "the alert clears it";
    EXPECT_EQ(m_registry->quotesStatus(), QStringLiteral("vencido"));

    EXPECT_EQ(m_controller->openAlert("parcelas"), QStringLiteral("PromissoryNotesPage"));
    EXPECT_EQ(m_registry->promissorySearch(), QString());
    EXPECT_EQ(m_registry->promissoryStatus(), QStringLiteral("proximos_7_dias"));
    EXPECT_FALSE(m_registry->promissorySelectionMode());
    EXPECT_TRUE(m_registry->selectedPromissoryNotes().isEmpty());
}

TEST_F(DashboardControllerTest, VersionTextCarriesTheBuildNumber)
{
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    EXPECT_TRUE(m_controller->versionText().startsWith(QStringLiteral("Versão 1.0.0+"))) << m_controller->versionText().toStdString();
    EXPECT_TRUE(m_controller->versionText().contains(QStringLiteral(" • ")));
}
