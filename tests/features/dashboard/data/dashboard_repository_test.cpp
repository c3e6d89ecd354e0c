/*
 * Fills a database with rows placed on and just beside the limits of the dashboard's counts, then
 * compares the summary the repository delivers. The fixture's clock decides what "now", "today"
 * and "this month" mean, so a test sets it before asking for a summary. Most rows go in as plain
 * SQL, which allows deleted rows and arbitrary instants. The last test saves through the feature
 * repositories instead and follows one open watch across the writes.
 */
#include "features/clients/data/clients_repository.h"
#include "features/dashboard/data/dashboard_repository.h"
#include "features/promissory_notes/data/promissory_notes_repository.h"
#include "features/quotes/data/quotes_repository.h"
#include "features/receipts/data/receipts_repository.h"
#include "features/repository_fixture.h"

#include <gtest/gtest.h>

class DashboardRepositoryTest : public RepositoryFixture
{
protected:
    // Built on first use and kept for the rest of the test, so the summaries a test asks for come
    // from one repository.
    DashboardRepository &repository()
    {
        if (!m_repository)
            m_repository = std::make_unique<DashboardRepository>(database(), clock());
        return *m_repository;
    }

    // Opens a new watch on each call. The instants that bound the counts are fixed when
    // watchSummary() is called, so a test that moves the clock must come through here again to see
    // the effect.
    DashboardSummary summaryNow()
    {
        auto watch = repository().watchSummary();
        return firstValue<DashboardSummary>(*watch);
    }

    // The text is spliced into the statement as SQL, so the values must follow the column order
    // and strings carry their own quotes. The id returned is the highest in the table, that of the
    // row just inserted.
    qint64 client(const QString &values)
    {
        exec(QStringLiteral(
            "INSERT INTO clientes (nome, ativo, whatsapp, telefone, email, criado_em, excluido_em) "
            "VALUES (%1)")
                 .arg(values));
        return rows<Cliente>({}, {}, QStringLiteral("id DESC LIMIT 1")).at(0).id;
    }

    // The number is the row count plus one, deleted rows included, so successive calls never
    // repeat one. A deleted quote gets 1 as its deletion time: what matters is that the column is
    // not null.
    void quote(qint64 clientId, const QString &status, qint64 validity, bool deleted = false)
    {
        exec(
            QStringLiteral("INSERT INTO orcamentos (numero, cliente_id, data_emissao, data_validade, status, "
                           "excluido_em) VALUES ((SELECT COUNT(*) + 1 FROM orcamentos), ?, ?, ?, ?, ?)"),
            {clientId, seconds(now), validity, status, deleted ? QVariant(qint64(1)) : QVariant()});
    }

    // Amount and issue date are bound in the opposite order to the parameters, because the
    // statement names valor_centavos first.
    void receipt(qint64 clientId, const QString &status, qint64 issued, qint64 cents, bool deleted = false)
    {
        exec(QStringLiteral(
                 "INSERT INTO recibos (numero, cliente_id, valor_centavos, descricao, data_emissao, "
                 "status, excluido_em) VALUES ((SELECT COUNT(*) + 1 FROM recibos), ?, ?, 'x', ?, ?, ?)"),
            {clientId, cents, issued, status, deleted ? QVariant(qint64(1)) : QVariant()});
    }

    // Writes the note alone. It states one instalment but creates none; installment() adds them,
    // in whatever number a test needs.
    qint64 note(qint64 clientId, const QString &status, bool deleted = false)
    {
        exec(QStringLiteral(
                 "INSERT INTO notas_promissorias (numero, cliente_id, emitente, beneficiario, "
                 "valor_total_centavos, quantidade_parcelas, status, excluido_em) "
                 "VALUES ((SELECT COUNT(*) + 1 FROM notas_promissorias), ?, 'a', 'b', 100, 1, ?, ?)"),
            {clientId, status, deleted ? QVariant(qint64(1)) : QVariant()});
        return rows<NotasPromissoria>({}, {}, QStringLiteral("id DESC LIMIT 1")).at(0).id;
    }

    // The note's id is bound twice: once for the column and once for the subquery that numbers the
    // instalment within its own note.
    void installment(
        qint64 noteId, qint64 due, const QString &status = QStringLiteral("pendente"), bool deleted = false)
    {
        exec(QStringLiteral(
                 "INSERT INTO nota_promissoria_parcelas (nota_promissoria_id, numero_parcela, vencimento, "
                 "valor_centavos, status, excluido_em) VALUES (?, (SELECT COUNT(*) + 1 FROM "
                 "nota_promissoria_parcelas WHERE nota_promissoria_id = ?), ?, 100, ?, ?)"),
            {noteId, noteId, due, status, deleted ? QVariant(qint64(1)) : QVariant()});
    }

private:
    std::unique_ptr<DashboardRepository> m_repository;
};

TEST_F(DashboardRepositoryTest, EmptyDatabaseGivesZeroesAndNoRecentClients)
{
    EXPECT_EQ(summaryNow(), DashboardSummary{});
}

TEST_F(DashboardRepositoryTest, CountsAtTheirBoundariesAndListsTheNewestClients)
{
    // Set before the rows go in, because quote() reads the clock for the issue date. The early
    // afternoon also leaves room for an instalment that is a second late and still due today.
    now = QDateTime(QDate(2025, 3, 14), QTime(14, 30));
    const qint64 t = seconds(now);
    const qint64 monthStart = seconds(QDateTime(QDate(2025, 3, 1), QTime(0, 0)));

    // Clients: created one minute apart, the last one newest.
    const qint64 ana = client(QStringLiteral("'Ana', 1, '81999990000', '8133330000', 'a@x.com', 1000, NULL"));
    const qint64 bia = client(QStringLiteral("'Bia', 1, NULL, '8133331111', 'b@x.com', 1060, NULL"));
    const qint64 caio = client(
        QStringLiteral("'Caio', 0, NULL, NULL, 'c@x.com', 1120, NULL")); // inactive: listed, not counted
    const qint64 davi = client(QStringLiteral("'Davi', 1, NULL, NULL, NULL, 1180, NULL"));
    const qint64 edu = client(QStringLiteral(
        "'Edu', 1, '', '8133332222', NULL, 1240, NULL")); // empty whatsapp is still the contact
    client(QStringLiteral(
        "'Fábio', 1, NULL, NULL, NULL, 1300, 1700000000")); // deleted: neither counted nor listed
    // The newest client is inactive and has no contact, which shows that neither condition keeps a
    // client off the recent list.
    const qint64 gil = client(QStringLiteral("'Gil', 0, NULL, NULL, NULL, 1360, NULL"));

    quote(ana, QStringLiteral("rascunho"), t - 1); // pending and expired
    quote(ana, QStringLiteral("enviado"), t + 86400); // pending
    quote(ana, QStringLiteral("pendente"), t); // pending; validity exactly now is not expired
    quote(ana, QStringLiteral("aprovado"), t - 86400); // approved, never expired
    quote(ana, QStringLiteral("recusado"), t - 86400);
    quote(ana, QStringLiteral("cancelado"), t - 86400);
    quote(ana, QStringLiteral("rascunho"), t - 86400, true);

    receipt(ana, QStringLiteral("emitido"), monthStart, 1000); // first instant of the month
    receipt(ana, QStringLiteral("emitido"), monthStart - 1, 2000); // last second of February
    receipt(ana, QStringLiteral("cancelado"), t, 4000); // counted, not received
    receipt(ana, QStringLiteral("emitido"), t + 86400 * 10, 8000); // later this month still counts
    receipt(ana, QStringLiteral("emitido"), t, 16000, true);

    const qint64 pending = note(ana, QStringLiteral("pendente"));
    // Both ends of the seven-day window count: t itself and t + 604800, which is 7 * 86400. One
    // second more falls outside.
    installment(pending, t); // due exactly now
    installment(pending, t + 604800); // exactly seven days ahead
    installment(pending, t - 1); // overdue
    installment(pending, t + 604801);
    installment(pending, t + 60, QStringLiteral("paga"));
    installment(pending, t + 60, QStringLiteral("pendente"), true);
    // These two would be inside the window by date. They drop out because of their notes, one
    // settled and one deleted.
    installment(note(ana, QStringLiteral("quitada")), t + 60);
    installment(note(ana, QStringLiteral("pendente"), true), t + 60);

    const DashboardSummary summary = summaryNow();
    // Ana, Bia, Davi and Edu. Caio and Gil are inactive and Fábio is deleted.
    EXPECT_EQ(summary.activeClients, 4);
    // Draft, sent and pending quotes all count as pending, so the expired draft is in this figure
    // and in expiredQuotes as well.
    EXPECT_EQ(summary.pendingQuotes, 3);
    EXPECT_EQ(summary.approvedQuotes, 1);
    EXPECT_EQ(summary.expiredQuotes, 1);
    // The count takes the receipts of 1000, 4000 and 8000 cents. The sum leaves out the cancelled
    // 4000, which gives 1000 + 8000 = 9000.
    EXPECT_EQ(summary.receiptsMonth, 3);
    EXPECT_EQ(summary.receivedMonth, 9000);
    EXPECT_EQ(summary.upcomingInstallments, 2);
    EXPECT_EQ(summary.overdueInstallments, 0) << "due a second ago is due today, not overdue";
    // Newest first and five at most, so Ana, the oldest of six undeleted clients, is missing. The
    // contact is the first non-null value among whatsapp, phone and e-mail: Bia falls back to her
    // phone and Caio to his e-mail, while Edu's empty whatsapp hides his phone.
    const std::vector<RecentClient> expected{
        {gil, QStringLiteral("Gil"), std::nullopt, SqlValues::fromUnixSeconds(1360)},
        {edu, QStringLiteral("Edu"), QStringLiteral(""), SqlValues::fromUnixSeconds(1240)},
        {davi, QStringLiteral("Davi"), std::nullopt, SqlValues::fromUnixSeconds(1180)},
        {caio, QStringLiteral("Caio"), QStringLiteral("c@x.com"), SqlValues::fromUnixSeconds(1120)},
        {bia, QStringLiteral("Bia"), QStringLiteral("8133331111"), SqlValues::fromUnixSeconds(1060)},
    };
    EXPECT_EQ(summary.recentClients, expected);
}

// Overdue: unpaid instalments of pending notes due before today's midnight (local time). The count
// is taken at each of the day's edges.
TEST_F(DashboardRepositoryTest, OverdueInstalmentsAreThoseDueBeforeToday)
{
    const QDate today(2025, 3, 14);
    const qint64 midnight = seconds(QDateTime(today, QTime(0, 0)));
    const qint64 ana = client(QStringLiteral("'Ana', 1, NULL, NULL, NULL, 1000, NULL"));
    const qint64 pending = note(ana, QStringLiteral("pendente"));
    // Only the first two rows can be counted. The others are ruled out by payment, deletion or the
    // state of their note, although they are all due before today.
    installment(pending, midnight - 86400); // yesterday
    installment(pending, midnight); // today
    installment(pending, midnight - 86400 * 30, QStringLiteral("paga")); // paid
    installment(pending, midnight - 86400 * 30, QStringLiteral("pendente"), true); // deleted
    installment(note(ana, QStringLiteral("cancelada")), midnight - 86400); // not owed
    installment(note(ana, QStringLiteral("quitada")), midnight - 86400);
    installment(note(ana, QStringLiteral("pendente"), true), midnight - 86400);

    struct Case
    {
        const char *what;
        QDateTime now;
        qint64 overdue;
        qint64 upcoming;
    };
    // Today's instalment moves through three states. At midnight it is due exactly now and counts
    // as upcoming; at 23:59:59 it has passed but its day has not, so it is in neither count; at
    // the next midnight it joins yesterday's and the overdue count becomes 2.
    const Case cases[] = {
        {"first second of today", QDateTime(today, QTime(0, 0)), 1, 1},
        {"last second of today", QDateTime(today, QTime(23, 59, 59)), 1, 0},
        {"the next midnight", QDateTime(today.addDays(1), QTime(0, 0)), 2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The clock moves before the summary is requested, since the limits are read at the
        // request.
        now = c.now;
        const DashboardSummary summary = summaryNow();
        EXPECT_EQ(summary.overdueInstallments, c.overdue);
        // The seven-day count keeps its meaning: unpaid, due from now on.
        EXPECT_EQ(summary.upcomingInstallments, c.upcoming);
    }
}

TEST_F(DashboardRepositoryTest, EverySaveDeliversANewSummary)
{
    // Four separate repositories write to the database that the dashboard watches, so a delivery
    // has to cross from one repository to another.
    ClientsRepository clients(database(), clock());
    QuotesRepository quotes(database(), clock());
    ReceiptsRepository receipts(database(), clock());
    PromissoryNotesRepository notes(database(), clock());
    auto watch = repository().watchSummary();
    // Takes the first, empty summary off the watch, so that the values read below belong to the
    // saves.
    EXPECT_EQ(firstValue<DashboardSummary>(*watch), DashboardSummary{});

    ClientProfile ana;
    ana.name = QStringLiteral("Ana");
    qint64 clientId = 0;
    // The save runs inside the callback, with the watch already open. It also fills clientId,
    // which the quote, receipt and note below need.
    auto summary = nextValue<DashboardSummary>(*watch, [&] { clientId = awaitFuture(clients.save(ana)); });
    EXPECT_EQ(summary.activeClients, 1);
    ASSERT_EQ(summary.recentClients.size(), 1u);
    EXPECT_EQ(summary.recentClients[0].name, QStringLiteral("Ana"));

    QuoteDraft quote;
    quote.clientId = clientId;
    quote.issueDate = now;
    quote.validUntil = now.addSecs(3600);
    quote.status = QStringLiteral("aprovado");
    summary = nextValue<DashboardSummary>(*watch, [&] { awaitFuture(quotes.save(quote)); });
    EXPECT_EQ(summary.approvedQuotes, 1);

    ReceiptDraft receipt;
    receipt.clientId = clientId;
    receipt.amountCents = 5000;
    receipt.description = QStringLiteral("Sinal");
    receipt.status = QStringLiteral("emitido");
    receipt.issueDate = now;
    summary = nextValue<DashboardSummary>(*watch, [&] { awaitFuture(receipts.save(receipt)); });
    EXPECT_EQ(summary.receiptsMonth, 1);
    EXPECT_EQ(summary.receivedMonth, 5000);

    PromissoryNoteDraft note;
    note.clientId = clientId;
    note.totalCents = 300;
    note.installmentCount = 3;
    note.firstDueDate = now.addDays(1); // 00:00 of tomorrow: inside the window; the others a month apart
    note.status = QStringLiteral("pendente");
    summary = nextValue<DashboardSummary>(*watch, [&] { awaitFuture(notes.save(note)); });
    EXPECT_EQ(summary.upcomingInstallments, 1);

    // The instants stay those of the call: an open summary does not see the quote expire...
    now = now.addSecs(7200);
    // The quote was valid for 3600 seconds and the clock has moved 7200, so by the new time it
    // lapsed an hour ago. The open watch still compares with the time at which it was opened.
    quote.status = QStringLiteral("enviado");
    // With the id of the stored quote the draft replaces that row. The sole quote turns from
    // approved to sent and becomes the one pending quote.
    quote.id = rows<Orcamento>().at(0).id;
    summary = nextValue<DashboardSummary>(*watch, [&] { awaitFuture(quotes.save(quote)); });
    EXPECT_EQ(summary.pendingQuotes, 1);
    EXPECT_EQ(summary.expiredQuotes, 0);
    // ...until the summary is asked for afresh.
    EXPECT_EQ(summaryNow().expiredQuotes, 1);
}
