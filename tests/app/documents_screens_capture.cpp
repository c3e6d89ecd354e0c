/*
 * Stores quotes, receipts and promissory notes in varied statuses, then walks the window through
 * their lists and forms and saves a picture at each stop. The data goes in before the window
 * loads, and the whole walk runs once per theme. Each page is pushed from the home screen, waited
 * for, shot at both widths and popped again by home(), so the next push starts from the same
 * place. The assertions make sure that a page is reached and filled; none of them judges a
 * picture.
 */
#include "features/promissory_notes/data/promissory_notes_repository.h"
#include "features/promissory_notes/presentation/promissory_note_form_controller.h"
#include "features/quotes/data/quotes_repository.h"
#include "features/receipts/data/receipts_repository.h"
#include "features/receipts/presentation/receipt_form_controller.h"
#include "support/screen_capture_fixture.h"

#include <QTest>
#include <gtest/gtest.h>

// Not a test: takes the pictures of the document lists with their status badges and of the
// question a receipt or a note form asks for a quote whose money is already recorded, into
// VELMORA_SCREENSHOTS_DIR, at 600 and 1280 px, light and dark. Run it under a virtual X server;
// it is not part of the suite.
class DocumentsScreensCapture : public ScreenCaptureFixture
{
protected:
    // A null argument makes the stack pop down to its first item, however many pages lie above it.
    void home()
    {
        QJSValue stack = m_engine->newQObject(navigator());
        stack.property(QStringLiteral("pop")).callWithInstance(stack, {QJSValue::NullValue});
        ASSERT_TRUE(settledOn(QStringLiteral("DashboardPage")));
    }

    // Builds names such as "quotes-list-1280-light". The window is left 600 wide, which is
    // harmless since each call sets its own size again.
    void shootBoth(const QString &name, const QString &theme, int height = 800)
    {
        for (const int width : {1280, 600}) {
            settle(width, height);
            shoot(QStringLiteral("%1-%2-%3").arg(name).arg(width).arg(theme));
        }
    }
};

TEST_F(DocumentsScreensCapture, Screens)
{
    const QList<qint64> clients{client(QStringLiteral("Ana Souza")),
        client(QStringLiteral("Bruno Lima Construções e Reformas Residenciais Ltda")),
        client(QStringLiteral("Carla Dias"))};
    const QStringList quoteStatuses{"aprovado", "aprovado", "rascunho", "enviado", "recusado", "cancelado"};
    QList<qint64> quotes;
    for (int i = 0; i < quoteStatuses.size(); ++i) {
        QuoteDraft draft;
        // Six quotes over three clients: quotes 0 and 3 go to Ana, 1 and 4 to Bruno, 2 and 5 to
        // Carla.
        draft.clientId = clients.at(i % clients.size());
        draft.issueDate = QDateTime::currentDateTime().addDays(-i);
        // Quote 3, the "enviado" one, was issued three days ago and ran out four days ago, so its
        // validity is already past. The others last 15 days from issue; the oldest, issued five
        // days ago, still has ten left.
        draft.validUntil = draft.issueDate.addDays(i == 3 ? -1 : 15);
        draft.status = quoteStatuses.at(i);
        draft.discountType = draft.surchargeType = QStringLiteral("valor");
        // With 1000 standing for one unit, quote 0 comes to 1 × 120000 + 2 × 8000 = 136000 cents,
        // the amount that the receipts and notes below carry. Each later quote costs 15000 more.
        draft.items = {{QStringLiteral("Pintura da fachada"), 1000, 120000 + 15000 * i},
            {QStringLiteral("Troca de calhas"), 2000, 8000}};
        quotes << awaitFuture(m_registry->quotesRepositoryProvider().save(draft));
    }
    // Quote 1 is receipted and in a note; a cancelled receipt beside it.
    for (const QString &status :
        {QStringLiteral("emitido"), QStringLiteral("cancelado"), QStringLiteral("emitido")}) {
        ReceiptDraft receipt;
        receipt.clientId = clients.at(0);
        receipt.sourceQuoteId = quotes.at(0);
        receipt.amountCents = 136000;
        receipt.description = QStringLiteral("Orçamento nº 000001 — Pintura da fachada, Troca de calhas");
        receipt.status = status;
        receipt.issueDate = QDateTime::currentDateTime();
        awaitFuture(m_registry->receiptsRepositoryProvider().save(receipt));
    }
    const QStringList noteStatuses{"pendente", "quitada", "cancelada"};
    for (int i = 0; i < noteStatuses.size(); ++i) {
        PromissoryNoteDraft note;
        note.clientId = clients.at(i % clients.size());
        // Just the first note is tied to quote 0. The explicit optional is needed because a plain
        // qint64 and std::nullopt have no common type for the conditional.
        note.sourceQuoteId = i == 0 ? std::optional<qint64>(quotes.at(0)) : std::nullopt;
        note.totalCents = 136000;
        note.installmentCount = 3;
        note.firstDueDate = QDateTime(QDate::currentDate().addDays(10), QTime(0, 0));
        note.status = noteStatuses.at(i);
        awaitFuture(m_registry->promissoryNotesRepositoryProvider().save(note));
    }

    // Loaded after the documents are stored, so the pages find them on their first read.
    loadWindow();
    ASSERT_NE(window(), nullptr) << logged();
    // A window that is not yet exposed may not have rendered anything to take a picture of.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
    ASSERT_TRUE(settledOn(QStringLiteral("DashboardPage"), 600));

    // No form is saved inside the loop, so the dark pass shows the same documents as the light
    // one.
    for (const bool dark : {false, true}) {
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        awaitFuture(m_registry->themeModeProvider()->setDark(dark));

        push(QStringLiteral("QuotesPage"));
        // Four cards are enough although six quotes are stored: the wait does not depend on all of
        // them being present at once.
        ASSERT_TRUE(spinUntil([&] { return itemsNamed(QStringLiteral("quoteCard")).size() >= 4; }));
        shootBoth(QStringLiteral("quotes-list"), theme);
        home();
        push(QStringLiteral("ReceiptsPage"));
        ASSERT_TRUE(spinUntil([&] { return itemsNamed(QStringLiteral("receiptCard")).size() >= 3; }));
        shootBoth(QStringLiteral("receipts-list"), theme);
        home();
        push(QStringLiteral("PromissoryNotesPage"));
        ASSERT_TRUE(spinUntil([&] { return itemsNamed(QStringLiteral("noteCard")).size() >= 3; }));
        shootBoth(QStringLiteral("notes-list"), theme);
        home();

        // The receipted quote chosen: the question; then the form filled after "yes", with its hint.
        push(QStringLiteral("ReceiptFormPage"));
        auto *receipt = currentPage()->findChild<ReceiptFormController *>();
        ASSERT_NE(receipt, nullptr);
        ASSERT_TRUE(spinUntil([&] { return !receipt->loading(); }));
        // The condition never holds, so this spins for its full length and gives the bindings and
        // layouts time to settle.
        spinUntil([] { return false; }, 30);
        // Finds the position of the first option marked "já emitido": filter picks its text, and
        // indexOf turns that into the index in the full list that choose() expects. If the marked
        // option is the second of the full list, the result is 1.
        const int receipted = int(receipt->quoteChoice()->options().indexOf(
            receipt->quoteChoice()->options().filter(QStringLiteral("já emitido")).value(0)));
        receipt->quoteChoice()->choose(receipted);
        spinUntil([] { return false; }, 30);
        // Taken while the question is still open; confirm() below answers it, and the next picture
        // shows the outcome.
        shootBoth(QStringLiteral("receipt-confirm"), theme, 900);
        receipt->quoteChoice()->confirm();
        spinUntil([] { return false; }, 30);
        shootBoth(QStringLiteral("receipt-from-quote"), theme, 900);
        home();

        push(QStringLiteral("PromissoryNoteFormPage"));
        auto *note = currentPage()->findChild<PromissoryNoteFormController *>();
        ASSERT_NE(note, nullptr);
        ASSERT_TRUE(spinUntil([&] { return !note->loading(); }));
        spinUntil([] { return false; }, 30);
        // The same search as for the receipt, but the note form's mark is the feminine "já
        // emitida".
        const int noted = int(note->quoteChoice()->options().indexOf(
            note->quoteChoice()->options().filter(QStringLiteral("já emitida")).value(0)));
        note->quoteChoice()->choose(noted);
        spinUntil([] { return false; }, 30);
        shootBoth(QStringLiteral("note-confirm"), theme, 900);
        // Turned down here, so the note form is pictured with its question but not filled from the
        // quote.
        note->quoteChoice()->cancel();
        home();
    }
}
