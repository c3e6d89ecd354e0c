#include "core/database/connection.h"
#include "core/widgets/pdf_preview_controller.h"
#include "features/quotes/data/quotes_repository.h"
#include "features/quotes/presentation/quote_form_controller.h"
#include "features/quotes/presentation/quotes_page_controller.h"
#include "support/app_window_fixture.h"
#include "support/picker.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The quotes list, the quote form and its item dialog in the application window over a real
// database; any QML warning fails the test.
class QuotesPagesSmokeTest : public AppWindowFixture
{
protected:
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        m_ana = addClient(QStringLiteral("Ana Souza"));
        addClient(QStringLiteral("Bruno Lima"));
    }

    qint64 addClient(const QString &name)
    {
        return awaitFuture(database().run([name](Connection &c) {
            c.execute(
                QStringLiteral("INSERT INTO clientes (nome, whatsapp) VALUES (?, '11987654321')"), {name});
            return qint64(c.db().getLastInsertRowid());
        }));
    }

    qint64 addQuote(const QString &status, int validityDays, int items = 1)
    {
        QuoteDraft draft;
        draft.clientId = m_ana;
        draft.issueDate = QDateTime::currentDateTime().addDays(-3);
        draft.validUntil = QDateTime::currentDateTime().addDays(validityDays);
        draft.status = status;
        draft.discountType = QStringLiteral("valor");
        draft.surchargeType = QStringLiteral("valor");
        for (int i = 0; i < items; ++i)
            draft.items.append({QStringLiteral("Serviço %1").arg(i + 1), 1000 + 500 * i, 12990 + 1000 * i});
        return awaitFuture(m_registry->quotesRepositoryProvider().save(draft));
    }

    void showHome(int width = 1280, int height = 800)
    {
        loadWindow();
        ASSERT_NE(window(), nullptr) << logged();
        window()->resize(width, height);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
        ASSERT_TRUE(settledOn(QStringLiteral("DashboardPage"), 600));
    }

    void openList()
    {
        showHome();
        push(QStringLiteral("QuotesPage"));
        ASSERT_TRUE(spinUntil([&] { return !m_registry->quotesProvider()->loading(); }));
    }

    QList<QQuickItem *> shownItems(const QString &name) const { return itemsNamed(name, nullptr, true); }
    // Popups (menus, dialogs) live in the window's overlay, beside the pages.
    QList<QQuickItem *> overlayItems(const QString &name) const
    {
        return itemsNamed(name, window()->contentItem()->parentItem(), true);
    }

    bool focusIsIn(QQuickItem *item) const
    {
        for (QQuickItem *at = window()->activeFocusItem(); at; at = at->parentItem()) {
            if (at == item)
                return true;
        }
        return false;
    }

    QStringList cardTexts(const char *name) const
    {
        QStringList out;
        for (QQuickItem *item : shownItems(QString::fromLatin1(name)))
            out << item->property("text").toString();
        return out;
    }

    // The texts of the labels inside the shown item named `name`.
    QStringList cardTextsUnder(const char *name) const
    {
        QStringList out;
        for (QQuickItem *root : shownItems(QString::fromLatin1(name))) {
            for (QQuickItem *item : root->childItems())
                out << item->property("text").toString();
        }
        return out;
    }

    // The text of the window's snack bar (the last message shown).
    QString snackBarText() const
    {
        QQuickItem *bar = itemsNamed(QStringLiteral("snackBar")).value(0);
        return bar ? bar->property("text").toString() : QString();
    }

    qint64 m_ana = 0;
};

} // namespace

// The whole path of a new quote: the list, the form with two items typed in the item dialog, the
// save with Ctrl+S, the new card without any refresh, and its preview from the card's menu.
TEST_F(QuotesPagesSmokeTest, AQuoteWrittenInTheFormAppearsInTheListAndPreviews)
{
    openList();
    EXPECT_EQ(shownItems(QStringLiteral("quotesEmpty")).size(), 1);

    press(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(settledOn(QStringLiteral("QuoteFormPage")));
    auto *form = currentPage()->findChild<QuoteFormController *>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(spinUntil([&] { return !form->loading(); }));
    QQuickItem *clientField = shownItems(QStringLiteral("clientField")).value(0);
    ASSERT_NE(clientField, nullptr);
    EXPECT_TRUE(spinUntil([&] { return focusIsIn(clientField); })) << "a new quote starts at the client";
    // The client is found by typing part of the name, without its accents, and chosen with Enter.
    type(QStringLiteral("souz"));
    QQuickItem *pickerList = itemsNamed(QStringLiteral("pickerList"), nullptr, true).value(0);
    ASSERT_NE(pickerList, nullptr) << "typing on the closed field opens the list";
    ASSERT_TRUE(spinUntil([&] {
        return form->clientPicker()->search() == QStringLiteral("souz") && !form->clientPicker()->loading()
            && form->clientPicker()->rowCount() == 1;
    }));
    press(Qt::Key_Return);
    EXPECT_EQ(form->clientPicker()->chosenTitle(), QStringLiteral("Ana Souza"));
    EXPECT_TRUE(spinUntil([&] { return focusIsIn(clientField); })) << "the focus comes back to the field";

    // Two items, each typed and added with Enter.
    QObject *dialog = currentPage()->findChild<QObject *>(QStringLiteral("quoteItemDialog"));
    ASSERT_NE(dialog, nullptr);
    QQuickItem *addItem = shownItems(QStringLiteral("addItemButton")).value(0);
    ASSERT_NE(addItem, nullptr);
    const struct
    {
        const char *description, *quantity, *unit;
    } typed[] = {{"Pintura da fachada", "2,5", "1.234,56"}, {"Lixamento", "1", "80"}};
    for (const auto &item : typed) {
        QMetaObject::invokeMethod(addItem, "clicked");
        ASSERT_TRUE(spinUntil([&] { return dialog->property("opened").toBool(); }));
        type(QString::fromUtf8(item.description));
        press(Qt::Key_Tab);
        press(Qt::Key_A, Qt::ControlModifier);
        type(QString::fromUtf8(item.quantity));
        press(Qt::Key_Tab);
        type(QString::fromUtf8(item.unit));
        press(Qt::Key_Return);
        ASSERT_TRUE(spinUntil([&] { return !dialog->property("visible").toBool(); }))
            << form->itemEditor()->descriptionError().toStdString()
            << form->itemEditor()->quantityError().toStdString()
            << form->itemEditor()->unitPriceError().toStdString();
    }
    ASSERT_EQ(form->items()->rowCount(), 2);
    EXPECT_EQ(cardTexts("itemDetail"), (QStringList{"2,500 × R$\u00a01.234,56", "1 × R$\u00a080,00"}));
    // 2,5 x 1234,56 = 3086,40; plus 80,00.
    EXPECT_EQ(cardTexts("totalLabel"), QStringList{QStringLiteral("R$\u00a03.166,40")});
    EXPECT_TRUE(focusIsIn(addItem)) << "back where the dialog was opened from";
    // The cards lie one under the other, full width, and the fields after them below the last.
    const QList<QQuickItem *> cards = shownItems(QStringLiteral("quoteItemCard"));
    ASSERT_EQ(cards.size(), 2);
    const auto box
        = [](QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    EXPECT_GE(box(cards.at(1)).top(), box(cards.at(0)).bottom());
    EXPECT_GT(box(cards.at(0)).width(), 300);
    EXPECT_GE(box(shownItems(QStringLiteral("discountField")).value(0)).top(), box(cards.at(1)).bottom());

    press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(settledOn(QStringLiteral("QuotesPage"))) << snackBarText().toStdString();
    ASSERT_TRUE(spinUntil([&] { return shownItems(QStringLiteral("quoteCard")).size() == 1; }));
    EXPECT_EQ(cardTexts("quoteNumber"), QStringList{"#1"});
    EXPECT_EQ(cardTexts("quoteClient"), QStringList{"Ana Souza"});
    EXPECT_EQ(cardTexts("quoteSummary"), QStringList{QStringLiteral("R$\u00a03.166,40")});
    EXPECT_EQ(cardTexts("quoteStatus"), QStringList{QStringLiteral("Rascunhos")});

    // "Ações" → "Visualizar PDF".
    QQuickItem *menuButton = shownItems(QStringLiteral("quoteMenuButton")).value(0);
    ASSERT_NE(menuButton, nullptr);
    EXPECT_EQ(menuButton->property("tip").toString(), QStringLiteral("Ações"));
    QMetaObject::invokeMethod(menuButton, "clicked");
    QQuickItem *previewEntry = nullptr;
    ASSERT_TRUE(
        spinUntil([&] { return (previewEntry = overlayItems(QStringLiteral("previewEntry")).value(0)); }));
    // Clicked as the user would, so that the menu closes as it does for them.
    ASSERT_TRUE(spinUntil([&] { return previewEntry->isVisible() && previewEntry->opacity() == 1; }));
    QTest::mouseClick(window(), Qt::LeftButton, {},
        previewEntry->mapToScene(QPointF(previewEntry->width() / 2, previewEntry->height() / 2)).toPoint());
    ASSERT_TRUE(settledOn(QStringLiteral("PdfDocumentPreviewPage")));
    auto *preview = currentPage()->findChild<PdfPreviewController *>();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(spinUntil([&] { return !preview->loading(); }));
    EXPECT_FALSE(preview->failed());
    EXPECT_EQ(preview->title(), QStringLiteral("Visualizar orçamento"));
    EXPECT_EQ(preview->fileName(), QStringLiteral("orcamento-000001.pdf"));
    EXPECT_GE(preview->pageCount(), 1);

    // A popup still closing takes Esc for itself; the user sees the menu gone before pressing it.
    ASSERT_TRUE(spinUntil([&] { return !previewEntry->isVisible(); }));
    press(Qt::Key_Escape);
    ASSERT_TRUE(settledOn(QStringLiteral("QuotesPage")));
}

// The home screen's "Orçamentos vencidos" card opens the list filtered, its chip chosen; a card
// opens its quote for editing, and leaving an edited form asks first.
TEST_F(QuotesPagesSmokeTest, TheExpiredCardOpensTheFilteredListAndACardOpensItsQuote)
{
    addQuote(QStringLiteral("enviado"), -1);
    addQuote(QStringLiteral("rascunho"), 10, 3);
    addQuote(QStringLiteral("aprovado"), -1);
    showHome();
    QQuickItem *expiredCard = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        return (expiredCard = shownItems(QStringLiteral("summaryCard_orcamentos_vencidos")).value(0));
    }));
    ASSERT_TRUE(spinUntil([&] { return expiredCard->isEnabled(); }));
    QMetaObject::invokeMethod(expiredCard, "clicked");
    ASSERT_TRUE(settledOn(QStringLiteral("QuotesPage")));
    ASSERT_TRUE(spinUntil([&] { return shownItems(QStringLiteral("quoteCard")).size() == 1; }));
    EXPECT_EQ(cardTexts("quoteNumber"), QStringList{"#1"});
    QQuickItem *chip = shownItems(QStringLiteral("quoteFilter_4")).value(0);
    ASSERT_NE(chip, nullptr);
    EXPECT_TRUE(chip->property("checked").toBool());
    EXPECT_EQ(chip->property("text").toString(), QStringLiteral("Vencidos"));
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(focusIsIn(shownItems(QStringLiteral("quotesSearch")).value(0)));

    // "Todos", then the draft's card.
    QMetaObject::invokeMethod(shownItems(QStringLiteral("quoteFilter_0")).value(0), "clicked");
    ASSERT_TRUE(spinUntil([&] { return shownItems(QStringLiteral("quoteCard")).size() == 3; }));
    EXPECT_EQ(m_registry->quotesStatus(), QStringLiteral("todos"));
    QQuickItem *draftCard = nullptr;
    for (QQuickItem *card : shownItems(QStringLiteral("quoteCard"))) {
        if (card->property("numberText").toString() == QStringLiteral("#2"))
            draftCard = card;
    }
    ASSERT_NE(draftCard, nullptr);
    QMetaObject::invokeMethod(draftCard, "clicked");
    ASSERT_TRUE(settledOn(QStringLiteral("QuoteFormPage")));
    auto *form = currentPage()->findChild<QuoteFormController *>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(spinUntil([&] { return !form->loading(); }));
    EXPECT_EQ(form->title(), QStringLiteral("Editar orçamento"));
    EXPECT_EQ(shownItems(QStringLiteral("quoteItemCard")).size(), 3);

    QMetaObject::invokeMethod(shownItems(QStringLiteral("itemRemove")).value(0), "clicked");
    EXPECT_TRUE(form->dirty());
    QObject *discard = currentPage()->findChild<QObject *>(QStringLiteral("discardDialog"));
    ASSERT_NE(discard, nullptr);
    press(Qt::Key_Escape);
    ASSERT_TRUE(spinUntil([&] { return discard->property("opened").toBool(); }));
    EXPECT_EQ(discard->property("title").toString(), QStringLiteral("Descartar alterações?"));
    press(Qt::Key_Return); // the safe choice has the focus
    ASSERT_TRUE(spinUntil([&] { return !discard->property("visible").toBool(); }));
    EXPECT_EQ(currentPageName(), QStringLiteral("QuoteFormPage"));
    EXPECT_EQ(form->items()->rowCount(), 2);
}

// An empty list tells whether nothing is stored or the filter hides what is; a quote saved from
// the list shows in it whatever search was left on; a card's menu opens from the keyboard under
// its button, and once Esc closed it Ctrl+N and Ctrl+F work.
TEST_F(QuotesPagesSmokeTest, TheListShowsWhatItHoldsAndAnswersTheKeyboardAfterAMenu)
{
    addQuote(QStringLiteral("rascunho"), 10);
    addQuote(QStringLiteral("enviado"), 10);
    m_registry->setQuotesStatus(QStringLiteral("vencido"));
    openList();
    ASSERT_TRUE(spinUntil([&] { return !shownItems(QStringLiteral("quotesEmpty")).isEmpty(); }));
    EXPECT_TRUE(cardTextsUnder("quotesEmpty")
                    .contains(QStringLiteral("Nenhum orçamento corresponde à busca ou ao filtro.")))
        << cardTextsUnder("quotesEmpty").join(u'|').toStdString();

    // A new quote, written while an old search hides everything, shows at the top of the list.
    m_registry->setQuotesStatus(QStringLiteral("todos"));
    m_registry->setQuotesSearch(QStringLiteral("ninguém"));
    press(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(settledOn(QStringLiteral("QuoteFormPage")));
    auto *form = currentPage()->findChild<QuoteFormController *>();
    ASSERT_TRUE(spinUntil([&] { return !form->loading(); }));
    ASSERT_TRUE(pickEntry(*form->clientPicker(), {}, QStringLiteral("Bruno Lima")));
    form->beginNewItem();
    form->itemEditor()->setDescription(QStringLiteral("Visita"));
    form->itemEditor()->setUnitPrice(QStringLiteral("50"));
    ASSERT_TRUE(form->commitItem());
    press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(settledOn(QStringLiteral("QuotesPage")));
    EXPECT_EQ(m_registry->quotesSearch(), QString());
    ASSERT_TRUE(spinUntil([&] { return shownItems(QStringLiteral("quoteCard")).size() == 3; }));
    EXPECT_EQ(cardTexts("quoteClient").value(0), QStringLiteral("Bruno Lima")) << "the newest first";

    // The menu from the keyboard, under its button; Esc closes it; the shortcuts still answer.
    QQuickItem *menuButton = shownItems(QStringLiteral("quoteMenuButton")).value(0);
    ASSERT_NE(menuButton, nullptr);
    {
        const QPointF centre
            = menuButton->mapToScene(QPointF(menuButton->width() / 2, menuButton->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre.toPoint());
    }
    QQuickItem *entry = nullptr;
    ASSERT_TRUE(spinUntil(
        [&] { return (entry = overlayItems(QStringLiteral("previewEntry")).value(0)) != nullptr; }));
    const QRectF button = menuButton->mapRectToScene(QRectF(0, 0, menuButton->width(), menuButton->height()));
    const QRectF first = entry->mapRectToScene(QRectF(0, 0, entry->width(), entry->height()));
    EXPECT_NEAR(first.top(), button.bottom(), 24) << "the menu starts under its button";
    EXPECT_LT(std::abs(first.left() - button.left()), 260);
    press(Qt::Key_Escape);
    ASSERT_TRUE(spinUntil([&] { return overlayItems(QStringLiteral("previewEntry")).isEmpty(); }));
    EXPECT_EQ(currentPageName(), QStringLiteral("QuotesPage")) << "Esc closed the menu, not the screen";
    EXPECT_NE(window()->activeFocusItem(), nullptr);
    EXPECT_TRUE(focusIsIn(menuButton)) << "back on the button that opened it";
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(focusIsIn(shownItems(QStringLiteral("quotesSearch")).value(0)));
    press(Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(settledOn(QStringLiteral("QuoteFormPage")));

    // Back on the home screen, the keyboard starts from a visible item of it.
    press(Qt::Key_Escape);
    ASSERT_TRUE(settledOn(QStringLiteral("QuotesPage")));
    press(Qt::Key_Escape);
    ASSERT_TRUE(settledOn(QStringLiteral("DashboardPage")));
    QQuickItem *focused = window()->activeFocusItem();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(focused->isVisible());
    EXPECT_TRUE(focusIsIn(currentPage())) << "the focus is on the home screen";
    EXPECT_EQ(focused->objectName(), QStringLiteral("quickAction_QuoteFormPage")) << "its first quick action";
}

// Among 100 000 clients, the picker finds one by the name typed without accents and by the CPF
// typed with its mask, and tells apart two of the same name by their document and city.
TEST_F(QuotesPagesSmokeTest, ThePickerFindsAClientAmongAHundredThousand)
{
    awaitFuture(database().run([](Connection &c) {
        c.execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
            "INSERT INTO clientes (nome, documento, cidade, uf) SELECT 'Cliente ' || i, printf('%011d', i), "
            "'Cidade ' || (i % 300), 'SP' FROM n"));
        c.execute(QStringLiteral("INSERT INTO clientes (nome, documento, cidade, uf) VALUES "
                                 "('João da Conceição', '52998224725', 'São José', 'SC'), "
                                 "('João da Conceição', '11144477735', 'Recife', 'PE')"));
    }));
    showHome();
    push(QStringLiteral("QuoteFormPage"));
    auto *form = currentPage()->findChild<QuoteFormController *>();
    ASSERT_TRUE(spinUntil([&] { return !form->loading(); }));
    QQuickItem *clientField = shownItems(QStringLiteral("clientField")).value(0);
    ASSERT_TRUE(spinUntil([&] { return focusIsIn(clientField); }));

    const auto details = [&] {
        QStringList out;
        for (int row = 0; row < form->clientPicker()->rowCount(); ++row)
            out << form->clientPicker()->entryAt(row).detail;
        return out;
    };
    type(QStringLiteral("joao da conc"));
    ASSERT_TRUE(spinUntil(
        [&] {
            return form->clientPicker()->search() == QStringLiteral("joao da conc")
                && !form->clientPicker()->loading();
        },
        2000));
    EXPECT_EQ(details(), (QStringList{"529.982.247-25 • São José/SC", "111.444.777-35 • Recife/PE"}))
        << "two of the same name, told apart";
    press(Qt::Key_Escape);
    ASSERT_TRUE(spinUntil([&] { return itemsNamed(QStringLiteral("pickerList"), nullptr, true).isEmpty(); }));

    press(Qt::Key_Return); // the picker opens again, from its field
    type(QStringLiteral("529.982.247-25"));
    ASSERT_TRUE(spinUntil(
        [&] {
            return form->clientPicker()->search() == QStringLiteral("529.982.247-25")
                && !form->clientPicker()->loading();
        },
        2000));
    ASSERT_EQ(form->clientPicker()->rowCount(), 1);
    press(Qt::Key_Return);
    EXPECT_EQ(form->clientPicker()->chosenTitle(), QStringLiteral("João da Conceição"));
    EXPECT_EQ(form->clientPicker()->chosenDetail(), QStringLiteral("529.982.247-25 • São José/SC"));
    EXPECT_EQ(currentPageName(), QStringLiteral("QuoteFormPage")) << "Esc closed the list, not the form";
}

// A refused save focuses what needs the user: the client choice, then the item button.
TEST_F(QuotesPagesSmokeTest, ARefusedSaveFocusesWhereTheUserShouldLook)
{
    showHome();
    push(QStringLiteral("QuoteFormPage"));
    auto *form = currentPage()->findChild<QuoteFormController *>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(spinUntil([&] { return !form->loading(); }));
    QQuickItem *save = shownItems(QStringLiteral("saveButton")).value(0);
    ASSERT_NE(save, nullptr);
    save->forceActiveFocus(Qt::TabFocusReason);
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(
        itemsNamed(QStringLiteral("errorText"), shownItems(QStringLiteral("clientField")).value(0), true)
            .value(0)
            ->property("text"),
        QStringLiteral("Selecione o cliente."));
    EXPECT_TRUE(focusIsIn(shownItems(QStringLiteral("clientField")).value(0)));

    ASSERT_TRUE(pickEntry(*form->clientPicker(), {}, QStringLiteral("Ana Souza")));
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(snackBarText(), QStringLiteral("Adicione pelo menos um item."));
    EXPECT_TRUE(focusIsIn(shownItems(QStringLiteral("addItemButton")).value(0)));

    // Esc in the item dialog cancels it: nothing added, the form stays.
    press(Qt::Key_Return);
    QObject *dialog = currentPage()->findChild<QObject *>(QStringLiteral("quoteItemDialog"));
    ASSERT_TRUE(spinUntil([&] { return dialog->property("opened").toBool(); }));
    type(QStringLiteral("Algo"));
    press(Qt::Key_Escape);
    ASSERT_TRUE(spinUntil([&] { return !dialog->property("visible").toBool(); }));
    EXPECT_EQ(form->items()->rowCount(), 0);
    EXPECT_EQ(currentPageName(), QStringLiteral("QuoteFormPage"));
}

// From 600 px up the cards, the chips' row and the floating button stay inside the window.
TEST_F(QuotesPagesSmokeTest, TheListHoldsFrom600PxUp)
{
    for (int i = 0; i < 3; ++i)
        addQuote(QStringLiteral("enviado"), 5);
    openList();
    ASSERT_TRUE(spinUntil([&] { return shownItems(QStringLiteral("quoteCard")).size() == 3; }));
    for (int width : {600, 900, 1280}) {
        SCOPED_TRACE(width);
        window()->resize(width, 800);
        ASSERT_TRUE(spinUntil([&] { return currentPage()->width() == width; }));
        spinUntil([] { return false; }, 5);
        QStringList names{"quoteCard", "quoteFilters", "newQuoteButton", "quoteMenuButton"};
        for (int chip = 0; chip < 7; ++chip)
            names << QStringLiteral("quoteFilter_%1").arg(chip);
        for (const QString &name : names) {
            SCOPED_TRACE(name.toStdString());
            const QList<QQuickItem *> items = shownItems(name);
            EXPECT_FALSE(items.isEmpty());
            for (QQuickItem *item : items) {
                const QRectF box = item->mapRectToScene(item->boundingRect());
                EXPECT_GE(box.left(), 0);
                // Inside the filter card's margins: no chip is cut at the window's edge.
                EXPECT_LE(box.right(), width - (name.startsWith(QLatin1String("quoteFilter_")) ? 32 : 0));
            }
        }
    }
}

// The date picker from the keyboard: Enter on a date field opens it on that date, an arrow moves
// the day, Enter confirms (the day at 00:00); Esc cancels and changes nothing.
TEST_F(QuotesPagesSmokeTest, TheDatePickerTakesTheKeyboard)
{
    showHome();
    push(QStringLiteral("QuoteFormPage"));
    auto *form = currentPage()->findChild<QuoteFormController *>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(spinUntil([&] { return !form->loading(); }));
    const QDateTime validity = form->validUntil();
    QObject *picker = currentPage()->findChild<QObject *>(QStringLiteral("datePickerDialog"));
    ASSERT_NE(picker, nullptr);
    QQuickItem *field
        = itemsNamed(QStringLiteral("input"), shownItems(QStringLiteral("validUntilField")).value(0), true)
              .value(0);
    ASSERT_NE(field, nullptr);

    field->forceActiveFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return picker->property("opened").toBool(); }));
    EXPECT_EQ(picker->property("day").toInt(), validity.date().day());
    press(Qt::Key_Right);
    press(Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return !picker->property("visible").toBool(); }));
    EXPECT_EQ(form->validUntil(), validity.date().addDays(1).startOfDay());
    EXPECT_TRUE(spinUntil([&] { return focusIsIn(field); })) << "back on the field it was opened from";

    press(Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return picker->property("opened").toBool(); }));
    press(Qt::Key_Down);
    press(Qt::Key_Escape);
    ASSERT_TRUE(spinUntil([&] { return !picker->property("visible").toBool(); }));
    EXPECT_EQ(form->validUntil(), validity.date().addDays(1).startOfDay());
    EXPECT_EQ(currentPageName(), QStringLiteral("QuoteFormPage"));
}
