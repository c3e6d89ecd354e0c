/*
 * Runs the application's QML window over a real database in a temporary folder and checks the
 * clients list and the client form through the tree of visual items. SetUp stores three clients,
 * one of them inactive, before the window loads, so the list is expected to show two cards. A test
 * starts with openClientsPage, finds items by object name, and lets spinUntil process events until
 * a page or a layout has got where it should be. Warnings logged meanwhile gather in g_messages,
 * which TearDown requires to be empty.
 */
#include "app/service_registry.h"
#include "app/velmora_application.h"
#include "core/database/app_database.h"
#include "features/clients/data/clients_repository.h"
#include "features/clients/presentation/client_form_controller.h"
#include "features/clients/presentation/clients_page_controller.h"
#include "support/async_wait.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Global because a Qt message handler is a plain function pointer and gets no context of its own
// to store into.
QStringList g_messages;

void collectMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // What is kept is not passed on to the previous handler, so it shows up just in the assertion
    // messages that print g_messages.
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_messages << message;
}

// The clients list and the client form, loaded in the application window over a real database;
// any QML warning fails the test.
class ClientsPagesSmokeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application object outlives the single test, so it is configured once per process
        // and not once per fixture.
        static bool configured = false;
        if (!configured) {
            VelmoraApplication::configure(*qGuiApp);
            configured = true;
        }
        // Emptied and hooked up before the database and the window exist: their warnings count for
        // this test, those of an earlier test do not.
        g_messages.clear();
        m_previousHandler = qInstallMessageHandler(collectMessages);
        m_database
            = std::make_unique<AppDatabase>(QDir(m_dir.path()).filePath(QStringLiteral("velmora.sqlite")));
        m_registry = std::make_unique<ServiceRegistry>(
            m_database.get(), QDir(m_dir.path()).filePath(QStringLiteral("tema.txt")));
        // The registry is in place before the engine loads, so there is no splash phase here and
        // no servicesReady switch as at start-up.
        ServiceRegistry::setInstance(m_registry.get());
        // The long name is there to force eliding in the narrow window; "Bruno" is the inactive
        // client that the list must leave out.
        addClient(QStringLiteral("Maria Aparecida dos Santos Oliveira Comércio de Roupas e Acessórios Ltda"),
            QStringLiteral("11999998888"), QStringLiteral("São José dos Campos"), true);
        addClient(QStringLiteral("Ana"), QString(), QString(), true);
        addClient(QStringLiteral("Bruno"), QStringLiteral("1133334444"), QStringLiteral("Santos"), false);
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->load(VelmoraApplication::rootUrl());
    }

    void TearDown() override
    {
        // Reverse order of creation: the QML goes before the registry it uses, and the registry
        // before the database it holds a raw pointer to. The message handler stays until the end,
        // so warnings raised during destruction fail the test too.
        m_engine.reset();
        m_registry.reset();
        m_database.reset();
        qInstallMessageHandler(m_previousHandler);
        EXPECT_TRUE(g_messages.isEmpty()) << g_messages.join(QLatin1Char('\n')).toStdString();
    }

    void addClient(const QString &name, const QString &whatsapp, const QString &city, bool active)
    {
        ClientProfile profile;
        profile.name = name;
        profile.whatsapp = whatsapp;
        profile.city = city;
        profile.state = QStringLiteral("SP");
        profile.postalCode = QStringLiteral("12345678");
        // Waiting for each save gives the id that setActive needs, and ensures that the rows are
        // stored before the window loads.
        const qint64 id = awaitFuture(m_registry->clientsRepositoryProvider().save(profile));
        if (!active)
            awaitFuture(m_registry->clientsRepositoryProvider().setActive(id, false));
    }

    // Null when the QML failed to load or its root is not a window; navigator() and currentPage()
    // dereference the result, so openClientsPage checks it first.
    QQuickWindow *window() const
    {
        return m_engine->rootObjects().isEmpty()
            ? nullptr
            : qobject_cast<QQuickWindow *>(m_engine->rootObjects().front());
    }

    QObject *navigator() const { return window()->findChild<QObject *>(QStringLiteral("rootNavigator")); }

    QQuickItem *currentPage() const { return navigator()->property("currentItem").value<QQuickItem *>(); }

    // Waits until `name` is the current page and the navigator's transition has ended.
    bool shown(const char *name) const
    {
        return spinUntil([&] {
            return currentPage() && currentPage()->objectName() == QLatin1String(name)
                && !navigator()->property("busy").toBool();
        });
    }

    // Depth-first walk over the visual children, which is where items created by views and
    // repeaters hang, whoever owns them as QObjects. A match does not end the descent, so matches
    // nested in it are found as well.
    static void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &out)
    {
        if (item->objectName() == name && item->isVisible())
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

    // Opens the clients list from the home screen.
    void openClientsPage()
    {
        ASSERT_NE(window(), nullptr) << g_messages.join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(
            spinUntil([&] { return currentPage() && currentPage()->objectName() == "DashboardPage"; }, 400));
        // Wrapping the navigator as a JavaScript value lets the test call push as QML would, with
        // the stack as `this`. A script failure comes back as an error value and not as a C++
        // exception, hence the isError check.
        QJSValue stack = m_engine->newQObject(navigator());
        const QJSValue result
            = stack.property(QStringLiteral("push"))
                  .callWithInstance(stack, {QJSValue(QStringLiteral("qrc:/qt/qml/Velmora/ClientsPage.qml"))});
        ASSERT_FALSE(result.isError()) << result.toString().toStdString();
        ASSERT_TRUE(shown("ClientsPage"));
        // Two cards for three stored clients: Maria and Ana, without the inactive Bruno.
        ASSERT_TRUE(spinUntil([&] { return itemsNamed(QStringLiteral("clientCard")).size() == 2; }));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<AppDatabase> m_database;
    std::unique_ptr<ServiceRegistry> m_registry;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QtMessageHandler m_previousHandler = nullptr;
};

} // namespace

TEST_F(ClientsPagesSmokeTest, CardsFitANarrowWindowWithLongNamesElided)
{
    openClientsPage();
    window()->setWidth(360);
    // The new width reaches the page through events, so it has to be waited for before anything is
    // measured.
    ASSERT_TRUE(spinUntil([&] { return currentPage()->width() == 360; }));
    spinUntil([&] { return false; }, 5); // a few frames for the layouts to settle
    for (QQuickItem *card : itemsNamed(QStringLiteral("clientCard"))) {
        // Scene coordinates put card, name and button on the same scale as the window width of
        // 360.
        const QRectF cardBox = card->mapRectToScene(card->boundingRect());
        EXPECT_GE(cardBox.left(), 0);
        EXPECT_LE(cardBox.right(), 360);
        QList<QQuickItem *> names;
        collect(card, QStringLiteral("clientName"), names);
        ASSERT_EQ(names.size(), 1);
        const QRectF nameBox = names.front()->mapRectToScene(names.front()->boundingRect());
        // The rightmost 44 pixels of the card are reserved: in a card that ends at 344, the name
        // may reach 300 at most.
        EXPECT_LE(nameBox.right(), cardBox.right() - 44) << "the menu button stays clear of the name";
    }
    QList<QQuickItem *> buttons = itemsNamed(QStringLiteral("newClientButton"));
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_LE(buttons.front()->mapRectToScene(buttons.front()->boundingRect()).right(), 360);
}

TEST_F(ClientsPagesSmokeTest, ACardOpensTheFormWithTheClientAndTheFormValidates)
{
    openClientsPage();
    QQuickItem *list = currentPage();
    auto *controller = list->findChild<ClientsPageController *>();
    ASSERT_NE(controller, nullptr);
    // A QML function with untyped parameters takes them as QVariant, so the client is wrapped
    // twice: as the value and as the argument type. Row 0 is expected to be Ana although Maria was
    // stored first.
    ASSERT_TRUE(
        QMetaObject::invokeMethod(list, "openForm", Q_ARG(QVariant, QVariant(controller->clientAt(0)))));
    ASSERT_TRUE(shown("ClientFormPage"));

    // Looks up the field by name first and then the "input" inside it, since every field may use
    // that same inner name. Gives null when either is absent.
    const auto inputOf = [&](const QString &field) -> QQuickItem * {
        QList<QQuickItem *> inputs;
        for (QQuickItem *item : itemsNamed(field))
            collect(item, QStringLiteral("input"), inputs);
        return inputs.value(0);
    };
    ASSERT_NE(inputOf(QStringLiteral("nomeField")), nullptr);
    EXPECT_EQ(inputOf(QStringLiteral("nomeField"))->property("text").toString(), QStringLiteral("Ana"));
    // Stored as the bare digits 12345678; the form shows them with the hyphen.
    EXPECT_EQ(inputOf(QStringLiteral("cepField"))->property("text").toString(), QStringLiteral("12345-678"));

    // Back on the list, a new client's form refuses an empty name.
    QJSValue stack = m_engine->newQObject(navigator());
    stack.property(QStringLiteral("pop")).callWithInstance(stack);
    ASSERT_TRUE(shown("ClientsPage"));
    QQuickItem *newClient = itemsNamed(QStringLiteral("newClientButton")).value(0);
    ASSERT_NE(newClient, nullptr);
    // Invoking the signal runs its handlers directly, without a simulated mouse press.
    QMetaObject::invokeMethod(newClient, "clicked");
    ASSERT_TRUE(shown("ClientFormPage"));
    auto *form = currentPage()->findChild<ClientFormController *>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title(), QStringLiteral("Novo cliente"));
    QQuickItem *save = itemsNamed(QStringLiteral("saveButton")).value(0);
    ASSERT_NE(save, nullptr);
    QMetaObject::invokeMethod(save, "clicked");
    // Read straight after the click, with no wait: the validation has to run within the click
    // handler.
    EXPECT_EQ(form->nomeError(), QStringLiteral("Informe o nome."));
}
