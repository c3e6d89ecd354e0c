/*
 * Drives the notes list, the note form, the PDF preview and the receipt form in the application
 * window, mostly with simulated clicks and keys. A test waits with settledOn() for a page to
 * arrive, takes that page's controller with controllerOf() and finds items by name, using
 * overlayItems() for menus and dialogs. Loading, saving and popups finish while the event loop
 * runs, so steps that depend on them wait with spinUntil() for the result they need. A controller
 * belongs to the page it was taken from and has to be fetched again whenever a page is opened
 * anew.
 */
#include "core/database/connection.h"
#include "core/widgets/pdf_preview_controller.h"
#include "features/clients/data/clients_repository.h"
#include "features/promissory_notes/presentation/promissory_note_form_controller.h"
#include "features/promissory_notes/presentation/promissory_notes_page_controller.h"
#include "features/receipts/presentation/receipt_form_controller.h"
#include "support/app_window_fixture.h"
#include "support/picker.h"

#include <QJsonDocument>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The notes list and form in the application window over a real database, driven as a user
// would: the home screen's quick action, the keyboard and the mouse. Any QML warning fails.
class PromissoryNotesPagesSmokeTest : public AppWindowFixture
{
protected:
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        // The clients are stored before the window loads, so they are there for the pickers of any
        // form opened later.
        addClient(QStringLiteral("Ana Souza"));
        addClient(QStringLiteral("Bruno Lima"));
        loadWindow();
        // A failed ASSERT in SetUp() makes GoogleTest skip the test body, so the tests can count
        // on an active window that rests on the home screen.
        ASSERT_NE(window(), nullptr) << logged();
        ASSERT_TRUE(settledOn(QStringLiteral("DashboardPage")));
        ASSERT_TRUE(activate());
    }

    void addClient(const QString &name)
    {
        ClientProfile profile;
        profile.name = name;
        awaitFuture(m_registry->clientsRepositoryProvider().save(profile));
    }

    QList<QQuickItem *> shownItems(const QString &name) const { return itemsNamed(name, nullptr, true); }
    // Gives the first match, or nullptr when there is none. The tests use that null to check that
    // a button is hidden.
    QQuickItem *shownItem(const char *name) const { return shownItems(QString::fromLatin1(name)).value(0); }
    // Menus, dialogs and the date picker are searched from one level above the window's content
    // item, not from the root that shownItems() uses.
    QList<QQuickItem *> overlayItems(const QString &name) const
    {
        return itemsNamed(name, window()->contentItem()->parentItem(), true);
    }

    // The text input inside a field of the form.
    QQuickItem *inputOf(const char *field) const
    {
        QQuickItem *item = shownItem(field);
        return item ? itemsNamed(QStringLiteral("input"), item, true).value(0) : nullptr;
    }

    // The active focus usually sits on an inner item, such as the text input of a field. Walking
    // up the parents makes the field itself count as focused too.
    bool focusIsIn(QQuickItem *item) const
    {
        for (QQuickItem *at = window()->activeFocusItem(); at; at = at->parentItem()) {
            if (at == item)
                return true;
        }
        return false;
    }

    void click(QQuickItem *item, Qt::MouseButton button = Qt::LeftButton)
    {
        // The mouse event needs window coordinates, while the item's size is in its own. An item
        // scrolled out of view would give a point that does not hit it, so callers bring it into
        // view first.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window(), button, Qt::NoModifier, centre.toPoint());
        // The condition is never true, so this just runs the event loop until the short time limit
        // and lets the click take effect.
        spinUntil([] { return false; }, 3);
    }

    // The preview's back button, back to the list.
    void leavePreview()
    {
        QQuickItem *back = shownItem("previewBack");
        ASSERT_NE(back, nullptr);
        // Raises the button's clicked signal directly, without a mouse position.
        QMetaObject::invokeMethod(back, "clicked");
        ASSERT_TRUE(settledOn(QStringLiteral("PromissoryNotesPage")));
    }

    // Gives nullptr both for a missing page and for a page whose controller is of another type.
    template <typename T> T *controllerOf(QQuickItem *page) const
    {
        return page ? page->property("controller").value<T *>() : nullptr;
    }
};

} // namespace

TEST_F(PromissoryNotesPagesSmokeTest, NewNoteFromTheHomeScreenEndsInThePendingList)
{
    // Search and status start with values that would hide the new note, so the test can tell that
    // closing the form resets them.
    m_registry->setPromissorySearch(QStringLiteral("xyz"));
    m_registry->setPromissoryStatus(QStringLiteral("quitada"));
    QQuickItem *quickAction = shownItem("quickAction_PromissoryNoteFormPage");
    ASSERT_NE(quickAction, nullptr);
    click(quickAction);
    ASSERT_TRUE(settledOn(QStringLiteral("PromissoryNoteFormPage")));
    auto *form = controllerOf<PromissoryNoteFormController>(currentPage());
    ASSERT_NE(form, nullptr);
    // The form loads in the background; its picker and fields are used only after that.
    ASSERT_TRUE(spinUntil([&] { return !form->loading(); }));
    EXPECT_TRUE(focusIsIn(shownItem("clientField"))) << "a new form starts at the client";

    // Ctrl+S on the empty form: the messages, and the focus on the first field with one.
    ASSERT_TRUE(pickEntry(*form->clientPicker(), {}, QStringLiteral("Ana Souza")));
    // The client has just been picked, so the amount is the first field still in error. It gets
    // the focus, and the typing below goes there without a click.
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(form->error(QStringLiteral("valor")), QStringLiteral("Informe um valor válido."));
    EXPECT_TRUE(focusIsIn(shownItem("amountField")));

    // Typed as a user types: "1.500" is R$ 1.500,00, in three instalments shown under the form.
    type(QStringLiteral("1.500"));
    QQuickItem *count = inputOf("installmentCountField");
    ASSERT_NE(count, nullptr);
    count->forceActiveFocus();
    // Selects the count already in the field so that typing replaces it. Without this, a 1 left in
    // place could turn into 13 or 31.
    QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("3"));
    // The field keeps the text as typed. The dot is read as a thousands separator, which the
    // card's R$ 1.500,00 confirms further down; read as a decimal point it would be R$ 1,50.
    EXPECT_EQ(form->amountText(), QStringLiteral("1.500"));
    ASSERT_TRUE(spinUntil([&] { return shownItems(QStringLiteral("installmentRow")).size() == 3; }));

    press(Qt::Key_S, Qt::ControlModifier);
    // The form closes, then the list opens with the pending notes and an empty search.
    ASSERT_TRUE(settledOn(QStringLiteral("PromissoryNotesPage"), 3000));
    EXPECT_EQ(m_registry->promissorySearch(), QString());
    EXPECT_EQ(m_registry->promissoryStatus(), QStringLiteral("pendente"));
    ASSERT_TRUE(spinUntil([&] { return shownItems(QStringLiteral("noteCard")).size() == 1; }));
    QQuickItem *summary = shownItem("noteSummary");
    ASSERT_NE(summary, nullptr);
    // The three instalments and the total come from the stored note, so this also shows that both
    // typed values were saved.
    EXPECT_EQ(summary->property("text").toString(), QStringLiteral("3 parcela(s) • R$\u00a01.500,00"));
    // The two pages are the home screen and the list. A form left in between would make it 3.
    EXPECT_EQ(depth(), 2) << "the form is gone from under the list";

    // Its PDF from the card's menu: one page per instalment.
    click(shownItem("noteMenuButton"));
    // The menu opens over several turns of the event loop, so its entry is awaited before it is
    // clicked.
    ASSERT_TRUE(spinUntil([&] { return !overlayItems(QStringLiteral("previewEntry")).isEmpty(); }));
    click(overlayItems(QStringLiteral("previewEntry")).value(0));
    ASSERT_TRUE(settledOn(QStringLiteral("PdfDocumentPreviewPage")));
    EXPECT_EQ(currentPage()->property("title").toString(), QStringLiteral("Visualizar promissória"));
    auto *preview = controllerOf<PdfPreviewController>(currentPage());
    ASSERT_NE(preview, nullptr);
    // The page appears before its PDF is ready, and the page count means something only once
    // loading has ended.
    ASSERT_TRUE(spinUntil([&] { return !preview->loading(); }, 3000));
    EXPECT_EQ(preview->pageCount(), 3);
    EXPECT_EQ(preview->fileName(), QStringLiteral("nota-promissoria-000001.pdf"));
    leavePreview();

    // And in a batch: the three instalments on one page.
    click(shownItem("noteCard"), Qt::RightButton);
    // This button exists on screen only in selection mode with something selected, which the right
    // click on the card has just brought about.
    click(shownItem("printSelectedButton"));
    ASSERT_TRUE(settledOn(QStringLiteral("PdfDocumentPreviewPage")));
    EXPECT_EQ(currentPage()->property("title").toString(), QStringLiteral("Visualizar promissórias"));
    // This is a second preview page with its own controller. The earlier pointer belongs to a page
    // that has been left and must not be used again.
    preview = controllerOf<PdfPreviewController>(currentPage());
    ASSERT_TRUE(spinUntil([&] { return !preview->loading(); }, 3000));
    EXPECT_FALSE(preview->failed());
    EXPECT_EQ(preview->pageCount(), 1);
    leavePreview();
    // Going back returns to the list page, so its controller can be read for the state kept from
    // before the preview.
    auto *list = controllerOf<PromissoryNotesPageController>(currentPage());
    EXPECT_EQ(list->title(), QStringLiteral("1 selecionada(s)")) << "the selection outlasts the preview";
}

TEST_F(PromissoryNotesPagesSmokeTest, SelectionModeByRightClickAndEsc)
{
    push(QStringLiteral("PromissoryNoteFormPage"));
    auto *form = controllerOf<PromissoryNoteFormController>(currentPage());
    ASSERT_TRUE(spinUntil([&] { return !form->loading(); }));
    ASSERT_TRUE(pickEntry(*form->clientPicker(), {}, QStringLiteral("Bruno Lima")));
    form->setAmountText(QStringLiteral("90"));
    press(Qt::Key_S, Qt::ControlModifier);
    // The form was pushed straight from the home screen, so saving goes back there. The quick
    // action in the test above leads on to the list instead.
    ASSERT_TRUE(settledOn(QStringLiteral("DashboardPage")));

    push(QStringLiteral("PromissoryNotesPage"));
    auto *list = controllerOf<PromissoryNotesPageController>(currentPage());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(spinUntil([&] { return shownItems(QStringLiteral("noteCard")).size() == 1; }));
    // Checked before selection mode starts, so that the nullptr expected below means a hidden
    // button and not a wrong name.
    EXPECT_NE(shownItem("newNoteButton"), nullptr);

    click(shownItem("noteCard"), Qt::RightButton);
    EXPECT_TRUE(list->selectionMode());
    EXPECT_EQ(list->title(), QStringLiteral("1 selecionada(s)"));
    EXPECT_EQ(shownItem("newNoteButton"), nullptr) << "no floating button in selection mode";
    EXPECT_EQ(shownItem("noteMenuButton"), nullptr) << "nor card menus";
    EXPECT_NE(shownItem("printSelectedButton"), nullptr);
    ASSERT_NE(shownItem("noteCheck"), nullptr);
    // The card whose right click started the mode is itself ticked, matching the 1 in the title.
    EXPECT_TRUE(shownItem("noteCheck")->property("checked").toBool());

    // The check box unticks; Esc leaves selection mode, then the screen.
    click(shownItem("noteCheck"));
    // Unticking the last note does not end the mode: the title falls to 0 and the print button
    // goes, as there is nothing left to print.
    EXPECT_EQ(list->title(), QStringLiteral("0 selecionada(s)"));
    EXPECT_EQ(shownItem("printSelectedButton"), nullptr);
    press(Qt::Key_Escape);
    EXPECT_FALSE(list->selectionMode());
    // The first Esc is used up by selection mode, so the page must still be the list. The second
    // one finds no mode to leave and closes the page.
    EXPECT_EQ(currentPageName(), QStringLiteral("PromissoryNotesPage"));
    press(Qt::Key_Escape);
    EXPECT_TRUE(settledOn(QStringLiteral("DashboardPage")));
}

TEST_F(PromissoryNotesPagesSmokeTest, LeavingAnEditedFormAsksFirst)
{
    push(QStringLiteral("PromissoryNoteFormPage"));
    auto *form = controllerOf<PromissoryNoteFormController>(currentPage());
    ASSERT_TRUE(spinUntil([&] { return !form->loading(); }));
    // Any edit would do here: it makes the form differ from its loaded state, which is what brings
    // up the question on Esc.
    form->setReference(QStringLiteral("Serviço"));
    press(Qt::Key_Escape);
    ASSERT_TRUE(spinUntil([&] { return !overlayItems(QStringLiteral("discardButton")).isEmpty(); }));
    // The question lies over the form, which must not close until the user has answered.
    EXPECT_EQ(currentPageName(), QStringLiteral("PromissoryNoteFormPage"));
    click(overlayItems(QStringLiteral("discardButton")).value(0));
    EXPECT_TRUE(settledOn(QStringLiteral("DashboardPage")));
}

TEST_F(PromissoryNotesPagesSmokeTest, TheFirstDueDateIsPickedWithTheKeyboard)
{
    push(QStringLiteral("PromissoryNoteFormPage"));
    auto *form = controllerOf<PromissoryNoteFormController>(currentPage());
    ASSERT_TRUE(spinUntil([&] { return !form->loading(); }));
    // The day is a number in the form yyyymmdd, so 20260310 is 10/03/2026. A fixed start keeps the
    // result independent of today's date.
    form->pickDay(QStringLiteral("vencimento"), 20260310);
    QQuickItem *dueDate = inputOf("firstDueDateField");
    ASSERT_NE(dueDate, nullptr);
    // The focus arrives as it would with the Tab key, because the test uses the keyboard alone.
    dueDate->forceActiveFocus(Qt::TabFocusReason);

    // Enter opens the picker on the date; the arrows move it; Enter confirms.
    press(Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return !overlayItems(QStringLiteral("datePickerGrid")).isEmpty(); }));
    // From 10/03, Right moves one day to 11/03 and Down one week to 18/03, all within March.
    press(Qt::Key_Right);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(form->firstDueDateText(), QStringLiteral("18/03/2026"));
    EXPECT_EQ(form->firstDueDate(), QDateTime(QDate(2026, 3, 18), QTime(0, 0)));
    // The picker hands the focus back as it closes, so this waits and does not check at once.
    EXPECT_TRUE(spinUntil([&] { return dueDate->hasActiveFocus(); })) << "the focus comes back to the field";
}

// Whatever is typed in "Referente a" and "Observações" comes back as typed when the note opens
// again, the texts that mark the two apart in storage included.
TEST_F(PromissoryNotesPagesSmokeTest, TypedTextsComeBackExactlyAsTyped)
{
    // Pairs of reference and notes. If the stored text were simply split at the marker, the first
    // reference would end after "ver ". The second pair puts markers at the start of both texts,
    // the third adds an emoji, which takes two UTF-16 units, and the last checks that empty notes
    // stay empty.
    const std::pair<QString, QString> typed[] = {
        {QStringLiteral("ver [[OBSERVACOES]] abaixo"), QStringLiteral("Entrega em maio")},
        {QStringLiteral("[[REFERENTE]]\nlinha dois"), QStringLiteral("[[OBSERVACOES]]\n[[REFERENTE]]")},
        {QStringLiteral("[[REFERENTE:3]]\nabc"), QStringLiteral("nota com 🙂 e acentuação: ção")},
        {QStringLiteral("Compra de móveis"), QString()},
    };
    for (const auto &[reference, notes] : typed) {
        // Names the reference in any failure message, since all the pairs run through the same
        // lines.
        SCOPED_TRACE(reference.toStdString());
        push(QStringLiteral("PromissoryNoteFormPage"));
        auto *form = controllerOf<PromissoryNoteFormController>(currentPage());
        ASSERT_TRUE(spinUntil([&] { return !form->loading(); }));
        ASSERT_TRUE(pickEntry(*form->clientPicker(), {}, QStringLiteral("Ana Souza")));
        form->setAmountText(QStringLiteral("100"));
        // Into the text areas, as the keyboard puts text there.
        inputOf("referenceField")->setProperty("text", reference);
        inputOf("notesField")->setProperty("text", notes);
        // Shows that the text has reached the controller unchanged, so a difference after
        // reopening comes from saving or loading.
        EXPECT_EQ(form->reference(), reference);
        QSignalSpy saved(form, &PromissoryNoteFormController::saved);
        press(Qt::Key_S, Qt::ControlModifier);
        // The signal may already have come while the key press was handled. wait() looks only for
        // a new one and would then run into its time limit, so the count is checked first.
        ASSERT_TRUE(saved.count() == 1 || saved.wait(5000));
        ASSERT_TRUE(settledOn(QStringLiteral("DashboardPage")));

        // Each round saves one note, so the highest id is the one just stored.
        const qint64 id = awaitFuture(database().run([](Connection &c) {
            return qint64(c.db().execAndGet("SELECT MAX(id) FROM notas_promissorias").getInt64());
        }));
        push(QStringLiteral("PromissoryNoteFormPage"), {{QStringLiteral("noteId"), id}});
        auto *reopened = controllerOf<PromissoryNoteFormController>(currentPage());
        ASSERT_TRUE(spinUntil([&] { return !reopened->loading(); }));
        // Read from the text area and not from the controller, so the way from the stored note to
        // the screen is covered too.
        EXPECT_EQ(inputOf("referenceField")->property("text").toString(), reference);
        EXPECT_EQ(inputOf("notesField")->property("text").toString(), notes);
        // Nothing was edited, so Esc leaves without the question about discarding. Loading a note
        // must therefore not count as a change.
        press(Qt::Key_Escape);
        ASSERT_TRUE(settledOn(QStringLiteral("DashboardPage")));
    }
}

// A note of three instalments whose first is paid: instalment 2 is marked paid on its screen, the
// list's next due date moves to instalment 3, and instalment 2's receipt is issued from the note.
TEST_F(PromissoryNotesPagesSmokeTest, PayingInstalmentTwoMovesTheNextDueDateAndItsReceiptIsIssued)
{
    const qint64 client = awaitFuture(database().run([](Connection &c) {
        return qint64(c.db().execAndGet("SELECT id FROM clientes WHERE nome = 'Ana Souza'").getInt64());
    }));
    PromissoryNotesRepository &notes = m_registry->promissoryNotesRepositoryProvider();
    // The real date is used because the payment dialog proposes the current day, and the status
    // text is compared with it below.
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    PromissoryNoteDraft draft;
    draft.clientId = client;
    draft.totalCents = 30000;
    draft.installmentCount = 3;
    draft.firstDueDate = today.addDays(-20); // instalment 2 falls due in a week or so
    draft.status = QStringLiteral("pendente");
    const qint64 id = awaitFuture(notes.save(draft));
    const auto stored = awaitFuture(notes.installments(id));
    // Paid two days ago and not today, so the status of instalment 1 cannot be confused with the
    // one instalment 2 gets later.
    awaitFuture(notes.markPaid(stored.at(0).id, today.addDays(-2)));
    // The expected texts are built from the stored due dates, so the test need not repeat how
    // months of different lengths are handled.
    const QString second
        = QStringLiteral("Próximo vencimento: ") + stored.at(1).vencimento.toString("dd/MM/yyyy");
    const QString third
        = QStringLiteral("Próximo vencimento: ") + stored.at(2).vencimento.toString("dd/MM/yyyy");

    // No status filter, so the note stays in the list whatever its instalments say.
    m_registry->setPromissoryStatus(QStringLiteral("todos"));
    push(QStringLiteral("PromissoryNotesPage"));
    ASSERT_TRUE(spinUntil([&] { return shownItem("noteNextDue") != nullptr; }));
    // Instalment 1 is paid, so the card shows the earliest one still open, instalment 2.
    EXPECT_EQ(shownItem("noteNextDue")->property("text").toString(), second);

    // The note's screen lists its instalments with their status.
    click(shownItem("noteCard"));
    ASSERT_TRUE(settledOn(QStringLiteral("PromissoryNoteFormPage")));
    auto *form = controllerOf<PromissoryNoteFormController>(currentPage());
    ASSERT_TRUE(spinUntil([&] { return !form->loading(); }));
    QList<QQuickItem *> statuses = shownItems(QStringLiteral("installmentStatus"));
    // The size is asserted first because the rows are then reached by index: 0 is instalment 1 and
    // 1 is instalment 2.
    ASSERT_EQ(statuses.size(), 3);
    EXPECT_EQ(statuses[0]->property("text").toString(),
        QStringLiteral("Paga em ") + today.addDays(-2).toString("dd/MM/yyyy"));
    EXPECT_EQ(statuses[1]->property("text").toString(), QStringLiteral("Pendente"));

    // "Marcar como paga" on instalment 2, today as the payment date.
    QList<QQuickItem *> actions = shownItems(QStringLiteral("installmentActions"));
    ASSERT_EQ(actions.size(), 3);
    // Focused, the button is scrolled into view (the form is taller than the window).
    actions[1]->forceActiveFocus(Qt::TabFocusReason);
    // Lets the scrolling happen before click() works out the button's position; otherwise the
    // click would go to where the button was.
    spinUntil([] { return false; }, 10);
    click(actions[1]);
    ASSERT_TRUE(spinUntil([&] { return !overlayItems(QStringLiteral("markPaidEntry")).isEmpty(); }));
    click(overlayItems(QStringLiteral("markPaidEntry")).value(0));
    ASSERT_TRUE(spinUntil([&] { return !overlayItems(QStringLiteral("confirmPaymentButton")).isEmpty(); }));
    // 30000 cents in 3 instalments make 10000 each, shown as R$ 100,00.
    EXPECT_EQ(overlayItems(QStringLiteral("paymentTitle")).value(0)->property("text").toString(),
        QStringLiteral("Parcela 2/3 • R$\u00a0100,00 • vence em ")
            + stored.at(1).vencimento.toString("dd/MM/yyyy"));
    click(overlayItems(QStringLiteral("confirmPaymentButton")).value(0));
    const QString paidToday = QStringLiteral("Paga em ") + today.toString("dd/MM/yyyy");
    // The rows are looked up again on every try, because the pointers in statuses may belong to
    // rows replaced after the payment.
    ASSERT_TRUE(spinUntil([&] {
        return shownItems(QStringLiteral("installmentStatus")).value(1)->property("text").toString()
            == paidToday;
    }));
    EXPECT_FALSE(form->dirty()) << "a payment is stored at once, nothing is left to save";
    // The payment dialog is gone (while it fades out, it still holds the clicks).
    ASSERT_TRUE(spinUntil([&] { return overlayItems(QStringLiteral("confirmPaymentButton")).isEmpty(); }));

    // Back in the list (nothing to discard), the next due date is instalment 3's.
    QMetaObject::invokeMethod(currentPage(), "leave");
    ASSERT_TRUE(settledOn(QStringLiteral("PromissoryNotesPage")));
    // Waits for the text to change, as the list may show the old date until it has been read
    // again.
    ASSERT_TRUE(spinUntil([&] { return shownItem("noteNextDue")->property("text").toString() == third; }));

    // Its receipt, from the note: the form comes filled, and is saved like any receipt.
    click(shownItem("noteCard"));
    ASSERT_TRUE(settledOn(QStringLiteral("PromissoryNoteFormPage")));
    // Opening the card again makes a new form page, so the old controller pointer is replaced
    // before it is used.
    form = controllerOf<PromissoryNoteFormController>(currentPage());
    ASSERT_TRUE(spinUntil([&] { return !form->loading(); }));
    // The same order as with the payment: focus to scroll the button into view, let the event loop
    // run, then click.
    shownItems(QStringLiteral("installmentActions")).value(1)->forceActiveFocus(Qt::TabFocusReason);
    spinUntil([] { return false; }, 10);
    click(shownItems(QStringLiteral("installmentActions")).value(1));
    ASSERT_TRUE(spinUntil([&] { return !overlayItems(QStringLiteral("issueReceiptEntry")).isEmpty(); }));
    click(overlayItems(QStringLiteral("issueReceiptEntry")).value(0));
    ASSERT_TRUE(settledOn(QStringLiteral("ReceiptFormPage")));
    auto *receipt = controllerOf<ReceiptFormController>(currentPage());
    ASSERT_NE(receipt, nullptr);
    // The receipt's fields are filled from the instalment while it loads, so they are compared
    // only after that.
    ASSERT_TRUE(spinUntil([&] { return !receipt->loading(); }));
    EXPECT_EQ(receipt->clientPicker()->chosenTitle(), QStringLiteral("Ana Souza"));
    // One instalment's share, 10000 cents, and not the note's total of 300,00.
    EXPECT_EQ(receipt->amountText(), QStringLiteral("100,00"));
    EXPECT_EQ(receipt->description(), QStringLiteral("Parcela 2/3 da nota promissória nº 000001"));
    // Kept for the failure text below, where the last message tells why a save was refused.
    QSignalSpy receiptMessages(receipt, &ReceiptFormController::message);
    // The menu that opened the form finishes closing first (it hands the focus back as it goes).
    spinUntil([] { return false; }, 50);
    press(Qt::Key_S, Qt::ControlModifier);
    // Saving returns to the note the receipt was issued from. The streamed details, the database
    // query among them, are evaluated only if the assertion fails.
    ASSERT_TRUE(settledOn(QStringLiteral("PromissoryNoteFormPage"), 3000))
        << currentPageName().toStdString() << " "
        << (receiptMessages.isEmpty() ? std::string() : receiptMessages.last().at(0).toString().toStdString())
        << " errors: " << QJsonDocument::fromVariant(receipt->property("errors")).toJson().toStdString()
        << " focus: "
        << (window()->activeFocusItem() ? window()->activeFocusItem()->metaObject()->className() : "none")
        << " " << (window()->activeFocusItem() ? window()->activeFocusItem()->objectName().toStdString() : "")
        << " stored: "
        << awaitFuture(database().run([](Connection &c) { return c.select<Recibo>(); })).size();
    const auto receipts = awaitFuture(database().run([](Connection &c) { return c.select<Recibo>(); }));
    // Exactly one receipt is expected, so a second save from the same key press would be noticed,
    // and receipts[0] is known to exist.
    ASSERT_EQ(receipts.size(), 1u);
    EXPECT_EQ(receipts[0].clienteId, client);
    // Stored in cents: the 100,00 in the form is 10000.
    EXPECT_EQ(receipts[0].valorCentavos, 10000);
    EXPECT_EQ(receipts[0].descricao, QStringLiteral("Parcela 2/3 da nota promissória nº 000001"));
}
