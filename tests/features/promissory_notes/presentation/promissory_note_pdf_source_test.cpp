/*
 * Checks that a PromissoryNotePdfSource turns one note id or a list of ids into a PDF, set up from
 * C++ or declared in QML. The printing tests store notes through the registry's repository, hand
 * the source the registry's PDF service, wait for generate() and read the text back from the
 * bytes. A single note gives one page per instalment, while a batch packs up to three instalments
 * on a page in the order of its ids. The last test covers the refusals: no service, an empty batch
 * and an id that matches no note.
 */
#include "app/velmora_application.h"
#include "core/database/connection.h"
#include "core/errors.h"
#include "features/promissory_notes/data/promissory_notes_repository.h"
#include "features/promissory_notes/presentation/promissory_note_pdf_source.h"
#include "support/async_wait.h"
#include "support/pdf_reading.h"
#include "support/registry_fixture.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <gtest/gtest.h>

// The note source as a preview screen gets it: its service from the registry's entry, its notes
// set as QML sets them.
class PromissoryNotePdfSourceTest : public RegistryFixture
{
protected:
    PromissoryNotePdfService *serviceEntry()
    {
        // Read by property name, as QML reads it, so a missing or renamed property gives a null
        // pointer here and not a compile error.
        return registry().property("promissoryNotePdfServiceProvider").value<PromissoryNotePdfService *>();
    }

    // Creates a fresh client for the note, so the name printed in the PDF tells which note a page
    // came from. The total is fixed at 30000 cents (R$ 300,00).
    qint64 saveNote(const QString &client, qint64 count)
    {
        const qint64 clientId = awaitFuture(database().run([client](Connection &c) {
            c.execute(QStringLiteral("INSERT INTO clientes (nome) VALUES (?)"), {client});
            // Read in the same callback as the insert, because SQLite keeps the last row id per
            // connection.
            return qint64(c.db().getLastInsertRowid());
        }));
        PromissoryNoteDraft draft;
        draft.clientId = clientId;
        draft.totalCents = 30000;
        draft.installmentCount = count;
        draft.firstDueDate = QDateTime(QDate(2025, 4, 14), QTime(0, 0));
        draft.status = QStringLiteral("pendente");
        return awaitFuture(registry().promissoryNotesRepositoryProvider().save(draft));
    }

    // A failure inside the task comes out of this call as an exception, which
    // FailuresReachThePreview relies on.
    static QByteArray generate(PromissoryNotePdfSource &source) { return awaitTask(source.generate()); }
};

TEST_F(PromissoryNotePdfSourceTest, OneNoteGivesAPagePerInstalment)
{
    ASSERT_NE(serviceEntry(), nullptr);
    saveNote(QStringLiteral("Ana"), 2);
    const qint64 id = saveNote(QStringLiteral("Bruno"), 3);

    PromissoryNotePdfSource source;
    source.setService(serviceEntry());
    source.setNoteId(id);
    EXPECT_FALSE(source.batch());
    ReadPdf read(generate(source));
    ASSERT_EQ(read.pageCount(), 3);
    EXPECT_TRUE(read.text(0).contains(QStringLiteral("EMITENTE: Bruno")));
}

TEST_F(PromissoryNotePdfSourceTest, ABatchFollowsTheOrderOfItsIds)
{
    const qint64 first = saveNote(QStringLiteral("Ana"), 2);
    const qint64 second = saveNote(QStringLiteral("Bruno"), 3);

    PromissoryNotePdfSource source;
    source.setService(serviceEntry());
    QSignalSpy changed(&source, &PromissoryNotePdfSource::noteIdsChanged);
    source.setNoteIds({second, first});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(source.batch());
    EXPECT_EQ(source.noteIds(), QVariantList({second, first}));

    ReadPdf read(generate(source));
    ASSERT_EQ(read.pageCount(), 2); // 3 + 2 instalments, three to a page
    const QString page = read.text(0).simplified();
    EXPECT_EQ(occurrences(page, QStringLiteral("Emitente: Bruno")), 3) << page.toStdString();
    EXPECT_EQ(occurrences(read.text(1).simplified(), QStringLiteral("Emitente: Ana")), 2);
}

// As a page declares it: the ids from a script array, the service from the registry singleton.
TEST_F(PromissoryNotePdfSourceTest, APageDeclaresABatchInQml)
{
    const qint64 first = saveNote(QStringLiteral("Ana"), 1);
    const qint64 second = saveNote(QStringLiteral("Bruno"), 1);
    ServiceRegistry::setInstance(&registry());
    QQmlEngine engine;
    VelmoraApplication::prepareEngine(engine);
    QQmlComponent component(&engine);
    component.setData(QStringLiteral("import Velmora\n"
                                     "import Velmora.PromissoryNotes\n"
                                     "PromissoryNotePdfSource {\n"
                                     "    noteIds: [%1, %2]\n"
                                     "    service: ServiceRegistry.promissoryNotePdfServiceProvider\n"
                                     "}\n")
                          .arg(second)
                          .arg(first)
                          .toUtf8(),
        QUrl());
    std::unique_ptr<QObject> created(component.create());
    // Cleared before the assertions below, since a failed ASSERT leaves the test at once and the
    // global pointer would outlive the fixture's registry.
    ServiceRegistry::setInstance(nullptr);
    ASSERT_TRUE(created) << component.errorString().toStdString();
    auto *source = qobject_cast<PromissoryNotePdfSource *>(created.get());
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->batch());
    EXPECT_EQ(source->service(), serviceEntry());

    const QString page = ReadPdf(generate(*source)).text(0).simplified();
    EXPECT_LT(page.indexOf(QStringLiteral("Emitente: Bruno")), page.indexOf(QStringLiteral("Emitente: Ana")))
        << page.toStdString();
    // indexOf() gives -1 for a missing name, so the comparison above would also hold with Bruno
    // absent from the page.
    EXPECT_GE(page.indexOf(QStringLiteral("Emitente: Bruno")), 0);
}

TEST_F(PromissoryNotePdfSourceTest, FailuresReachThePreview)
{
    const qint64 id = saveNote(QStringLiteral("Ana"), 1);

    PromissoryNotePdfSource withoutService;
    withoutService.setNoteId(id);
    EXPECT_THROW(generate(withoutService), StateException);

    // An empty batch is still a batch, refused with the user's message.
    PromissoryNotePdfSource empty(serviceEntry(), QList<qint64>{});
    EXPECT_TRUE(empty.batch());
    try {
        // Caught by hand because the message is checked as well as the type; another exception
        // type passes the catch and fails the test.
        generate(empty);
        ADD_FAILURE() << "an empty batch was printed";
    } catch (const FormatException &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Selecione ao menos uma promissória."));
    }

    PromissoryNotePdfSource missing(serviceEntry(), 999);
    EXPECT_THROW(generate(missing), StateException);
}
