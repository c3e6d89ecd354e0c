/*
 * Loads the application's real QML window and checks what a user would see, from the start-up
 * splash to pages, theme and dialogs. RootApplicationTest has the window loaded before a test body
 * runs, while DeferredStartTest builds its own engine to control when the services appear. A test
 * first waits until the home screen is current, then finds items by objectName, emits their
 * signals or clicks them, and reads back properties, colours or the depth of the page stack. Page
 * changes and colour animations need the event loop, so results that depend on them are awaited
 * with spinUntil() or settledOn() before they are checked.
 */
#include "support/app_window_fixture.h"

#include <QQmlComponent>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

class RootApplicationTest : public AppWindowFixture
{
protected:
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        loadWindow();
    }

    // Instances of a page type (a page's content item may carry the page's objectName too).
    int countPages(const char *type) const
    {
        int count = 0;
        // The class name tells a page from its content item: QML gives a page type a generated
        // name such as DashboardPage_QMLTYPE_7, which starts with the type, while a plain content
        // item with the same objectName is a QQuickItem and adds 0. The number at the end varies,
        // hence the prefix test.
        for (QQuickItem *item : itemsNamed(QString::fromLatin1(type)))
            count += QByteArray(item->metaObject()->className()).startsWith(type) ? 1 : 0;
        return count;
    }
};

} // namespace

TEST_F(RootApplicationTest, ShowsTheSplashThenTheHomeScreenOnce)
{
    ASSERT_NE(window(), nullptr) << logged();
    EXPECT_EQ(window()->title(), QStringLiteral("Velmora"));
    EXPECT_EQ(currentPageName(), QStringLiteral("_StartupSplash"));

    ASSERT_TRUE(spinUntil([&] { return currentPageName() == QStringLiteral("DashboardPage"); }, 400));
    // The new page becomes current before the old one is gone, because the stack keeps the
    // outgoing item until its transition ends. Hence a second wait for the splash itself.
    ASSERT_TRUE(spinUntil([&] { return itemsNamed(QStringLiteral("_StartupSplash")).isEmpty(); }, 200));
    spinUntil([] { return false; }, 200); // well past another 1600 ms
    EXPECT_EQ(countPages("DashboardPage"), 1);
    // Depth 1 shows that the home screen replaced the splash. Had it been pushed on top, the depth
    // would be 2 and going back would show the splash again.
    EXPECT_EQ(navigator()->property("depth").toInt(), 1);
}

TEST_F(RootApplicationTest, TheThemeSwitchTurnsTheWindowDark)
{
    ASSERT_TRUE(spinUntil([&] { return currentPageName() == QStringLiteral("DashboardPage"); }, 400));
    const QColor light = window()->color();
    const auto switches = itemsNamed(QStringLiteral("themeSwitch"));
    ASSERT_EQ(switches.size(), 1);
    QQuickItem *themeSwitch = switches.front();
    ASSERT_NE(themeSwitch, nullptr);
    EXPECT_EQ(themeSwitch->property("tip").toString(), QStringLiteral("Usar tema escuro"));
    // Emits the signal by name, with no need for the item's position. Sender and caller share a
    // thread, so the handlers have run when the call returns and the theme mode can be read on the
    // next line; only the colour needs waiting for.
    QMetaObject::invokeMethod(themeSwitch, "clicked");
    EXPECT_TRUE(m_registry->themeModeProvider()->isDark());
    EXPECT_EQ(themeSwitch->property("tip").toString(), QStringLiteral("Usar tema claro"));
    // The window colour animates to the dark background.
    ASSERT_TRUE(spinUntil([&] { return window()->color() == QColor(0xFF0B1220); }, 100));
    EXPECT_NE(light, window()->color());
}

TEST_F(RootApplicationTest, ASplashRemovedEarlyNeverOpensTheHomeScreen)
{
    ASSERT_NE(window(), nullptr);
    QQmlComponent other(m_engine.get());
    other.setData("import QtQuick\nItem { objectName: \"outra\" }", QUrl());
    // A page the stack did not create stays the test's to delete.
    std::unique_ptr<QObject> item(other.create());
    ASSERT_NE(item, nullptr);
    // newQObject() wraps an object under JavaScript ownership by default. Without this line the
    // garbage collector could delete the item that the unique_ptr also deletes.
    QJSEngine::setObjectOwnership(item.get(), QJSEngine::CppOwnership);
    QJSValue stack = m_engine->newQObject(navigator());
    // A null target makes StackView replace its whole content, so the splash goes as well. The
    // call needs the stack as its "this", and a script error comes back as the result value
    // instead of a C++ exception, which is why the result is checked.
    const QJSValue result
        = stack.property(QStringLiteral("replace"))
              .callWithInstance(stack, {QJSValue(QJSValue::NullValue), m_engine->newQObject(item.get())});
    ASSERT_FALSE(result.isError()) << result.toString().toStdString();
    // The predicate is never true, so this is a plain wait. It outlasts the splash's delay, giving
    // a timer that survived the removal the chance to open the home screen.
    spinUntil([] { return false; }, 220);
    EXPECT_EQ(currentPageName(), QStringLiteral("outra"));
    EXPECT_EQ(countPages("DashboardPage"), 0);
}

TEST_F(RootApplicationTest, TheClientsQuickActionOpensTheClientList)
{
    ASSERT_TRUE(spinUntil([&] { return currentPageName() == QStringLiteral("DashboardPage"); }, 400));
    QList<QQuickItem *> actions;
    ASSERT_TRUE(spinUntil([&] {
        // An item exists before its layout has given it a size. With width 0 the centre computed
        // below would not lie on the visible button.
        actions = itemsNamed(QStringLiteral("quickAction_ClientsPage"));
        return actions.size() == 1 && actions.front()->width() > 0;
    }));
    QQuickItem *action = actions.front();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
    // Past the home screen's fade-in.
    ASSERT_TRUE(spinUntil([&] { return !navigator()->property("busy").toBool(); }));
    // mouseClick() takes window coordinates. For an action of 120 by 80 the local centre is (60,
    // 40), which mapToScene() shifts by the positions of the item and its parents.
    const QPointF centre = action->mapToScene(QPointF(action->width() / 2, action->height() / 2));
    QTest::mouseClick(window(), Qt::LeftButton, {}, centre.toPoint());
    ASSERT_TRUE(spinUntil([&] { return navigator()->property("depth").toInt() == 2; }, 200));
    auto *current = navigator()->property("currentItem").value<QQuickItem *>();
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(QByteArray(current->metaObject()->className()).startsWith("ClientsPage"))
        << current->metaObject()->className();
}

// The theme change animates the whole screen: the page's background moves with the window's
// colour instead of jumping to the new theme at once.
TEST_F(RootApplicationTest, TheThemeChangeAnimatesThePageWithTheWindow)
{
    ASSERT_TRUE(settledOn(QStringLiteral("DashboardPage"), 400));
    auto *background = currentPage()->property("background").value<QQuickItem *>();
    ASSERT_NE(background, nullptr);
    const QColor light = window()->color();
    // Both colours must agree before the switch, or comparing them during the animation would
    // prove nothing.
    ASSERT_EQ(background->property("color").value<QColor>(), light);

    QMetaObject::invokeMethod(itemsNamed(QStringLiteral("themeSwitch")).front(), "clicked");
    bool together = true;
    bool between = false;
    // The predicate also takes the samples: "together" can only fall to false and "between" can
    // only rise to true. Samples of light, a mixed colour and dark set "between" on the second
    // one; a direct jump from light to dark would leave it false.
    ASSERT_TRUE(spinUntil(
        [&] {
            const QColor now = window()->color();
            together = together && background->property("color").value<QColor>() == now;
            between = between || (now != light && now != QColor(0xFF0B1220));
            return now == QColor(0xFF0B1220);
        },
        100));
    EXPECT_TRUE(together) << "the page painted its own, unanimated background";
    EXPECT_TRUE(between);
}

// In the dark theme a dialog has the dialog background, not the window's, and the veil behind it
// dims the screen.
TEST_F(RootApplicationTest, DialogsUseTheDialogBackgroundAndDimTheScreen)
{
    ASSERT_TRUE(settledOn(QStringLiteral("DashboardPage"), 400));
    QMetaObject::invokeMethod(itemsNamed(QStringLiteral("themeSwitch")).front(), "clicked");
    ASSERT_TRUE(spinUntil([&] { return window()->color() == QColor(0xFF0B1220); }, 100));

    QMetaObject::invokeMethod(itemsNamed(QStringLiteral("aboutButton")).front(), "clicked");
    // A dialog is a popup, a QObject but not a QQuickItem, so it is looked up in the object tree
    // and not with itemsNamed().
    QObject *about = currentPage()->findChild<QObject *>(QStringLiteral("aboutDialog"));
    ASSERT_NE(about, nullptr);
    // "opened" turns true only once the opening transition has finished, so the colours below are
    // read in their final state.
    ASSERT_TRUE(spinUntil([&] { return about->property("opened").toBool(); }));
    auto *background = about->property("background").value<QQuickItem *>();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->property("color").value<QColor>(), QColor(0xFF172033));

    // The veil is the overlay's full-window rectangle under the dialog.
    QQuickItem *overlay = nullptr;
    for (QQuickItem *child : window()->contentItem()->childItems())
        overlay = QByteArray(child->metaObject()->className()).startsWith("QQuickOverlay") ? child : overlay;
    ASSERT_NE(overlay, nullptr);
    QColor veil;
    for (QQuickItem *child : overlay->childItems()) {
        // The size test passes over the dialog itself, which is smaller than the window, and the
        // colour test passes over items that paint no single colour. If nothing matches, the veil
        // stays an invalid QColor and the assertion below stops the test.
        if (child->isVisible() && child->width() == window()->width() && child->height() == window()->height()
            && child->property("color").isValid())
            veil = child->property("color").value<QColor>();
    }
    ASSERT_TRUE(veil.isValid());
    // Opacity and darkness are both needed. Half-opaque black passes with alpha 0.5 and lightness
    // 0, while a white veil of the same opacity has lightness 1 and fails.
    EXPECT_GT(veil.alphaF(), 0.2);
    EXPECT_LT(veil.lightnessF(), 0.2)
        << "the veil lightens the screen: " << veil.name(QColor::HexArgb).toStdString();
}

// Start-up shows the window before the database is open and supplies the registry later.
class DeferredStartTest : public AppWindowFixture
{
};

TEST_F(DeferredStartTest, TheSplashWaitsForTheServicesAndNeverReadsTheRegistryBefore)
{
    // Any read of the registry singleton now would end the process.
    ServiceRegistry::setInstance(nullptr);
    m_engine = std::make_unique<QQmlApplicationEngine>();
    VelmoraApplication::prepareEngine(*m_engine);
    // Initial properties are applied while the root object is created, so they have to be set
    // before load(). Set later, the window would already have started with its own default.
    m_engine->setInitialProperties({{QStringLiteral("servicesReady"), false}});
    m_engine->load(VelmoraApplication::rootUrl());
    ASSERT_NE(window(), nullptr) << logged();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
    EXPECT_EQ(currentPageName(), QStringLiteral("_StartupSplash"));

    spinUntil([] { return false; }, 200); // well past the splash's 1600 ms
    EXPECT_EQ(currentPageName(), QStringLiteral("_StartupSplash")) << "no home screen without the services";
    EXPECT_TRUE(itemsNamed(QStringLiteral("DashboardPage")).isEmpty());

    // The registry goes in before the flag, because bindings on servicesReady are evaluated within
    // setProperty() and a page opened from there may read the singleton at once. m_registry has
    // kept the object alive since the singleton was cleared.
    ServiceRegistry::setInstance(m_registry.get());
    window()->setProperty("servicesReady", true);
    ASSERT_TRUE(settledOn(QStringLiteral("DashboardPage")));
    EXPECT_TRUE(itemsNamed(QStringLiteral("_StartupSplash")).isEmpty());
    EXPECT_EQ(depth(), 1);
}

// Qt's own texts are Portuguese too (its file dialog where the desktop has no native one), and
// every button reads as written, not in the style's capitals.
TEST_F(RootApplicationTest, QtsOwnTextsArePortugueseAndButtonsKeepTheirCase)
{
    // translate() returns the source text when no catalogue has it, so a missing translation would
    // show here as "Filter".
    EXPECT_EQ(QCoreApplication::translate("FileDialog", "Filter"), QStringLiteral("Filtro"));
    EXPECT_EQ(QCoreApplication::translate("FileDialog", "File name"), QStringLiteral("Nome do arquivo"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"))
        << "Qt's own catalogue is loaded as well";

    ASSERT_TRUE(spinUntil([&] { return currentPageName() == QStringLiteral("DashboardPage"); }, 400));
    QQuickItem *seeAll = nullptr;
    ASSERT_TRUE(spinUntil(
        [&] { return (seeAll = itemsNamed(QStringLiteral("seeAllClients")).value(0)) != nullptr; }));
    EXPECT_EQ(seeAll->property("text").toString(), QStringLiteral("Ver todos"));
    // A style that capitalises its buttons does so through the font and leaves the text property
    // alone, so the text check above could not notice it.
    EXPECT_EQ(seeAll->property("font").value<QFont>().capitalization(), QFont::MixedCase);
}
