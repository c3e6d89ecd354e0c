/*
 * Drives the quote form's controller as its screen would: texts are typed, a client and days are
 * picked, items go through the dialog, and the results are read from properties and signals. Most
 * tests run over the fixture's database, with the form talking to a quotes list that in turn uses
 * the repository. Loading and saving finish later, so the tests spin the event loop until a flag
 * or a signal shows the end. The dialog tests pass no list at all, because items can be edited
 * without a database. Stored rows are then read directly to confirm what a save wrote.
 */
#include "core/format/formats.h"
#include "features/quotes/presentation/quote_form_controller.h"
#include "features/repository_fixture.h"
#include "support/picker.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Collects the first argument of every recorded emission, in order, so one comparison covers both
// the texts and how many there were.
QStringList messagesOf(const QSignalSpy &spy)
{
    QStringList out;
    for (const auto &arguments : spy)
        out << arguments.at(0).toString();
    return out;
}

// The quote form over a real database: a clock the test sets, the quotes list state the page hands
// in, and short-hands to type items into the dialog as the user would.
class QuoteFormTest : public RepositoryFixture
{
protected:
    // Creates the repository and the list together on first use. The list receives a raw pointer
    // to the repository, so neither is replaced during a test.
    QuotesRepository &repository()
    {
        if (!m_repository) {
            m_repository = std::make_unique<QuotesRepository>(database(), clock());
            m_list = std::make_unique<QuotesList>(m_repository.get());
        }
        return *m_repository;
    }

    // A form for a new quote (id 0) or a stored one, loaded.
    std::unique_ptr<QuoteFormController> openForm(qint64 quoteId = 0)
    {
        // Called for its effect: it creates m_list, which would otherwise still be null on the
        // next line.
        repository();
        auto form = std::make_unique<QuoteFormController>(m_list.get(), quoteId, clock());
        form->load();
        // The load ends asynchronously, and the form's values can be checked only after it. A
        // timeout is recorded as a failure, but the form is still returned.
        EXPECT_TRUE(spinUntil([&] { return !form->loading(); }));
        return form;
    }

    // Types an item into the dialog and presses "Adicionar"; whether the dialog took it.
    static bool typeItem(
        QuoteFormController &form, const QString &description, const QString &quantity, const QString &unit)
    {
        // Resets the dialog to a new item first, so nothing from an earlier item or edit remains
        // in the fields.
        form.beginNewItem();
        form.itemEditor()->setDescription(description);
        form.itemEditor()->setQuantity(quantity);
        form.itemEditor()->setUnitPrice(unit);
        return form.commitItem();
    }

    static void chooseClient(QuoteFormController &form, const QString &name)
    {
        // The name serves both as the search text and as the title to pick. The assertion leaves
        // this helper only; the calling test goes on.
        ASSERT_TRUE(pickEntry(*form.clientPicker(), name, name)) << name.toStdString();
    }

    // Stores a quote through the repository, without a form. Its lines are 9180, 1499 and 30000,
    // together 40679; 5.5 % off is 2237 and the surcharge adds 1250, for a total of 39692.
    qint64 storedQuote(qint64 clientId, const QString &status = QStringLiteral("enviado"))
    {
        QuoteDraft draft;
        draft.clientId = clientId;
        // Dates away from today, so a form that kept its defaults instead of the stored values
        // would be noticed.
        draft.issueDate = now.addDays(-2);
        draft.validUntil = now.addDays(5);
        draft.status = status;
        draft.paymentMethod = QStringLiteral("Pix");
        draft.notes = QStringLiteral("Entrega em 10 dias");
        draft.discountType = QStringLiteral("percentual");
        draft.discountValue = 550;
        draft.surchargeType = QStringLiteral("valor");
        draft.surchargeValue = 1250;
        draft.items = {{QStringLiteral("Tinta"), 2000, 4590}, {QStringLiteral("Pincel"), 1500, 999},
            {QStringLiteral("Mão de obra"), 1000, 30000}};
        return awaitFuture(repository().save(draft));
    }

    Orcamento quote(qint64 id) { return rows<Orcamento>(QStringLiteral("id = ?"), {id}).at(0); }

    // Sorted by `ordem`, so an index in the result is the item's position in the quote.
    std::vector<OrcamentoIten> itemsOf(qint64 quoteId)
    {
        return rows<OrcamentoIten>(QStringLiteral("orcamento_id = ?"), {quoteId}, QStringLiteral("ordem"));
    }

    // Declared before the list so that it is destroyed after it; the list holds a pointer to this
    // object.
    std::unique_ptr<QuotesRepository> m_repository;
    std::unique_ptr<QuotesList> m_list;
};

// ---- totals through the screen's own texts ----

struct TotalCase
{
    // Also used as the suffix of the generated test name, so it must be unique and made of
    // letters, digits or underscores.
    const char *name;
    std::vector<std::pair<const char *, const char *>> items; // quantity, unit value as typed
    const char *discount;
    const char *discountKind;
    const char *surcharge;
    const char *surchargeKind;
    qint64 totalCents;
};

// The base class is already a test fixture, so the parameter comes from the separate interface;
// TestWithParam would bring in a second test base.
class QuoteFormTotalsTest : public QuoteFormTest, public ::testing::WithParamInterface<TotalCase>
{
};

TEST_P(QuoteFormTotalsTest, TheTotalIsTheDraftsFromTheTypedTexts)
{
    const TotalCase &c = GetParam();
    insertClient(QStringLiteral("Ana"));
    auto form = openForm();
    // The client comes first because adjustments do not count toward the total until one is
    // chosen.
    chooseClient(*form, QStringLiteral("Ana"));
    for (const auto &[quantity, unit] : c.items)
        ASSERT_TRUE(
            typeItem(*form, QStringLiteral("Item"), QString::fromUtf8(quantity), QString::fromUtf8(unit)));
    form->setDiscountType(QString::fromLatin1(c.discountKind));
    form->setDiscountText(QString::fromUtf8(c.discount));
    form->setSurchargeType(QString::fromLatin1(c.surchargeKind));
    form->setSurchargeText(QString::fromUtf8(c.surcharge));

    // The figure on screen and the one in the draft to be saved are obtained separately and must
    // agree, or the user would store another total than the one shown.
    EXPECT_EQ(form->totalCents(), c.totalCents);
    ASSERT_TRUE(form->draft().has_value());
    EXPECT_EQ(form->draft()->totalCents(), c.totalCents) << "the total shown is the draft's";
}

// For the full discount, 3 x 7.77 is 23.31, all of it is taken off and 5.00 is added. 12.5 % of
// 200.00 adds 25.00. With no items, -1.00 + 3.50 leaves 2.50.
INSTANTIATE_TEST_SUITE_P(Cases, QuoteFormTotalsTest,
    ::testing::Values(
        // 1,5 x 9,99 = 14,985: the half centavo rounds away from zero.
        TotalCase{"HalfCentavoRoundsUp", {{"1,5", "9,99"}}, "0", "valor", "0", "valor", 1499},
        // Each item is rounded before the sum: 0,5 x 0,01 twice is 2 centavos, not 1.
        TotalCase{"ItemsRoundOneByOne", {{"0,5", "0,01"}, {"0,5", "0,01"}}, "0", "valor", "0", "valor", 2},
        TotalCase{"AThousandthOfACentavoIsNothing", {{"0,001", "0,01"}}, "0", "valor", "0", "valor", 0},
        // 10 % of 123,45 is 12,345: the discount rounds to 12,35.
        TotalCase{"PercentageOfTheSubtotal", {{"1", "123,45"}}, "10", "percentual", "0", "valor", 11110},
        TotalCase{"GroupedAndPlainAmountsReadAlike", {{"1", "1.234,56"}, {"1", "1234,56"}}, "0", "valor", "0",
            "valor", 246912},
        // "1.5" is fifteen units: the dot separates thousands.
        TotalCase{"ADotSeparatesThousands", {{"1.5", "2,00"}}, "0", "valor", "0", "valor", 3000},
        TotalCase{
            "FullDiscountLeavesTheSurcharge", {{"3", "7,77"}}, "100", "percentual", "5,00", "valor", 500},
        TotalCase{"SurchargeAsAPercentage", {{"1", "200,00"}}, "0", "valor", "12,5", "percentual", 22500},
        TotalCase{"ADiscountOverTheSubtotalGivesZero", {{"1", "10,00"}}, "50,00", "valor", "0", "valor", 0},
        TotalCase{"LettersInTheDiscountCountAsZero", {{"1", "10,00"}}, "abc", "valor", "0", "valor", 1000},
        TotalCase{"ANegativeDiscountRaisesTheTotal", {{"1", "10,00"}}, "-5", "valor", "0", "valor", 1500},
        TotalCase{"NoItemsTheSurchargeMinusTheDiscount", {}, "1,00", "valor", "3,50", "valor", 250}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(QuoteFormTest, BeforeAClientIsChosenTheTotalIsTheItemsAloneAndEveryChangeIsAnnounced)
{
    insertClient(QStringLiteral("Ana"));
    auto form = openForm();
    // Attached before the first change so that the item, the discount and the client are all
    // counted.
    QSignalSpy totals(form.get(), &QuoteFormController::totalsChanged);
    ASSERT_TRUE(typeItem(*form, QStringLiteral("Cabo"), QStringLiteral("2,5"), QStringLiteral("10,00")));
    form->setDiscountText(QStringLiteral("5,00"));
    // The discount text is held but not applied: 2.5 x 10.00 stays 25.00. The character after R$
    // is a no-break space, so an ordinary space would not compare equal.
    EXPECT_EQ(form->totalText(), QStringLiteral("R$\u00a025,00")) << "no client: no discount yet";
    EXPECT_EQ(form->breakdownText(), QString());

    chooseClient(*form, QStringLiteral("Ana"));
    EXPECT_EQ(form->totalText(), QStringLiteral("R$\u00a020,00"));
    EXPECT_EQ(form->breakdownText(), QStringLiteral("Subtotal R$\u00a025,00 • Desconto -R$\u00a05,00"));
    // A lower bound, since one action may announce the total more than once.
    EXPECT_GE(totals.count(), 3) << "the item, the typed discount and the client each move the total";

    // The item card's texts.
    const QModelIndex first = form->items()->index(0);
    // A fractional quantity is shown with three decimals, even though it was typed as 2,5.
    EXPECT_EQ(first.data(QuoteItemsModel::DetailRole).toString(), QStringLiteral("2,500 × R$\u00a010,00"));
    EXPECT_EQ(first.data(QuoteItemsModel::SubtotalTextRole).toString(), QStringLiteral("R$\u00a025,00"));
}

TEST_F(QuoteFormTest, ADiscountOverTheSubtotalKeepsTheTotalAtZeroAndSaysSoUnderTheField)
{
    insertClient(QStringLiteral("Ana"));
    auto form = openForm();
    chooseClient(*form, QStringLiteral("Ana"));
    ASSERT_TRUE(typeItem(*form, QStringLiteral("Cabo"), QStringLiteral("1"), QStringLiteral("10,00")));
    EXPECT_EQ(form->discountWarning(), QString());
    // One cent over the subtotal is enough for the warning.
    form->setDiscountText(QStringLiteral("10,01"));
    EXPECT_EQ(form->discountWarning(), QStringLiteral("O desconto é maior que o subtotal dos itens."));
    EXPECT_EQ(form->totalCents(), 0) << "the rule still gives zero";
    // The typed text stays and is read anew under the other type: 10.01 % of 10.00 is about 1.00,
    // below the subtotal, so the warning goes away without any typing.
    form->setDiscountType(QStringLiteral("percentual"));
    EXPECT_EQ(form->discountWarning(), QString()) << "10,01 % of the items is less than they are";
    form->setDiscountText(QStringLiteral("150"));
    EXPECT_FALSE(form->discountWarning().isEmpty());
    form->setDiscountText(QStringLiteral("100"));
    EXPECT_EQ(form->discountWarning(), QString()) << "a discount of the whole is not more than it";
}

// ---- the item dialog ----

struct ItemCase
{
    // The first three fields are typed as they stand; the other three are the expected messages,
    // with an empty text for a field that is accepted.
    const char *description;
    const char *quantity;
    const char *unit;
    const char *descriptionError;
    const char *quantityError;
    const char *unitError;
};

// A plain parameterised test with no database fixture, because the dialog needs neither clients
// nor stored quotes.
class QuoteItemDialogTest : public ::testing::TestWithParam<ItemCase>
{
};

TEST_P(QuoteItemDialogTest, MessagesUnderTheFieldsAndOnlyAValidItemIsAdded)
{
    const ItemCase &c = GetParam();
    // No list, no quote id and an empty clock: enough for the dialog, as long as nothing is loaded
    // or saved.
    QuoteFormController form(nullptr, 0, {});
    form.beginNewItem();
    EXPECT_EQ(form.itemEditor()->quantity(), QStringLiteral("1")) << "a new item starts with one unit";
    form.itemEditor()->setDescription(QString::fromUtf8(c.description));
    form.itemEditor()->setQuantity(QString::fromUtf8(c.quantity));
    form.itemEditor()->setUnitPrice(QString::fromUtf8(c.unit));
    const bool added = form.commitItem();

    EXPECT_EQ(form.itemEditor()->descriptionError(), QString::fromUtf8(c.descriptionError));
    EXPECT_EQ(form.itemEditor()->quantityError(), QString::fromUtf8(c.quantityError));
    EXPECT_EQ(form.itemEditor()->unitPriceError(), QString::fromUtf8(c.unitError));
    // Derived from the row itself: an empty message begins with the terminating zero, so the item
    // is valid when all three are empty.
    const bool valid = !*c.descriptionError && !*c.quantityError && !*c.unitError;
    EXPECT_EQ(added, valid);
    EXPECT_EQ(form.items()->rowCount(), valid ? 1 : 0);
}

const char *kNoDescription = "Informe a descrição.";
const char *kBadQuantity = "Informe uma quantidade válida.";
const char *kBadValue = "Informe um valor válido.";

// Quantity has to be above zero while a price of zero passes. Unreadable text reads as -1 and so
// fails the same checks as a negative number. The last row shows that all three messages appear in
// one attempt.
INSTANTIATE_TEST_SUITE_P(Cases, QuoteItemDialogTest,
    ::testing::Values(ItemCase{"Pintura", "1", "150,00", "", "", ""},
        ItemCase{"Brinde", "2", "0", "", "", ""}, // free items are accepted
        ItemCase{"", "1", "10", kNoDescription, "", ""}, ItemCase{"  \t", "1", "10", kNoDescription, "", ""},
        ItemCase{"Pintura", "0", "10", "", kBadQuantity, ""},
        ItemCase{"Pintura", "-1", "10", "", kBadQuantity, ""},
        ItemCase{"Pintura", "duas", "10", "", kBadQuantity, ""},
        ItemCase{"Pintura", "1", "", "", "", kBadValue}, // an empty value reads as -1
        ItemCase{"Pintura", "1", "-0,01", "", "", kBadValue},
        ItemCase{"Pintura", "1", "R$ 10", "", "", kBadValue},
        ItemCase{"", "", "", kNoDescription, kBadQuantity, kBadValue}));

TEST_F(QuoteFormTest, ADescriptionOverTheStoredLimitIsRefusedWithTheRule)
{
    QuoteFormController form(nullptr, 0, {});
    form.beginNewItem();
    form.itemEditor()->setDescription(QString(501, QLatin1Char('a')));
    // The quantity keeps its starting value of 1 and the price is valid, which leaves the
    // description as the only error.
    form.itemEditor()->setUnitPrice(QStringLiteral("1"));
    EXPECT_FALSE(form.commitItem());
    EXPECT_EQ(form.itemEditor()->descriptionError(),
        QStringLiteral("A descrição pode ter no máximo 500 caracteres (tem 501)."));
    // The first invalid field is given by a key, not by its label or message.
    EXPECT_EQ(form.itemEditor()->firstInvalid(), QStringLiteral("descricao"));
}

TEST_F(QuoteFormTest, AnItemIsEditedInPlaceMovedAndRemoved)
{
    QuoteFormController form(nullptr, 0, {});
    // 1.234,5 is 1234.50, stored as 123450 cents; when the item is opened again the text has two
    // decimals and no thousands separator.
    ASSERT_TRUE(typeItem(form, QStringLiteral("Tinta"), QStringLiteral("1,5"), QStringLiteral("1.234,5")));
    ASSERT_TRUE(typeItem(form, QStringLiteral("Pincel"), QStringLiteral("2"), QStringLiteral("9,99")));
    ASSERT_TRUE(typeItem(form, QStringLiteral("Lixa"), QStringLiteral("3"), QStringLiteral("1")));

    form.beginEditItem(0);
    EXPECT_TRUE(form.itemEditor()->editing());
    EXPECT_EQ(form.itemEditor()->title(), QStringLiteral("Editar item"));
    // The item's own values, as the user would type them again.
    EXPECT_EQ(form.itemEditor()->quantity(), QStringLiteral("1,500"));
    EXPECT_EQ(form.itemEditor()->unitPrice(), QStringLiteral("1234,50"));
    form.itemEditor()->setQuantity(QStringLiteral("2"));
    ASSERT_TRUE(form.commitItem());
    ASSERT_EQ(form.items()->rowCount(), 3) << "an edit replaces, it does not add";
    EXPECT_EQ(form.items()->items().at(0).quantityThousandths, 2000);
    EXPECT_EQ(form.items()->items().at(0).unitCents, 123450);

    // The second index is the place the item has after the move. Tinta, Pincel, Lixa becomes Lixa,
    // Tinta, Pincel, and then Lixa, Pincel, Tinta.
    form.moveItem(2, 0);
    form.moveItem(1, 2);
    QStringList order;
    for (const QuoteItemDraft &item : form.items()->items())
        order << item.description;
    EXPECT_EQ(order, (QStringList{"Lixa", "Pincel", "Tinta"}));

    form.removeItem(1);
    form.moveItem(0, 5); // out of range: nothing moves
    order.clear();
    for (const QuoteItemDraft &item : form.items()->items())
        order << item.description;
    EXPECT_EQ(order, (QStringList{"Lixa", "Tinta"}));

    // A new item after an edit must drop the editing state, or committing it would replace an
    // existing row.
    form.beginNewItem();
    EXPECT_FALSE(form.itemEditor()->editing());
    EXPECT_EQ(form.itemEditor()->description(), QString());
    EXPECT_EQ(form.itemEditor()->confirmLabel(), QStringLiteral("Adicionar"));
}

// ---- opening ----

TEST_F(QuoteFormTest, ANewQuoteTakesTheDefaultValidityAndObservationAndOffersActiveClientsByName)
{
    // Inserted out of alphabetical order, and the third one inactive, so both the sorting and the
    // filter show in the picker's titles.
    insertClient(QStringLiteral("Bruno"));
    insertClient(QStringLiteral("Ana"));
    insertClient(QStringLiteral("Carla"), QStringLiteral(", ativo"), QStringLiteral(", 0"));
    {
        // This form lives in its own block and is gone before the preferences row is inserted.
        auto form = openForm();
        EXPECT_EQ(form->title(), QStringLiteral("Novo orçamento"));
        EXPECT_EQ(pickerTitles(*form->clientPicker(), {}), (QStringList{"Ana", "Bruno"}));
        EXPECT_FALSE(form->clientPicker()->hasChosen());
        EXPECT_EQ(form->issueDate(), now);
        EXPECT_EQ(form->validUntil(), now.addSecs(7 * 86400)) << "no preferences: seven days";
        EXPECT_EQ(form->notes(), QString());
        EXPECT_EQ(form->status(), QStringLiteral("rascunho"));
        EXPECT_EQ(form->statusLabel(), QStringLiteral("Rascunhos"));
        // The starting text is a plain "0", unlike the "0,00" format used for stored adjustments.
        EXPECT_EQ(form->discountText(), QStringLiteral("0"));
        EXPECT_FALSE(form->dirty());
    }
    exec(QStringLiteral(
        "INSERT INTO configuracoes_documentos (validade_padrao_dias, observacao_padrao) VALUES "
        "(15, 'Validade sujeita a estoque')"));
    // The preferences are read when a form opens, so a second form is needed to see them.
    auto form = openForm();
    EXPECT_EQ(form->validUntil(), now.addSecs(15 * 86400));
    EXPECT_EQ(form->notes(), QStringLiteral("Validade sujeita a estoque"));
    EXPECT_FALSE(form->dirty()) << "what the form opens with is not an edit";
}

TEST_F(QuoteFormTest, WithNoActiveClientTheChoiceIsEmptyAndSavingStopsAtTheClient)
{
    insertClient(QStringLiteral("Carla"), QStringLiteral(", ativo"), QStringLiteral(", 0"));
    auto form = openForm();
    EXPECT_TRUE(form->noClients());
    // With an item present, the client is the only thing left to refuse.
    ASSERT_TRUE(typeItem(*form, QStringLiteral("Item"), QStringLiteral("1"), QStringLiteral("1")));
    QSignalSpy invalid(form.get(), &QuoteFormController::invalid);
    form->save();
    // The message is kept under the field's key, and the same key is sent once with the signal, so
    // a screen can go to that field.
    EXPECT_EQ(form->error(QStringLiteral("cliente")), QStringLiteral("Selecione o cliente."));
    ASSERT_EQ(invalid.count(), 1);
    EXPECT_EQ(invalid.at(0).at(0).toString(), QStringLiteral("cliente"));
    // The refusal comes before any asynchronous work starts, so no waiting is needed.
    EXPECT_FALSE(form->saving());
}

// ---- saving ----

struct RefusalCase
{
    // Names the generated test. An empty message further down in the row means that the save is
    // expected to succeed.
    const char *name;
    int items;
    qint64 validityOffsetSeconds; // validity minus issue date
    const char *message;
    const char *field;
};

// Needs the database fixture as well as a parameter, hence the two bases.
class QuoteFormRefusalTest : public QuoteFormTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(QuoteFormRefusalTest, TheSaveStopsWithTheMessageOrStoresTheQuote)
{
    const RefusalCase &c = GetParam();
    insertClient(QStringLiteral("Ana"));
    auto form = openForm();
    chooseClient(*form, QStringLiteral("Ana"));
    for (int i = 0; i < c.items; ++i)
        ASSERT_TRUE(typeItem(*form, QStringLiteral("Item"), QStringLiteral("1"), QStringLiteral("10")));
    // Both days are picked, which puts both at the start of their day. The comparison is then
    // between whole days, and an offset of 0 means equal dates, which are accepted.
    const QDate issue = now.date();
    form->pickDay(QStringLiteral("emissao"), FormController::dayNumber(issue));
    const QDate valid = issue.startOfDay().addSecs(c.validityOffsetSeconds).date();
    form->pickDay(QStringLiteral("validade"), FormController::dayNumber(valid));

    QSignalSpy messages(form.get(), &QuoteFormController::message);
    QSignalSpy invalid(form.get(), &QuoteFormController::invalid);
    QSignalSpy saved(form.get(), &QuoteFormController::saved);
    form->save();
    // A refusal is complete when save() returns, so its results are checked at once; a successful
    // save has to be waited for.
    if (*c.message) {
        EXPECT_EQ(messagesOf(messages), QStringList{QString::fromUtf8(c.message)});
        ASSERT_EQ(invalid.count(), 1);
        EXPECT_EQ(invalid.at(0).at(0).toString(), QString::fromLatin1(c.field));
        EXPECT_FALSE(form->saving());
        EXPECT_TRUE(rows<Orcamento>().empty());
    } else {
        // If the signal does not arrive, the messages collected so far are printed to explain why.
        ASSERT_TRUE(spinUntil([&] { return saved.count() == 1; }))
            << messagesOf(messages).join(';').toStdString();
        EXPECT_TRUE(messages.isEmpty());
        ASSERT_EQ(rows<Orcamento>().size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, QuoteFormRefusalTest,
    ::testing::Values(RefusalCase{"NoItems", 0, 0, "Adicione pelo menos um item.", "itens"},
        RefusalCase{
            "ValidityADayBeforeIssue", 1, -86400, "A validade não pode ser anterior à emissão.", "validade"},
        RefusalCase{"ValidityOnTheIssueDay", 1, 0, "", ""},
        RefusalCase{"ValidityAfterIssue", 1, 86400, "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(QuoteFormTest, TodayAsValidityWithTheIssueTimeOfDayIsRefusedUntilTodayIsPickedAsIssueToo)
{
    insertClient(QStringLiteral("Ana"));
    auto form = openForm();
    chooseClient(*form, QStringLiteral("Ana"));
    ASSERT_TRUE(typeItem(*form, QStringLiteral("Item"), QStringLiteral("1"), QStringLiteral("10")));
    const QDate today = now.date();
    // A picked day becomes midnight, while the issue date still holds the current time of day. The
    // validity is therefore earlier than the issue on the same date and is refused.
    form->pickDay(QStringLiteral("validade"), FormController::dayNumber(today));
    EXPECT_EQ(form->validUntil(), today.startOfDay());
    EXPECT_EQ(form->issueDate(), now) << "picking one date leaves the other";
    QSignalSpy messages(form.get(), &QuoteFormController::message);
    form->save();
    EXPECT_EQ(
        messagesOf(messages), QStringList{QStringLiteral("A validade não pode ser anterior à emissão.")});

    // Picking the issue day removes its time of day; both dates are now the same midnight, and
    // equal dates pass.
    form->pickDay(QStringLiteral("emissao"), FormController::dayNumber(today));
    EXPECT_EQ(form->issueDateText(), Formats::date(now));
    QSignalSpy saved(form.get(), &QuoteFormController::saved);
    form->save();
    EXPECT_TRUE(spinUntil([&] { return saved.count() == 1; }));
    // Days outside the picker's range are not taken.
    form->pickDay(QStringLiteral("emissao"), 20191231);
    form->pickDay(QStringLiteral("emissao"), 21000102);
    // Neither attempt, one before the range and one after it, changed the earlier pick.
    EXPECT_EQ(form->issueDate(), today.startOfDay());
    EXPECT_EQ(form->dayOf(QStringLiteral("validade")), FormController::dayNumber(today));
}

TEST_F(QuoteFormTest, ASavedQuoteIsStoredAsTypedAndNumbered)
{
    insertClient(QStringLiteral("Ana"));
    auto form = openForm();
    chooseClient(*form, QStringLiteral("Ana"));
    // Index 1 is the second status offered, stored as "enviado".
    form->setStatusIndex(1);
    form->setPaymentMethod(QStringLiteral("  Pix "));
    form->setDiscountType(QStringLiteral("percentual"));
    form->setDiscountText(QStringLiteral("5,5"));
    ASSERT_TRUE(typeItem(*form, QStringLiteral(" Tinta "), QStringLiteral("2"), QStringLiteral("45,90")));
    ASSERT_TRUE(typeItem(*form, QStringLiteral("Pincel"), QStringLiteral("1,5"), QStringLiteral("9,99")));
    EXPECT_TRUE(form->dirty());
    QSignalSpy saved(form.get(), &QuoteFormController::saved);
    form->save();
    // Checked before the event loop runs again: the form is busy from the moment save() returns,
    // and the flag falls only when the result comes back.
    EXPECT_TRUE(form->saving());
    EXPECT_EQ(form->saveLabel(), QStringLiteral("Salvando..."));
    ASSERT_TRUE(spinUntil([&] { return saved.count() == 1; }));
    EXPECT_FALSE(form->saving());

    const std::vector<Orcamento> quotes = rows<Orcamento>();
    ASSERT_EQ(quotes.size(), 1u);
    EXPECT_EQ(quotes[0].numero, 1);
    EXPECT_EQ(quotes[0].status, QStringLiteral("enviado"));
    EXPECT_EQ(quotes[0].formaPagamento, OptText(QStringLiteral("Pix")));
    EXPECT_EQ(quotes[0].descontoValor, 550);
    // 9180 + 1499 = 10679; 5,5 % of it is 587,345 -> 587.
    EXPECT_EQ(quotes[0].subtotalCentavos, 10679);
    // 10679 - 587 = 10092, which must also be the total the form still shows.
    EXPECT_EQ(quotes[0].totalCentavos, 10092);
    EXPECT_EQ(quotes[0].totalCentavos, form->totalCents());
    const std::vector<OrcamentoIten> items = itemsOf(quotes[0].id);
    ASSERT_EQ(items.size(), 2u);
    // Typed with spaces around it and stored trimmed.
    EXPECT_EQ(items[0].descricao, QStringLiteral("Tinta"));
    EXPECT_EQ(items[1].quantidadeMilesimos, 1500);
}

TEST_F(QuoteFormTest, EditingAStoredQuoteReplacesItsItemsAndKeepsItsNumber)
{
    const qint64 ana = insertClient(QStringLiteral("Ana"));
    // Takes number 1, so the quote under test has number 2 and a number assigned afresh would not
    // match it.
    storedQuote(ana);
    const qint64 id = storedQuote(ana);
    auto form = openForm(id);
    EXPECT_EQ(form->title(), QStringLiteral("Editar orçamento"));
    EXPECT_EQ(form->clientPicker()->chosenTitle(), QStringLiteral("Ana"));
    EXPECT_EQ(form->status(), QStringLiteral("enviado"));
    // The stored dates replace the defaults of a new quote.
    EXPECT_EQ(form->issueDate(), now.addDays(-2));
    EXPECT_EQ(form->discountType(), QStringLiteral("percentual"));
    EXPECT_EQ(form->discountText(), QStringLiteral("5,50"));
    EXPECT_EQ(form->surchargeText(), QStringLiteral("12,50"));
    EXPECT_EQ(form->paymentMethod(), QStringLiteral("Pix"));
    // The stored quote has no payment terms, and the form shows that as an empty text.
    EXPECT_EQ(form->paymentTerms(), QString());
    ASSERT_EQ(form->items()->rowCount(), 3);
    EXPECT_EQ(form->totalCents(), quote(id).totalCentavos) << "the stored total, recomputed";
    EXPECT_FALSE(form->dirty());

    // The rows shift up after a removal, so removing index 0 twice takes out Tinta and Pincel and
    // leaves the third item.
    form->removeItem(0);
    form->removeItem(0);
    ASSERT_TRUE(typeItem(*form, QStringLiteral("Verniz"), QStringLiteral("1"), QStringLiteral("80")));
    EXPECT_TRUE(form->dirty());
    QSignalSpy saved(form.get(), &QuoteFormController::saved);
    form->save();
    ASSERT_TRUE(spinUntil([&] { return saved.count() == 1; }));

    // Still the two quotes stored at the start: the save updated one and created none.
    EXPECT_EQ(rows<Orcamento>().size(), 2u);
    EXPECT_EQ(quote(id).numero, 2) << "the number is kept";
    const std::vector<OrcamentoIten> items = itemsOf(id);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].descricao, QStringLiteral("Mão de obra"));
    // The remaining item was third and is now numbered 0; positions are written anew from the
    // order in the form.
    EXPECT_EQ(items[0].ordem, 0);
    EXPECT_EQ(items[1].descricao, QStringLiteral("Verniz"));
    EXPECT_EQ(items[1].ordem, 1);
    EXPECT_EQ(auditTrail().last(), QStringLiteral("orcamento|%1|alterado|Orçamento 2").arg(id));
}

TEST_F(QuoteFormTest, AQuotesInactiveClientStaysSelectableInItsPlaceAndIsSavedUnchanged)
{
    insertClient(QStringLiteral("Ana"));
    const qint64 bruno = insertClient(QStringLiteral("Bruno"));
    const qint64 carla = insertClient(QStringLiteral("Carla"));
    const qint64 id = storedQuote(bruno);
    // Made inactive after the quote was stored, as happens when a client is retired while old
    // quotes still refer to it.
    exec(QStringLiteral("UPDATE clientes SET ativo = 0 WHERE id = ?"), {bruno});

    auto form = openForm(id);
    // The quote's own client is added to the active ones and sorted among them by name, not placed
    // at the end.
    EXPECT_EQ(pickerTitles(*form->clientPicker(), {}), (QStringList{"Ana", "Bruno", "Carla"}));
    EXPECT_EQ(form->clientPicker()->chosenTitle(), QStringLiteral("Bruno"));
    EXPECT_EQ(pickerTitles(*openForm()->clientPicker(), {}), (QStringList{"Ana", "Carla"}))
        << "not offered for a new quote";

    QSignalSpy saved(form.get(), &QuoteFormController::saved);
    // Saved without touching the picker, so the client that goes back is the one that was loaded.
    form->save();
    ASSERT_TRUE(spinUntil([&] { return saved.count() == 1; }));
    EXPECT_EQ(quote(id).clienteId, bruno);

    // Once another client is picked, the inactive one can still be picked back.
    chooseClient(*form, QStringLiteral("Carla"));
    EXPECT_EQ(form->clientId(), std::optional<qint64>(carla));
    chooseClient(*form, QStringLiteral("Bruno"));
    EXPECT_EQ(form->clientId(), std::optional<qint64>(bruno));
}

TEST_F(QuoteFormTest, AStoredStatusTheFormDoesNotOfferIsKeptAndShownByItsLabel)
{
    const qint64 ana = insertClient(QStringLiteral("Ana"));
    const qint64 id = storedQuote(ana, QStringLiteral("pendente"));
    auto form = openForm(id);
    // No offered option matches "pendente", so there is no index to show; the label is still taken
    // from the status itself.
    EXPECT_EQ(form->statusIndex(), -1);
    EXPECT_EQ(form->statusLabel(), QStringLiteral("Pendentes"));
    EXPECT_EQ(form->statusOptions(), (QStringList{"Rascunhos", "Enviados", "Aprovados", "Recusados"}));
    QSignalSpy saved(form.get(), &QuoteFormController::saved);
    // Nothing is chosen before saving, so the status written is the loaded one and not the first
    // option.
    form->save();
    ASSERT_TRUE(spinUntil([&] { return saved.count() == 1; }));
    EXPECT_EQ(quote(id).status, QStringLiteral("pendente"));
}

TEST_F(QuoteFormTest, AFailedSaveIsToldInAMessageAndTheFormKeepsEverything)
{
    const qint64 ana = insertClient(QStringLiteral("Ana"));
    const qint64 id = storedQuote(ana);
    // Loaded with its three items while the rows still exist; the deletion below happens behind
    // the form's back.
    auto form = openForm(id);
    // The quote disappears while the form is open.
    exec(QStringLiteral("DELETE FROM orcamento_itens"));
    exec(QStringLiteral("DELETE FROM orcamentos"));
    ASSERT_TRUE(typeItem(*form, QStringLiteral("Verniz"), QStringLiteral("1"), QStringLiteral("80")));
    QSignalSpy messages(form.get(), &QuoteFormController::message);
    QSignalSpy saved(form.get(), &QuoteFormController::saved);
    form->save();
    // Waits for the busy flag, since the success signal is not expected here.
    ASSERT_TRUE(spinUntil([&] { return !form->saving(); }));
    EXPECT_EQ(messagesOf(messages), QStringList{QStringLiteral("Orçamento não encontrado.")});
    EXPECT_EQ(saved.count(), 0);
    // The three loaded items and the new one are all still in the form, so the user loses nothing
    // typed.
    EXPECT_EQ(form->items()->rowCount(), 4);
    EXPECT_TRUE(form->dirty());

    // Without a database the form says so, once, when it opens and when it saves.
    QuoteFormController unready(nullptr, 0, {});
    // Attached before load(), so a message sent while loading is recorded.
    QSignalSpy unreadyMessages(&unready, &QuoteFormController::message);
    unready.load();
    // Loading has to end even without a database; otherwise the form would stay busy after giving
    // its message.
    ASSERT_TRUE(spinUntil([&] { return !unready.loading(); }));
    EXPECT_EQ(
        messagesOf(unreadyMessages), QStringList{QStringLiteral("O banco ainda não foi inicializado.")});
}

} // namespace
