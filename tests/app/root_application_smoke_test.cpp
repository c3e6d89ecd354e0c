#include "app/service_registry.h"
#include "app/velmora_application.h"
#include "core/database/app_database.h"
#include "support/async_wait.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QStringList g_messages;

void collectMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_messages << message;
}

// Loads the application window over a real database, collecting every QML warning.
class RootApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static bool configured = false;
        if (!configured) {
            VelmoraApplication::configure(*qGuiApp);
            configured = true;
        }
        g_messages.clear();
        m_previousHandler = qInstallMessageHandler(collectMessages);
        m_database = std::make_unique<AppDatabase>(QDir(m_dir.path()).filePath(QStringLiteral("velmora.sqlite")));
        m_registry = std::make_unique<ServiceRegistry>(m_database.get(),
                                                       QDir(m_dir.path()).filePath(QStringLiteral("tema.txt")));
        ServiceRegistry::setInstance(m_registry.get());
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->load(VelmoraApplication::rootUrl());
    }

    void TearDown() override
    {
        m_engine.reset();
        m_registry.reset();
        m_database.reset();
        qInstallMessageHandler(m_previousHandler);
        EXPECT_TRUE(g_messages.isEmpty()) << g_messages.join(QLatin1Char('\n')).toStdString();
    }

    QQuickWindow *window() const
    {
        return m_engine->rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(m_engine->rootObjects().front());
    }

    QObject *navigator() const { return window()->findChild<QObject *>(QStringLiteral("rootNavigator")); }

    QString currentPage() const
    {
        auto *current = navigator()->property("currentItem").value<QQuickItem *>();
        return current ? current->objectName() : QString();
    }

    // Items are looked up in the visual tree: pages belong to the navigator visually only.
    static void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &out)
    {
        if (item->objectName() == name)
            out << item;
        const auto children = item->childItems();
        for (QQuickItem *child : children)
            collect(child, name, out);
    }

    QList<QQuickItem *> itemsNamed(const QString &name) const
    {
        QList<QQuickItem *> out;
        collect(window()->contentItem(), name, out);
        return out;
    }

    int countNamed(const QString &name) const { return itemsNamed(name).size(); }

    // Instances of a page type (a page's content item may carry the page's objectName too).
    int countPages(const char *type) const
    {
        int count = 0;
        for (QQuickItem *item : itemsNamed(QString::fromLatin1(type)))
            count += QByteArray(item->metaObject()->className()).startsWith(type) ? 1 : 0;
        return count;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<AppDatabase> m_database;
    std::unique_ptr<ServiceRegistry> m_registry;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QtMessageHandler m_previousHandler = nullptr;
};

} // namespace

TEST_F(RootApplicationTest, ShowsTheSplashThenTheHomeScreenOnce)
{
    ASSERT_NE(window(), nullptr) << g_messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(window()->title(), QStringLiteral("Velmora"));
    EXPECT_EQ(currentPage(), QStringLiteral("_StartupSplash"));

    ASSERT_TRUE(spinUntil([&] { return currentPage() == QStringLiteral("DashboardPage"); }, 400));
    ASSERT_TRUE(spinUntil([&] { return countNamed(QStringLiteral("_StartupSplash")) == 0; }, 200));
    spinUntil([] { return false; }, 200); // well past another 1600 ms
    EXPECT_EQ(countPages("DashboardPage"), 1);
    EXPECT_EQ(navigator()->property("depth").toInt(), 1);
}

TEST_F(RootApplicationTest, TheThemeSwitchTurnsTheWindowDark)
{
    ASSERT_TRUE(spinUntil([&] { return currentPage() == QStringLiteral("DashboardPage"); }, 400));
    const QColor light = window()->color();
    const auto switches = itemsNamed(QStringLiteral("themeSwitch"));
    ASSERT_EQ(switches.size(), 1);
    QQuickItem *themeSwitch = switches.front();
    ASSERT_NE(themeSwitch, nullptr);
    EXPECT_EQ(themeSwitch->property("tip").toString(), QStringLiteral("Usar tema escuro"));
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
    QObject *item = other.create();
    ASSERT_NE(item, nullptr);
    QJSValue stack = m_engine->newQObject(navigator());
    const QJSValue result = stack.property(QStringLiteral("replace"))
                                .callWithInstance(stack, {QJSValue(QJSValue::NullValue), m_engine->newQObject(item)});
    ASSERT_FALSE(result.isError()) << result.toString().toStdString();
    spinUntil([] { return false; }, 220);
    EXPECT_EQ(currentPage(), QStringLiteral("outra"));
    EXPECT_EQ(countPages("DashboardPage"), 0);
}

TEST_F(RootApplicationTest, TheClientsQuickActionOpensTheClientList)
{
    ASSERT_TRUE(spinUntil([&] { return currentPage() == QStringLiteral("DashboardPage"); }, 400));
    QList<QQuickItem *> actions;
    ASSERT_TRUE(spinUntil([&] {
        actions = itemsNamed(QStringLiteral("quickAction_ClientsPage"));
        return actions.size() == 1 && actions.front()->width() > 0;
    }));
    QQuickItem *action = actions.front();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
    // Past the home screen's fade-in.
    ASSERT_TRUE(spinUntil([&] { return !navigator()->property("busy").toBool(); }));
    const QPointF centre = action->mapToScene(QPointF(action->width() / 2, action->height() / 2));
    QTest::mouseClick(window(), Qt::LeftButton, {}, centre.toPoint());
    ASSERT_TRUE(spinUntil([&] { return navigator()->property("depth").toInt() == 2; }, 200));
    auto *current = navigator()->property("currentItem").value<QQuickItem *>();
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(QByteArray(current->metaObject()->className()).startsWith("ClientsPage"))
        << current->metaObject()->className();
}
