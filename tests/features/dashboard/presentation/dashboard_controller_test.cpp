/*
 * Checks what the home screen shows and where it leads: greeting, date, summary cards, alerts,
 * recent clients and the pages they open. The static rules are tested with tables of boundary
 * values. The rest runs a real service registry over a test database: a write goes through a
 * repository or plain SQL, the controller receives new figures asynchronously, and the test spins
 * the event loop until its models show them. Opening a card or an alert also writes list filters
 * into the registry, which is how the target page knows what to show.
 */
#include "app/service_registry.h"
#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/widgets/page_registry.h"
#include "features/clients/data/clients_repository.h"
#include "features/company/data/company_settings_repository.h"
#include "features/dashboard/presentation/dashboard_controller.h"
#include "features/promissory_notes/data/promissory_notes_repository.h"
#include "features/receipts/data/receipts_repository.h"
#include "support/async_wait.h"
#include "support/database_fixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// A model's value by role name, as a QML delegate reads it.
QVariant roleOf(const QAbstractItemModel *model, int row, const QByteArray &role)
{
    // An unknown role name becomes -1. Without that default, key() would return 0, which is
    // Qt::DisplayRole, and a misspelt role could pass for a real one.
    return model->data(model->index(row, 0), model->roleNames().key(role, -1));
}

// One role read down all rows in model order, so a single comparison covers the values, their
// order and the row count. Values with no text form come out as empty strings.
QStringList column(const QAbstractItemModel *model, const QByteArray &role)
{
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row)
        out << roleOf(model, row, role).toString();
    return out;
}

} // namespace

TEST(DashboardGreetingTest, FollowsTheLocalHour)
{
    // The greeting changes at 12:00 and 18:00 sharp: 11:59:59 is still morning and 17:59 still
    // afternoon. The hours after midnight belong to the morning.
    const struct
    {
        QTime time;
        const char *greeting;
    } cases[] = {{QTime(0, 30), "Bom dia!"}, {QTime(10, 0), "Bom dia!"}, {QTime(11, 59, 59), "Bom dia!"},
        {QTime(12, 0), "Boa tarde!"}, {QTime(17, 59), "Boa tarde!"}, {QTime(18, 0), "Boa noite!"},
        {QTime(23, 59), "Boa noite!"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.time.toString().toStdString());
        EXPECT_EQ(DashboardController::greetingAt(c.time), QString::fromUtf8(c.greeting));
    }
}

TEST(DashboardArrangementTest, FollowsTheAvailableWidth)
{
    // Both limits are inclusive: 1100 is enough for two columns and 900 for the wide single
    // column, while one unit less gives the next narrower arrangement.
    const struct
    {
        qreal width;
        const char *arrangement;
    } cases[] = {{1320, "twoColumns"}, {1100, "twoColumns"}, {1099, "oneColumnWide"}, {900, "oneColumnWide"},
        {899, "oneColumnNarrow"}, {328, "oneColumnNarrow"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(DashboardController::arrangementAt(c.width), QString::fromLatin1(c.arrangement));
    }
    EXPECT_TRUE(DashboardController::isWideTopBar(720));
    EXPECT_FALSE(DashboardController::isWideTopBar(719));
}

TEST(DashboardGreetingTest, ChangesAtNoonSixAndMidnight)
{
    const QDate day(2026, 12, 14);
    // The result lies strictly after the given time. At 12:00 exactly the next change is 18:00,
    // not noon again, since a zero delay would make a timer fire over and over. From 18:00 on it
    // falls on the following day.
    const struct
    {
        QTime now;
        QDateTime next;
    } cases[] = {{QTime(0, 0), QDateTime(day, QTime(12, 0))}, {QTime(10, 0), QDateTime(day, QTime(12, 0))},
        {QTime(12, 0), QDateTime(day, QTime(18, 0))}, {QTime(17, 59, 59), QDateTime(day, QTime(18, 0))},
        {QTime(18, 0), QDateTime(day.addDays(1), QTime(0, 0))},
        {QTime(23, 59, 59, 999), QDateTime(day.addDays(1), QTime(0, 0))}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.now.toString().toStdString());
        EXPECT_EQ(DashboardController::nextGreetingChange(QDateTime(day, c.now)), c.next);
    }
}

// Left open overnight, the home screen greets with the new day as soon as midnight passes.
TEST(DashboardGreetingTest, GreetingAndDateAreRecomputedAtMidnight)
{
    // The clock is a lambda over a local variable, so the test moves time by assigning to it. The
    // start is 300 ms before midnight, which keeps the real wait short. No registry is needed for
    // the greeting and the date.
    QDateTime now(QDate(2026, 12, 14), QTime(23, 59, 59, 700));
    DashboardController controller(nullptr, [&] { return now; });
    EXPECT_EQ(controller.greeting(), QStringLiteral("Boa noite!"));
    EXPECT_EQ(controller.todayText(), QStringLiteral("segunda-feira, 14 de dezembro"));

    QSignalSpy changed(&controller, &DashboardController::dateChanged);
    // Moved before the event loop runs, because the controller reads the clock again when it
    // recomputes. Left at 23:59:59.700, it would produce the same evening greeting and the old
    // date.
    now = QDateTime(QDate(2026, 12, 15), QTime(0, 0, 0, 100));
    ASSERT_TRUE(changed.wait(3000));
    EXPECT_EQ(controller.greeting(), QStringLiteral("Bom dia!"));
    EXPECT_EQ(controller.todayText(), QStringLiteral("terça-feira, 15 de dezembro"));
}

// Gives each test its own registry and controller on top of the fixture's database. The controller
// is built last because it works through the registry.
class DashboardControllerTest : public DatabaseFixture
{
protected:
    void SetUp() override
    {
        m_registry
            = std::make_unique<ServiceRegistry>(&database(), documentsDir() + QStringLiteral("/tema.txt"));
        // The clock lambda reads m_now at each call, so a test can change the day after the
        // controller exists.
        m_controller = std::make_unique<DashboardController>(m_registry.get(), [this] { return m_now; });
    }
    void TearDown() override
    {
        // The controller goes first: it was given a plain pointer to the registry and must not
        // outlive it.
        m_controller.reset();
        m_registry.reset();
    }

    // The value shown on the summary card with that key.
    QString cardValue(const QString &key) const
    {
        // Finds the row through the key column, so the tests that use it do not depend on the
        // order of the cards. The key must exist.
        const DashboardTilesModel *cards = m_controller->summaryCards();
        return roleOf(cards, int(column(cards, "key").indexOf(key)), "value").toString();
    }

    // Waits for the save to finish and returns the new client's id. An empty whatsapp is left
    // unset instead of being stored as an empty text, which the summary would take for the
    // contact.
    qint64 saveClient(const QString &name, const QString &whatsapp = {})
    {
        ClientProfile client;
        client.name = name;
        if (!whatsapp.isEmpty())
            client.whatsapp = whatsapp;
        return awaitFuture(m_registry->clientsRepositoryProvider().save(client));
    }

    // This clock reaches the controller only. The registry is built without it, so the tests date
    // receipts and instalments from the real current day.
    QDateTime m_now{QDate(2026, 12, 14), QTime(18, 0)};
    std::unique_ptr<ServiceRegistry> m_registry;
    std::unique_ptr<DashboardController> m_controller;
};

TEST_F(DashboardControllerTest, WritesTheSummaryAsCardsAndAlerts)
{
    // Greeting, date, quick actions and navigation are checked before the event loop has been
    // spun: they do not wait for the database.
    EXPECT_EQ(m_controller->greeting(), QStringLiteral("Boa noite!"));
    EXPECT_EQ(m_controller->todayText(), QStringLiteral("segunda-feira, 14 de dezembro"));
    EXPECT_EQ(column(m_controller->quickActions(), "label"),
        (QStringList{"Novo orçamento", "Novo recibo", "Nova promissória", "Clientes"}));
    EXPECT_EQ(column(m_controller->quickActions(), "screen"),
        (QStringList{"QuoteFormPage", "ReceiptFormPage", "PromissoryNoteFormPage", "ClientsPage"}));
    EXPECT_EQ(column(m_controller->navigation(), "label"),
        (QStringList{"Configurações", "Recibos", "Orçamentos", "Notas promissórias", "Minha empresa"}));

    // The figures arrive asynchronously, so the cards are read only after the first summary is in.
    ASSERT_TRUE(spinUntil([&] { return m_controller->hasSummary(); }));
    const DashboardTilesModel *cards = m_controller->summaryCards();
    EXPECT_EQ(column(cards, "label"),
        (QStringList{"Clientes ativos", "Orçamentos pendentes", "Orçamentos aprovados", "Recibos neste mês",
            "Recebido neste mês", "Orçamentos vencidos"}));
    EXPECT_EQ(column(cards, "screen"),
        (QStringList{
            "ClientsPage", "QuotesPage", "QuotesPage", "ReceiptsPage", "ReceiptsPage", "QuotesPage"}));
    // Row 5 is the expired quotes card. It has its red tint even with a count of zero, as the
    // database is still empty here.
    EXPECT_EQ(roleOf(cards, 5, "tint").value<QColor>(), QColor(0xFFB53A3A));
    // A first start: no company profile yet, which every document needs.
    EXPECT_EQ(column(m_controller->alerts(), "label"),
        QStringList{"Cadastre os dados da sua empresa: sem eles, os documentos saem sem emitente."});
    EXPECT_EQ(column(m_controller->alerts(), "screen"), QStringList{"CompanySettingsPage"});
    EXPECT_EQ(m_controller->openAlert(QStringLiteral("empresa")), QStringLiteral("CompanySettingsPage"));
    // Loads the settings first and changes one field, so the save writes back everything else as
    // it was.
    CompanySettings company = awaitFuture(m_registry->companySettingsRepositoryProvider().load());
    company.profile.razaoSocial = QStringLiteral("Oficina do Zé");
    awaitFuture(m_registry->companySettingsRepositoryProvider().save(company));
    // There is one alert before the save and one after it, so the row count alone would end the
    // wait too early. The empty screen name is what tells the all-clear line from the company
    // alert.
    ASSERT_TRUE(spinUntil([&] {
        return column(m_controller->alerts(), "label").size() == 1
            && column(m_controller->alerts(), "screen") == QStringList{""};
    }));
    EXPECT_EQ(column(m_controller->alerts(), "label"), QStringList{"Tudo em dia por aqui."});
    EXPECT_EQ(column(m_controller->alerts(), "screen"), QStringList{""}) << "leads nowhere";
    EXPECT_EQ(m_controller->recentClients()->count(), 0);

    // A new delivery updates the rows in place: the views keep their delegates.
    QSignalSpy reset(cards, &QAbstractItemModel::modelReset);
    // The spies start once the first summary is shown, so they record what the coming deliveries
    // do to existing rows and nothing of the initial fill.
    QSignalSpy removed(cards, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(cards, &QAbstractItemModel::dataChanged);
    const qint64 client = saveClient(QStringLiteral("ana souza"), QStringLiteral("11999998888"));
    ReceiptDraft receipt;
    receipt.clientId = client;
    receipt.amountCents = 123456;
    receipt.description = QStringLiteral("Serviço");
    receipt.status = QStringLiteral("emitido");
    // The real time, not m_now: the receipt has to fall in the month that the repository regards
    // as current.
    receipt.issueDate = QDateTime::currentDateTime();
    awaitFuture(m_registry->receiptsRepositoryProvider().save(receipt));

    // The receipt is saved after the client, so once its amount shows, the client is counted too.
    // The amount is 123456 cents, written 1.234,56, with a no-break space after the currency sign.
    ASSERT_TRUE(spinUntil([&] { return cardValue("recebido_mes") != "R$\u00a00,00"; }));
    EXPECT_EQ(cardValue("recebido_mes"), QStringLiteral("R$\u00a01.234,56"));
    EXPECT_EQ(cardValue("clientes_ativos"), QStringLiteral("1"));
    // A reset or a removal would make a view rebuild its delegates. Only dataChanged may report
    // the new figures.
    EXPECT_EQ(reset.count() + removed.count(), 0);
    EXPECT_GT(changed.count(), 0);

    const RecentClientsModel *recent = m_controller->recentClients();
    ASSERT_EQ(recent->count(), 1);
    // The initial is upper case although the name was saved in lower case, and the name itself is
    // shown as typed.
    EXPECT_EQ(roleOf(recent, 0, "initial").toString(), QStringLiteral("A"));
    EXPECT_EQ(roleOf(recent, 0, "name").toString(), QStringLiteral("ana souza"));
    EXPECT_EQ(roleOf(recent, 0, "contact").toString(), QStringLiteral("(11) 99999-8888"));
    EXPECT_EQ(roleOf(recent, 0, "date").toString(), QDateTime::currentDateTime().toString("dd/MM"));
}

TEST_F(DashboardControllerTest, AlertsLeadToTheirLists)
{
    // Plain SQL run through the database object also reaches the open summary. The quote refers to
    // client 1, the first id in a new database, and its validity of 1 is one second after the
    // epoch, long past. As a draft it is still open, so it counts as expired.
    awaitFuture(database().run([](Connection &c) {
        c.execute(QStringLiteral("INSERT INTO clientes (nome) VALUES ('Bia')"));
        c.execute(
            QStringLiteral("INSERT INTO orcamentos (numero, cliente_id, data_emissao, data_validade, status) "
                           "VALUES (1, 1, 0, 1, 'rascunho')"));
    }));
    // Without a company profile, that comes first.
    ASSERT_TRUE(spinUntil([&] {
        return column(m_controller->alerts(), "key") == QStringList{"empresa", "vencidos"};
    }));
    awaitFuture(database().run([](Connection &c) {
        c.execute(QStringLiteral("INSERT INTO empresas (razao_social) VALUES ('Oficina')"));
    }));
    // Saving a company removes the first alert and leaves the other in place. The all-clear line
    // appears only when no alert is left.
    ASSERT_TRUE(spinUntil([&] {
        return m_controller->alerts()->count() == 1
            && column(m_controller->alerts(), "key") == QStringList{"vencidos"};
    }));
    EXPECT_EQ(column(m_controller->alerts(), "label"), QStringList{"1 orçamento(s) vencido(s)"});
    EXPECT_EQ(column(m_controller->alerts(), "screen"), QStringList{"QuotesPage"});
}

// A screen left open overnight shows the new day with the next figures it receives.
TEST_F(DashboardControllerTest, GreetingAndDateFollowEverySummaryDelivery)
{
    // The first summary must be in before the clock moves, otherwise it could pick up the new day
    // by itself and the test would prove nothing about later deliveries.
    ASSERT_TRUE(spinUntil([&] { return m_controller->hasSummary(); }));
    m_now = QDateTime(QDate(2026, 12, 15), QTime(9, 30));
    saveClient(QStringLiteral("Carla"));
    // The saved client appearing in the list is the sign that a new summary arrived. By m_now the
    // next timed change was six hours away, so the new greeting can only come from that delivery.
    ASSERT_TRUE(spinUntil([&] { return m_controller->recentClients()->count() == 1; }));
    EXPECT_EQ(m_controller->greeting(), QStringLiteral("Bom dia!"));
    EXPECT_EQ(m_controller->todayText(), QStringLiteral("terça-feira, 15 de dezembro"));
}

TEST_F(DashboardControllerTest, CardsAndAlertsWriteTheirFiltersBeforeOpening)
{
    // Gives the filters values that differ from what the calls below should write, so that an
    // untouched filter would be noticed.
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
        // The return value is only the page's name. The filter is written during the same call, so
        // it is in place before anyone opens the page.
        EXPECT_EQ(m_controller->openCard(c.key), QString::fromLatin1(c.screen));
        EXPECT_EQ(m_registry->quotesStatus(), QString::fromLatin1(c.quotes));
        EXPECT_EQ(m_registry->receiptsStatus(), QString::fromLatin1(c.receipts));
    }
    EXPECT_EQ(m_registry->quotesSearch(), QStringLiteral("joão")) << "a card keeps the search text";

    EXPECT_EQ(m_controller->openAlert("vencidos"), QStringLiteral("QuotesPage"));
    EXPECT_EQ(m_registry->quotesSearch(), QString()) << "the alert clears it";
    EXPECT_EQ(m_registry->quotesStatus(), QStringLiteral("vencido"));

    // A selection left over from an earlier visit would refer to notes the new filter may hide, so
    // the alert ends selection mode and empties the selection along with the search.
    EXPECT_EQ(m_controller->openAlert("parcelas"), QStringLiteral("PromissoryNotesPage"));
    EXPECT_EQ(m_registry->promissorySearch(), QString());
    EXPECT_EQ(m_registry->promissoryStatus(), QStringLiteral("proximos_7_dias"));
    EXPECT_FALSE(m_registry->promissorySelectionMode());
    EXPECT_TRUE(m_registry->selectedPromissoryNotes().isEmpty());

    // Set again because the previous alert cleared them. Without this the checks below would hold
    // even if the second alert touched nothing but the status.
    m_registry->setPromissorySearch(QStringLiteral("x"));
    m_registry->setPromissorySelectionMode(true);
    m_registry->setSelectedPromissoryNotes({qint64(3)});
    EXPECT_EQ(m_controller->openAlert("parcelas_vencidas"), QStringLiteral("PromissoryNotesPage"));
    EXPECT_EQ(m_registry->promissorySearch(), QString());
    EXPECT_EQ(m_registry->promissoryStatus(), QStringLiteral("vencidas"));
    EXPECT_FALSE(m_registry->promissorySelectionMode());
    EXPECT_TRUE(m_registry->selectedPromissoryNotes().isEmpty());
}

// Overdue instalments are told on the home screen, and the alert opens the list on exactly the
// notes that have one; the seven-day alert goes on counting what falls due from now on.
TEST_F(DashboardControllerTest, OverdueInstalmentsAlertAndOpenTheirNotes)
{
    const qint64 client = saveClient(QStringLiteral("Bia"));
    awaitFuture(database().run([](Connection &c) {
        c.execute(QStringLiteral("INSERT INTO empresas (razao_social) VALUES ('Oficina')"));
    }));
    PromissoryNotesRepository &notes = m_registry->promissoryNotesRepositoryProvider();
    // Midnight of the real day, the limit between overdue and due today for the registry's
    // repositories.
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    // Saves a pending note whose instalments are a month apart, at 100 cents each, and returns its
    // id.
    auto noteDue = [&](const QDateTime &firstDue, qint64 count) {
        PromissoryNoteDraft draft;
        draft.clientId = client;
        draft.totalCents = 100 * count;
        draft.installmentCount = count;
        draft.firstDueDate = firstDue;
        draft.status = QStringLiteral("pendente");
        return awaitFuture(notes.save(draft));
    };
    // The first instalment is 40 days late. The second comes a month later, at most 31 days, so it
    // is still at least 9 days late.
    const qint64 late = noteDue(today.addDays(-40), 2); // both instalments overdue
    noteDue(today.addDays(3), 1); // due within seven days
    const qint64 paidUp = noteDue(today.addDays(-5), 1);
    // This note's only instalment was due five days ago. Paid, it must appear neither in the
    // overdue count nor in the list of overdue notes.
    awaitFuture(notes.markPaid(awaitFuture(notes.installments(paidUp)).at(0).id, today));

    // The summary follows every write: the labels settle once the payment above is counted.
    const QStringList labels{"2 parcela(s) vencida(s)", "1 parcela(s) vencem em 7 dias"};
    // Several saves precede this, and summaries in between may show other numbers, so the wait is
    // for the final pair of labels. On failure the message prints what was shown instead.
    EXPECT_TRUE(spinUntil([&] { return column(m_controller->alerts(), "label") == labels; }))
        << column(m_controller->alerts(), "label").join(" | ").toStdString();
    EXPECT_EQ(column(m_controller->alerts(), "key"), (QStringList{"parcelas_vencidas", "parcelas"}));
    EXPECT_EQ(column(m_controller->alerts(), "screen"),
        (QStringList{"PromissoryNotesPage", "PromissoryNotesPage"}));

    EXPECT_EQ(m_controller->openAlert("parcelas_vencidas"), QStringLiteral("PromissoryNotesPage"));
    PromissoryNotesList *list = m_registry->promissoryNotesProvider();
    // Waiting for loading to end avoids reading rows of the former filter. The alert counts two
    // instalments, but the list holds notes, so there is a single row.
    ASSERT_TRUE(spinUntil([&] { return !list->loading() && list->rowCount() == 1; }));
    EXPECT_EQ(list->rows().at(0).id, late);

    // Paying them clears the alert.
    for (const NotaPromissoriaParcela &installment : awaitFuture(notes.installments(late)))
        awaitFuture(notes.markPaid(installment.id, today));
    // The overdue alert goes away only after both payments. The list was opened with the same
    // filter and stays live, so it empties without being asked again.
    ASSERT_TRUE(spinUntil([&] { return column(m_controller->alerts(), "key") == QStringList{"parcelas"}; }));
    ASSERT_TRUE(spinUntil([&] { return !list->loading() && list->rowCount() == 0; }));
}

TEST_F(DashboardControllerTest, NewNoteShowsThePendingNotesOnceItsFormCloses)
{
    // The page table is shared by the whole process, not held by the object below. That is why
    // these names are removed again at the end of the test.
    for (const char *page : {"PromissoryNoteFormPage", "PromissoryNotesPage", "QuoteFormPage"})
        PageRegistry::add(QString::fromLatin1(page), QUrl(QStringLiteral("qrc:/%1.qml").arg(page)));
    PageRegistry pages;
    m_controller->setPages(&pages);
    QStringList opened;
    // Requests are kept as guarded pointers, since the test does not own them and one that is
    // destroyed turns to null. Closing one stands in for the user leaving the page.
    QList<QPointer<PageRequest>> requests;
    // No page is really loaded. The handler records the file name and the request, and the test
    // decides when the page closes.
    QObject::connect(&pages, &PageRegistry::openRequested,
        [&](const QUrl &url, const QVariantMap &, PageRequest *request) {
            opened << url.fileName();
            requests << request;
        });
    m_registry->setPromissorySearch(QStringLiteral("joão"));
    m_registry->setPromissoryStatus(QStringLiteral("quitada"));

    m_controller->openQuickAction(QStringLiteral("QuoteFormPage"));
    // Taking the request out of the list also keeps the last entry equal to the page opened most
    // recently.
    requests.takeLast()->close();
    EXPECT_EQ(opened, QStringList{QStringLiteral("QuoteFormPage.qml")})
        << "only the note form has a follow-up";

    // The follow-up hangs on the form's close, not on its opening: until then the filter set above
    // stays as it was. Closing then clears the search, sets the status to pending and opens the
    // list.
    m_controller->openQuickAction(QStringLiteral("PromissoryNoteFormPage"));
    EXPECT_EQ(opened.last(), QStringLiteral("PromissoryNoteFormPage.qml"));
    EXPECT_EQ(m_registry->promissoryStatus(), QStringLiteral("quitada"))
        << "nothing changes while the form is open";
    // Closed without saving: the list opens all the same.
    requests.takeLast()->close();
    EXPECT_EQ(opened.last(), QStringLiteral("PromissoryNotesPage.qml"));
    EXPECT_EQ(m_registry->promissorySearch(), QString());
    EXPECT_EQ(m_registry->promissoryStatus(), QStringLiteral("pendente"));

    // The home screen gone before the form closes: nothing follows.
    m_registry->setPromissoryStatus(QStringLiteral("quitada"));
    // The list page opened above left its own request behind, but the form's is appended after it,
    // so takeLast() below still picks the form.
    m_controller->openQuickAction(QStringLiteral("PromissoryNoteFormPage"));
    const int count = int(opened.size());
    // Destroys the controller while its form is open. The later close must find no follow-up to
    // run, so neither the page count nor the filter changes. TearDown resets the empty pointer
    // again, which does nothing.
    m_controller.reset();
    requests.takeLast()->close();
    EXPECT_EQ(opened.size(), count);
    EXPECT_EQ(m_registry->promissoryStatus(), QStringLiteral("quitada"));

    for (const char *page : {"PromissoryNoteFormPage", "PromissoryNotesPage", "QuoteFormPage"})
        PageRegistry::remove(QString::fromLatin1(page));
}

TEST_F(DashboardControllerTest, VersionTextCarriesTheBuildNumber)
{
    // The version is a property of the application and has to be set before the text is read. The
    // build number after the plus sign is not fixed here, so only the text before it and the
    // separator are compared.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    EXPECT_TRUE(m_controller->versionText().startsWith(QStringLiteral("Versão 1.0.0+")))
        << m_controller->versionText().toStdString();
    EXPECT_TRUE(m_controller->versionText().contains(QStringLiteral(" • ")));
}
