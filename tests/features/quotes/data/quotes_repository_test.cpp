/*
 * These tests drive the quotes repository against the fixture's database and, apart from it, the
 * function that turns a client into the snapshot stored with a quote. Drafts go in through save(),
 * and results are read back from the tables with rows(), from find(), or from the list that
 * watch() delivers. The fixture's `now` is what clock() reports, so moving it between saves makes
 * creation and change times distinguishable. The document counter and the audit trail are checked
 * beside the rows, because a save has to change all of them together or none.
 */
#include "core/errors.h"
#include "features/clients/domain/client_snapshot.h"
#include "features/quotes/data/quotes_repository.h"
#include "features/repository_fixture.h"

#include <gtest/gtest.h>

namespace {

// Reduces a list to its numbers as text, in list order, so one comparison checks which quotes are
// present and how they are sorted.
QStringList numbersOf(const std::vector<QuoteListItem> &items)
{
    QStringList out;
    for (const QuoteListItem &item : items)
        out << QString::number(item.number);
    return out;
}

// Quantity comes in thousandths of a unit and price in cents: 1500 and 10001 mean 1.5 units at
// 100.01.
QuoteItemDraft item(const QString &description, qint64 thousandths, qint64 unitCents)
{
    return {description, thousandths, unitCents};
}

} // namespace

class QuotesRepositoryTest : public RepositoryFixture
{
protected:
    // Built on first use and then kept, so the watch a test opens and the saves it makes
    // afterwards go through the same instance.
    QuotesRepository &repository()
    {
        if (!m_repository)
            m_repository = std::make_unique<QuotesRepository>(database(), clock());
        return *m_repository;
    }

    // The smallest draft that save() accepts: a client, both dates, a status and no items. The id
    // is left alone, which makes save() create a quote; a test that wants an edit sets the id
    // itself.
    QuoteDraft draft(qint64 clientId)
    {
        QuoteDraft d;
        d.clientId = clientId;
        d.issueDate = now;
        d.validUntil = now.addDays(7);
        d.status = QStringLiteral("rascunho");
        d.discountType = QStringLiteral("valor");
        d.surchargeType = QStringLiteral("valor");
        return d;
    }

    // Waits for the future, so an exception raised by the save surfaces here in the caller, which
    // is what the EXPECT_THROW checks depend on.
    qint64 save(const QuoteDraft &d) { return awaitFuture(repository().save(d)); }

    // Reads the row from the table rather than through find(). The at(0) throws when the id has no
    // row, so a missing quote fails the test instead of yielding an empty record.
    Orcamento quote(qint64 id) { return rows<Orcamento>(QStringLiteral("id = ?"), {id}).at(0); }

    // Takes the first delivery of a new watch. The watch is held in a local until the value has
    // arrived and is released on return.
    QStringList listed(const QString &search, const QString &status)
    {
        auto watch = repository().watch(search, status);
        return numbersOf(firstValue<std::vector<QuoteListItem>>(*watch));
    }

private:
    std::unique_ptr<QuotesRepository> m_repository;
};

TEST_F(QuotesRepositoryTest, NumbersOnCreationKeepsTheNumberOnEditAndAuditsEachSave)
{
    // The second and third arguments continue the column list and the value list of the insert, so
    // each starts with a comma and both must name the same number of columns. No whatsapp is
    // given, which is why the phone becomes the stored contact further down.
    const qint64 client = insertClient(QStringLiteral("Ana"), QStringLiteral(", telefone, email"),
        QStringLiteral(", '8133331234', 'ana@exemplo.com'"));
    QuoteDraft first = draft(client);
    // Three texts for one rule: the payment method is stored trimmed, while the terms and the
    // notes hold only white space and are stored as NULL.
    first.paymentMethod = QStringLiteral("  PIX ");
    first.paymentTerms = QStringLiteral("   ");
    first.notes = QStringLiteral(" \n ");
    first.discountType = QStringLiteral("percentual");
    first.discountValue = 1000; // 10 %
    // Line totals are 2 x 15000 = 30000, 1.5 x 10001 = 15001.5 rounded to 15002, and 5000. The
    // subtotal is 50002, and its 10 % discount is 5000.2, rounded to 5000.
    first.items = {item(QStringLiteral(" Cadeira "), 2000, 15000), item(QStringLiteral("Mesa"), 1500, 10001),
        item(QStringLiteral("Frete"), 1000, 5000)};
    const qint64 firstId = save(first);
    const qint64 secondId = save(draft(client));

    Orcamento stored = quote(firstId);
    EXPECT_EQ(stored.numero, 1);
    EXPECT_EQ(quote(secondId).numero, 2);
    EXPECT_EQ(stored.formaPagamento, OptText(QStringLiteral("PIX")));
    EXPECT_EQ(stored.condicaoPagamento, std::nullopt);
    EXPECT_EQ(stored.observacoes, std::nullopt);
    EXPECT_EQ(stored.subtotalCentavos, 30000 + 15002 + 5000);
    EXPECT_EQ(stored.descontoTipo, QStringLiteral("percentual"));
    EXPECT_EQ(stored.descontoValor, 1000);
    EXPECT_EQ(stored.totalCentavos, first.totalCents());
    EXPECT_EQ(stored.alteradoEm, now);
    EXPECT_EQ(stored.clienteContato, OptText(QStringLiteral("8133331234")));
    // Sorted by `ordem` because the checks below address the items by index.
    auto items = rows<OrcamentoIten>(QStringLiteral("orcamento_id = ?"), {firstId}, QStringLiteral("ordem"));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].descricao, QStringLiteral("Cadeira"));
    EXPECT_EQ(items[1].subtotalCentavos, 15002);
    EXPECT_EQ(items[1].totalCentavos, 15002);
    EXPECT_EQ(items[2].ordem, 2);
    // The quote's percentage discount is not copied to its items; an item row carries its own
    // type, "valor".
    EXPECT_EQ(items[2].descontoTipo, QStringLiteral("valor"));

    // Two edits: same number, items replaced and renumbered from 0, creation time kept.
    const QDateTime createdAt = stored.criadoEm;
    now = now.addDays(1);
    // Setting the id turns the same draft into an edit of the first quote; its other texts and its
    // discount are sent again as they were.
    first.id = firstId;
    first.status = QStringLiteral("enviado");
    first.items = {item(QStringLiteral("Mesa"), 1000, 20000)};
    EXPECT_EQ(save(first), firstId);
    now = now.addDays(1);
    first.status = QStringLiteral("aprovado");
    EXPECT_EQ(save(first), firstId);

    stored = quote(firstId);
    EXPECT_EQ(stored.numero, 1);
    EXPECT_EQ(stored.status, QStringLiteral("aprovado"));
    EXPECT_EQ(stored.criadoEm, createdAt);
    EXPECT_EQ(stored.alteradoEm, now);
    items = rows<OrcamentoIten>(QStringLiteral("orcamento_id = ?"), {firstId});
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].ordem, 0);
    EXPECT_EQ(items[0].totalCentavos, 20000);
    // The counter stands at the two creations; neither edit took a number.
    EXPECT_EQ(lastNumber(QStringLiteral("ORCAMENTO")), 2);

    const QString a = QString::number(firstId), b = QString::number(secondId);
    // Each entry reads table, id, action and title. The two edits leave two equal entries, even
    // though each one changed the status.
    EXPECT_EQ(auditTrail(),
        (QStringList{"orcamento|" + a + "|criado|Orçamento 1", "orcamento|" + b + "|criado|Orçamento 2",
            "orcamento|" + a + "|alterado|Orçamento 1", "orcamento|" + a + "|alterado|Orçamento 1"}));
}

TEST_F(QuotesRepositoryTest, FailedSaveLeavesNoNumberNoRowsAndNoAuditRow)
{
    const qint64 client = insertClient(QStringLiteral("Ana"));
    // The one quote that succeeds before the failures. It has number 1 and no items, so an item
    // row found at the end could only come from a refused save.
    const qint64 kept = save(draft(client));
    const int auditRows = auditTrail().size();

    QuoteDraft unknownClient = draft(client + 100);
    EXPECT_THROW(save(unknownClient), StateException);

    // Refused after the number was taken: an item without description.
    QuoteDraft emptyItem = draft(client);
    // The first item is valid and the second is blank once trimmed, so the refusal has to undo
    // whatever was done for the first one too.
    emptyItem.items = {item(QStringLiteral("Mesa"), 1000, 100), item(QStringLiteral("  "), 1000, 100)};
    EXPECT_THROW(save(emptyItem), ValidationException);

    QuoteDraft noDate = draft(client);
    noDate.validUntil = QDateTime();
    EXPECT_THROW(save(noDate), ValidationException);

    QuoteDraft unknownQuote = draft(client);
    // An id with no stored quote is refused; it does not fall back to creating one.
    unknownQuote.id = kept + 100;
    EXPECT_THROW(save(unknownQuote), StateException);

    // An edit that fails keeps the stored quote and its items as they were.
    QuoteDraft brokenEdit = draft(client);
    brokenEdit.id = kept;
    brokenEdit.status = QStringLiteral("enviado");
    // 501 characters is one over the limit for a description. The status is changed as well, so
    // the check below would notice a quote row updated ahead of its items.
    brokenEdit.items = {item(QString(501, QLatin1Char('x')), 1000, 100)};
    EXPECT_THROW(save(brokenEdit), ValidationException);
    EXPECT_EQ(quote(kept).status, QStringLiteral("rascunho"));

    // The state is compared once after all the refusals, so a leftover from any of them shows
    // here. The final save then receives number 2, directly after the kept quote.
    EXPECT_EQ(lastNumber(QStringLiteral("ORCAMENTO")), 1);
    EXPECT_EQ(rows<Orcamento>().size(), 1u);
    EXPECT_TRUE(rows<OrcamentoIten>().empty());
    EXPECT_EQ(auditTrail().size(), auditRows);
    EXPECT_EQ(quote(save(draft(client))).numero, 2);
}

// The contact is the first of whatsapp, telefone and email that is not NULL. The address joins the
// parts that hold text with a comma and a space.
TEST(ClientSnapshotTest, ComposesNameDocumentFirstContactAndJoinedAddress)
{
    struct Case
    {
        const char *what;
        Cliente client;
        ClientSnapshot expected;
    };
    // The address vector is read by position: endereco, numero, bairro, cidade, uf, cep. It needs
    // all six entries, since at() throws on a shorter one.
    const auto client = [](OptText whatsapp, OptText telefone, OptText email, std::vector<OptText> address) {
        Cliente c;
        c.nome = QStringLiteral("Ana");
        c.documento = QStringLiteral("52998224725");
        c.whatsapp = whatsapp;
        c.telefone = telefone;
        c.email = email;
        c.endereco = address.at(0);
        c.numero = address.at(1);
        c.bairro = address.at(2);
        c.cidade = address.at(3);
        c.uf = address.at(4);
        c.cep = address.at(5);
        return c;
    };
    // Stands for NULL, which the cases keep apart from an empty text.
    const OptText none;
    const std::vector<OptText> noAddress(6);
    const std::vector<OptText> recife{"Rua A", "10", none, "Recife", "PE", "50000000"};
    // Repeats the name and document given to each client above, so the cases differ in contact and
    // address alone.
    const auto snapshot = [](OptText contact, OptText address) {
        return ClientSnapshot{QStringLiteral("Ana"), QStringLiteral("52998224725"), contact, address};
    };
    // Empty text is treated in two ways. An empty whatsapp still counts as the contact and hides
    // the phone, whereas an empty or blank address part is dropped. The first row has no bairro,
    // and the joined text shows no doubled separator in its place.
    const std::vector<Case> cases{
        {"whatsapp first", client("81999990000", "8133330000", "a@b.c", recife),
            snapshot("81999990000", "Rua A, 10, Recife, PE, 50000000")},
        {"no whatsapp: telefone", client(none, "8133330000", "a@b.c", noAddress),
            snapshot("8133330000", none)},
        {"only e-mail", client(none, none, "a@b.c", noAddress), snapshot("a@b.c", none)},
        {"no contact at all", client(none, none, none, noAddress), snapshot(none, none)},
        {"only NULL falls through", client("", "8133330000", none, noAddress), snapshot("", none)},
        {"empty address parts are left out", client(none, none, none, {"", "  ", none, "Olinda", none, none}),
            snapshot(none, "Olinda")},
        {"only empty parts: no address, not an empty text",
            client(none, none, none, {"", none, "", none, none, ""}), snapshot(none, none)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ClientSnapshot::of(c.client), c.expected);
    }
}

TEST_F(QuotesRepositoryTest, SnapshotIsTakenAtSaveAndListFallsBackToTheCurrentName)
{
    const qint64 client
        = insertClient(QStringLiteral("Ana Lima"), QStringLiteral(", documento, endereco, cidade"),
            QStringLiteral(", '52998224725', 'Rua A', 'Recife'"));
    const qint64 id = save(draft(client));
    const Orcamento stored = quote(id);
    EXPECT_EQ(stored.clienteNome, OptText(QStringLiteral("Ana Lima")));
    EXPECT_EQ(stored.clienteDocumento, OptText(QStringLiteral("52998224725")));
    // None of the three contact columns was filled, so the snapshot stores NULL.
    EXPECT_EQ(stored.clienteContato, std::nullopt);
    EXPECT_EQ(stored.clienteEndereco, OptText(QStringLiteral("Rua A, Recife")));

    auto watch = repository().watch(QString(), QStringLiteral("todos"));
    // The first delivery is consumed before anything changes, so the later waits concern
    // deliveries that follow an update.
    ASSERT_EQ(firstValue<std::vector<QuoteListItem>>(*watch).size(), 1u);
    // Renaming the client re-runs the list (it reads clientes) but the quote keeps its snapshot.
    auto after = nextValue<std::vector<QuoteListItem>>(*watch, [&] {
        // The raw UPDATE is followed by an explicit notification naming the table; the open list
        // runs again in response to it.
        exec(QStringLiteral("UPDATE clientes SET nome = 'Ana Souza' WHERE id = ?"), {client});
        database().notifyTablesChanged({QStringLiteral("clientes")});
    });
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].clientName, QStringLiteral("Ana Lima"));

    // Without a stored name the list shows the client's current one.
    after = nextValue<std::vector<QuoteListItem>>(*watch, [&] {
        exec(QStringLiteral("UPDATE orcamentos SET cliente_nome = NULL WHERE id = ?"), {id});
        database().notifyTablesChanged({QStringLiteral("orcamentos")});
    });
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].clientName, QStringLiteral("Ana Souza"));
    EXPECT_EQ(after[0].number, 1);
    EXPECT_EQ(after[0].issueDate, now);
    EXPECT_EQ(after[0].validUntil, now.addDays(7));
    EXPECT_EQ(after[0].status, QStringLiteral("rascunho"));

    // Saving again takes a fresh snapshot.
    QuoteDraft edit = draft(client);
    // The client is the same as before, yet the edit replaces the stored name with the current
    // one.
    edit.id = id;
    save(edit);
    EXPECT_EQ(quote(id).clienteNome, OptText(QStringLiteral("Ana Souza")));
}

TEST_F(QuotesRepositoryTest, ListSearchesNumbersAndNamesAndFiltersByStatusKey)
{
    const qint64 ana = insertClient(QStringLiteral("Ana"));
    // Named to serve several searches: it contains the digits 12, a capital letter and an accent.
    const qint64 loja = insertClient(QStringLiteral("Lojão 12 de Maio"));
    const qint64 inactive
        = insertClient(QStringLiteral("Bia"), QStringLiteral(", ativo"), QStringLiteral(", 0"));
    // The number is set by hand because save() assigns its own, and the searches need particular
    // digits.
    struct Seed
    {
        qint64 number;
        qint64 client;
        const char *status;
        qint64 validityOffsetSeconds; // from now
    };
    const std::vector<Seed> seeds{
        {12, ana, "rascunho", -1},
        {112, ana, "enviado", 0},
        {120, ana, "pendente", 3600},
        {7, loja, "aprovado", -86400},
        {8, ana, "recusado", -86400},
        {9, inactive, "cancelado", -86400},
        {10, ana, "rascunho", 86400},
        {21, ana, "aprovado", 86400},
        {30, ana, "enviado", -86400},
    };
    // Saved numbers start above the ones given by hand, so they never collide.
    exec(QStringLiteral("INSERT OR REPLACE INTO sequencias_documentos (tipo_documento, ultimo_numero) "
                        "VALUES ('ORCAMENTO', 5000)"));
    // Every quote is saved normally, so it gets its snapshot and dates, and only then renumbered.
    // With the counter at 5000 the first save takes 5001, well away from the seeds.
    for (const Seed &seed : seeds) {
        QuoteDraft d = draft(seed.client);
        d.status = QString::fromLatin1(seed.status);
        d.validUntil = now.addSecs(seed.validityOffsetSeconds);
        const qint64 id = save(d);
        exec(QStringLiteral("UPDATE orcamentos SET numero = ? WHERE id = ?"), {seed.number, id});
    }
    // Number 1200 contains 12 and would head the unfiltered list, so a deleted row that slipped
    // through would break both of those cases.
    const qint64 deleted = save(draft(ana));
    exec(QStringLiteral("UPDATE orcamentos SET numero = 1200, excluido_em = 1700000000 WHERE id = ?"),
        {deleted});

    struct Case
    {
        const char *what;
        QString search;
        QString status;
        QStringList expected;
    };
    // For "vencido", 30 and 12 are past their validity and still open, and 9 is listed although
    // cancelled. Quote 112 expires exactly now and stays out; 7 and 8 are a day late but are
    // approved and refused, which also keeps them out.
    const std::vector<Case> cases{
        {"all, newest number first, deleted left out", "", "todos",
            {"120", "112", "30", "21", "12", "10", "9", "8", "7"}},
        {"digits anywhere in the number or the stored name", " 12 ", "todos", {"120", "112", "12", "7"}},
        {"a typed % matches only itself", "%", "todos", {}},
        {"pendente covers rascunho, enviado and pendente", "", "pendente", {"120", "112", "30", "12", "10"}},
        // Validity one second before now is expired, exactly now is not; cancelled ones are listed.
        {"vencido", "", "vencido", {"30", "12", "9"}},
        {"any other key is the status itself", "", "aprovado", {"21", "7"}},
        {"status and search together", "LOJA", "aprovado", {"7"}},
        {"accents and case ignored", "LOJAO", "todos", {"7"}},
        {"unknown key", "", "arquivado", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(listed(c.search, c.status), c.expected);
    }
}

TEST_F(QuotesRepositoryTest, FindGivesTheQuoteWithItemsInOrderAndSkipsDeletedOnes)
{
    const qint64 client = insertClient(QStringLiteral("Ana"));
    QuoteDraft d = draft(client);
    d.items = {item(QStringLiteral("Primeiro"), 1000, 100), item(QStringLiteral("Segundo"), 1000, 200),
        item(QStringLiteral("Terceiro"), 1000, 300)};
    const qint64 id = save(d);
    // Removing the middle item leaves `ordem` 0 and 2, so the result has to tolerate a gap in the
    // sequence.
    exec(QStringLiteral("UPDATE orcamento_itens SET excluido_em = 1700000000 WHERE descricao = 'Segundo'"));

    const auto found = awaitFuture(repository().find(id));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->first, quote(id));
    ASSERT_EQ(found->second.size(), 2u);
    EXPECT_EQ(found->second[0].descricao, QStringLiteral("Primeiro"));
    EXPECT_EQ(found->second[1].descricao, QStringLiteral("Terceiro"));

    // An unknown id gives an empty result, not an exception, and below a deleted quote gives the
    // same answer.
    EXPECT_FALSE(awaitFuture(repository().find(id + 1)).has_value());
    exec(QStringLiteral("UPDATE orcamentos SET excluido_em = 1700000000 WHERE id = ?"), {id});
    EXPECT_FALSE(awaitFuture(repository().find(id)).has_value());
}

TEST_F(QuotesRepositoryTest, OpenListIsDeliveredAgainAfterSaves)
{
    const qint64 client = insertClient(QStringLiteral("Ana"));
    auto watch = repository().watch(QString(), QStringLiteral("todos"));
    // Consumes the initial empty list, so that the next delivery can be attributed to the save.
    EXPECT_TRUE(firstValue<std::vector<QuoteListItem>>(*watch).empty());
    // The save runs inside the callback, after the wait has been set up, and no notification is
    // sent by hand: the repository's own write has to wake the list.
    const auto afterSave = nextValue<std::vector<QuoteListItem>>(*watch, [&] { save(draft(client)); });
    EXPECT_EQ(numbersOf(afterSave), QStringList{"1"});
    // A failed save in between consumes no number: the next quote is 2.
    EXPECT_THROW(save(draft(client + 1)), StateException);
    const auto afterSecond = nextValue<std::vector<QuoteListItem>>(*watch, [&] { save(draft(client)); });
    EXPECT_EQ(numbersOf(afterSecond), (QStringList{"2", "1"}));
}
