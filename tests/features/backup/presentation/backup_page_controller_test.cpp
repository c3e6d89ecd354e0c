/*
 * Drives the backup screen's controller through its public calls and checks what the user would
 * see, along with the files and database rows left behind. Creating and restoring are
 * asynchronous: a test starts one, waits until busy() is false, and only then reads messages,
 * signal counts, archives and rows. A restore takes two steps, choosing an archive and then
 * confirming it. The fixture replaces the save-as dialog with a function that records the proposed
 * path and returns a prepared answer. Several restore tests first make their archive through the
 * same controller, so creation has to work for them to mean anything.
 */
#include "app/service_registry.h"
#include "features/backup/data/backup_fixture.h"
#include "features/backup/presentation/backup_page_controller.h"
#include "features/clients/presentation/clients_list.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A failure is reported twice: message() holds one of these prefixes followed by the reason, while
// the failed signal carries a short fixed sentence without the reason.
const QString restoreRefused = QStringLiteral("Restauração cancelada: ");
const QString createRefused = QStringLiteral("Não foi possível criar o backup: ");

} // namespace

// The backup screen's controller over a real database with rows in every table, its archives in
// the fixture's documents folder. The save-as dialog is a function the test gives.
class BackupPageControllerTest : public BackupFixture
{
protected:
    void SetUp() override
    {
        fillWithImages();
        controller = std::make_unique<BackupPageController>(&database(), documentsDir(), tempDir());
        // saveAnswer is read when the dialog is called, not when it is installed, so a test can
        // change it at any time before the operation reaches the dialog.
        controller->setSaveDialog([this](const QString &proposed) {
            proposals << proposed;
            // Sampled inside the dialog because busy() is false again by the time a test has
            // finished waiting.
            busyWhileSaving = controller->busy();
            return saveAnswer;
        });
    }

    void TearDown() override
    {
        // Both objects were given a pointer to the fixture's database, so they are released here
        // while the base fixture still exists.
        controller.reset();
        m_registry.reset();
    }

    ServiceRegistry &registry()
    {
        // Built on first use, so tests that need no live list run without a registry. Later calls
        // return the same one, which keeps references obtained from it valid until TearDown.
        if (!m_registry)
            m_registry = std::make_unique<ServiceRegistry>(
                &database(), documentsDir() + QStringLiteral("/tema.txt"));
        return *m_registry;
    }

    bool settled()
    {
        // Checks the state instead of waiting for a signal, so an operation that ended before the
        // wait began counts as settled too.
        return spinUntil([&] { return !controller->busy(); });
    }

    QStringList userArchives() const
    {
        // The copy a restore makes of the previous data does not count here: after one creation
        // and one restore this list still has one name, and the copy is found through
        // preRestoreArchives().
        return QDir(documentsDir())
            .entryList({QStringLiteral("Velmora_Backup_*.zip")}, QDir::Files, QDir::Name);
    }

    // Makes an archive through the screen with the save-as dialog cancelled; its full path.
    QString archiveThroughTheScreen()
    {
        saveAnswer.clear();
        controller->create();
        EXPECT_TRUE(settled());
        // The success message is the prefix followed by the bare file name, so cutting the prefix
        // leaves the name. This holds only after a creation that succeeded.
        const QString name = controller->message().mid(QStringLiteral("Backup criado: ").size());
        return QDir(documentsDir()).filePath(name);
    }

    // Takes an archive through choosing, confirming and waiting, whether it ends in success or
    // refusal; the caller judges the outcome. It returns void because the ASSERT macros need that.
    void restore(const QString &path)
    {
        ASSERT_TRUE(controller->chooseArchive(QUrl::fromLocalFile(path)));
        EXPECT_EQ(controller->pendingArchive(), path);
        // A refusal found before the first wait may end the restore within the call: watch the
        // states it went through rather than the one after it.
        bool wasRestoring = false;
        const auto watch = QObject::connect(controller.get(), &BackupPageController::stateChanged,
            [&] { wasRestoring = wasRestoring || controller->restoring(); });
        controller->confirmRestore();
        // Confirming consumes the choice at once, before the restore has finished.
        EXPECT_TRUE(controller->pendingArchive().isEmpty());
        ASSERT_TRUE(settled());
        QObject::disconnect(watch);
        EXPECT_TRUE(wasRestoring);
    }

    QStringList clientNames(ClientsList &list)
    {
        QStringList names;
        for (const Cliente &client : list.rows())
            names << client.nome;
        return names;
    }

    std::unique_ptr<BackupPageController> controller;
    // What the fixture's dialog returns: a path to save to, or empty for a cancelled dialog.
    QString saveAnswer;
    QStringList proposals;
    bool busyWhileSaving = false;

private:
    std::unique_ptr<ServiceRegistry> m_registry;
};

TEST_F(BackupPageControllerTest, CreateNamesTheArchiveAndSavesItWhereTheUserChooses)
{
    const QString elsewhere = QDir(archivePath(QString())).filePath(QStringLiteral("meu-backup.zip"));
    struct Case
    {
        const char *name;
        QString answer; // "<proposed>" stands for keeping the proposed path
        bool saved;
    };
    const Case cases[] = {
        {"save-as cancelled", QString(), false},
        {"kept where it was made", QStringLiteral("<proposed>"), true},
        {"saved in another folder", elsewhere, true},
    };
    // All cases share one documents folder and archives pile up, so each compares against its own
    // snapshot: 0 to 1, 1 to 2, then 2 to 3.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        proposals.clear();
        const QStringList before = userArchives();
        QSignalSpy saved(controller.get(), &BackupPageController::saved);
        QSignalSpy failed(controller.get(), &BackupPageController::failed);
        // Replaces the fixture's dialog because a fixed answer cannot express "keep the proposal":
        // that path is known only once the archive has been named.
        controller->setSaveDialog([&](const QString &proposed) {
            proposals << proposed;
            busyWhileSaving = controller->busy();
            return c.answer == QStringLiteral("<proposed>") ? proposed : c.answer;
        });

        controller->create();
        // create() returns with the work still under way and the previous case's message already
        // cleared.
        EXPECT_TRUE(controller->busy());
        EXPECT_FALSE(controller->restoring());
        EXPECT_TRUE(controller->message().isEmpty());
        ASSERT_TRUE(settled());

        // One new archive in the documents folder, proposed there under its own name.
        const QStringList after = userArchives();
        // The cases run back to back, so this also requires that a new archive never takes over
        // the name of an earlier one.
        ASSERT_EQ(after.size(), before.size() + 1);
        QString made;
        for (const QString &name : after) {
            if (!before.contains(name))
                made = name;
        }
        EXPECT_TRUE(made.startsWith(QStringLiteral("Velmora_Backup_")));
        ASSERT_EQ(proposals.size(), 1);
        EXPECT_EQ(proposals.front(), QDir(documentsDir()).filePath(made));
        EXPECT_TRUE(busyWhileSaving) << "busy until the save-as dialog returns";
        EXPECT_EQ(controller->message(), QStringLiteral("Backup criado: ") + made);
        EXPECT_FALSE(controller->messageIsError());
        EXPECT_EQ(failed.count(), 0);
        // Cancelling the dialog is not a failure: the archive stays in the documents folder and
        // the message still announces it, but saved is not emitted.
        EXPECT_EQ(saved.count(), c.saved ? 1 : 0);
        if (c.answer == elsewhere) {
            EXPECT_EQ(fileBytes(elsewhere), fileBytes(proposals.front()));
            EXPECT_EQ(controller->savedPath(), elsewhere);
            EXPECT_EQ(
                controller->savedFolder(), QDir::toNativeSeparators(QFileInfo(elsewhere).absolutePath()));
        }
    }
    // Keeping the proposed name made no second file.
    EXPECT_EQ(QDir(documentsDir()).entryList({QStringLiteral("*.zip")}, QDir::Files).size(), 3);
}

TEST_F(BackupPageControllerTest, AFailedCreationOrCopyReachesTheUser)
{
    // A folder that does not exist: the copy cannot be written there.
    const QString unreachable = QDir(tempDir()).filePath(QStringLiteral("sem-pasta/backup.zip"));
    // A file where the documents folder should be: the archive cannot be written.
    const QString notAFolder = QDir(tempDir()).filePath(QStringLiteral("documentos"));
    writeFile(notAFolder, "a file");
    struct Case
    {
        const char *name;
        QString documents;
        QString answer;
        QStringList contains;
        int archives;
    };
    // The two cases fail on either side of the dialog. In the first the archive exists and only
    // the copy fails, so the message must name both the refused target and the archive that was
    // kept. In the second nothing gets written.
    const Case cases[] = {
        {"copy refused", documentsDir(), unreachable,
            {QDir::toNativeSeparators(unreachable), QStringLiteral("Velmora_Backup_")}, 1},
        {"archive not written", notAFolder, QString(),
            {QStringLiteral("A pasta de documentos não está disponível.")}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case left; otherwise the second case would count the first
        // one's archive and find 1 instead of 0.
        for (const QString &name : userArchives())
            QFile::remove(QDir(documentsDir()).filePath(name));
        // The documents folder is fixed at construction, so each case needs a new controller. The
        // dialog and the spies are attached afterwards because they belong to that one object.
        controller = std::make_unique<BackupPageController>(&database(), c.documents, tempDir());
        controller->setSaveDialog([&](const QString &) { return c.answer; });
        QSignalSpy failed(controller.get(), &BackupPageController::failed);
        QSignalSpy saved(controller.get(), &BackupPageController::saved);

        controller->create();
        ASSERT_TRUE(settled());

        const QString text = controller->message();
        EXPECT_TRUE(text.startsWith(createRefused)) << text.toStdString();
        for (const QString &part : c.contains)
            EXPECT_TRUE(text.contains(part)) << text.toStdString();
        EXPECT_TRUE(controller->messageIsError());
        ASSERT_EQ(failed.count(), 1) << "a snack-bar too";
        EXPECT_EQ(failed.front().front().toString(), QStringLiteral("Não foi possível criar o backup."));
        EXPECT_EQ(saved.count(), 0);
        EXPECT_FALSE(QFileInfo::exists(unreachable));
        // When only the copy failed, the archive is still in the documents folder.
        EXPECT_EQ(userArchives().size(), c.archives);
    }
}

TEST_F(BackupPageControllerTest, ARestoreReportsThePriorCopyAndTheLiveListReloads)
{
    ClientsList &clients = *registry().clientsProvider();
    clients.start();
    ASSERT_TRUE(spinUntil([&] { return clients.rowCount() == 3; }));
    const QString archive = archiveThroughTheScreen();
    const QStringList rowsInArchive = allRows();
    exec(QStringLiteral("INSERT INTO clientes (nome) VALUES ('Depois do backup')"));
    // Waiting for the fourth row matters: without it, the final wait for 3 rows could be met by
    // the list as it was before the insert, proving no reload.
    ASSERT_TRUE(spinUntil([&] { return clients.rowCount() == 4; }));

    QSignalSpy failed(controller.get(), &BackupPageController::failed);
    restore(archive);

    EXPECT_FALSE(controller->messageIsError());
    EXPECT_EQ(failed.count(), 0);
    const QStringList priorCopies = preRestoreArchives();
    ASSERT_EQ(priorCopies.size(), 1);
    EXPECT_EQ(controller->message(),
        QStringLiteral("Backup restaurado com sucesso. Cópia dos dados anteriores: ") + priorCopies.front());
    EXPECT_EQ(allRows(), rowsInArchive);
    // The open list shows the restored clients without being asked.
    ASSERT_TRUE(spinUntil([&] { return clients.rowCount() == 3; }));
    EXPECT_FALSE(clientNames(clients).contains(QStringLiteral("Depois do backup")));
}

TEST_F(BackupPageControllerTest, ARestoreWithOrphanRowsSucceedsAndSaysHowMany)
{
    addOrphanRows(database());
    const QString archive = archiveThroughTheScreen();
    const QStringList rowsInArchive = allRows();
    // The archive still holds these rows, so the live data now differs from it and the final
    // comparison can pass only if the restore brought them back. Rows without a parent are counted
    // in the message, not refused.
    exec(QStringLiteral("DELETE FROM orcamento_itens WHERE orcamento_id = 9999"));

    restore(archive);

    EXPECT_FALSE(controller->messageIsError());
    const QStringList priorCopies = preRestoreArchives();
    ASSERT_EQ(priorCopies.size(), 1);
    EXPECT_EQ(controller->message(),
        QStringLiteral("Backup restaurado, com 2 registro(s) sem vínculo. Cópia dos dados anteriores: ")
            + priorCopies.front());
    EXPECT_EQ(allRows(), rowsInArchive);
}

TEST_F(BackupPageControllerTest, ARefusedArchiveShowsItsExactMessageAndLeavesTheDataUntouched)
{
    std::vector<TestEntry> changed = realEntries();
    // XOR with a non-zero value is certain to change the byte and keeps the entry's length, so
    // only the content differs from a real archive.
    changed.front().bytes[100] = char(changed.front().bytes[100] ^ 0x5a);
    writeZip(archivePath(QStringLiteral("alterado.zip")), changed);
    writeZip(archivePath(QStringLiteral("sem-manifesto.zip")), {{"velmora.sqlite", "x"}});
    writeFile(archivePath(QStringLiteral("nao-e-zip.zip")), "texto qualquer");
    struct Case
    {
        const char *file;
        QString message; // empty: the underlying error's own text follows the prefix
    };
    // One archive for each stage at which reading can stop: content that was altered, a readable
    // zip without a manifest, and a file that is no zip at all.
    const Case cases[] = {
        {"alterado.zip", restoreRefused + BackupService::incompatibleMessage},
        {"sem-manifesto.zip", restoreRefused + BackupService::noManifestMessage},
        {"nao-e-zip.zip", restoreRefused + BackupService::notZipMessage},
    };
    // Taken once, after the bad archives are written and before any restore, so a change made by
    // one case would also show in those after it.
    const QStringList rows = allRows();
    const auto files = userFiles();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        QSignalSpy failed(controller.get(), &BackupPageController::failed);
        restore(archivePath(QString::fromLatin1(c.file)));

        if (c.message.isEmpty())
            EXPECT_GT(controller->message().size(), restoreRefused.size() + 3)
                << controller->message().toStdString();
        else
            EXPECT_EQ(controller->message(), c.message);
        EXPECT_TRUE(controller->message().startsWith(restoreRefused));
        EXPECT_TRUE(controller->messageIsError());
        ASSERT_EQ(failed.count(), 1);
        EXPECT_EQ(failed.front().front().toString(), QStringLiteral("Restauração cancelada."));
        EXPECT_EQ(allRows(), rows);
        EXPECT_EQ(userFiles(), files);
        // A refused archive is turned down without leaving a copy of the current data behind.
        EXPECT_TRUE(preRestoreArchives().isEmpty());
    }
}

TEST_F(BackupPageControllerTest, OneOperationAtATime)
{
    const QString archive = archiveThroughTheScreen();
    ASSERT_TRUE(controller->chooseArchive(QUrl::fromLocalFile(archive)));
    controller->confirmRestore();
    // No event loop has run since the confirmation, so the requests below arrive while the restore
    // is in progress.
    ASSERT_TRUE(controller->restoring());

    // Every other request while the restore runs is ignored.
    controller->create();
    EXPECT_FALSE(controller->chooseArchive(QUrl::fromLocalFile(archive)));
    controller->confirmRestore();
    ASSERT_TRUE(settled());
    EXPECT_EQ(preRestoreArchives().size(), 1) << "one restore";
    EXPECT_EQ(userArchives().size(), 1) << "no creation";

    // The second call comes while the first is still running and is dropped, so the count goes
    // from 1 to 2, not 3.
    controller->create();
    controller->create();
    EXPECT_FALSE(controller->chooseArchive(QUrl::fromLocalFile(archive)));
    ASSERT_TRUE(settled());
    EXPECT_EQ(userArchives().size(), 2) << "one creation";
    EXPECT_EQ(preRestoreArchives().size(), 1);
}

TEST_F(BackupPageControllerTest, CancellingTheChoiceOrTheConfirmationStartsNothing)
{
    const QString archive = archiveThroughTheScreen();
    const QString message = controller->message();
    // Created after the archive was made, so it counts only what follows. The expected zero also
    // means that choosing and cancelling an archive do not emit stateChanged.
    QSignalSpy state(controller.get(), &BackupPageController::stateChanged);

    // A file with no path on disk is not taken.
    EXPECT_FALSE(controller->chooseArchive(QUrl(QStringLiteral("https://example.com/backup.zip"))));
    EXPECT_FALSE(controller->chooseArchive(QUrl()));
    EXPECT_TRUE(controller->pendingArchive().isEmpty());
    // With nothing chosen, confirming does nothing; the same holds below once the choice has been
    // cancelled.
    controller->confirmRestore();

    ASSERT_TRUE(controller->chooseArchive(QUrl::fromLocalFile(archive)));
    controller->cancelRestore();
    EXPECT_TRUE(controller->pendingArchive().isEmpty());
    controller->confirmRestore();

    EXPECT_FALSE(controller->busy());
    EXPECT_EQ(state.count(), 0);
    EXPECT_EQ(controller->message(), message);
    EXPECT_TRUE(preRestoreArchives().isEmpty());
}

TEST_F(BackupPageControllerTest, AScreenLeftDuringAnOperationIsNotTouchedAfterwards)
{
    int dialogs = 0;
    controller->setSaveDialog([&](const QString &) {
        ++dialogs;
        return QString();
    });
    // Calls the coroutine directly because create() gives back nothing to wait on, and busy()
    // cannot be asked once the controller is destroyed. The task outlives the controller and is
    // run to its end by waitFor.
    QCoro::Task<> creation = controller->_create();
    controller.reset();
    QCoro::waitFor(creation);
    // The creation still completes; no dialog is shown for a screen that is gone.
    EXPECT_EQ(userArchives().size(), 1);
    EXPECT_EQ(dialogs, 0);
}

TEST_F(BackupPageControllerTest, WithoutADatabaseTheOperationsSayWhy)
{
    // Built without a database, folder or dialog. The refusal still takes the usual route, with
    // the common prefix followed by the reason.
    controller = std::make_unique<BackupPageController>();
    controller->create();
    ASSERT_TRUE(settled());
    EXPECT_EQ(controller->message(), createRefused + QStringLiteral("O banco ainda não foi inicializado."));
}
