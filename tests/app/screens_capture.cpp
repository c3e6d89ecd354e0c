/*
 * Stores three clients and eight notes, then leads one window through the screens twice, first
 * light and then dark, and saves a picture of each state. A step pushes a page, brings it into the
 * wanted state through its controller or by invoking signals and methods by name, lets it settle,
 * shoots it and returns to the home screen. Both rounds share the window and the database, so a
 * step must leave neither a selection nor a changed list behind for the next. Picture names are
 * built from the screen, the width and the theme.
 */
#include "features/clients/presentation/client_form_controller.h"
#include "features/company/data/company_settings_repository.h"
#include "features/promissory_notes/data/promissory_notes_repository.h"
#include "features/promissory_notes/presentation/promissory_note_form_controller.h"
#include "features/promissory_notes/presentation/promissory_notes_page_controller.h"
#include "support/picker.h"
#include "support/screen_capture_fixture.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

// Not a test: takes the pictures of the note, company and system settings screens that are looked
// at before a change of them is merged, into VELMORA_SCREENSHOTS_DIR (the narrow home screen's
// "Mais opções"; the notes list, with a card's menu open and in selection
// mode, and the note form; a new receipt's form; the company screen empty and filled, with the signature
// dialog; the restore confirmation; the system settings; at 600 and 1280 px, light and dark). Run it under a
// virtual X server; it is not part of the suite.
class ScreensCapture : public ScreenCaptureFixture
{
protected:
    void home()
    {
        // pop(null) unwinds the stack to its first page however many were pushed. The wait matters
        // because the next push() would otherwise start during the transition. An ASSERT that
        // fails in here leaves only home(), not the test that called it.
        QJSValue stack = m_engine->newQObject(navigator());
        stack.property(QStringLiteral("pop")).callWithInstance(stack, {QJSValue::NullValue});
        ASSERT_TRUE(settledOn(QStringLiteral("DashboardPage")));
    }
};

TEST_F(ScreensCapture, Screens)
{
    // The second name is much longer than the other two, so the pictures also show how a long name
    // is fitted in. The notes below refer to these ids.
    const QList<qint64> clients{client(QStringLiteral("Ana Souza")),
        client(QStringLiteral("Bruno Lima Construções e Reformas Residenciais Ltda")),
        client(QStringLiteral("Carla Dias"))};
    // Indexed with i % 4, this gives the eight notes four times "pendente", twice "quitada" and
    // twice "cancelada".
    const QStringList statuses{"pendente", "pendente", "quitada", "cancelada"};
    for (int i = 0; i < 8; ++i) {
        PromissoryNoteDraft draft;
        draft.clientId = clients.at(i % clients.size());
        // Totals run from 150000 cents for i = 0 to 412850 for i = 7.
        draft.totalCents = 150000 + 37550 * i;
        // Stays within 1 to 12 and differs for each of the eight notes: 1, 6, 11, 4, 9, 2, 7, 12.
        draft.installmentCount = 1 + (i * 5) % 12;
        // First due dates run from ten days ago to 18 days ahead in steps of four, so the first
        // three (-10, -6, -2) lie in the past and the rest in the future. They are relative to
        // today, so the mix stays the same whenever the program is run.
        draft.firstDueDate = QDateTime(QDate::currentDate().addDays(-10 + 4 * i), QTime(0, 0));
        draft.reference = QStringLiteral("Serviços de pintura");
        draft.status = statuses.at(i % statuses.size());
        // Each save is awaited before the next, so the notes are stored in loop order. The fixed
        // note number 2 used further down relies on that: it is the note of i = 1, with 187550
        // cents in 6 instalments.
        awaitFuture(m_registry->promissoryNotesRepositoryProvider().save(draft));
    }
    // Note 2: its first instalment paid, its second overdue.
    PromissoryNotesRepository &notesRepository = m_registry->promissoryNotesRepositoryProvider();
    // The inner wait reads the note's instalments to learn the id of the first, and the outer one
    // waits until the payment is stored. This happens before the window loads, so the pages start
    // from the finished data.
    awaitFuture(notesRepository.markPaid(awaitFuture(notesRepository.installments(2)).at(0).id,
        QDateTime(QDate::currentDate().addDays(-3), QTime(0, 0))));

    loadWindow();
    ASSERT_NE(window(), nullptr) << logged();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
    ASSERT_TRUE(settledOn(QStringLiteral("DashboardPage"), 600));

    for (const bool dark : {false, true}) {
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        awaitFuture(m_registry->themeModeProvider()->setDark(dark));

        // The narrow home screen's "Mais opções", made when first opened.
        settle(600);
        QMetaObject::invokeMethod(itemsNamed(QStringLiteral("moreOptions")).value(0), "clicked");
        QTest::qWait(400);
        shoot(QStringLiteral("home-more-options-600-") + theme);
        // Escape closes the menu, and the pause lets it disappear before the next page is pushed.
        // An open popup would otherwise cover the following picture.
        QTest::keyClick(window(), Qt::Key_Escape);
        QTest::qWait(300);

        push(QStringLiteral("PromissoryNotesPage"));
        // Four cards prove that the list has been delivered, without demanding that a card exists
        // for each of the eight notes.
        ASSERT_TRUE(spinUntil([&] { return itemsNamed(QStringLiteral("noteCard")).size() >= 4; }));
        auto *notes = currentPage()->property("controller").value<PromissoryNotesPageController *>();
        ASSERT_NE(notes, nullptr);
        notes->setFilterIndex(0);
        // The narrow width comes last on purpose: the window keeps it, and the menu picture taken
        // next is named for 600.
        for (const int width : {1280, 600}) {
            settle(width);
            shoot(QStringLiteral("notes-list-%1-").arg(width) + theme);
        }
        // A card's menu.
        QMetaObject::invokeMethod(itemsNamed(QStringLiteral("noteMenuButton")).value(0), "clicked");
        QTest::qWait(400);
        shoot(QStringLiteral("notes-menu-600-") + theme);
        QTest::keyClick(window(), Qt::Key_Escape);
        QTest::qWait(300);
        // The long press starts the selection mode and toggle() adds a second note.
        // cancelSelection() ends the mode again once both widths are shot.
        notes->longPress(1);
        notes->toggle(3);
        for (const int width : {1280, 600}) {
            settle(width);
            shoot(QStringLiteral("notes-selection-%1-").arg(width) + theme);
        }
        notes->cancelSelection();
        home();

        // A stored note's instalments: paid, overdue and pending; then the payment dialog.
        push(QStringLiteral("PromissoryNoteFormPage"), {{QStringLiteral("noteId"), 2}});
        auto *stored = currentPage()->findChild<PromissoryNoteFormController *>();
        ASSERT_NE(stored, nullptr);
        // The form reads its note asynchronously. Shot earlier, the picture would show a form
        // without its instalments.
        ASSERT_TRUE(spinUntil([&] { return !stored->loading(); }));
        for (const int width : {1280, 600}) {
            settle(width, 1100);
            shoot(QStringLiteral("note-instalments-%1-").arg(width) + theme);
        }
        // If the controller refuses the payment, only this one picture is left out and the round
        // goes on.
        if (stored->beginPayment(1)) {
            QMetaObject::invokeMethod(
                currentPage()->findChild<QObject *>(QStringLiteral("paymentDialog")), "open");
            spinUntil([] { return false; }, 40);
            shoot(QStringLiteral("note-payment-600-") + theme);
        }
        home();

        push(QStringLiteral("PromissoryNoteFormPage"));
        auto *form = currentPage()->findChild<PromissoryNoteFormController *>();
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(spinUntil([&] { return !form->loading(); }));
        pickerTitles(*form->clientPicker(), {});
        form->clientPicker()->choose(1);
        form->setAmountText(QStringLiteral("1.500"));
        // Seven does not divide the amount: 150000 cents make 7 times 21428 with 4 cents left
        // over, so the instalments cannot all be equal. The form is filled in but not saved, which
        // leaves the notes list as it was for the dark round.
        form->setInstallmentCountText(QStringLiteral("7"));
        form->setReference(QStringLiteral("Reforma da cozinha"));
        for (const int width : {1280, 600}) {
            settle(width, 900);
            shoot(QStringLiteral("note-form-%1-").arg(width) + theme);
        }
        home();

        // A new receipt as it opens: the focus on its first field; then its client picker open on
        // a search.
        push(QStringLiteral("ReceiptFormPage"));
        spinUntil([] { return false; }, 60);
        for (const int width : {1280, 600}) {
            settle(width, 900);
            shoot(QStringLiteral("receipt-form-%1-").arg(width) + theme);
        }
        // The QML function is looked up by name and argument type at run time, so renaming it in
        // the page gives no compile error here.
        QMetaObject::invokeMethod(itemsNamed(QStringLiteral("clientField"), nullptr, true).value(0),
            "openPicker", Q_ARG(QString, QStringLiteral("a")));
        spinUntil([] { return false; }, 40);
        shoot(QStringLiteral("receipt-picker-600-") + theme);
        home();

        // A new client refused for want of a name, with a wrong e-mail: the messages under the fields.
        push(QStringLiteral("ClientFormPage"));
        spinUntil([] { return false; }, 40);
        if (auto *client = currentPage()->findChild<ClientFormController *>()) {
            client->setEmail(QStringLiteral("ana@"));
            // The refused save stores nothing, so the second round finds the same clients as the
            // first.
            client->save();
        }
        for (const int width : {1280, 600}) {
            settle(width, 900);
            shoot(QStringLiteral("client-form-%1-").arg(width) + theme);
        }
        home();

        push(QStringLiteral("CompanySettingsPage"));
        // The field's appearance is the sign that the page has built its form; the width changes
        // would otherwise be shot on a page without it.
        ASSERT_TRUE(spinUntil([&] { return !itemsNamed(QStringLiteral("razaoSocialField")).isEmpty(); }));
        for (const int width : {1280, 600}) {
            settle(width, 900);
            shoot(QStringLiteral("company-%1-").arg(width) + theme);
        }
        QMetaObject::invokeMethod(
            itemsNamed(QStringLiteral("signatureButton"), nullptr, true).value(0), "clicked");
        QQuickItem *pad = nullptr;
        ASSERT_TRUE(spinUntil([&] {
            return (pad = itemsNamed(
                        QStringLiteral("signaturePad"), window()->contentItem()->parentItem(), true)
                              .value(0))
                != nullptr;
        }));
        spinUntil([] { return false; }, 30);
        // QTest sends mouse events in window coordinates, so the starting point inside the pad is
        // mapped once and the stroke is drawn relative to it.
        const QPointF origin = pad->mapToScene(QPointF(40, 120));
        QTest::mousePress(window(), Qt::LeftButton, {}, origin.toPoint());
        // Each move goes 16 px to the right while the height cycles through +5, +30 and -20,
        // giving a zigzag. The last move ends at 384 and the release at 390, so with the start at
        // 40 the stroke needs a pad at least 430 px wide.
        for (int step = 1; step <= 24; ++step)
            QTest::mouseMove(window(), (origin + QPointF(step * 16, (step % 3) * 25 - 20)).toPoint());
        QTest::mouseRelease(window(), Qt::LeftButton, {}, (origin + QPointF(390, 0)).toPoint());
        shoot(QStringLiteral("signature-dialog-600-") + theme);
        QMetaObject::invokeMethod(
            itemsNamed(QStringLiteral("signatureUse"), window()->contentItem()->parentItem(), true).value(0),
            "clicked");
        spinUntil([] { return false; }, 30);
        shoot(QStringLiteral("company-signed-600-") + theme);
        home();

        // The restore's confirmation, naming the archive chosen in the file picker.
        push(QStringLiteral("BackupPage"));
        QObject *archivePicker = currentPage()->findChild<QObject *>(QStringLiteral("archivePicker"));
        ASSERT_NE(archivePicker, nullptr);
        const QString archive
            = QDir::temp().filePath(QStringLiteral("Velmora_Backup_2026-12-01T09-30-00.zip"));
        // Creates an empty file, or empties the one of the previous round; the temporary QFile
        // closes at the end of the statement. Empty is enough, because the confirmation is
        // dismissed with Escape and no restore follows.
        QFile(archive).open(QIODevice::WriteOnly);
        archivePicker->setProperty("selectedFile", QUrl::fromLocalFile(archive));
        QMetaObject::invokeMethod(archivePicker, "open");
        spinUntil([&] { return archivePicker->property("visible").toBool(); });
        // Accepting hands over the selectedFile set above, so that property and the wait for the
        // picker to show must come first.
        QMetaObject::invokeMethod(archivePicker, "accept");
        for (const int width : {1280, 600}) {
            settle(width, 700);
            spinUntil([] { return false; }, 300);
            shoot(QStringLiteral("restore-confirm-%1-").arg(width) + theme);
        }
        QTest::keyClick(window(), Qt::Key_Escape);
        spinUntil([] { return false; }, 300);
        home();

        push(QStringLiteral("SystemSettingsPage"));
        spinUntil([] { return false; }, 60);
        for (const int width : {1280, 600}) {
            settle(width, 900);
            shoot(QStringLiteral("system-settings-%1-").arg(width) + theme);
        }
        // Back on the home screen, where the dark round begins with the "Mais opções" picture.
        home();
    }
}
