#pragma once

#include "app/service_registry.h"
#include "app/velmora_application.h"
#include "core/widgets/page_registry.h"
#include "support/async_wait.h"
#include "support/database_fixture.h"

#include <QGuiApplication>
#include <QJSValue>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

// The application window over a real database in a temporary documents directory. Every QML
// warning or error logged while a test runs fails it. Subclasses seed data, then loadWindow().
class AppWindowFixture : public DatabaseFixture
{
protected:
    void SetUp() override
    {
        static bool configured = false;
        if (!configured) {
            VelmoraApplication::configure(*qGuiApp);
            configured = true;
        }
        messages().clear();
        m_previousHandler = qInstallMessageHandler(&AppWindowFixture::_collect);
        m_registry
            = std::make_unique<ServiceRegistry>(&database(), documentsDir() + QStringLiteral("/tema.txt"));
        ServiceRegistry::setInstance(m_registry.get());
    }

    void TearDown() override
    {
        m_engine.reset();
        ServiceRegistry::setInstance(nullptr);
        m_registry.reset();
        qInstallMessageHandler(m_previousHandler);
        EXPECT_TRUE(messages().isEmpty()) << logged();
    }

    void loadWindow()
    {
        m_engine = std::make_unique<QQmlApplicationEngine>();
        VelmoraApplication::prepareEngine(*m_engine);
        m_engine->load(VelmoraApplication::rootUrl());
    }

    static QStringList &messages()
    {
        static QStringList collected;
        return collected;
    }
    static std::string logged() { return messages().join(QLatin1Char('\n')).toStdString(); }

    QQuickWindow *window() const
    {
        return !m_engine || m_engine->rootObjects().isEmpty()
            ? nullptr
            : qobject_cast<QQuickWindow *>(m_engine->rootObjects().front());
    }
    QObject *navigator() const { return window()->findChild<QObject *>(QStringLiteral("rootNavigator")); }
    int depth() const { return navigator()->property("depth").toInt(); }
    QQuickItem *currentPage() const { return navigator()->property("currentItem").value<QQuickItem *>(); }
    QString currentPageName() const { return currentPage() ? currentPage()->objectName() : QString(); }

    // Waits until `name` is the current page and the navigator's transition has ended.
    bool settledOn(const QString &name, int maxTurns = 500) const
    {
        return spinUntil(
            [&] { return currentPageName() == name && !navigator()->property("busy").toBool(); }, maxTurns);
    }

    // Items with that objectName in the visual tree under `root` (the window's content by default);
    // pages belong to the navigator only visually, so QObject look-ups do not find them.
    QList<QQuickItem *> itemsNamed(
        const QString &name, QQuickItem *root = nullptr, bool visibleOnly = false) const
    {
        QList<QQuickItem *> out;
        _collectItems(root ? root : window()->contentItem(), name, visibleOnly, out);
        return out;
    }

    // Pushes a page of the module by name with its properties, as the screens do.
    // Gives the window the activation back if something took it (window shortcuts only reach the
    // active window); true when it is active.
    bool activate()
    {
        if (window()->isActive())
            return true;
        window()->requestActivate();
        return QTest::qWaitForWindowActive(window());
    }

    // Keys go to the window as the user's keyboard sends them: shortcuts first. The key is sent
    // even when the activation could not be taken back; what it should do is checked after it.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        static_cast<void>(activate());
        QTest::keyClick(window(), Qt::Key(key), modifiers);
        spinUntil([] { return false; }, 3);
    }

    // ASCII text, key by key, into whatever has the focus.
    void type(const QString &text)
    {
        static_cast<void>(activate());
        for (const QChar c : text)
            QTest::keyClick(window(), c.toLatin1());
        spinUntil([] { return false; }, 3);
    }

    void push(const QString &page, const QVariantMap &properties = {})
    {
        QJSValue stack = m_engine->newQObject(navigator());
        const QUrl url = PageRegistry().url(page);
        ASSERT_FALSE(url.isEmpty()) << "no page named " << page.toStdString();
        QJSValueList arguments{QJSValue(url.toString())};
        if (!properties.isEmpty())
            arguments << m_engine->toScriptValue(properties);
        const QJSValue result = stack.property(QStringLiteral("push")).callWithInstance(stack, arguments);
        ASSERT_FALSE(result.isError()) << result.toString().toStdString();
        ASSERT_TRUE(settledOn(page));
    }

    std::unique_ptr<ServiceRegistry> m_registry;
    std::unique_ptr<QQmlApplicationEngine> m_engine;

private:
    static void _collect(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            messages() << message;
    }

    static void _collectItems(
        QQuickItem *item, const QString &name, bool visibleOnly, QList<QQuickItem *> &out)
    {
        if (item->objectName() == name && (!visibleOnly || item->isVisible()))
            out << item;
        const auto children = item->childItems();
        for (QQuickItem *child : children)
            _collectItems(child, name, visibleOnly, out);
    }

    QtMessageHandler m_previousHandler = nullptr;
};
