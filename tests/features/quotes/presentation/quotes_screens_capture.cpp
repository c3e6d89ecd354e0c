/*
 * Walks the running app through the quote screens twice, first in the light theme and then in the
 * dark one, and saves a picture at each stop. Both passes share one window, one database and one
 * navigation stack. The light pass stores the ten quotes that the dark pass shows again, so the
 * order of the themes matters. Each pass starts on the home page, opens the list, then the form
 * with its dialogs, and returns to the home page for the next one.
 */
#include "core/theme/theme_mode_notifier.h"
#include "features/quotes/data/quotes_repository.h"
#include "features/quotes/presentation/quote_form_controller.h"
#include "support/picker.h"
#include "support/screen_capture_fixture.h"

#include <QTest>
#include <gtest/gtest.h>

// Not a test: takes the pictures of the quote screens that are looked at before a change of them is
// merged, into VELMORA_SCREENSHOTS_DIR (the list empty and with ten quotes at 600 and 1280 px, the
// a card's menu, the form with five items and both adjustments, the item dialog; light and dark). Run it
// under a virtual X server; it is not part of the suite.
class QuotesScreensCapture : public ScreenCaptureFixture
{
};

// Leaves 17 pictures when it runs to the end: nine in the light pass and eight in the dark one,
// which has no empty list to show. A failed ASSERT stops the run, so later pictures are then not
// written.
TEST_F(QuotesScreensCapture, Screens)
{
    const QStringList names{"Ana Souza", "Bruno Lima Construções e Reformas Residenciais Ltda", "Carla Dias",
        "Diego Martins", "Elaine Prado"};
    QList<qint64> clients;
    for (const QString &name : names)
        clients << client(name);
    const QStringList statuses{"rascunho", "enviado", "aprovado", "recusado", "pendente", "cancelado"};

    loadWindow();
    ASSERT_NE(window(), nullptr) << logged();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
    ASSERT_TRUE(settledOn(QStringLiteral("DashboardPage"), 600));

    for (const bool dark : {false, true}) {
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // Waits for the theme change to finish before a page is pushed, so the dark pass does not
        // start with light pictures.
        if (dark)
            awaitFuture(m_registry->themeModeProvider()->setDark(true));
        // The quotes are saved while the list page is already open, so in the light pass the cards
        // have to appear by the page updating itself. The dark pass opens the list with the quotes
        // already stored.
        if (!dark) {
            push(QStringLiteral("QuotesPage"));
            settle(1280);
            shoot(QStringLiteral("list-empty-1280-") + theme);
            for (int i = 0; i < 10; ++i) {
                QuoteDraft draft;
                draft.clientId = clients.at(i % clients.size());
                // Issue dates run from 20 to 11 days ago. Every third quote is valid for 5 days
                // and so is past its date (i = 0 ended 15 days ago), while the others get 30 (i =
                // 1 has 11 days left).
                draft.issueDate = QDateTime::currentDateTime().addDays(-20 + i);
                draft.validUntil = draft.issueDate.addDays(i % 3 == 0 ? 5 : 30);
                draft.status = statuses.at(i % statuses.size());
                draft.discountType = QStringLiteral("valor");
                draft.surchargeType = QStringLiteral("valor");
                draft.items = {{QStringLiteral("Serviço"), 1000 + 250 * i, 15990 * (i + 1)}};
                awaitFuture(m_registry->quotesRepositoryProvider().save(draft));
            }
        } else {
            push(QStringLiteral("QuotesPage"));
        }
        ASSERT_TRUE(spinUntil([&] { return itemsNamed(QStringLiteral("quoteCard")).size() >= 8; }));
        settle(1280);
        shoot(QStringLiteral("list-ten-1280-") + theme);
        // A card's menu, made when first opened.
        QMetaObject::invokeMethod(itemsNamed(QStringLiteral("quoteMenuButton")).value(0), "clicked");
        QTest::qWait(400);
        shoot(QStringLiteral("list-menu-1280-") + theme);
        // Closes the menu, which would otherwise still be open in the narrow picture of the list.
        QTest::keyClick(window(), Qt::Key_Escape);
        QTest::qWait(300);
        settle(600);
        shoot(QStringLiteral("list-ten-600-") + theme);

        settle(1280, 900);
        push(QStringLiteral("QuoteFormPage"));
        // The controller lives below the page object, so it is looked up again in each pass and
        // not used after the page is popped.
        auto *form = currentPage()->findChild<QuoteFormController *>();
        ASSERT_TRUE(spinUntil([&] { return !form->loading(); }));
        pickerTitles(*form->clientPicker(), {});
        form->clientPicker()->choose(1);
        // Quantity and price are typed as a user would, with a decimal comma and a dot for
        // thousands: "1.289,00" is 1289. Whole numbers and a single decimal are mixed in.
        const char *items[][3] = {{"Pintura interna (sala e quartos)", "85,5", "32,90"},
            {"Massa corrida", "12", "89,90"}, {"Lixamento e preparação das paredes", "1", "450"},
            {"Tinta acrílica premium 18 L", "4", "1.289,00"}, {"Rodapés", "23,75", "18,5"}};
        for (const auto &item : items) {
            form->beginNewItem();
            form->itemEditor()->setDescription(QString::fromUtf8(item[0]));
            form->itemEditor()->setQuantity(QString::fromUtf8(item[1]));
            form->itemEditor()->setUnitPrice(QString::fromUtf8(item[2]));
            ASSERT_TRUE(form->commitItem());
        }
        form->setDiscountType(QStringLiteral("percentual"));
        form->setDiscountText(QStringLiteral("5,5"));
        // Only the discount gets a type here; the surcharge keeps the one the form starts with.
        form->setSurchargeText(QStringLiteral("120,00"));
        form->setPaymentMethod(QStringLiteral("Pix ou cartão"));
        form->setPaymentTerms(QStringLiteral("50% na aprovação, 50% na entrega"));
        shoot(QStringLiteral("form-five-items-1280-") + theme);
        // The lower half: the adjustments, payment and observations.
        QMetaObject::invokeMethod(itemsNamed(QStringLiteral("notesField")).value(0), "focusInput");
        shoot(QStringLiteral("form-adjustments-1280-") + theme);
        settle(600, 900);
        shoot(QStringLiteral("form-five-items-600-") + theme);

        QObject *dialog = currentPage()->findChild<QObject *>(QStringLiteral("quoteItemDialog"));
        form->beginNewItem();
        QMetaObject::invokeMethod(dialog, "open");
        form->itemEditor()->setDescription(QStringLiteral("Textura"));
        // This price is not a number, and the result of commitItem is not checked as it is in the
        // loop above: the picture shows the dialog after that attempt.
        form->itemEditor()->setUnitPrice(QStringLiteral("abc"));
        form->commitItem();
        shoot(QStringLiteral("item-dialog-600-") + theme);
        QMetaObject::invokeMethod(dialog, "close");

        QObject *picker = currentPage()->findChild<QObject *>(QStringLiteral("datePickerDialog"));
        QMetaObject::invokeMethod(currentPage(), "pickDate", Q_ARG(QString, QStringLiteral("validade")));
        shoot(QStringLiteral("date-picker-600-") + theme);
        QMetaObject::invokeMethod(picker, "close");
        // The condition is never true, so this just lets events run until the limit, giving the
        // closed picker time to go before the pages are popped.
        spinUntil([] { return false; }, 20);

        // Back to the home screen without saving.
        QJSValue stack = m_engine->newQObject(navigator());
        // Popping to null unwinds the stack to its first page, so the form and the list both go in
        // one step.
        stack.property(QStringLiteral("pop")).callWithInstance(stack, {QJSValue::NullValue});
        ASSERT_TRUE(settledOn(QStringLiteral("DashboardPage")));
    }
}
