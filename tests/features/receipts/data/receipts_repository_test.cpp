/*
 * Drives ReceiptsRepository against the fixture's database and clock, then checks both what it
 * returns and the raw rows, counter and audit trail behind it. Drafts go in through save, which
 * gives back the id used to read the stored row, edit the receipt or find it again. The fixture's
 * now is shared by drafts and expected timestamps, so a test moves it to tell a creation from a
 * later change. Lists are read through watches: most checks take the first value only, while the
 * last test keeps one open across several saves.
 */
#include "core/errors.h"
#include "features/clients/data/clients_repository.h"
#include "features/quotes/data/quotes_repository.h"
#include "features/receipts/data/receipts_repository.h"
#include "features/repository_fixture.h"

#include <SQLiteCpp/Exception.h>
#include <gtest/gtest.h>

namespace {

// Keeps only the numbers, in list order, so that one comparison covers membership and sorting
// together, and a failure prints as a short list.
QStringList numbersOf(const std::vector<ReceiptListItem> &items)
{
    QStringList out;
    for (const ReceiptListItem &item : items)
        out << QString::number(item.number);
    return out;
}

} // namespace

class ReceiptsRepositoryTest : public RepositoryFixture
{
protected:
    // Built on first use and kept for the rest of the test, so the saves and the watches of one
    // test go through the same instance.
    ReceiptsRepository &repository()
    {
        if (!m_repository)
            m_repository = std::make_unique<ReceiptsRepository>(database(), clock());
        return *m_repository;
    }

    // A draft that save accepts as it stands. Its id is left unset, which makes save insert a new
    // receipt; a test sets the id to edit an existing one. The issue date is taken from now at the
    // moment of the call, so move the clock first if it matters.
    ReceiptDraft draft(qint64 clientId, const QString &description = QStringLiteral("Serviço de pintura"))
    {
        ReceiptDraft d;
        d.clientId = clientId;
        d.amountCents = 12345;
        d.description = description;
        d.status = QStringLiteral("emitido");
        d.issueDate = now;
        return d;
    }

    qint64 save(const ReceiptDraft &d) { return awaitFuture(repository().save(d)); }

    // Reads the row with a query of its own, so a stored value is checked without relying on find.
    // The id must exist, as the first row is taken without a check.
    Recibo receipt(qint64 id) { return rows<Recibo>(QStringLiteral("id = ?"), {id}).at(0); }

    // Each call opens a new watch, takes its first value and drops it, so a result can't be left
    // over from an earlier search.
    QStringList listed(const QString &search, const QString &filter)
    {
        auto watch = repository().watch(search, filter);
        return numbersOf(firstValue<std::vector<ReceiptListItem>>(*watch));
    }

private:
    std::unique_ptr<ReceiptsRepository> m_repository;
};

TEST_F(ReceiptsRepositoryTest, SavesSnapshotAndNumberThenEditKeepsNumberPdfPathAndSourceQuote)
{
    // The last two arguments are pieces of SQL, column names and their values: both start with a
    // comma and must keep the same order.
    const qint64 client = insertClient(QStringLiteral("Ana"), QStringLiteral(", whatsapp, cidade, uf"),
        QStringLiteral(", '81999990000', 'Recife', 'PE'"));
    QuotesRepository quotes(database(), clock());
    QuoteDraft quote;
    quote.clientId = client;
    quote.issueDate = now;
    quote.validUntil = now.addDays(7);
    quote.status = QStringLiteral("aprovado");
    quote.discountType = quote.surchargeType = QStringLiteral("valor");
    quote.id = awaitFuture(quotes.save(quote));

    // The blanks around the description must be trimmed, and notes made only of blanks must be
    // stored as null, not as an empty text.
    ReceiptDraft d = draft(client, QStringLiteral("  Pintura da fachada "));
    d.sourceQuoteId = quote.id;
    d.notes = QStringLiteral("   ");
    const qint64 id = save(d);
    // A second receipt shows the counter moving on to 2, and gives a row with no source quote to
    // compare with.
    const qint64 other = save(draft(client));

    Recibo stored = receipt(id);
    EXPECT_EQ(stored.numero, 1);
    EXPECT_EQ(receipt(other).numero, 2);
    EXPECT_EQ(stored.descricao, QStringLiteral("Pintura da fachada"));
    EXPECT_EQ(stored.observacoes, std::nullopt);
    EXPECT_EQ(stored.orcamentoOrigemId, quote.id);
    EXPECT_EQ(stored.valorCentavos, 12345);
    EXPECT_EQ(stored.status, QStringLiteral("emitido"));
    // Name, contact and address are copied from the client into the receipt's own row. With no
    // street given, the address is just city and state: 'Recife' and 'PE' become "Recife, PE".
    EXPECT_EQ(stored.clienteNome, OptText(QStringLiteral("Ana")));
    EXPECT_EQ(stored.clienteContato, OptText(QStringLiteral("81999990000")));
    EXPECT_EQ(stored.clienteEndereco, OptText(QStringLiteral("Recife, PE")));
    EXPECT_EQ(stored.alteradoEm, now);
    EXPECT_EQ(receipt(other).orcamentoOrigemId, std::nullopt);

    // The quote it came from changes; the receipt keeps pointing at it.
    quote.status = QStringLiteral("recusado");
    awaitFuture(quotes.save(quote));

    // Put straight into the row, so that the edit below has a path it could wrongly wipe out.
    exec(QStringLiteral("UPDATE recibos SET arquivo_pdf_path = '/tmp/recibo-000001.pdf' WHERE id = ?"), {id});
    const QDateTime createdAt = stored.criadoEm;
    // Without this step creation and change would carry the same time, and the checks on criadoEm
    // and alteradoEm could not tell a kept value from a rewritten one.
    now = now.addDays(2);
    // With an id the same draft becomes an edit: save must return that id and keep number 1.
    d.id = id;
    d.status = QStringLiteral("cancelado");
    d.notes = QStringLiteral(" Pago em dinheiro ");
    EXPECT_EQ(save(d), id);
    stored = receipt(id);
    EXPECT_EQ(stored.numero, 1);
    EXPECT_EQ(stored.status, QStringLiteral("cancelado"));
    EXPECT_EQ(stored.observacoes, OptText(QStringLiteral("Pago em dinheiro")));
    EXPECT_EQ(stored.arquivoPdfPath, OptText(QStringLiteral("/tmp/recibo-000001.pdf")));
    EXPECT_EQ(stored.orcamentoOrigemId, quote.id);
    EXPECT_EQ(stored.criadoEm, createdAt);
    EXPECT_EQ(stored.alteradoEm, now);
    // Still 2, the number of the other receipt: the edit took no new number.
    EXPECT_EQ(lastNumber(QStringLiteral("RECIBO")), 2);

    // Only the receipt rows are compared, so entries of other kinds in the trail don't matter;
    // their order is kept, with the edit last.
    QStringList receiptAudit;
    for (const QString &row : auditTrail()) {
        if (row.startsWith(QLatin1String("recibo|")))
            receiptAudit << row;
    }
    const QString a = QString::number(id), b = QString::number(other);
    EXPECT_EQ(receiptAudit,
        (QStringList{"recibo|" + a + "|criado|Recibo 1", "recibo|" + b + "|criado|Recibo 2",
            "recibo|" + a + "|alterado|Recibo 1"}));

    const auto found = awaitFuture(repository().find(id));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, stored);
    // A row with excluido_em set is still in the table, but find must treat it like an id that was
    // never given out.
    exec(QStringLiteral("UPDATE recibos SET excluido_em = 1700000000 WHERE id = ?"), {id});
    EXPECT_FALSE(awaitFuture(repository().find(id)).has_value());
    EXPECT_FALSE(awaitFuture(repository().find(other + 1)).has_value());
}

TEST_F(ReceiptsRepositoryTest, FailedSavesLeaveNoNumberNoRowAndNoAuditRow)
{
    const qint64 client = insertClient(QStringLiteral("Ana"));
    const qint64 kept = save(draft(client));
    // Taken after the one good save, so any audit row added by a refused save shows up as a
    // difference.
    const int auditRows = auditTrail().size();

    EXPECT_THROW(save(draft(client + 100)), StateException);
    // Refused after numbering: an empty description.
    EXPECT_THROW(save(draft(client, QStringLiteral("   "))), ValidationException);
    ReceiptDraft noDate = draft(client);
    noDate.issueDate = QDateTime();
    EXPECT_THROW(save(noDate), ValidationException);
    ReceiptDraft unknown = draft(client);
    unknown.id = kept + 100;
    EXPECT_THROW(save(unknown), StateException);
    // The kept receipt took number 1. A refusal that comes after numbering must undo the counter
    // together with the row, or this would read 2 or more and leave a gap in the numbers.
    EXPECT_EQ(lastNumber(QStringLiteral("RECIBO")), 1);
    EXPECT_EQ(rows<Recibo>().size(), 1u);
    EXPECT_EQ(auditTrail().size(), auditRows);

    // A counter lowered behind the application's back hands out 1 again; the unique number
    // refuses the save and nothing of it remains.
    exec(QStringLiteral("DELETE FROM sequencias_documentos WHERE tipo_documento = 'RECIBO'"));
    EXPECT_THROW(save(draft(client)), SQLite::Exception);
    EXPECT_EQ(rows<Recibo>().size(), 1u);
    EXPECT_EQ(auditTrail().size(), auditRows);
    // Zero means that no counter is stored: the one started again by the refused save is undone
    // with it, otherwise this would be 1.
    EXPECT_EQ(lastNumber(QStringLiteral("RECIBO")), 0);
}

TEST_F(ReceiptsRepositoryTest, ListFiltersByMonthAndStatusAndSearchesDescription)
{
    const qint64 ana = insertClient(QStringLiteral("Ana"));
    const qint64 bia = insertClient(QStringLiteral("Bia Móveis"));
    // Sets the month that the "mes" filters work with to March 2025, at its very first instant.
    // Receipt 4, issued on the 25th, is therefore later than now and must still count.
    now = QDateTime(QDate(2025, 3, 1), QTime(0, 0));
    struct Seed
    {
        qint64 client;
        const char *description;
        const char *status;
        QDateTime issued;
    };
    const std::vector<Seed> seeds{
        {ana, "Pintura", "emitido",
            QDateTime(QDate(2025, 3, 1), QTime(0, 0))}, // 1: first instant of the month
        {ana, "Reforma", "emitido", QDateTime(QDate(2025, 2, 28), QTime(23, 59, 59))}, // 2: last of February
        {bia, "Entrega de sofá", "cancelado", QDateTime(QDate(2025, 3, 1), QTime(10, 0))}, // 3
        {bia, "Montagem", "emitido", QDateTime(QDate(2025, 3, 25), QTime(9, 0))}, // 4: later this month
        {ana, "Sinal 50%", "cancelado", QDateTime(QDate(2025, 1, 10), QTime(9, 0))}, // 5
    };
    // Saved one by one in this order, so that the seeds get the numbers 1 to 5 that the cases
    // below expect.
    for (const Seed &seed : seeds) {
        ReceiptDraft d = draft(seed.client, QString::fromUtf8(seed.description));
        d.status = QString::fromLatin1(seed.status);
        d.issueDate = seed.issued;
        save(d);
    }
    // Number 6 is issued now and its text matches "pintura", so it would turn up in the month and
    // search cases if deleted rows were not left out.
    ReceiptDraft gone = draft(ana, QStringLiteral("Pintura antiga"));
    const qint64 goneId = save(gone);
    exec(QStringLiteral("UPDATE recibos SET excluido_em = 1700000000 WHERE id = ?"), {goneId});

    struct Case
    {
        const char *what;
        QString search;
        QString filter;
        QStringList expected;
    };
    // The order follows the number, not the issue date: receipt 5 is from January and still comes
    // first. Searching "5" finds it alone although the amount of every seed, 12345, holds a 5 as
    // well.
    const std::vector<Case> cases{
        {"all, newest first, deleted left out", "", "todos", {"5", "4", "3", "2", "1"}},
        {"this month, from 00:00 of its first day", "", "mes", {"4", "3", "1"}},
        {"received this month leaves out the cancelled", "", "recebido_mes", {"4", "1"}},
        {"issued", "", "emitido", {"4", "2", "1"}},
        {"cancelled", "", "cancelado", {"5", "3"}},
        {"a word of the description", "sofá", "todos", {"3"}},
        {"stored client name", "móveis", "todos", {"4", "3"}},
        {"accents and case ignored", "MOVEIS", "todos", {"4", "3"}},
        {"a description typed without its accent", "sofa", "todos", {"3"}},
        {"number", "5", "todos", {"5"}},
        {"a typed % is a literal", "50%", "todos", {"5"}},
        {"search within the month", "pintura", "mes", {"1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(listed(c.search, c.filter), c.expected);
    }
}

TEST_F(ReceiptsRepositoryTest, OpenListIsDeliveredAgainAfterReceiptAndClientSaves)
{
    ClientsRepository clients(database(), clock());
    ClientProfile ana;
    ana.name = QStringLiteral("Ana");
    // The id must be kept: it makes the second save of this profile change the same client.
    ana.id = awaitFuture(clients.save(ana));
    // Opened before anything is saved and held to the end; both later values must arrive on this
    // same watch.
    auto watch = repository().watch(QString(), QStringLiteral("todos"));
    EXPECT_TRUE(firstValue<std::vector<ReceiptListItem>>(*watch).empty());

    // The save runs inside nextValue, while the watch is open, so the value waited for is the one
    // that follows it.
    const auto afterSave = nextValue<std::vector<ReceiptListItem>>(*watch, [&] { save(draft(*ana.id)); });
    ASSERT_EQ(afterSave.size(), 1u);
    EXPECT_EQ(afterSave[0].clientName, QStringLiteral("Ana"));
    EXPECT_EQ(afterSave[0].amountCents, 12345);
    EXPECT_EQ(afterSave[0].description, QStringLiteral("Serviço de pintura"));
    EXPECT_EQ(afterSave[0].issueDate, now);

    // The list reads clientes too: saving a client runs it again (the snapshot stays).
    ana.name = QStringLiteral("Ana Lima");
    const auto afterClient
        = nextValue<std::vector<ReceiptListItem>>(*watch, [&] { awaitFuture(clients.save(ana)); });
    ASSERT_EQ(afterClient.size(), 1u);
    EXPECT_EQ(afterClient[0].clientName, QStringLiteral("Ana"));
}
