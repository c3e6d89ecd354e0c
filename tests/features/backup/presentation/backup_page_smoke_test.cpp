#include "core/database/connection.h"
#include "features/backup/data/backup_service.h"
#include "features/backup/presentation/backup_page_controller.h"
#include "features/clients/data/clients_repository.h"
#include "support/app_window_fixture.h"

#include <QDir>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The backup screen pushed over the home screen in the application window, over a real database
// whose documents folder is the test's; any QML warning fails the test.
class BackupPageSmokeTest : public AppWindowFixture
{
protected:
    void SetUp() override
    {
        // The screen uses the application's folders: the test's documents folder, and a temporary
        // folder of its own so that parallel runs do not share the working copies.
        qputenv("VELMORA_DOCUMENTS_DIR", documentsDir().toUtf8());
        m_previousTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_temp.path().toUtf8());
        AppWindowFixture::SetUp();
        addClient(QStringLiteral("Ana Souza"));
        loadWindow();
        ASSERT_NE(window(), nullptr) << logged();
        ASSERT_TRUE(settledOn(QStringLiteral("DashboardPage")));
    }

    void TearDown() override
    {
        AppWindowFixture::TearDown();
        qunsetenv("VELMORA_DOCUMENTS_DIR");
        qputenv("TMPDIR", m_previousTemp);
    }

    void addClient(const QString &name)
    {
        ClientProfile profile;
        profile.name = name;
        awaitFuture(m_registry->clientsRepositoryProvider().save(profile));
    }

    QStringList clientNames()
    {
        return awaitFuture(database().run([](Connection &c) {
            QStringList names;
            c.query(QStringLiteral("SELECT nome FROM clientes ORDER BY id"), {}, [&](SQLite::Statement &row) {
                names << QString::fromStdString(row.getColumn(0).getString());
            });
            return names;
        }));
    }

    // The file picker opened, `file` chosen in it and accepted, as the user would.
    void pick(QObject *picker, const QString &file)
    {
        picker->setProperty("selectedFile", QUrl::fromLocalFile(file));
        ASSERT_TRUE(QMetaObject::invokeMethod(picker, "open"));
        ASSERT_TRUE(spinUntil([&] { return picker->property("visible").toBool(); }));
        ASSERT_TRUE(QMetaObject::invokeMethod(picker, "accept"));
        ASSERT_TRUE(spinUntil([&] { return !picker->property("visible").toBool(); }));
    }

    QQuickItem *shownItem(const QString &name) const
    {
        const QList<QQuickItem *> items = itemsNamed(name, window()->contentItem()->parentItem(), true);
        return items.size() == 1 ? items.front() : nullptr;
    }
    BackupPageController *controller() const
    {
        return currentPage()->property("controller").value<BackupPageController *>();
    }
    QString messageShown() const
    {
        QQuickItem *text = shownItem(QStringLiteral("backupMessageText"));
        return text ? text->property("text").toString() : QString();
    }

private:
    QTemporaryDir m_temp;
    QByteArray m_previousTemp;
};

} // namespace

TEST_F(BackupPageSmokeTest, CreatesAnArchiveAndRestoresItFromTheWindow)
{
    push(QStringLiteral("BackupPage"));
    BackupPageController *backup = controller();
    ASSERT_NE(backup, nullptr);
    QQuickItem *create = shownItem(QStringLiteral("createBackupButton"));
    QQuickItem *choose = shownItem(QStringLiteral("chooseArchiveButton"));
    ASSERT_NE(create, nullptr);
    ASSERT_NE(choose, nullptr);
    EXPECT_EQ(shownItem(QStringLiteral("backupMessage")), nullptr);
    EXPECT_EQ(shownItem(QStringLiteral("backupProgress")), nullptr);
    EXPECT_TRUE(create->hasActiveFocus()) << "the first action has the keyboard";

    // Enter on the focused button makes the archive; while the save-as dialog is up the screen is
    // busy. The copy goes to another folder, after which the folder can be opened.
    QTemporaryDir elsewhere;
    const QString copy = QDir(elsewhere.path()).filePath(QStringLiteral("copia.zip"));
    bool busyShown = false;
    backup->setSaveDialog([&](const QString &) {
        busyShown
            = shownItem(QStringLiteral("backupProgress")) && !create->isEnabled() && !choose->isEnabled();
        return copy;
    });
    QList<QUrl> opened;
    backup->setFolderOpener([&](const QUrl &folder) {
        opened << folder;
        return true;
    });
    press(Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return !backup->busy(); }));
    EXPECT_TRUE(busyShown);
    const QStringList archives
        = QDir(documentsDir()).entryList({QStringLiteral("Velmora_Backup_*.zip")}, QDir::Files);
    ASSERT_EQ(archives.size(), 1);
    EXPECT_EQ(messageShown(), QStringLiteral("Backup criado: ") + archives.front());
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_TRUE(create->isEnabled());
    QObject *savedDialog = currentPage()->findChild<QObject *>(QStringLiteral("backupSavedDialog"));
    ASSERT_NE(savedDialog, nullptr);
    ASSERT_TRUE(spinUntil([&] { return savedDialog->property("opened").toBool(); }));
    press(Qt::Key_Return); // "Abrir pasta" has the focus
    ASSERT_TRUE(spinUntil([&] { return !savedDialog->property("visible").toBool(); }));
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(elsewhere.path())});

    // A client added after the backup is gone once the archive is restored.
    addClient(QStringLiteral("Bruno Lima"));
    QObject *picker = currentPage()->findChild<QObject *>(QStringLiteral("archivePicker"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(
        picker->property("nameFilters").toStringList(), QStringList{QStringLiteral("Arquivos ZIP (*.zip)")});
    pick(picker, copy);
    QObject *confirm = currentPage()->findChild<QObject *>(QStringLiteral("restoreConfirmDialog"));
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(spinUntil([&] { return confirm->property("opened").toBool(); }));
    EXPECT_EQ(confirm->property("title").toString(), QStringLiteral("Restaurar backup?"));
    QObject *named = currentPage()->findChild<QObject *>(QStringLiteral("restoreArchiveName"));
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->property("text").toString(), QStringLiteral("Arquivo: copia.zip"));
    EXPECT_FALSE(backup->busy()) << "nothing starts before the answer";

    // "Cancelar" has the focus; Tab reaches the restore, and Enter presses it. While the restore
    // runs the screen cannot be left (the bar's back arrow and its Esc are off). The key is sent
    // without letting events run after it, so the state is read while the restore is surely
    // still under way.
    QQuickItem *confirmButton
        = currentPage()->findChild<QQuickItem *>(QStringLiteral("confirmRestoreButton"));
    ASSERT_NE(confirmButton, nullptr);
    EXPECT_FALSE(confirmButton->hasActiveFocus());
    press(Qt::Key_Tab);
    ASSERT_TRUE(spinUntil([&] { return confirmButton->hasActiveFocus(); }));
    ASSERT_TRUE(activate());
    QTest::keyClick(window(), Qt::Key_Return);
    EXPECT_TRUE(backup->restoring());
    EXPECT_EQ(shownItem(QStringLiteral("backupBack")), nullptr);
    QObject *bar = currentPage()->property("header").value<QObject *>();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->property("canGoBack").toBool());
    ASSERT_TRUE(spinUntil([&] { return !backup->busy(); }));
    EXPECT_EQ(currentPageName(), QStringLiteral("BackupPage"));
    const QStringList before
        = QDir(documentsDir()).entryList({QStringLiteral("Velmora_Antes_Restauracao_*.zip")}, QDir::Files);
    ASSERT_EQ(before.size(), 1);
    EXPECT_EQ(messageShown(),
        QStringLiteral("Backup restaurado com sucesso. Cópia dos dados anteriores: ") + before.front());
    EXPECT_EQ(clientNames(), QStringList{QStringLiteral("Ana Souza")});

    // Afterwards the back arrow is back, and Esc leaves.
    ASSERT_TRUE(spinUntil([&] { return shownItem(QStringLiteral("backupBack")) != nullptr; }));
    // A dialog still fading out keeps Esc for itself.
    ASSERT_TRUE(spinUntil([&] { return !confirm->property("visible").toBool(); }));
    press(Qt::Key_Escape);
    ASSERT_TRUE(settledOn(QStringLiteral("DashboardPage")));
}

TEST_F(BackupPageSmokeTest, ARefusedArchiveIsReportedAndCancellingStartsNothing)
{
    push(QStringLiteral("BackupPage"));
    BackupPageController *backup = controller();
    ASSERT_NE(backup, nullptr);
    const QString bogus = QDir(documentsDir()).filePath(QStringLiteral("outro.zip"));
    {
        QFile file(bogus);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("não é um zip");
    }
    QObject *picker = currentPage()->findChild<QObject *>(QStringLiteral("archivePicker"));
    QObject *confirm = currentPage()->findChild<QObject *>(QStringLiteral("restoreConfirmDialog"));
    ASSERT_NE(picker, nullptr);
    ASSERT_NE(confirm, nullptr);
    const auto choose = [&] {
        pick(picker, bogus);
        ASSERT_TRUE(spinUntil([&] { return confirm->property("opened").toBool(); }));
    };

    // Esc answers no, and so does Enter: "Cancelar" is the button it presses.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(key == Qt::Key_Escape ? "Esc" : "Enter");
        choose();
        press(key);
        ASSERT_TRUE(spinUntil([&] { return !confirm->property("visible").toBool(); }));
        EXPECT_FALSE(backup->busy());
        EXPECT_TRUE(backup->pendingArchive().isEmpty());
        EXPECT_EQ(shownItem(QStringLiteral("backupMessage")), nullptr);
        EXPECT_EQ(currentPageName(), QStringLiteral("BackupPage"));
    }

    // Confirmed, the refusal (not a ZIP at all) shows in the message, brought into view in a
    // short window, and in the snack bar.
    window()->resize(600, 560);
    choose();
    press(Qt::Key_Tab);
    press(Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return !backup->busy(); }));
    EXPECT_EQ(messageShown(), QStringLiteral("Restauração cancelada: ") + BackupService::notZipMessage);
    QObject *snackBar = window()->findChild<QObject *>(QStringLiteral("snackBarBody"));
    ASSERT_NE(snackBar, nullptr);
    EXPECT_TRUE(spinUntil([&] { return snackBar->property("visible").toBool(); }));
    EXPECT_EQ(window()->findChild<QObject *>(QStringLiteral("snackBar"))->property("text").toString(),
        QStringLiteral("Restauração cancelada."));
    QQuickItem *card = shownItem(QStringLiteral("backupMessage"));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(spinUntil([&] {
        const QRectF box = card->mapRectToScene(card->boundingRect());
        return box.top() >= 64 && box.bottom() <= window()->height();
    })) << card->mapRectToScene(card->boundingRect()).bottom()
        << " in " << window()->height();
    EXPECT_EQ(clientNames(), QStringList{QStringLiteral("Ana Souza")});
    EXPECT_TRUE(QDir(documentsDir())
                    .entryList({QStringLiteral("Velmora_Antes_Restauracao_*")}, QDir::Files)
                    .isEmpty());
}
