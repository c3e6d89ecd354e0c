#include "core/database/connection.h"
#include "core/widgets/pdf_preview_controller.h"
#include "features/clients/data/clients_repository.h"
#include "features/promissory_notes/presentation/promissory_note_form_controller.h"
#include "features/promissory_notes/presentation/promissory_notes_page_controller.h"
#include "support/app_window_fixture.h"
#include "support/picker.h"

#include <QQuickItem>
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
        addClient(QStringLiteral("Ana Souza"));
        addClient(QStringLiteral("Bruno Lima"));
        loadWindow();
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
    QQuickItem *shownItem(const char *name) const { return shownItems(QString::fromLatin1(name)).value(0); }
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
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window(), button, Qt::NoModifier, centre.toPoint());
        spinUntil([] { return false; }, 3);
    }

    // The preview's back button, back to the list.
    void leavePreview()
    {
        QQuickItem *back = shownItem("previewBack");
        ASSERT_NE(back, nullptr);
        QMetaObject::invokeMethod(back, "clicked");
        ASSERT_TRUE(settledOn(QStringLiteral("PromissoryNotesPage")));
    }

    template <typename T> T *controllerOf(QQuickItem *page) const
    {
        return page ? page->property("controller").value<T *>() : nullptr;
    }
};

} // namespace

TEST_F(PromissoryNotesPagesSmokeTest, NewNoteFromTheHomeScreenEndsInThePendingList)
{
    m_registry->setPromissorySearch(QStringLiteral("xyz"));
    m_registry->setPromissoryStatus(QStringLiteral("quitada"));
    QQuickItem *quickAction = shownItem("quickAction_PromissoryNoteFormPage");
    ASSERT_NE(quickAction, nullptr);
    click(quickAction);
    ASSERT_TRUE(settledOn(QStringLiteral("PromissoryNoteFormPage")));
    auto *form = controllerOf<PromissoryNoteFormController>(currentPage());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(spinUntil([&] { return !form->loading(); }));
    EXPECT_TRUE(focusIsIn(shownItem("clientField"))) << "a new form starts at the client";

    // Ctrl+S on the empty form: the messages, and the focus on the first field with one.
    ASSERT_TRUE(pickEntry(*form->clientPicker(), {}, QStringLiteral("Ana Souza")));
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(form->error(QStringLiteral("valor")), QStringLiteral("Informe um valor válido."));
    EXPECT_TRUE(focusIsIn(shownItem("amountField")));

    // Typed as a user types: "1.500" is R$ 1.500,00, in three instalments shown under the form.
    type(QStringLiteral("1.500"));
    QQuickItem *count = inputOf("installmentCountField");
    ASSERT_NE(count, nullptr);
    count->forceActiveFocus();
    QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("3"));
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
    EXPECT_EQ(summary->property("text").toString(), QStringLiteral("3 parcela(s) • R$\u00a01.500,00"));
    EXPECT_EQ(depth(), 2) << "the form is gone from under the list";

    // Its PDF from the card's menu: one page per instalment.
    click(shownItem("noteMenuButton"));
    ASSERT_TRUE(spinUntil([&] { return !overlayItems(QStringLiteral("previewEntry")).isEmpty(); }));
    click(overlayItems(QStringLiteral("previewEntry")).value(0));
    ASSERT_TRUE(settledOn(QStringLiteral("PdfDocumentPreviewPage")));
    EXPECT_EQ(currentPage()->property("title").toString(), QStringLiteral("Visualizar promissória"));
    auto *preview = controllerOf<PdfPreviewController>(currentPage());
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(spinUntil([&] { return !preview->loading(); }, 3000));
    EXPECT_EQ(preview->pageCount(), 3);
    EXPECT_EQ(preview->fileName(), QStringLiteral("nota-promissoria-000001.pdf"));
    leavePreview();

    // And in a batch: the three instalments on one page.
    click(shownItem("noteCard"), Qt::RightButton);
    click(shownItem("printSelectedButton"));
    ASSERT_TRUE(settledOn(QStringLiteral("PdfDocumentPreviewPage")));
    EXPECT_EQ(currentPage()->property("title").toString(), QStringLiteral("Visualizar promissórias"));
    preview = controllerOf<PdfPreviewController>(currentPage());
    ASSERT_TRUE(spinUntil([&] { return !preview->loading(); }, 3000));
    EXPECT_FALSE(preview->failed());
    EXPECT_EQ(preview->pageCount(), 1);
    leavePreview();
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
    ASSERT_TRUE(settledOn(QStringLiteral("DashboardPage")));

    push(QStringLiteral("PromissoryNotesPage"));
    auto *list = controllerOf<PromissoryNotesPageController>(currentPage());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(spinUntil([&] { return shownItems(QStringLiteral("noteCard")).size() == 1; }));
    EXPECT_NE(shownItem("newNoteButton"), nullptr);

    click(shownItem("noteCard"), Qt::RightButton);
    EXPECT_TRUE(list->selectionMode());
    EXPECT_EQ(list->title(), QStringLiteral("1 selecionada(s)"));
    EXPECT_EQ(shownItem("newNoteButton"), nullptr) << "no floating button in selection mode";
    EXPECT_EQ(shownItem("noteMenuButton"), nullptr) << "nor card menus";
    EXPECT_NE(shownItem("printSelectedButton"), nullptr);
    ASSERT_NE(shownItem("noteCheck"), nullptr);
    EXPECT_TRUE(shownItem("noteCheck")->property("checked").toBool());

    // The check box unticks; Esc leaves selection mode, then the screen.
    click(shownItem("noteCheck"));
    EXPECT_EQ(list->title(), QStringLiteral("0 selecionada(s)"));
    EXPECT_EQ(shownItem("printSelectedButton"), nullptr);
    press(Qt::Key_Escape);
    EXPECT_FALSE(list->selectionMode());
    EXPECT_EQ(currentPageName(), QStringLiteral("PromissoryNotesPage"));
    press(Qt::Key_Escape);
    EXPECT_TRUE(settledOn(QStringLiteral("DashboardPage")));
}

TEST_F(PromissoryNotesPagesSmokeTest, LeavingAnEditedFormAsksFirst)
{
    push(QStringLiteral("PromissoryNoteFormPage"));
    auto *form = controllerOf<PromissoryNoteFormController>(currentPage());
    ASSERT_TRUE(spinUntil([&] { return !form->loading(); }));
    form->setReference(QStringLiteral("Serviço"));
    press(Qt::Key_Escape);
    ASSERT_TRUE(spinUntil([&] { return !overlayItems(QStringLiteral("discardButton")).isEmpty(); }));
    EXPECT_EQ(currentPageName(), QStringLiteral("PromissoryNoteFormPage"));
    click(overlayItems(QStringLiteral("discardButton")).value(0));
    EXPECT_TRUE(settledOn(QStringLiteral("DashboardPage")));
}

TEST_F(PromissoryNotesPagesSmokeTest, TheFirstDueDateIsPickedWithTheKeyboard)
{
    push(QStringLiteral("PromissoryNoteFormPage"));
    auto *form = controllerOf<PromissoryNoteFormController>(currentPage());
    ASSERT_TRUE(spinUntil([&] { return !form->loading(); }));
    form->pickDay(QStringLiteral("vencimento"), 20260310);
    QQuickItem *dueDate = inputOf("firstDueDateField");
    ASSERT_NE(dueDate, nullptr);
    dueDate->forceActiveFocus(Qt::TabFocusReason);

    // Enter opens the picker on the date; the arrows move it; Enter confirms.
    press(Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return !overlayItems(QStringLiteral("datePickerGrid")).isEmpty(); }));
    press(Qt::Key_Right);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(form->firstDueDateText(), QStringLiteral("18/03/2026"));
    EXPECT_EQ(form->firstDueDate(), QDateTime(QDate(2026, 3, 18), QTime(0, 0)));
    EXPECT_TRUE(spinUntil([&] { return dueDate->hasActiveFocus(); })) << "the focus comes back to the field";
}

// Whatever is typed in "Referente a" and "Observações" comes back as typed when the note opens
// again, the texts that mark the two apart in storage included.
TEST_F(PromissoryNotesPagesSmokeTest, TypedTextsComeBackExactlyAsTyped)
{
    const std::pair<QString, QString> typed[] = {
        {QStringLiteral("ver [[OBSERVACOES]] abaixo"), QStringLiteral("Entrega em maio")},
        {QStringLiteral("[[REFERENTE]]\nlinha dois"), QStringLiteral("[[OBSERVACOES]]\n[[REFERENTE]]")},
        {QStringLiteral("[[REFERENTE:3]]\nabc"), QStringLiteral("nota com 🙂 e acentuação: ção")},
        {QStringLiteral("Compra de móveis"), QString()},
    };
    for (const auto &[reference, notes] : typed) {
        SCOPED_TRACE(reference.toStdString());
        push(QStringLiteral("PromissoryNoteFormPage"));
        auto *form = controllerOf<PromissoryNoteFormController>(currentPage());
        ASSERT_TRUE(spinUntil([&] { return !form->loading(); }));
        ASSERT_TRUE(pickEntry(*form->clientPicker(), {}, QStringLiteral("Ana Souza")));
        form->setAmountText(QStringLiteral("100"));
        // Into the text areas, as the keyboard puts text there.
        inputOf("referenceField")->setProperty("text", reference);
        inputOf("notesField")->setProperty("text", notes);
        EXPECT_EQ(form->reference(), reference);
        QSignalSpy saved(form, &PromissoryNoteFormController::saved);
        press(Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(saved.count() == 1 || saved.wait(5000));
        ASSERT_TRUE(settledOn(QStringLiteral("DashboardPage")));

        const qint64 id = awaitFuture(database().run([](Connection &c) {
            return qint64(c.db().execAndGet("SELECT MAX(id) FROM notas_promissorias").getInt64());
        }));
        push(QStringLiteral("PromissoryNoteFormPage"), {{QStringLiteral("noteId"), id}});
        auto *reopened = controllerOf<PromissoryNoteFormController>(currentPage());
        ASSERT_TRUE(spinUntil([&] { return !reopened->loading(); }));
        EXPECT_EQ(inputOf("referenceField")->property("text").toString(), reference);
        EXPECT_EQ(inputOf("notesField")->property("text").toString(), notes);
        press(Qt::Key_Escape);
        ASSERT_TRUE(settledOn(QStringLiteral("DashboardPage")));
    }
}
