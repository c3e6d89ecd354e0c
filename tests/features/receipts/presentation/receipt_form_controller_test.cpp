/*
 * Drives a receipt form the way a user would and compares the result with what the form shows and
 * which rows end up in the database. The fixture builds a repository, a list on top of it and then
 * a form on the list, and openForm() returns once loading has ended. Tests prepare clients, quotes
 * and receipts first, because a form reads its choices while loading. Saving is asynchronous too,
 * so saveAndWait() runs the event loop until the form stops saving. Signal spies record which
 * field was refused, which messages were sent and whether a question was raised.
 */
#include "features/quotes/data/quotes_repository.h"
#include "features/receipts/presentation/receipt_form_controller.h"
#include "features/repository_fixture.h"
#include "support/picker.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Takes the first argument of each recorded emission, in the order they were sent, so the spied
// signal must carry at least one argument that converts to a string.
QStringList messagesOf(const QSignalSpy &spy)
{
    QStringList out;
    for (const auto &arguments : spy)
        out << arguments.at(0).toString();
    return out;
}

} // namespace

// The receipt form over a real database: a clock the test sets, the receipts list state the page
// hands in, and stored clients and quotes to choose from.
class ReceiptFormTest : public RepositoryFixture
{
protected:
    // Builds the repository and the list together on first use, so m_list is non-null whenever
    // m_repository is. Later calls return the same repository, and a test that saves receipts
    // before opening a form shares it with that form.
    ReceiptsRepository &repository()
    {
        if (!m_repository) {
            m_repository = std::make_unique<ReceiptsRepository>(database(), clock());
            // The list receives a raw pointer and does not own the repository, which therefore has
            // to stay alive as long as the list.
            m_list = std::make_unique<ReceiptsList>(m_repository.get());
        }
        return *m_repository;
    }

    // A form for a new receipt (id 0) or a stored one, loaded.
    std::unique_ptr<ReceiptFormController> openForm(qint64 receiptId = 0)
    {
        // Called for its side effect: m_list is null until this has run, and a form given a null
        // list reports that the database is not initialised.
        repository();
        auto form = std::make_unique<ReceiptFormController>(m_list.get(), receiptId, clock());
        form->load();
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and would
        // not compile in a function that returns the form.
        EXPECT_TRUE(spinUntil([&] { return !form->loading(); }));
        return form;
    }

    // A failed ASSERT leaves this helper but not the test that called it, so the test goes on with
    // no client chosen and its later checks may fail as well.
    static void chooseClient(ReceiptFormController &form, const QString &name)
    {
        ASSERT_TRUE(pickEntry(*form.clientPicker(), name, name)) << name.toStdString();
    }

    // A quote of one item worth `totalCents`, stored with the number `number`.
    qint64 storedQuote(qint64 clientId, qint64 number, qint64 totalCents, const QString &status)
    {
        // Local to this call, so the save below is awaited before the repository goes out of
        // scope.
        QuotesRepository quotes(database(), clock());
        QuoteDraft draft;
        draft.clientId = clientId;
        draft.issueDate = now.addDays(-3);
        draft.validUntil = now.addDays(4);
        draft.status = status;
        draft.discountType = draft.surchargeType = QStringLiteral("valor");
        // With these values the quote's total equals totalCents: 123450 is later read by the form
        // as 1234,50.
        draft.items = {{QStringLiteral("Serviço"), 1000, totalCents}};
        const qint64 id = awaitFuture(quotes.save(draft));
        // The number is overwritten after the save, so a test can fix the number it expects in
        // labels and in the sort order, whatever the repository assigned.
        exec(QStringLiteral("UPDATE orcamentos SET numero = ? WHERE id = ?"), {number, id});
        return id;
    }

    // Throws when no row has this id, since at(0) is bounds-checked; the id must come from a save
    // that succeeded.
    Recibo receipt(qint64 id) { return rows<Recibo>(QStringLiteral("id = ?"), {id}).at(0); }
    // Ordered by id, so at(0) is the receipt stored first.
    std::vector<Recibo> receipts() { return rows<Recibo>({}, {}, QStringLiteral("id")); }

    // Saves and waits for the outcome; true when the form reported the receipt stored.
    static bool saveAndWait(ReceiptFormController &form)
    {
        // Connected before save() so that an emission made during the call itself is counted as
        // well.
        QSignalSpy saved(&form, &ReceiptFormController::saved);
        form.save();
        // The result of the wait is ignored on purpose: if it times out or the save is refused, no
        // saved signal has arrived and the count below gives false. Two emissions for one save
        // would also give false.
        spinUntil([&] { return !form.saving(); });
        return saved.count() == 1;
    }

    // Members are destroyed in reverse order, so the list goes before the repository it points to.
    // Keep this declaration first.
    std::unique_ptr<ReceiptsRepository> m_repository;
    std::unique_ptr<ReceiptsList> m_list;
};

// Choosing approved quote nº 12 of R$ 1.234,50 replaces client, value and description, keeps the
// notes, date and status, and the receipt remembers the quote even after the value is retyped.
TEST_F(ReceiptFormTest, AnApprovedQuoteFillsClientAmountAndDescription)
{
    const qint64 ana = insertClient(QStringLiteral("Ana"));
    const qint64 bruno = insertClient(QStringLiteral("Bruno"));
    const qint64 older = storedQuote(ana, 7, 5000, QStringLiteral("aprovado"));
    const qint64 quoteId = storedQuote(bruno, 12, 123450, QStringLiteral("aprovado"));
    // Has the highest number but is not approved, so it would head the list if the status filter
    // were lost.
    storedQuote(ana, 13, 9999, QStringLiteral("enviado"));
    auto form = openForm();

    EXPECT_EQ(form->quoteChoice()->options(), (QStringList{"Nº 12 — Bruno", "Nº 7 — Ana"}))
        << "approved quotes only, newest number first";
    EXPECT_EQ(form->quoteChoice()->index(), -1);
    chooseClient(*form, QStringLiteral("Ana"));
    // The form is filled by hand before a quote is chosen, so the checks below can tell the fields
    // a quote overwrites from those it leaves alone.
    form->setAmountText(QStringLiteral("10,00"));
    form->setDescription(QStringLiteral("Digitado antes"));
    form->setNotes(QStringLiteral("Pago em dinheiro"));
    form->setStatusIndex(1);
    // The day is passed as one number, year, month, day: 20250301 is shown as 01/03/2025.
    form->pickDay(QStringLiteral("emissao"), 20250301);

    // Index 0 refers to the options checked above, so this is quote nº 12. It has no receipt yet,
    // and the form is filled without a question.
    form->quoteChoice()->choose(0);
    EXPECT_EQ(form->sourceQuoteId(), quoteId);
    EXPECT_EQ(form->quoteChoice()->index(), 0);
    EXPECT_EQ(form->clientId(), bruno);
    EXPECT_EQ(form->clientPicker()->chosenTitle(), QStringLiteral("Bruno"));
    // The filled-in text has no thousands separator, although a typed 1.000,00 is accepted further
    // down.
    EXPECT_EQ(form->amountText(), QStringLiteral("1234,50"));
    EXPECT_EQ(
        form->amountInWords(), QStringLiteral("Mil, duzentos e trinta e quatro reais e cinquenta centavos"));
    // It reads after its label: "Referente a: Orçamento nº 000012 — Serviço".
    EXPECT_EQ(form->description(), QStringLiteral("Orçamento nº 000012 — Serviço"));
    EXPECT_EQ(form->notes(), QStringLiteral("Pago em dinheiro"));
    EXPECT_EQ(form->status(), QStringLiteral("cancelado"));
    EXPECT_EQ(form->issueDateText(), QStringLiteral("01/03/2025"));

    // Edited by hand afterwards: the source quote stays.
    form->setAmountText(QStringLiteral("1.000,00"));
    chooseClient(*form, QStringLiteral("Ana"));
    ASSERT_TRUE(saveAndWait(*form));
    const Recibo stored = receipts().at(0);
    EXPECT_EQ(stored.orcamentoOrigemId, quoteId);
    EXPECT_EQ(stored.clienteId, ana);
    EXPECT_EQ(stored.valorCentavos, 100000);
    EXPECT_EQ(stored.descricao, QStringLiteral("Orçamento nº 000012 — Serviço"));
    EXPECT_EQ(stored.status, QStringLiteral("cancelado"));
    // A picked day is stored at midnight, without the clock's time of day.
    EXPECT_EQ(stored.dataEmissao, QDateTime(QDate(2025, 3, 1), QTime(0, 0)));

    // Another entry replaces the three fields again.
    auto second = openForm();
    // The receipt just saved is cancelled and belongs to nº 12, so nº 7 is still at index 1 and
    // fills the form directly.
    second->quoteChoice()->choose(1);
    EXPECT_EQ(second->sourceQuoteId(), older);
    EXPECT_EQ(second->amountText(), QStringLiteral("50,00"));
    EXPECT_EQ(second->description(), QStringLiteral("Orçamento nº 000007 — Serviço"));
}

// A quote whose money a receipt recorded says so among the choices, and choosing it asks first:
// "no" leaves the form as it was, "yes" fills it. A cancelled receipt records nothing, and a
// receipt never warns about itself.
TEST_F(ReceiptFormTest, AQuoteAlreadyReceiptedAsksBeforeFillingTheForm)
{
    const qint64 ana = insertClient(QStringLiteral("Ana"));
    const qint64 receipted = storedQuote(ana, 12, 123450, QStringLiteral("aprovado"));
    const qint64 refunded = storedQuote(ana, 7, 5000, QStringLiteral("aprovado"));
    // The fields are positional: after an empty first one come quote, client, cents, description,
    // notes, status and date. Quote and client are both integer ids, so swapping them would still
    // compile.
    ReceiptDraft first{
        {}, receipted, ana, 123450, QStringLiteral("Primeiro"), {}, QStringLiteral("emitido"), now};
    const qint64 firstId = awaitFuture(repository().save(first));
    ReceiptDraft second{
        {}, receipted, ana, 123450, QStringLiteral("Segundo"), {}, QStringLiteral("emitido"), now};
    // Two issued receipts for one quote show which of them is named: the label and the question
    // mention nº 2, not nº 1.
    awaitFuture(repository().save(second));
    ReceiptDraft cancelled{
        {}, refunded, ana, 5000, QStringLiteral("Estornado"), {}, QStringLiteral("cancelado"), now};
    awaitFuture(repository().save(cancelled));

    auto form = openForm();
    EXPECT_EQ(form->quoteChoice()->options(),
        (QStringList{"Nº 12 — Ana · Recibo nº 000002 já emitido", "Nº 7 — Ana"}))
        << "the newest receipt that holds is named; a cancelled one does not count";
    form->setDescription(QStringLiteral("Digitado"));
    // Created after loading, so the count covers just the questions raised by the choices below.
    QSignalSpy asked(form->quoteChoice(), &SourceQuoteChoice::questionChanged);

    form->quoteChoice()->choose(0);
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(form->quoteChoice()->question(),
        QStringLiteral("O orçamento nº 000012 já tem o recibo nº 000002. Criar outro recibo para o mesmo "
                       "orçamento registra o mesmo valor de novo."));
    EXPECT_FALSE(form->sourceQuoteId()) << "nothing is filled before the answer";
    EXPECT_EQ(form->description(), QStringLiteral("Digitado"));

    // Declining drops the pending choice: the quote stays unset, the amount stays empty and the
    // typed description survives.
    form->quoteChoice()->cancel();
    EXPECT_TRUE(form->quoteChoice()->question().isEmpty());
    EXPECT_FALSE(form->sourceQuoteId());
    EXPECT_EQ(form->amountText(), QString());
    EXPECT_EQ(form->description(), QStringLiteral("Digitado"));

    // Declining does not block the entry. It can be chosen again, and confirm() then applies it.
    form->quoteChoice()->choose(0);
    form->quoteChoice()->confirm();
    EXPECT_TRUE(form->quoteChoice()->question().isEmpty());
    EXPECT_EQ(form->sourceQuoteId(), receipted);
    EXPECT_EQ(form->amountText(), QStringLiteral("1234,50"));
    EXPECT_EQ(form->description(), QStringLiteral("Orçamento nº 000012 — Serviço"));
    EXPECT_EQ(form->quoteChoice()->hint(), QStringLiteral("Recibo nº 000002 já emitido"));

    // A quote without a receipt that holds fills the form at once.
    form->quoteChoice()->choose(1);
    // The only receipt of nº 7 is cancelled, so it neither raises a question nor leaves a hint.
    EXPECT_TRUE(form->quoteChoice()->question().isEmpty());
    EXPECT_EQ(form->sourceQuoteId(), refunded);
    EXPECT_TRUE(form->quoteChoice()->hint().isEmpty());

    // Receipt nº 1, opened again, sees only the other receipt of its quote.
    auto editing = openForm(firstId);
    EXPECT_EQ(editing->quoteChoice()->hint(), QStringLiteral("Recibo nº 000002 já emitido"));
}

TEST_F(ReceiptFormTest, WithNoApprovedQuoteTheReceiptIsWrittenByHand)
{
    insertClient(QStringLiteral("Ana"));
    auto form = openForm();
    EXPECT_TRUE(form->quoteChoice()->options().isEmpty());
    EXPECT_EQ(form->quoteChoice()->label(), QStringLiteral("Nenhum orçamento aprovado"));
    EXPECT_EQ(form->title(), QStringLiteral("Novo recibo"));
    EXPECT_EQ(form->status(), QStringLiteral("emitido"));
    // Exact equality works because the form takes its time from the test's clock, not from the
    // system.
    EXPECT_EQ(form->issueDate(), now) << "a new receipt is issued now";
    // Defaults set while loading, such as the status and the date, do not count as edits.
    EXPECT_FALSE(form->dirty());

    chooseClient(*form, QStringLiteral("Ana"));
    // One cent is the smallest amount accepted; 0,00 is refused in the amount cases below.
    form->setAmountText(QStringLiteral("0,01"));
    EXPECT_EQ(form->amountInWords(), QStringLiteral("Um centavo"));
    form->setDescription(QStringLiteral("Conserto"));
    EXPECT_TRUE(form->dirty());
    ASSERT_TRUE(saveAndWait(*form));
    const Recibo stored = receipts().at(0);
    EXPECT_EQ(stored.valorCentavos, 1);
    // Without a chosen quote the column stays null rather than holding a zero id.
    EXPECT_EQ(stored.orcamentoOrigemId, std::nullopt);
    EXPECT_EQ(stored.dataEmissao, now);
}

// ---- validation and the typed amount ----

struct AmountCase
{
    const char *typed;
    // Zero can serve as the marker because a receipt of zero is itself refused, so it never
    // clashes with a valid expectation.
    qint64 cents; // 0: refused
};

// Adds the parameter to the existing fixture, so the amount cases reuse its database and helpers.
class ReceiptFormAmountTest : public ReceiptFormTest, public ::testing::WithParamInterface<AmountCase>
{
};

// Client and description are valid in each case, so the amount alone decides whether the save goes
// through. A refused amount must name its field once, leave the amount in words empty and store
// nothing.
TEST_P(ReceiptFormAmountTest, TheValueIsReadInBrazilianNotation)
{
    const AmountCase &c = GetParam();
    insertClient(QStringLiteral("Ana"));
    auto form = openForm();
    chooseClient(*form, QStringLiteral("Ana"));
    form->setDescription(QStringLiteral("Serviço"));
    form->setAmountText(QString::fromUtf8(c.typed));
    QSignalSpy invalid(form.get(), &ReceiptFormController::invalid);

    const bool stored = saveAndWait(*form);
    if (c.cents == 0) {
        EXPECT_FALSE(stored);
        EXPECT_EQ(form->error(QStringLiteral("valor")), QStringLiteral("Informe um valor válido."));
        EXPECT_EQ(form->amountInWords(), QString());
        EXPECT_EQ(messagesOf(invalid), QStringList{"valor"});
        EXPECT_TRUE(receipts().empty());
    } else {
        ASSERT_TRUE(stored);
        EXPECT_EQ(form->error(QStringLiteral("valor")), QString());
        EXPECT_FALSE(form->amountInWords().isEmpty());
        EXPECT_EQ(receipts().at(0).valorCentavos, c.cents);
    }
}

// A dot groups thousands and is dropped wherever it stands, so "1234.56" means 123456 reais, or
// 12345600 cents. Surrounding spaces are ignored, so " 7 " gives 700 cents, while a currency sign
// or a minus makes the text invalid.
INSTANTIATE_TEST_SUITE_P(Cases, ReceiptFormAmountTest,
    ::testing::Values(AmountCase{"1.234,56", 123456}, AmountCase{"1234,56", 123456}, AmountCase{"0,01", 1},
        AmountCase{"1234.56", 12345600}, AmountCase{" 7 ", 700}, AmountCase{"", 0}, AmountCase{"0,00", 0},
        AmountCase{"abc", 0}, AmountCase{"R$ 10,00", 0}, AmountCase{"-5,00", 0}));

// Every message shows at once under its field; the first field with one, in the form's order, is
// where the user is sent; every entry stays as typed.
TEST_F(ReceiptFormTest, ARefusedSaveShowsEachMessageAndKeepsEverything)
{
    insertClient(QStringLiteral("Ana"));
    auto form = openForm();
    QSignalSpy invalid(form.get(), &ReceiptFormController::invalid);
    EXPECT_EQ(form->error(QStringLiteral("cliente")), QString())
        << "nothing is validated before the button is pressed";
    form->setNotes(QStringLiteral("Observação"));
    // Blanks alone count as a missing description, yet the text is kept as typed instead of being
    // trimmed in the field.
    form->setDescription(QStringLiteral("   "));

    EXPECT_FALSE(saveAndWait(*form));
    EXPECT_EQ(form->error(QStringLiteral("cliente")), QStringLiteral("Selecione o cliente."));
    EXPECT_EQ(form->error(QStringLiteral("valor")), QStringLiteral("Informe um valor válido."));
    EXPECT_EQ(form->error(QStringLiteral("descricao")), QStringLiteral("Informe a descrição."));
    EXPECT_EQ(form->notes(), QStringLiteral("Observação"));
    EXPECT_EQ(form->description(), QStringLiteral("   "));

    chooseClient(*form, QStringLiteral("Ana"));
    EXPECT_EQ(form->error(QStringLiteral("cliente")), QString()) << "a chosen client clears its message";
    form->setAmountText(QStringLiteral("5"));
    // Client and amount are now valid, so the blank description is what still stops the save.
    EXPECT_FALSE(saveAndWait(*form));
    // One character over the limit, the shortest text that is too long; the message quotes both
    // the limit of 1000 and the actual length of 1001.
    form->setDescription(QString(ReceiptFormController::descriptionMaxLength + 1, QLatin1Char('a')));
    EXPECT_FALSE(saveAndWait(*form));
    EXPECT_EQ(form->error(QStringLiteral("descricao")),
        QStringLiteral("A descrição pode ter no máximo 1000 caracteres (tem 1001)."));
    // One entry per refused save, not per message: the first save had three messages but reported
    // only the client, and the next two reported the description.
    EXPECT_EQ(messagesOf(invalid), (QStringList{"cliente", "descricao", "descricao"}));
    EXPECT_TRUE(receipts().empty());
}

// ---- editing ----

// A stored receipt opens with its own values; its client, since made inactive, and its quote,
// since no longer approved, stay chosen and listed; saving unchanged keeps every id.
TEST_F(ReceiptFormTest, EditingKeepsTheReceiptsOwnClientAndQuote)
{
    const qint64 ana = insertClient(QStringLiteral("Ana"));
    insertClient(QStringLiteral("Bruno"));
    const qint64 zeca = insertClient(QStringLiteral("Zeca"));
    const qint64 quoteId = storedQuote(ana, 4, 2000, QStringLiteral("aprovado"));
    storedQuote(zeca, 5, 3000, QStringLiteral("aprovado"));
    ReceiptDraft draft;
    draft.clientId = ana;
    draft.sourceQuoteId = quoteId;
    draft.amountCents = 1250;
    draft.description = QStringLiteral("Pintura");
    draft.notes = QStringLiteral("Parcial");
    draft.status = QStringLiteral("cancelado");
    draft.issueDate = now.addDays(-10);
    const qint64 id = awaitFuture(repository().save(draft));
    // Read before editing, to show later that a save keeps the number already given.
    const qint64 number = receipt(id).numero;
    // Both changes are made after the receipt is stored and before the form opens, so the form
    // loads a receipt whose client and quote would no longer be offered to a new one.
    exec(QStringLiteral("UPDATE clientes SET ativo = 0 WHERE id = ?"), {ana});
    exec(QStringLiteral("UPDATE orcamentos SET status = 'recusado' WHERE id = ?"), {quoteId});

    auto form = openForm(id);
    EXPECT_EQ(form->title(), QStringLiteral("Editar recibo"));
    EXPECT_EQ(pickerTitles(*form->clientPicker(), {}), (QStringList{"Ana", "Bruno", "Zeca"}))
        << "the receipt's own client is offered among the active ones";
    EXPECT_EQ(form->clientPicker()->chosenTitle(), QStringLiteral("Ana"));
    // The receipt's refused quote takes its normal place by number, so it sits at index 1 behind
    // nº 5.
    EXPECT_EQ(form->quoteChoice()->options(), (QStringList{"Nº 5 — Zeca", "Nº 4 — Ana"}));
    EXPECT_EQ(form->quoteChoice()->index(), 1);
    EXPECT_EQ(form->amountText(), QStringLiteral("12,50"));
    EXPECT_EQ(form->description(), QStringLiteral("Pintura"));
    EXPECT_EQ(form->notes(), QStringLiteral("Parcial"));
    EXPECT_EQ(form->statusLabel(), QStringLiteral("Cancelado"));
    EXPECT_EQ(form->issueDate(), now.addDays(-10));
    EXPECT_FALSE(form->dirty()) << "what a receipt opens with is not an edit";

    form->setAmountText(QStringLiteral("13,00"));
    chooseClient(*form, QStringLiteral("Bruno"));
    ASSERT_TRUE(saveAndWait(*form));
    const Recibo stored = receipt(id);
    EXPECT_EQ(stored.numero, number);
    // Changing the client to Bruno does not unlink the quote, even though the quote belongs to
    // Ana.
    EXPECT_EQ(stored.orcamentoOrigemId, quoteId) << "changed by hand, still made from the quote";
    EXPECT_EQ(stored.valorCentavos, 1300);
    // Still one row: saving a form opened with an id updates that receipt instead of adding
    // another.
    EXPECT_EQ(receipts().size(), 1u);
}

// A save that fails reaches the user, and the form keeps every entry and can save again.
TEST_F(ReceiptFormTest, AFailedSaveIsToldAndTheFormKeepsItsData)
{
    const qint64 ana = insertClient(QStringLiteral("Ana"));
    auto form = openForm();
    QSignalSpy messages(form.get(), &ReceiptFormController::message);
    chooseClient(*form, QStringLiteral("Ana"));
    form->setAmountText(QStringLiteral("99,90"));
    form->setDescription(QStringLiteral("Aula"));
    // Deleted after being chosen, so the form still holds a client id and passes its own checks;
    // the failure comes from the save and arrives as a message.
    exec(QStringLiteral("DELETE FROM clientes WHERE id = ?"), {ana}); // gone meanwhile

    EXPECT_FALSE(saveAndWait(*form));
    EXPECT_EQ(messagesOf(messages), QStringList{"Cliente não encontrado."});
    EXPECT_FALSE(form->saving());
    EXPECT_EQ(form->saveLabel(), QStringLiteral("Salvar recibo"));
    EXPECT_EQ(form->amountText(), QStringLiteral("99,90"));
    EXPECT_EQ(form->description(), QStringLiteral("Aula"));
    EXPECT_TRUE(form->dirty());
    EXPECT_TRUE(receipts().empty());
    // A failed save must leave the counter at 0; otherwise the first receipt stored afterwards
    // would skip a number.
    EXPECT_EQ(lastNumber(ReceiptsRepository::numberKind), 0) << "no number is spent";

    // A form without a database says so too.
    ReceiptFormController orphan(nullptr, 0, clock());
    // Connected before load(), so a message sent during the call is not missed.
    QSignalSpy orphanMessages(&orphan, &ReceiptFormController::message);
    orphan.load();
    // Loading has to end even when there is nothing to load from, or the form would stay in its
    // loading state.
    ASSERT_TRUE(spinUntil([&] { return !orphan.loading(); }));
    EXPECT_EQ(messagesOf(orphanMessages), QStringList{"O banco ainda não foi inicializado."});
}
