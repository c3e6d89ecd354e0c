/*
 * Drives the promissory note form as its screen would, over a notes list, a repository and a real
 * database. A test opens a form, waits for its load, sets texts or picks days, saves, and then
 * compares the form, its signals and the stored rows. Loading, saving and paying finish later than
 * the call that starts them, so each is followed by a wait before the result is read. The
 * fixture's clock stands at 14/03/2025, and the expected dates and overdue states depend on it.
 * Payments, receipts and source quotes are followed through the same form.
 */
#include "features/promissory_notes/data/promissory_notes_repository.h"
#include "features/promissory_notes/presentation/promissory_note_form_controller.h"
#include "features/promissory_notes/presentation/promissory_notes_list.h"
#include "features/receipts/data/receipts_repository.h"
#include "features/receipts/presentation/receipt_form_controller.h"
#include "features/receipts/presentation/receipts_list.h"
#include "features/repository_fixture.h"
#include "support/picker.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A model's value by role name, as a QML delegate reads it.
QStringList column(const QAbstractItemModel *model, const QByteArray &role)
{
    // Values are read as strings, so a boolean role arrives as "true" or "false" and can be
    // compared in the same way as the texts. Role numbers are looked up by name, which leaves the
    // tests independent of the enum order.
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->data(model->index(row, 0), model->roleNames().key(role, -1)).toString();
    return out;
}

// The form over the notes list state of a real database, with the fixture's clock.
class PromissoryNoteFormTest : public RepositoryFixture
{
protected:
    void SetUp() override
    {
        // The repository comes first because the list is built on a raw pointer to it.
        m_repository = std::make_unique<PromissoryNotesRepository>(database(), clock());
        m_list = std::make_unique<PromissoryNotesList>(m_repository.get());
    }
    void TearDown() override
    {
        // Released in the reverse order, so the list does not outlive the repository it points to.
        m_list.reset();
        m_repository.reset();
    }

    // A loaded form for the note (0: a new one).
    std::unique_ptr<PromissoryNoteFormController> openForm(qint64 noteId = 0)
    {
        // The form gets a raw pointer to the fixture's list, so it must be gone before TearDown; a
        // form held by a local in the test body is.
        auto form = std::make_unique<PromissoryNoteFormController>(m_list.get(), noteId, clock());
        form->load();
        // EXPECT and not ASSERT, because an ASSERT cannot be used in a function that returns a
        // value. After a timeout the test goes on with a form that is still loading.
        EXPECT_TRUE(spinUntil([&] { return !form->loading(); }));
        return form;
    }

    // Saves and waits for the outcome: true when the note was stored.
    static bool save(PromissoryNoteFormController &form)
    {
        // The spy has to be connected before save() so that no signal is missed. A false result
        // covers both a form refused by validation and a save that failed in the repository; the
        // tests tell them apart by the invalid and message signals.
        QSignalSpy saved(&form, &PromissoryNoteFormController::saved);
        form.save();
        EXPECT_TRUE(spinUntil([&] { return !form.saving(); }));
        return saved.count() == 1;
    }

    // Picks the entry whose title is the name. A failed ASSERT leaves only this helper, not the
    // test that called it.
    static void chooseClient(PromissoryNoteFormController &form, const QString &name)
    {
        ASSERT_TRUE(pickEntry(*form.clientPicker(), name, name)) << name.toStdString();
    }

    std::unique_ptr<PromissoryNotesRepository> m_repository;
    std::unique_ptr<PromissoryNotesList> m_list;
};

} // namespace

TEST_F(PromissoryNoteFormTest, NewFormStartsWithOneInstalmentPendingThirtyDaysAhead)
{
    // Bruna is inserted before Ana so that the expected order can only come from sorting by name.
    // The extra arguments are SQL pieces, the first added to the column list and the second to the
    // values.
    insertClient(QStringLiteral("Bruna"));
    insertClient(QStringLiteral("Ana"));
    insertClient(QStringLiteral("Inativo"), QStringLiteral(", ativo"), QStringLiteral(", 0"));
    insertClient(QStringLiteral("Excluído"), QStringLiteral(", excluido_em"), QStringLiteral(", 1"));

    const auto form = openForm();
    EXPECT_EQ(form->title(), QStringLiteral("Nova promissória"));
    EXPECT_EQ(pickerTitles(*form->clientPicker(), {}),
        (QStringList{QStringLiteral("Ana"), QStringLiteral("Bruna")}))
        << "active clients that are not deleted, by name";
    EXPECT_FALSE(form->clientPicker()->hasChosen());
    EXPECT_EQ(form->installmentCountText(), QStringLiteral("1"));
    EXPECT_EQ(form->statusOptions().at(form->statusIndex()), QStringLiteral("Pendente"));
    // 17 days are left in March after the 14th, and 13 more reach 13/04/2025. The value keeps the
    // clock's time of day; the text shows only the day.
    EXPECT_EQ(form->firstDueDate(), now.addSecs(30 * 24 * 3600));
    EXPECT_EQ(form->firstDueDateText(), QStringLiteral("13/04/2025"));
    EXPECT_EQ(form->saveLabel(), QStringLiteral("Salvar promissória"));
    EXPECT_FALSE(form->dirty());
    // The date picker offers a year back from today up to 01/01/2100.
    EXPECT_EQ(form->firstPickableDay(QStringLiteral("vencimento")), 20240314);
    // Picker days are integers written as year, month, day, so 21000101 is 01/01/2100.
    EXPECT_EQ(form->lastPickableDay(QStringLiteral("vencimento")), 21000101);
}

TEST_F(PromissoryNoteFormTest, RefusedSaveShowsTheMessagesAndStoresNothing)
{
    insertClient(QStringLiteral("Ana"));
    // Each row names the field reported first and the message expected under each of the three
    // fields, empty for a valid one. In the last row all three are wrong: every message shows, but
    // the signal names only the client, the first in form order.
    const struct
    {
        bool client;
        const char *amount;
        const char *count;
        const char *firstInvalid;
        const char *clientError;
        const char *amountError;
        const char *countError;
    } cases[] = {
        {false, "100", "1", "cliente", "Selecione o cliente.", "", ""},
        {true, "0", "1", "valor", "", "Informe um valor válido.", ""},
        {true, "abc", "1", "valor", "", "Informe um valor válido.", ""},
        {true, "-5", "1", "valor", "", "Informe um valor válido.", ""},
        {true, "100", "0", "parcelas", "", "", "Informe de 1 a 60 parcelas."},
        {true, "100", "61", "parcelas", "", "", "Informe de 1 a 60 parcelas."},
        {true, "100", "1,5", "parcelas", "", "", "Informe de 1 a 60 parcelas."},
        {false, "", "", "cliente", "Selecione o cliente.", "Informe um valor válido.",
            "Informe de 1 a 60 parcelas."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.amount) + " / " + c.count);
        // A new form for each case, so no message or value is carried over from the one before.
        const auto form = openForm();
        if (c.client)
            chooseClient(*form, QStringLiteral("Ana"));
        form->setAmountText(QString::fromUtf8(c.amount));
        form->setInstallmentCountText(QString::fromUtf8(c.count));
        QSignalSpy invalid(form.get(), &PromissoryNoteFormController::invalid);
        EXPECT_FALSE(save(*form));
        // Stops here if nothing was signalled, since the next line reads the first signal's
        // argument.
        ASSERT_EQ(invalid.count(), 1);
        EXPECT_EQ(invalid.at(0).at(0).toString(), QString::fromLatin1(c.firstInvalid));
        EXPECT_EQ(form->error(QStringLiteral("cliente")), QString::fromUtf8(c.clientError));
        EXPECT_EQ(form->error(QStringLiteral("valor")), QString::fromUtf8(c.amountError));
        EXPECT_EQ(form->error(QStringLiteral("parcelas")), QString::fromUtf8(c.countError));
    }
    // Checked once after the loop: a note stored by any of the cases would still be there.
    EXPECT_TRUE(rows<NotasPromissoria>().empty());
}

TEST_F(PromissoryNoteFormTest, AMessageAppearsOnlyOnSaveAndGoesOnceTheFieldIsValid)
{
    insertClient(QStringLiteral("Ana"));
    const auto form = openForm();
    form->setAmountText(QStringLiteral("abc"));
    form->setInstallmentCountText(QStringLiteral("0"));
    EXPECT_EQ(form->error(QStringLiteral("valor")), QString()) << "no validation while typing";
    // The refused save is what turns the messages on; the same wrong values were silent before it.
    EXPECT_FALSE(save(*form));
    EXPECT_EQ(form->error(QStringLiteral("valor")), QStringLiteral("Informe um valor válido."));
    EXPECT_EQ(form->error(QStringLiteral("parcelas")), QStringLiteral("Informe de 1 a 60 parcelas."));
    // Each message follows its own field: mending the count leaves the amount's message standing
    // until the amount is valid too.
    form->setInstallmentCountText(QStringLiteral("5"));
    EXPECT_EQ(form->error(QStringLiteral("parcelas")), QString()) << "5 instalments are valid: no message";
    EXPECT_EQ(form->error(QStringLiteral("valor")), QStringLiteral("Informe um valor válido."));
    form->setAmountText(QStringLiteral("10"));
    EXPECT_EQ(form->error(QStringLiteral("valor")), QString());
}

TEST_F(PromissoryNoteFormTest, InstalmentsAreShownAsTheRepositoryStoresThem)
{
    insertClient(QStringLiteral("Ana"));
    const auto form = openForm();
    // The same model object is kept through the whole test, and the form refills it after each
    // change.
    const PromissoryInstallmentsModel *shown = form->installments();
    EXPECT_EQ(shown->rowCount(), 0) << "no total yet";
    EXPECT_EQ(form->installmentsSummary(),
        QStringLiteral("Informe o valor total e a quantidade de parcelas para ver as parcelas."));

    chooseClient(*form, QStringLiteral("Ana"));
    form->setAmountText(QStringLiteral("100,00"));
    form->setInstallmentCountText(QStringLiteral("3"));
    form->pickDay(QStringLiteral("vencimento"), 20250131);
    // Due dates count from the picked 31/01, so February is clamped to the 28th and March returns
    // to the 31st.
    EXPECT_EQ(column(shown, "numberText"), (QStringList{"1/3", "2/3", "3/3"}));
    EXPECT_EQ(column(shown, "dueDateText"), (QStringList{"31/01/2025", "28/02/2025", "31/03/2025"}));
    // The currency sign and the number are joined by a no-break space, which an ordinary space in
    // the expected text would not match.
    EXPECT_EQ(column(shown, "amountText"),
        (QStringList{QStringLiteral("R$\u00a033,34"), QStringLiteral("R$\u00a033,33"),
            QStringLiteral("R$\u00a033,33")}));
    EXPECT_EQ(form->installmentsSummary(), QStringLiteral("3 parcela(s) • R$\u00a0100,00"));

    // Recomputed as the user types: an odd total spreads its centavos over the first instalments.
    QSignalSpy recomputed(form.get(), &PromissoryNoteFormController::installmentsChanged);
    form->setAmountText(QStringLiteral("1.000,07"));
    form->setInstallmentCountText(QStringLiteral("12"));
    // One signal for each of the two edits. The first already gives a valid plan, 1.000,07 in the
    // 3 instalments set earlier.
    EXPECT_EQ(recomputed.count(), 2);
    ASSERT_EQ(shown->rowCount(), 12);
    // 100007 centavos in 12: eleven of 8334 and one of 8333.
    EXPECT_EQ(column(shown, "amountText").at(10), QStringLiteral("R$\u00a083,34"));
    // 100007 divided by 12 is 8333 with 11 left, so the first eleven instalments take one more
    // centavo and only the twelfth stays at 8333.
    EXPECT_EQ(column(shown, "amountText").at(11), QStringLiteral("R$\u00a083,33"));

    // Taken before saving, so the stored rows are compared with what the user saw and not with a
    // plan read back from them.
    const QList<PromissoryInstallmentPlan> plan = shown->plan();
    ASSERT_TRUE(save(*form));
    const auto stored = rows<NotaPromissoriaParcela>({}, {}, QStringLiteral("numero_parcela"));
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(stored.size(), std::size_t(plan.size()));
    for (std::size_t k = 0; k < stored.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(stored[k].numeroParcela, plan[k].number);
        EXPECT_EQ(stored[k].vencimento, plan[k].dueDate);
        EXPECT_EQ(stored[k].valorCentavos, plan[k].valueCents);
    }

    // Nothing to show while the count is out of range or the total is not a number.
    form->setInstallmentCountText(QStringLiteral("61"));
    EXPECT_EQ(shown->rowCount(), 0);
    form->setInstallmentCountText(QStringLiteral("60"));
    // 60 is the last count allowed, so the rows return without the amount being typed again.
    EXPECT_EQ(shown->rowCount(), 60);
    form->setAmountText(QStringLiteral("abc"));
    EXPECT_EQ(shown->rowCount(), 0);
}

TEST_F(PromissoryNoteFormTest, SavesTheAmountAsWritten)
{
    const qint64 ana = insertClient(QStringLiteral("Ana"));
    const auto form = openForm();
    chooseClient(*form, QStringLiteral("Ana"));
    // The dot is read as a thousands separator, not as a decimal point.
    form->setAmountText(QStringLiteral("1.500"));
    form->setInstallmentCountText(QStringLiteral("3"));
    // Index 1 of the status options is the one stored as "quitada", as the draft shows below.
    form->setStatusIndex(1);
    form->setReference(QStringLiteral("  Compra de móveis "));
    form->setNotes(QStringLiteral("Entrega em maio"));
    form->pickDay(QStringLiteral("vencimento"), 20250410);
    EXPECT_TRUE(form->dirty());

    // Read before saving to see what the form hands over: unset id for a new note, the amount in
    // centavos and the texts untouched.
    const PromissoryNoteDraft draft = form->draft();
    EXPECT_FALSE(draft.id.has_value());
    EXPECT_EQ(draft.clientId, ana);
    EXPECT_EQ(draft.totalCents, 150000) << "1.500 is R$ 1.500,00";
    EXPECT_EQ(draft.installmentCount, 3);
    EXPECT_EQ(draft.firstDueDate, QDateTime(QDate(2025, 4, 10), QTime(0, 0)));
    EXPECT_EQ(draft.status, QStringLiteral("quitada"));
    EXPECT_EQ(draft.reference, QStringLiteral("  Compra de móveis ")) << "as typed; the repository trims";

    ASSERT_TRUE(save(*form));
    const auto notes = rows<NotasPromissoria>();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].valorTotalCentavos, 150000);
    EXPECT_EQ(notes[0].status, QStringLiteral("quitada"));
    // Both texts share one nullable column, so they are decoded before the comparison. The blanks
    // around the reference are gone by now, trimmed on the way into the database.
    EXPECT_EQ(PromissoryNoteText::decode(notes[0].observacoes.value_or(QString())),
        (PromissoryNoteText{QStringLiteral("Compra de móveis"), QStringLiteral("Entrega em maio")}));
}

TEST_F(PromissoryNoteFormTest, EditingShowsTheStoredNoteAndKeepsAnInactiveClient)
{
    const qint64 former = insertClient(QStringLiteral("Zeca"));
    insertClient(QStringLiteral("Ana"));
    PromissoryNoteDraft stored;
    stored.clientId = former;
    stored.totalCents = 123450;
    stored.installmentCount = 12;
    stored.firstDueDate = QDateTime(QDate(2025, 5, 5), QTime(0, 0));
    stored.reference = QStringLiteral("Compra de móveis");
    stored.notes = QStringLiteral("Entrega em maio");
    stored.status = QStringLiteral("cancelada");
    const qint64 id = awaitFuture(m_repository->save(stored));
    // The client is switched off by direct SQL after the note exists, which leaves a note whose
    // client would no longer be offered for a new one.
    exec(QStringLiteral("UPDATE clientes SET ativo = 0 WHERE id = ?"), {former});

    const auto form = openForm(id);
    EXPECT_EQ(form->title(), QStringLiteral("Editar promissória"));
    EXPECT_EQ(form->clientId(), former) << "the client, since made inactive, stays chosen";
    EXPECT_EQ(form->clientPicker()->chosenTitle(), QStringLiteral("Zeca")) << "and shows by its name";
    // Ana is listed as an active client, Zeca only because this note already has him.
    EXPECT_EQ(
        pickerTitles(*form->clientPicker(), {}), (QStringList{QStringLiteral("Ana"), QStringLiteral("Zeca")}))
        << "and can be chosen back after another";
    // The editable amount has a decimal comma but no thousands separator, unlike the amounts shown
    // in the instalment list.
    EXPECT_EQ(form->amountText(), QStringLiteral("1234,50"));
    EXPECT_EQ(form->installmentCountText(), QStringLiteral("12"));
    EXPECT_EQ(form->reference(), QStringLiteral("Compra de móveis"));
    EXPECT_EQ(form->notes(), QStringLiteral("Entrega em maio"));
    EXPECT_EQ(form->status(), QStringLiteral("cancelada"));
    EXPECT_EQ(form->firstDueDateText(), QStringLiteral("05/05/2025"));
    EXPECT_EQ(form->installments()->rowCount(), 12);
    EXPECT_FALSE(form->dirty()) << "opening is not editing";

    // A new first due date moves every instalment; the client and number stay.
    form->pickDay(QStringLiteral("vencimento"), 20250630);
    EXPECT_TRUE(form->dirty());
    ASSERT_TRUE(save(*form));
    const auto notes = rows<NotasPromissoria>();
    // Still one row: saving an opened note updates it in place.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].clienteId, former);
    EXPECT_EQ(notes[0].numero, 1);
    const auto installments = rows<NotaPromissoriaParcela>({}, {}, QStringLiteral("numero_parcela"));
    ASSERT_EQ(installments.size(), 12u);
    // The months are counted again from the new first date, so the second instalment moves from
    // 05/06 to 30/07.
    EXPECT_EQ(installments[0].vencimento, QDateTime(QDate(2025, 6, 30), QTime(0, 0)));
    EXPECT_EQ(installments[1].vencimento, QDateTime(QDate(2025, 7, 30), QTime(0, 0)));
}

TEST_F(PromissoryNoteFormTest, FailedSaveIsToldAndKeepsTheForm)
{
    insertClient(QStringLiteral("Ana"));
    // A note that no longer exists: the defaults under "Editar promissória", and the save fails.
    const auto form = openForm(999);
    // The title follows the id the form was opened with, not whether a note was found for it.
    EXPECT_EQ(form->title(), QStringLiteral("Editar promissória"));
    EXPECT_EQ(form->installmentCountText(), QStringLiteral("1"));
    chooseClient(*form, QStringLiteral("Ana"));
    form->setAmountText(QStringLiteral("250,00"));
    form->setReference(QStringLiteral("Serviço"));
    // Connected after the load, so the single message counted below comes from the save.
    QSignalSpy messages(form.get(), &PromissoryNoteFormController::message);

    // The values pass the form's own checks; it is the repository that finds no note 999 to
    // update.
    EXPECT_FALSE(save(*form));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("Nota promissória não encontrada."));
    // A failed save must leave the form ready for another try: no longer saving, with the typed
    // values in place and still dirty.
    EXPECT_FALSE(form->saving());
    EXPECT_EQ(form->saveLabel(), QStringLiteral("Salvar promissória"));
    EXPECT_EQ(form->amountText(), QStringLiteral("250,00"));
    EXPECT_EQ(form->reference(), QStringLiteral("Serviço"));
    EXPECT_TRUE(form->dirty());
    EXPECT_TRUE(rows<NotasPromissoria>().empty());
}

TEST_F(PromissoryNoteFormTest, WithoutADatabaseTheFailureIsTold)
{
    // A list without a repository stands for a database that was not opened. It is declared before
    // the form, so it is destroyed after it.
    PromissoryNotesList list(nullptr);
    PromissoryNoteFormController form(&list, 0, clock());
    // Here the failure comes from load(), so the spy is connected before that call.
    QSignalSpy messages(&form, &PromissoryNoteFormController::message);
    form.load();
    ASSERT_TRUE(spinUntil([&] { return !form.loading(); }));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("O banco ainda não foi inicializado."));
}

TEST_F(PromissoryNoteFormTest, DirtyFollowsTheValuesNotTheEdits)
{
    insertClient(QStringLiteral("Ana"));
    const auto form = openForm();
    QSignalSpy dirty(form.get(), &PromissoryNoteFormController::dirtyChanged);
    form->setAmountText(QStringLiteral("5"));
    EXPECT_TRUE(form->dirty());
    form->setAmountText(QString());
    EXPECT_FALSE(form->dirty()) << "typed back to what it opened with";
    // The signal marks changes of state: once when "5" makes the form dirty and once when the
    // empty amount makes it clean again.
    EXPECT_EQ(dirty.count(), 2);
}

// The stored note's instalments on its screen: paid on a picked day, put back, receipted.
TEST_F(PromissoryNoteFormTest, InstalmentsArePaidPutBackAndReceiptedFromTheNote)
{
    const qint64 ana = insertClient(QStringLiteral("Ana"));
    insertClient(QStringLiteral("Bia"));
    PromissoryNoteDraft draft;
    draft.clientId = ana;
    draft.totalCents = 30000;
    draft.installmentCount = 3;
    // Forty days before 14/03/2025 is 02/02, so on the fixture's day the first two instalments are
    // past due and the third is not.
    draft.firstDueDate = now.addDays(-40); // 02/02, 02/03 (overdue), 02/04
    draft.status = QStringLiteral("pendente");
    const qint64 id = awaitFuture(m_repository->save(draft));
    // Sets the number directly so that the receipt text below has a known value, 000003.
    exec(QStringLiteral("UPDATE notas_promissorias SET numero = 3 WHERE id = ?"), {id});

    auto form = openForm(id);
    const PromissoryInstallmentsModel *shown = form->installments();
    EXPECT_EQ(column(shown, "statusText"), (QStringList{"Vencida", "Vencida", "Pendente"}));
    EXPECT_EQ(column(shown, "canPay"), (QStringList{"true", "true", "true"}));
    EXPECT_EQ(column(shown, "canUndo"), (QStringList{"false", "false", "false"}));

    // The user types in the reference, then pays instalment 2 on an earlier day.
    form->setReference(QStringLiteral("Móveis"));
    // The argument is a row counted from 0, so 1 is instalment 2. This only opens the payment with
    // its default day; nothing is stored until confirmPayment().
    ASSERT_TRUE(form->beginPayment(1));
    EXPECT_EQ(form->paymentTitle(), QStringLiteral("Parcela 2/3 • R$\u00a0100,00 • vence em 02/03/2025"));
    EXPECT_EQ(form->paymentDateText(), QStringLiteral("14/03/2025")) << "today by default";
    EXPECT_EQ(form->lastPickableDay(QStringLiteral("pagamento")), 20250314) << "never a day to come";
    form->pickDay(QStringLiteral("pagamento"), 20250310);
    QSignalSpy messages(form.get(), &PromissoryNoteFormController::message);
    form->confirmPayment();
    // Paying ends with a message, so its arrival is the point where the rows can be read again.
    ASSERT_TRUE(spinUntil([&] { return messages.count() == 1; }));
    EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("Parcela 2/3 marcada como paga."));
    EXPECT_EQ(column(shown, "statusText"), (QStringList{"Vencida", "Paga em 10/03/2025", "Pendente"}));
    EXPECT_EQ(column(shown, "canUndo"), (QStringList{"false", "true", "false"}));
    EXPECT_FALSE(form->beginPayment(1)) << "a paid instalment is not paid again";
    // The payment refreshed the instalments and left the unsaved text alone. Reloading the whole
    // note here would lose what the user typed.
    EXPECT_TRUE(form->dirty()) << "the typed reference is still to be saved";
    EXPECT_EQ(form->reference(), QStringLiteral("Móveis"));

    // Its receipt: the note's client, the instalment's amount and what it pays.
    const QVariantMap fill = form->receiptFill(1);
    EXPECT_EQ(fill.value(QStringLiteral("fillClientId")).toLongLong(), ana);
    EXPECT_EQ(fill.value(QStringLiteral("fillAmountText")).toString(), QStringLiteral("100,00"));
    EXPECT_EQ(fill.value(QStringLiteral("fillDescription")).toString(),
        QStringLiteral("Parcela 2/3 da nota promissória nº 000003"));
    EXPECT_TRUE(form->receiptFill(0).isEmpty()) << "no receipt for an unpaid instalment";

    // Repository, list and form are declared in the order they depend on each other, so they are
    // destroyed in the opposite one.
    ReceiptsRepository receipts(database(), clock());
    ReceiptsList receiptsList(&receipts);
    ReceiptFormController receipt(&receiptsList, 0, clock());
    // setProperty() returns true only for a property the class declares, so a key that matches
    // none fails here and does not silently become a dynamic property.
    for (auto it = fill.begin(); it != fill.end(); ++it)
        ASSERT_TRUE(receipt.setProperty(it.key().toLatin1().constData(), it.value()))
            << it.key().toStdString();
    // The values are set before load(), so the loaded receipt form opens with them already filled
    // in.
    receipt.load();
    ASSERT_TRUE(spinUntil([&] { return !receipt.loading(); }));
    EXPECT_EQ(receipt.clientId(), ana);
    EXPECT_EQ(receipt.clientPicker()->chosenTitle(), QStringLiteral("Ana"));
    EXPECT_EQ(receipt.amountText(), QStringLiteral("100,00"));
    EXPECT_EQ(receipt.description(), QStringLiteral("Parcela 2/3 da nota promissória nº 000003"));
    QSignalSpy saved(&receipt, &ReceiptFormController::saved);
    receipt.save();
    ASSERT_TRUE(spinUntil([&] { return !receipt.saving(); }));
    ASSERT_EQ(saved.count(), 1);
    const auto stored = rows<Recibo>();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].clienteId, ana);
    // "100,00" went over as text and was read back into 10000 centavos, the value of instalment 2.
    EXPECT_EQ(stored[0].valorCentavos, 10000);

    // Paying the other two settles the note: the status field follows, the reference stays typed.
    for (int row : {0, 2}) {
        ASSERT_TRUE(form->beginPayment(row));
        form->confirmPayment();
        ASSERT_TRUE(spinUntil([&] { return !form->paying(); }));
    }
    // Checked on the form and in the database: the last payment settles the note in both, without
    // the user saving.
    EXPECT_EQ(form->status(), QStringLiteral("quitada"));
    EXPECT_EQ(awaitFuture(m_repository->find(id))->status, QStringLiteral("quitada"));
    // The form still holds the typed reference. Total, count and first date are unchanged, so the
    // save has no reason to write the instalments anew.
    ASSERT_TRUE(save(*form)) << "saving the texts keeps every payment";
    EXPECT_EQ(awaitFuture(m_repository->find(id))->status, QStringLiteral("quitada"));
    for (const NotaPromissoriaParcela &p : awaitFuture(m_repository->installments(id)))
        EXPECT_EQ(p.status, QStringLiteral("paga"));

    // Put back from a clean form: the note reopens and the form stays unedited.
    auto again = openForm(id);
    again->undoPayment(1);
    ASSERT_TRUE(spinUntil([&] { return !again->paying(); }));
    EXPECT_EQ(again->status(), QStringLiteral("pendente"));
    EXPECT_FALSE(again->dirty());
    // Instalment 2 goes back to overdue and not to pending, since 02/03 is already past. The other
    // two show the default payment day, the fixture's today.
    EXPECT_EQ(column(again->installments(), "statusText"),
        (QStringList{"Paga em 14/03/2025", "Vencida", "Paga em 14/03/2025"}));
}

TEST_F(PromissoryNoteFormTest, ACancelledNoteOffersNoPaymentAndARedistributionIsRefusedWithItsReason)
{
    const qint64 ana = insertClient(QStringLiteral("Ana"));
    PromissoryNoteDraft draft;
    draft.clientId = ana;
    draft.totalCents = 20000;
    draft.installmentCount = 2;
    // Due in the future, so nothing here is overdue and the missing payment action comes from the
    // cancelled status alone.
    draft.firstDueDate = now.addDays(5);
    draft.status = QStringLiteral("cancelada");
    const qint64 cancelled = awaitFuture(m_repository->save(draft));
    auto form = openForm(cancelled);
    EXPECT_EQ(column(form->installments(), "canPay"), (QStringList{"false", "false"}));
    EXPECT_FALSE(form->beginPayment(0));

    // The draft still has no id, so saving it again stores a second note and leaves the cancelled
    // one as it is.
    draft.status = QStringLiteral("pendente");
    const qint64 open = awaitFuture(m_repository->save(draft));
    // With one instalment paid, the plan can no longer be spread anew without losing that payment.
    awaitFuture(m_repository->markPaid(awaitFuture(m_repository->installments(open)).at(0).id, now));
    auto edited = openForm(open);
    edited->setInstallmentCountText(QStringLiteral("4"));
    // Rows the new count would write are not the stored ones: no action on them.
    EXPECT_EQ(column(edited->installments(), "canUndo"), (QStringList{"false", "false", "false", "false"}));
    QSignalSpy messages(edited.get(), &PromissoryNoteFormController::message);
    // A count of 4 is within the form's limits, so the refusal comes from the repository and
    // arrives as a message, not as a field error.
    EXPECT_FALSE(save(*edited));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(), PromissoryNotesRepository::redistributionRefusedMessage);
    // The refused save changed nothing: the two stored instalments are still there, not four.
    EXPECT_EQ(awaitFuture(m_repository->installments(open)).size(), 2u);
}

// An approved quote fills client, total and reference, and the note remembers it. A quote that a
// note already records asks first: "no" leaves the form as it was, "yes" fills it; a cancelled note
// records nothing, and a note never warns about itself.
TEST_F(PromissoryNoteFormTest, AQuoteAlreadyInANoteAsksBeforeFillingTheForm)
{
    const qint64 ana = insertClient(
        QStringLiteral("Ana"), QStringLiteral(", documento"), QStringLiteral(", '12345678909'"));
    // Stores a quote with a single item whose unit price, subtotal and total all equal the quote's
    // total. The id is looked up by number afterwards, so each call needs a number of its own.
    const auto quote = [&](qint64 number, qint64 total, const QString &status) {
        exec(QStringLiteral(
                 "INSERT INTO orcamentos (numero, cliente_id, cliente_nome, data_emissao, data_validade, "
                 "status, subtotal_centavos, total_centavos) VALUES (?, ?, 'Ana', 0, 0, ?, ?, ?)"),
            {number, ana, status, total, total});
        const qint64 id = rows<Orcamento>(QStringLiteral("numero = ?"), {number}).at(0).id;
        exec(QStringLiteral(
                 "INSERT INTO orcamento_itens (orcamento_id, ordem, descricao, quantidade_milesimos, "
                 "valor_unitario_centavos, subtotal_centavos, total_centavos) VALUES (?, 0, 'Sofá', 1000, ?, "
                 "?, ?)"),
            {id, total, total, total});
        return id;
    };
    // Quote 12 will have a live note and quote 7 a cancelled one. Quote 13 is not approved and
    // must be missing from the choices.
    const qint64 noted = quote(12, 300000, QStringLiteral("aprovado"));
    const qint64 free = quote(7, 5000, QStringLiteral("aprovado"));
    quote(13, 9999, QStringLiteral("enviado"));
    const auto storeNote = [&](qint64 quoteId, const QString &status) {
        PromissoryNoteDraft draft;
        draft.clientId = ana;
        draft.sourceQuoteId = quoteId;
        draft.totalCents = 300000;
        draft.installmentCount = 3;
        draft.firstDueDate = now.addDays(30);
        draft.status = status;
        return awaitFuture(m_repository->save(draft));
    };
    // The order fixes the note numbers: this one becomes 1 and the cancelled one 2, so the note
    // saved from the form later is 3.
    const qint64 first = storeNote(noted, QStringLiteral("pendente"));
    storeNote(free, QStringLiteral("cancelada"));

    auto form = openForm();
    SourceQuoteChoice *choice = form->quoteChoice();
    EXPECT_EQ(
        choice->options(), (QStringList{"Nº 12 — Ana · Nota promissória nº 000001 já emitida", "Nº 7 — Ana"}))
        << "approved quotes only; a cancelled note does not count";
    // Typed first, to show below that cancelling keeps it and confirming replaces it.
    form->setReference(QStringLiteral("Digitado"));

    // Option 0 is the quote that already has a note, so choosing it only raises the question.
    choice->choose(0);
    EXPECT_EQ(choice->question(),
        QStringLiteral(
            "O orçamento nº 000012 já tem a nota promissória nº 000001. Criar outra nota para o mesmo "
            "orçamento registra o mesmo valor de novo."));
    EXPECT_FALSE(form->clientPicker()->hasChosen()) << "nothing is filled before the answer";
    choice->cancel();
    EXPECT_TRUE(choice->question().isEmpty());
    EXPECT_FALSE(form->sourceQuoteId());
    EXPECT_EQ(form->reference(), QStringLiteral("Digitado"));

    // Cancelling dropped the choice, so it has to be made again before confirm() has something to
    // confirm.
    choice->choose(0);
    choice->confirm();
    EXPECT_EQ(form->sourceQuoteId(), noted);
    EXPECT_EQ(form->clientId(), ana);
    EXPECT_EQ(form->amountText(), QStringLiteral("3000,00"));
    // Made from the quote's number, padded to six digits, and the description of its item.
    EXPECT_EQ(form->reference(), QStringLiteral("Orçamento nº 000012 — Sofá"));
    EXPECT_EQ(choice->hint(), QStringLiteral("Nota promissória nº 000001 já emitida"));
    // A single instalment: the quote filled in the total, while the count is still the new form's
    // 1.
    EXPECT_EQ(form->installments()->rowCount(), 1);

    // Saved, the note keeps its quote; opened again, only the other note of that quote is named.
    form->setInstallmentCountText(QStringLiteral("2"));
    ASSERT_TRUE(save(*form));
    // The highest id is the note just saved.
    const NotasPromissoria stored = rows<NotasPromissoria>({}, {}, QStringLiteral("id DESC")).at(0);
    EXPECT_EQ(stored.orcamentoOrigemId, noted);
    // The first note is number 1 of this quote, yet the hint names only 000003: the note being
    // edited is left out of the search.
    auto again = openForm(first);
    EXPECT_EQ(again->sourceQuoteId(), noted);
    EXPECT_EQ(again->quoteChoice()->hint(), QStringLiteral("Nota promissória nº 000003 já emitida"));
}
