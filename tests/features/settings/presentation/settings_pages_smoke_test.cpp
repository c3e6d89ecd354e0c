/*
 * Opens the company and system settings screens in the real application window and drives them as
 * a user would, then checks both the visible items and the controller behind them. A test starts
 * from the home screen, pushes its page, waits until the controller has loaded and only then reads
 * or clicks. Loading, dialogs and saving run through the event loop, so the tests poll for a state
 * instead of expecting it at once.
 */
#include "features/company/data/company_settings_repository.h"
#include "features/company/presentation/company_settings_controller.h"
#include "features/settings/presentation/system_settings_controller.h"
#include "support/app_window_fixture.h"

#include <QImage>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The company screen with its signature dialog, and the system settings screen, in the
// application window over a real database; any QML warning fails the test.
class SettingsPagesSmokeTest : public AppWindowFixture
{
protected:
    // The home page must be the current one before the push, or the new page could land on a
    // window that is still starting.
    void openFromHome(const QString &page)
    {
        loadWindow();
        ASSERT_NE(window(), nullptr) << logged();
        ASSERT_TRUE(spinUntil([&] { return currentPageName() == "DashboardPage"; }, 400));
        // The home screen's entry leads there now.
        EXPECT_TRUE(PageRegistry().has(page));
        push(page);
    }

    // Gives null while no visible item has this name, so a test can poll it until the item
    // appears.
    QQuickItem *visible(const QString &name, QQuickItem *root = nullptr) const
    {
        return itemsNamed(name, root, true).value(0);
    }
    // Searches from the parent of the content item, because an open dialog is not placed below the
    // content item itself.
    QQuickItem *overlayItem(const QString &name) const
    {
        return itemsNamed(name, window()->contentItem()->parentItem(), true).value(0);
    }
    // A field is made of several items; the text and the focus belong to the nested one named
    // "input".
    QQuickItem *inputOf(const QString &field) const
    {
        QQuickItem *item = visible(field);
        return item ? visible(QStringLiteral("input"), item) : nullptr;
    }
    // Emits the signal by name without a mouse event. Position and enabled state play no part, so
    // a test checks isEnabled itself where it matters.
    static void click(QObject *button) { QMetaObject::invokeMethod(button, "clicked"); }
};

} // namespace

TEST_F(SettingsPagesSmokeTest, TheCompanyScreenShowsTheStoredProfileAndRefusesAnEmptyRazaoSocial)
{
    // Loaded first so that two fields change and the rest is written back as it was. This has to
    // happen before the page opens, since the page loads what is stored then.
    CompanySettings stored = awaitFuture(m_registry->companySettingsRepositoryProvider().load());
    stored.profile.razaoSocial = QStringLiteral("Oficina do Zé Ltda");
    stored.profile.cep = QStringLiteral("01310100");
    awaitFuture(m_registry->companySettingsRepositoryProvider().save(stored));
    openFromHome(QStringLiteral("CompanySettingsPage"));

    auto *controller = currentPage()->findChild<CompanySettingsController *>();
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(spinUntil([&] { return !controller->loading(); }));
    ASSERT_TRUE(spinUntil([&] { return inputOf(QStringLiteral("razaoSocialField")) != nullptr; }));
    EXPECT_EQ(inputOf(QStringLiteral("razaoSocialField"))->property("text").toString(),
        QStringLiteral("Oficina do Zé Ltda"));
    // Stored as eight digits, shown with the dash: 01310100 becomes 01310-100.
    EXPECT_EQ(inputOf(QStringLiteral("cepField"))->property("text").toString(), QStringLiteral("01310-100"));
    EXPECT_EQ(
        visible(QStringLiteral("logoButton"))->property("text").toString(), QStringLiteral("Selecionar"));

    // Emptied through the controller, then saved with the button: the refusal must set the field's
    // error and also move the focus to that field.
    controller->edit(QStringLiteral("razaoSocial"), QString());
    click(visible(QStringLiteral("saveButton")));
    EXPECT_EQ(controller->error(QStringLiteral("razaoSocial")), QStringLiteral("Informe a razão social."));
    EXPECT_TRUE(inputOf(QStringLiteral("razaoSocialField"))->hasActiveFocus());
}

TEST_F(SettingsPagesSmokeTest, ASignatureDrawnWithTheMouseIsUsedByTheCompanyScreen)
{
    openFromHome(QStringLiteral("CompanySettingsPage"));
    auto *controller = currentPage()->findChild<CompanySettingsController *>();
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(spinUntil([&] { return !controller->loading(); }));
    click(visible(QStringLiteral("signatureButton")));
    QQuickItem *pad = nullptr;
    // The pad is created with the dialog, so the poll keeps the pointer as soon as it is found.
    ASSERT_TRUE(spinUntil([&] { return (pad = overlayItem(QStringLiteral("signaturePad"))) != nullptr; }));
    // The pad can exist before it is laid out. Mapping its points to the window needs a window and
    // a real size.
    ASSERT_TRUE(spinUntil([&] { return pad->window() && pad->isVisible() && pad->width() > 0; }));
    QQuickItem *use = overlayItem(QStringLiteral("signatureUse"));
    ASSERT_NE(use, nullptr);
    // With nothing drawn there is nothing to use or clear, but the dialog can still be left.
    EXPECT_FALSE(use->isEnabled());
    EXPECT_FALSE(overlayItem(QStringLiteral("signatureClear"))->isEnabled());
    EXPECT_TRUE(overlayItem(QStringLiteral("signatureCancel"))->isEnabled());

    // A wavy stroke, as the mouse sends it.
    const QPointF origin = pad->mapToScene(QPointF(40, 120));
    QTest::mousePress(window(), Qt::LeftButton, {}, origin.toPoint());
    // The points run from x 20 to x 400 and swing around the start height: step 1 is at (20, 15),
    // step 2 at (40, -15).
    for (int step = 1; step <= 20; ++step)
        QTest::mouseMove(window(), (origin + QPointF(step * 20, (step % 2) * 30 - 15)).toPoint());
    QTest::mouseRelease(window(), Qt::LeftButton, {}, (origin + QPointF(400, 0)).toPoint());
    ASSERT_TRUE(spinUntil([&] { return use->isEnabled(); }));
    // Twenty moves between one press and one release count as a single stroke.
    EXPECT_EQ(pad->property("strokeCount").toInt(), 1);

    click(use);
    ASSERT_TRUE(spinUntil([&] { return !pad->isVisible(); }));
    EXPECT_TRUE(controller->hasSignature());
    EXPECT_EQ(
        visible(QStringLiteral("signatureButton"))->property("text").toString(), QStringLiteral("Trocar"));
    // The signature is held by the controller as an unsaved change; closing the dialog does not
    // store it.
    EXPECT_TRUE(controller->dirty());
}

TEST_F(SettingsPagesSmokeTest, TheSystemSettingsScreenSwitchesTheThemeAtOnceAndSaves)
{
    openFromHome(QStringLiteral("SystemSettingsPage"));
    auto *controller = currentPage()->findChild<SystemSettingsController *>();
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(spinUntil([&] { return !controller->loading(); }));
    ASSERT_TRUE(spinUntil([&] { return visible(QStringLiteral("saveButton")) != nullptr; }));

    // The backup screen is reached by name; without it in this build the entry is disabled.
    QQuickItem *backup = visible(QStringLiteral("backupEntry"));
    ASSERT_NE(backup, nullptr);
    // Compared with the registry instead of a fixed value, so the check holds whether or not the
    // page is built in.
    EXPECT_EQ(backup->isEnabled(), PageRegistry().has(QStringLiteral("BackupPage")));

    EXPECT_FALSE(m_registry->themeModeProvider()->isDark());
    click(visible(QStringLiteral("darkModeRow")));
    EXPECT_TRUE(m_registry->themeModeProvider()->isDark()) << "applied at once, not on save";

    // Text that is no number must not stop the save; the success message at the end shows that it
    // went through.
    controller->setProperty("validade", QStringLiteral("abc"));
    click(visible(QStringLiteral("paper80Button")));
    EXPECT_TRUE(controller->property("paper80mm").toBool());
    click(visible(QStringLiteral("saveButton")));
    // The end of saving says nothing about success, so the message text is checked as well.
    ASSERT_TRUE(spinUntil([&] { return !controller->saving(); }));
    QQuickItem *snackBar = itemsNamed(QStringLiteral("snackBar")).value(0);
    ASSERT_NE(snackBar, nullptr);
    EXPECT_TRUE(spinUntil(
        [&] { return snackBar->property("text").toString() == QStringLiteral("Configurações salvas."); }));
}
