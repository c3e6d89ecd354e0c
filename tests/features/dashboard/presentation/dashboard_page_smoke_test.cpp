#include "core/widgets/page_registry.h"
#include "features/clients/data/clients_repository.h"
#include "support/app_window_fixture.h"

#include <QQuickItem>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The home screen in the application window over a real database, at a chosen window width.
class DashboardPageTest : public AppWindowFixture
{
protected:
    void showHome(int width)
    {
        loadWindow();
        ASSERT_NE(window(), nullptr) << logged();
        window()->resize(width, 800);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
        ASSERT_TRUE(settledOn(QStringLiteral("DashboardPage"), 600));
        ASSERT_TRUE(spinUntil([&] { return one(QStringLiteral("summaryCard_clientes_ativos")) != nullptr; }));
        spinUntil([] { return false; }, 5); // let the layouts settle
    }

    QQuickItem *one(const QString &name) const
    {
        const auto items = itemsNamed(name, nullptr, true);
        return items.size() == 1 ? items.front() : nullptr;
    }

    QObject *pageChild(const QString &name) const { return currentPage()->findChild<QObject *>(name); }

    QString focusedName() const
    {
        QQuickItem *item = window()->activeFocusItem();
        return !item                       ? QStringLiteral("(none)")
            : item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className())
                                           : item->objectName();
    }
};

} // namespace

// From 600 to 900 wide the cards are as high as their content, not stretched to a ratio.
TEST_F(DashboardPageTest, CardsAreNoTallerThanTheirContentWhenNarrow)
{
    showHome(700);
    for (const char *name : {"quickAction_ClientsPage", "summaryCard_recebido_mes"}) {
        SCOPED_TRACE(name);
        QQuickItem *card = one(QString::fromLatin1(name));
        ASSERT_NE(card, nullptr);
        EXPECT_LE(card->height(), card->implicitHeight() + 0.5);
        EXPECT_LT(card->height(), 150);
        EXPECT_GT(card->width(), card->height());
    }
}

// Below 720 wide the compact bar still reaches every entry: "Sobre" is in "Mais opções".
TEST_F(DashboardPageTest, AboutStaysReachableInTheNarrowTopBar)
{
    showHome(700);
    EXPECT_EQ(one(QStringLiteral("aboutButton")), nullptr);
    QQuickItem *more = one(QStringLiteral("moreOptions"));
    ASSERT_NE(more, nullptr);
    QMetaObject::invokeMethod(more, "clicked");
    QObject *entry = pageChild(QStringLiteral("aboutMenuItem"));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(spinUntil([&] { return entry->property("visible").toBool(); }));
    QMetaObject::invokeMethod(entry, "triggered");
    QObject *about = pageChild(QStringLiteral("aboutDialog"));
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(spinUntil([&] { return about->property("opened").toBool(); }));
}

// Whether an entry is enabled, and where it leads, come from the page registry.
TEST_F(DashboardPageTest, EntriesFollowThePageRegistry)
{
    // The quotes list taken out and a stand-in for the quote form, registered like any screen;
    // both put back as they were afterwards.
    const QUrl quotesPage = PageRegistry().url(QStringLiteral("QuotesPage"));
    const QUrl quoteForm = PageRegistry().url(QStringLiteral("QuoteFormPage"));
    const auto restore = qScopeGuard([&] {
        for (const auto &[name, url] : {std::pair{QStringLiteral("QuotesPage"), quotesPage},
                 std::pair{QStringLiteral("QuoteFormPage"), quoteForm}}) {
            if (url.isEmpty())
                PageRegistry::remove(name);
            else
                PageRegistry::add(name, url);
        }
    });
    PageRegistry::remove(QStringLiteral("QuotesPage"));
    PageRegistry::add(
        QStringLiteral("QuoteFormPage"), QUrl(QStringLiteral("qrc:/qt/qml/Velmora/Clients/ClientsPage.qml")));
    showHome(1280);

    EXPECT_TRUE(one(QStringLiteral("quickAction_QuoteFormPage"))->isEnabled());
    EXPECT_TRUE(one(QStringLiteral("summaryCard_clientes_ativos"))->isEnabled());
    EXPECT_FALSE(one(QStringLiteral("summaryCard_orcamentos_pendentes"))->isEnabled());
    EXPECT_FALSE(one(QStringLiteral("summaryCard_orcamentos_vencidos"))->isEnabled());

    QMetaObject::invokeMethod(one(QStringLiteral("quickAction_QuoteFormPage")), "clicked");
    ASSERT_TRUE(settledOn(QStringLiteral("ClientsPage")));
    EXPECT_EQ(depth(), 2);
}

// Tab reaches the quick actions and the recent clients with a visible focus, scrolled into view,
// and Enter presses the focused card.
TEST_F(DashboardPageTest, TheKeyboardReachesAndPressesTheCards)
{
    ClientsRepository clients(database());
    ClientProfile ana;
    ana.name = QStringLiteral("Ana Souza");
    awaitFuture(clients.save(ana));
    showHome(700);
    ASSERT_TRUE(spinUntil([&] { return one(QStringLiteral("recentClient")) != nullptr; }));

    QStringList reached;
    bool visibleFocus = true;
    for (int i = 0; i < 40 && !reached.contains(QStringLiteral("recentClient")); ++i) {
        press(Qt::Key_Tab);
        reached << focusedName();
        if (focusedName().startsWith(QStringLiteral("quickAction_"))
            || focusedName() == QStringLiteral("recentClient"))
            visibleFocus = visibleFocus && window()->activeFocusItem()->property("visualFocus").toBool();
    }
    EXPECT_TRUE(reached.contains(QStringLiteral("quickAction_ClientsPage")))
        << reached.join(u',').toStdString();
    EXPECT_TRUE(reached.contains(QStringLiteral("recentClient"))) << reached.join(u',').toStdString();
    EXPECT_TRUE(visibleFocus);
    // The recent clients lie below the fold at this width: the focused row was brought into view.
    QQuickItem *row = one(QStringLiteral("recentClient"));
    const QRectF onScreen = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
    EXPECT_GE(onScreen.top(), 64);
    EXPECT_LE(onScreen.bottom(), window()->height());

    for (int i = 0; i < 40 && focusedName() != QStringLiteral("quickAction_ClientsPage"); ++i)
        press(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), QStringLiteral("quickAction_ClientsPage"));
    press(Qt::Key_Return);
    EXPECT_TRUE(settledOn(QStringLiteral("ClientsPage")));
}

// Enter on a recent client opens the clients list showing that client, whatever search was left
// on it.
TEST_F(DashboardPageTest, EnterOnARecentClientOpensTheListShowingIt)
{
    ClientsRepository clients(database());
    ClientProfile ana;
    ana.name = QStringLiteral("Ana Souza");
    awaitFuture(clients.save(ana));
    showHome(1280);
    m_registry->clientsProvider()->setSearch(QStringLiteral("ninguém"));
    ASSERT_TRUE(spinUntil([&] { return one(QStringLiteral("recentClient")) != nullptr; }));
    one(QStringLiteral("recentClient"))->forceActiveFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    ASSERT_TRUE(settledOn(QStringLiteral("ClientsPage")));
    EXPECT_EQ(m_registry->clientsProvider()->search(), QString());
    EXPECT_TRUE(spinUntil([&] { return one(QStringLiteral("clientCard")) != nullptr; }))
        << "the client shows";
}
