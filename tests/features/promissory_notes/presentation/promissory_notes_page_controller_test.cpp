/*
 * Checks what the promissory notes list screen does through its controller, with no QML loaded.
 * The controller sits between the list state, a page registry and the PDF service: presses and
 * taps change the list's selection or push a page, and title, filter chips and cards are read back
 * from that same list. Pushes are recorded in m_opened and not shown, so a test closes a screen
 * itself by calling close() on the recorded request, which is the moment the controller may react
 * to a finished form. Tests that need stored notes save them through the repository; the others
 * work with made-up ids.
 */
#include "core/widgets/page_registry.h"
#include "features/promissory_notes/data/promissory_notes_repository.h"
#include "features/promissory_notes/presentation/promissory_note_pdf_source.h"
#include "features/promissory_notes/presentation/promissory_notes_list.h"
#include "features/promissory_notes/presentation/promissory_notes_page_controller.h"
#include "features/repository_fixture.h"

#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Reads a cell by role name, as a QML delegate would. The name is looked up backwards in
// roleNames(), and one the model does not have becomes role -1.
QVariant roleOf(const QAbstractItemModel *model, int row, const QByteArray &role)
{
    return model->data(model->index(row, 0), model->roleNames().key(role, -1));
}

QVariantList ids(std::initializer_list<qint64> values)
{
    QVariantList out;
    for (qint64 value : values)
        out << value;
    return out;
}

// A screen pushed through the page registry: its page's file and properties, and its request.
struct Opened
{
    QString page;
    QVariantMap properties;
    // A QPointer, so a request that has been destroyed reads as null and does not dangle.
    QPointer<PageRequest> request;
};

// The list screen's controller over the list state and a page registry whose pushes are recorded.
class PromissoryNotesPageTest : public RepositoryFixture
{
protected:
    void SetUp() override
    {
        // The addresses only have to carry the page name, because the handler connected below
        // records a push and loads nothing.
        for (const char *page : {"PromissoryNoteFormPage", "PdfDocumentPreviewPage"})
            PageRegistry::add(QString::fromLatin1(page), QUrl(QStringLiteral("qrc:/%1.qml").arg(page)));
        m_repository = std::make_unique<PromissoryNotesRepository>(database(), clock());
        m_list = std::make_unique<PromissoryNotesList>(m_repository.get());
        m_pdf = std::make_unique<PromissoryNotePdfService>(database());
        m_controller = std::make_unique<PromissoryNotesPageController>(m_list.get(), &m_pages, m_pdf.get());
        QObject::connect(&m_pages, &PageRegistry::openRequested,
            [this](const QUrl &url, const QVariantMap &properties, PageRequest *request) {
                // Takes the page name back out of the address: "qrc:/PromissoryNoteFormPage.qml"
                // has the file name "PromissoryNoteFormPage.qml", and dropping the 4 characters of
                // ".qml" leaves "PromissoryNoteFormPage".
                m_opened.push_back({url.fileName().chopped(4), properties, request});
            });
    }
    void TearDown() override
    {
        // Users go before what they use: the controller holds plain pointers to the list and the
        // PDF service, and the list holds one to the repository. The reset is harmless when a test
        // has already destroyed the controller.
        m_controller.reset();
        m_pdf.reset();
        m_list.reset();
        m_repository.reset();
        // Pages are registered through static calls, not on m_pages, so they would stay registered
        // after this test if they were not taken out by name.
        for (const char *page : {"PromissoryNoteFormPage", "PdfDocumentPreviewPage"})
            PageRegistry::remove(QString::fromLatin1(page));
    }

    // Saves a pending note and waits for it, so the returned id can be used at once. The total is
    // in cents: 120000 is R$ 1.200,00.
    qint64 saveNote(qint64 clientId, qint64 totalCents, qint64 count, const QDateTime &firstDue)
    {
        PromissoryNoteDraft draft;
        draft.clientId = clientId;
        draft.totalCents = totalCents;
        draft.installmentCount = count;
        draft.firstDueDate = firstDue;
        draft.status = QStringLiteral("pendente");
        return awaitFuture(m_repository->save(draft));
    }

    PageRegistry m_pages;
    // Filled in the order of the pushes, so m_opened[1] is the second screen a test opened.
    std::vector<Opened> m_opened;
    std::unique_ptr<PromissoryNotesRepository> m_repository;
    std::unique_ptr<PromissoryNotesList> m_list;
    std::unique_ptr<PromissoryNotePdfService> m_pdf;
    std::unique_ptr<PromissoryNotesPageController> m_controller;
};

} // namespace

TEST_F(PromissoryNotesPageTest, LongPressEntersSelectionModeWithThatNote)
{
    PromissoryNotesPageController &page = *m_controller;
    EXPECT_EQ(page.title(), QStringLiteral("Notas promissórias"));

    page.longPress(12);
    EXPECT_TRUE(page.selectionMode());
    EXPECT_EQ(m_list->selectedIds(), ids({12}));
    EXPECT_EQ(page.title(), QStringLiteral("1 selecionada(s)"));
    EXPECT_TRUE(page.canPrintSelected());

    // A long press never removes; a tap, in selection mode, toggles.
    page.longPress(12);
    EXPECT_EQ(m_list->selectedIds(), ids({12}));
    // The selection grows from 12 to 12, 3 and then 12, 3, 7, hence the 3 in the title. The second
    // activate(3) takes 3 out again and leaves 12, 7 in the order they were chosen.
    page.activate(3);
    page.toggle(7);
    EXPECT_EQ(page.title(), QStringLiteral("3 selecionada(s)"));
    page.activate(3);
    EXPECT_EQ(m_list->selectedIds(), ids({12, 7}));
    EXPECT_TRUE(m_opened.empty()) << "a tap in selection mode opens nothing";
}

TEST_F(PromissoryNotesPageTest, SelectionModeFromTheTitleBarStartsEmpty)
{
    PromissoryNotesPageController &page = *m_controller;
    page.enterSelectionMode();
    EXPECT_TRUE(page.selectionMode());
    EXPECT_EQ(page.title(), QStringLiteral("0 selecionada(s)"));
    EXPECT_FALSE(page.canPrintSelected()) << "nothing to print yet";
    // Printing depends on the selection and not on the mode: one toggle allows it, the second
    // empties the selection and forbids it again.
    page.toggle(5);
    EXPECT_TRUE(page.canPrintSelected());
    page.toggle(5);
    EXPECT_FALSE(page.canPrintSelected());
}

TEST_F(PromissoryNotesPageTest, LeavingSelectionModeEmptiesTheSelection)
{
    PromissoryNotesPageController &page = *m_controller;
    page.longPress(4);
    page.toggle(9);
    page.cancelSelection();
    EXPECT_FALSE(page.selectionMode());
    EXPECT_TRUE(m_list->selectedIds().isEmpty());
    EXPECT_EQ(page.title(), QStringLiteral("Notas promissórias"));

    // Any writer turning the mode off (the home screen, the registry entry) empties it too.
    page.longPress(4);
    m_list->setSelectionMode(false);
    EXPECT_TRUE(m_list->selectedIds().isEmpty());
}

TEST_F(PromissoryNotesPageTest, BatchTakesTheSelectionInAscendingIdOrder)
{
    PromissoryNotesPageController &page = *m_controller;
    page.longPress(12);
    page.toggle(3);
    page.toggle(7);
    // The ids are compared as numbers. Ordered as text, 12 would come before 3 and 7.
    EXPECT_EQ(page.batchIds(), ids({3, 7, 12}));
    EXPECT_EQ(m_list->selectedIds(), ids({12, 3, 7})) << "the selection itself keeps its order";
}

TEST_F(PromissoryNotesPageTest, NewNoteShowsThePendingNotesOnceItsFormCloses)
{
    PromissoryNotesPageController &page = *m_controller;
    // Both start away from the values a closed new form sets, an empty search and "pendente", so
    // the reset shows up in the checks below.
    m_list->setSearch(QStringLiteral("Ana"));
    m_list->setStatus(QStringLiteral("quitada"));

    // A stored note's form changes nothing when it closes.
    page.activate(8);
    // Outside selection mode a tap pushes the form with the note's id. No note 8 has to exist,
    // because the page is recorded and does not load it.
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0].page, QStringLiteral("PromissoryNoteFormPage"));
    EXPECT_EQ(m_opened[0].properties.value(QStringLiteral("noteId")).toLongLong(), 8);
    m_opened[0].request->close();
    EXPECT_EQ(m_list->status(), QStringLiteral("quitada"));

    page.newNote();
    ASSERT_EQ(m_opened.size(), 2u);
    // The absent noteId is what tells the form to start a new note and not open a stored one.
    EXPECT_FALSE(m_opened[1].properties.contains(QStringLiteral("noteId")));
    EXPECT_EQ(m_list->search(), QStringLiteral("Ana")) << "nothing changes while the form is open";
    m_opened[1].request->close(); // saved or cancelled alike
    EXPECT_EQ(m_list->search(), QString());
    EXPECT_EQ(m_list->status(), QStringLiteral("pendente"));
    // Index 3 is "Pendentes", counted from 0 in the order of the labels checked in
    // FilterChipsFollowTheListState.
    EXPECT_EQ(page.filterIndex(), 3);

    // The list gone before the form closes: nothing follows.
    m_list->setStatus(QStringLiteral("todos"));
    page.newNote();
    m_controller.reset();
    // The page reference points to a destroyed controller from here on, so only m_list may be
    // read. Closing the form must not run the follow-up, which would have set the status to
    // "pendente".
    m_opened[2].request->close();
    EXPECT_EQ(m_list->status(), QStringLiteral("todos"));
}

TEST_F(PromissoryNotesPageTest, FilterChipsFollowTheListState)
{
    PromissoryNotesPageController &page = *m_controller;
    EXPECT_EQ(page.filterLabels(),
        (QStringList{QStringLiteral("Todas"), QStringLiteral("Próximos 7 dias"), QStringLiteral("Vencidas"),
            QStringLiteral("Pendentes"), QStringLiteral("Quitadas"), QStringLiteral("Canceladas")}));
    EXPECT_EQ(page.filterIndex(), 0);
    page.setFilterIndex(1);
    EXPECT_EQ(m_list->status(), QStringLiteral("proximos_7_dias"));
    page.setFilterIndex(2);
    EXPECT_EQ(m_list->status(), QStringLiteral("vencidas"));
    // The other direction: a status written to the list moves the chip. "cancelada" belongs to the
    // last of the six labels, index 5.
    m_list->setStatus(QStringLiteral("cancelada"));
    EXPECT_EQ(page.filterIndex(), 5);
    page.setSearchText(QStringLiteral("12"));
    EXPECT_EQ(m_list->search(), QStringLiteral("12"));
}

TEST_F(PromissoryNotesPageTest, CardsShowNumberInstalmentsTotalAndNextDueDate)
{
    const qint64 ana = insertClient(QStringLiteral("Ana"));
    const qint64 paid = saveNote(ana, 120000, 12, QDateTime(QDate(2025, 3, 5), QTime(0, 0)));
    // This note's single instalment is set to 'paga' just below, so it ends up with no next due
    // date. The twelve-instalment note above keeps all of its instalments unpaid and is the
    // overdue one.
    const qint64 open = saveNote(ana, 5000, 1, QDateTime(QDate(2025, 4, 1), QTime(0, 0)));
    exec(QStringLiteral("UPDATE nota_promissoria_parcelas SET status = 'paga' WHERE nota_promissoria_id = ?"),
        {open});

    // The list started with the screen; the instalments were paid behind the repository's back.
    m_list->refresh();
    PromissoryNoteCardsModel *cards = m_controller->cards();
    // Overdue is judged against the fixture's clock, so the result does not depend on the day the
    // test runs.
    cards->setClock(clock());
    // The list loads in the background. The row count alone could be met by a load from before the
    // UPDATE, so the wait also asks for the empty due date on row 0.
    ASSERT_TRUE(spinUntil([&] {
        return m_list->rowCount() == 2 && roleOf(cards, 0, "nextDueText").toString().isEmpty();
    })) << "no pending instalment";
    // Newest number first.
    EXPECT_EQ(roleOf(cards, 1, "noteId").toLongLong(), paid);
    EXPECT_EQ(roleOf(cards, 1, "numberText").toString(), QStringLiteral("#1"));
    EXPECT_EQ(roleOf(cards, 1, "clientName").toString(), QStringLiteral("Ana"));
    EXPECT_EQ(roleOf(cards, 1, "summaryText").toString(), QStringLiteral("12 parcela(s) • R$\u00a01.200,00"));
    EXPECT_EQ(roleOf(cards, 1, "nextDueText").toString(), QStringLiteral("Próximo vencimento: 05/03/2025"));
    // Due on 05/03 and unpaid on 14/03: "Vencida"; a note with nothing left to pay never is.
    EXPECT_TRUE(roleOf(cards, 1, "overdue").toBool());
    EXPECT_FALSE(roleOf(cards, 0, "overdue").toBool());

    // Created just before the press, so signals from the earlier load are not counted. The check
    // is for at least one, which leaves the model free to announce its rows one by one or
    // together.
    QSignalSpy changed(cards, &QAbstractItemModel::dataChanged);
    m_controller->longPress(open);
    EXPECT_TRUE(roleOf(cards, 0, "selected").toBool());
    EXPECT_FALSE(roleOf(cards, 1, "selected").toBool());
    EXPECT_GE(changed.count(), 1) << "the ticks are read again";
}

TEST_F(PromissoryNotesPageTest, PreviewFileNamesArePadded)
{
    // Numbers are filled with zeros up to six digits: 27 becomes 000027. A longer one, such as the
    // seven digits of 1234567, is kept whole and not cut.
    EXPECT_EQ(m_controller->previewFileName(27), QStringLiteral("nota-promissoria-000027.pdf"));
    EXPECT_EQ(m_controller->previewFileName(1234567), QStringLiteral("nota-promissoria-1234567.pdf"));
}

TEST_F(PromissoryNotesPageTest, PreviewsOneNoteOrTheSelectionInAscendingOrder)
{
    PromissoryNotesPageController &page = *m_controller;
    // No note 27 is stored. A preview only builds the source and the page's properties, and since
    // nothing here calls generate(), made-up ids are enough.
    page.preview(27, 27);
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0].page, QStringLiteral("PdfDocumentPreviewPage"));
    EXPECT_EQ(m_opened[0].properties.value(QStringLiteral("title")).toString(),
        QStringLiteral("Visualizar promissória"));
    EXPECT_EQ(m_opened[0].properties.value(QStringLiteral("fileName")).toString(),
        QStringLiteral("nota-promissoria-000027.pdf"));
    // Held in a QPointer so that the test can see the source being deleted once its preview
    // closes.
    QPointer<PromissoryNotePdfSource> single = qobject_cast<PromissoryNotePdfSource *>(
        m_opened[0].properties.value(QStringLiteral("source")).value<QObject *>());
    ASSERT_TRUE(single);
    EXPECT_FALSE(single->batch());
    EXPECT_EQ(single->noteId(), 27);
    EXPECT_EQ(single->service(), m_pdf.get());

    page.longPress(12);
    page.toggle(3);
    page.toggle(7);
    page.previewBatch();
    ASSERT_EQ(m_opened.size(), 2u);
    EXPECT_EQ(m_opened[1].properties.value(QStringLiteral("title")).toString(),
        QStringLiteral("Visualizar promissórias"));
    EXPECT_EQ(m_opened[1].properties.value(QStringLiteral("fileName")).toString(),
        QStringLiteral("notas-promissorias.pdf"));
    auto *batch = qobject_cast<PromissoryNotePdfSource *>(
        m_opened[1].properties.value(QStringLiteral("source")).value<QObject *>());
    ASSERT_NE(batch, nullptr);
    EXPECT_TRUE(batch->batch());
    EXPECT_EQ(batch->noteIds(), ids({3, 7, 12}));

    // Closing the preview drops its source and keeps the selection.
    m_opened[0].request->close();
    // Waits with the event loop running, because the source need not be gone by the time close()
    // returns.
    EXPECT_TRUE(spinUntil([&] { return single.isNull(); }));
    m_opened[1].request->close();
    EXPECT_TRUE(page.selectionMode());
    EXPECT_EQ(m_list->selectedIds(), ids({12, 3, 7}));
}

TEST_F(PromissoryNotesPageTest, SharingSavesTheFileOrTellsWhyNot)
{
    const qint64 ana = insertClient(QStringLiteral("Ana"));
    const qint64 id = saveNote(ana, 30000, 3, QDateTime(QDate(2025, 4, 1), QTime(0, 0)));
    QTemporaryDir target;
    QString proposed;
    // Stands in for the file dialog: it gets the proposed path and returns the place to save to.
    // It captures target and proposed by reference, so both waits below must finish before the
    // test ends.
    m_controller->setSaveDialog([&](const QString &path) {
        proposed = path;
        return target.filePath(QStringLiteral("copia.pdf"));
    });
    QSignalSpy messages(m_controller.get(), &PromissoryNotesPageController::message);

    // The first argument is the note's id and the second its number, which goes into the file
    // name: number 1 gives 000001.
    m_controller->share(id, 1);
    // Sharing runs in the background and ends with a message, so the message is what the test
    // waits for. The spy keeps counting, which is why the second share waits for 2.
    ASSERT_TRUE(spinUntil([&] { return messages.count() == 1; }, 2000));
    // Just the end of the path is compared, since the folder is not set by this test.
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("/nota-promissoria-000001.pdf"))) << proposed.toStdString();
    QFile saved(target.filePath(QStringLiteral("copia.pdf")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // A PDF file begins with the bytes "%PDF", which is enough to tell that a document and not an
    // empty file was copied.
    EXPECT_TRUE(saved.readAll().startsWith("%PDF"));
    // The sentence goes on with the folder, a temporary one whose name changes from run to run.
    EXPECT_TRUE(messages.at(0).at(0).toString().startsWith(
        QStringLiteral("O arquivo copia.pdf foi salvo na pasta ")));
    EXPECT_FALSE(m_controller->sharing());

    // A note that does not exist: the failure is told, nothing is offered.
    proposed.clear();
    // proposed was emptied first, so finding it still empty afterwards shows that the save dialog
    // was not reached.
    m_controller->share(999, 999);
    ASSERT_TRUE(spinUntil([&] { return messages.count() == 2; }, 2000));
    EXPECT_EQ(messages.at(1).at(0).toString(), QStringLiteral("Nota promissória não encontrada."));
    EXPECT_TRUE(proposed.isEmpty());
    EXPECT_FALSE(m_controller->sharing());
}
