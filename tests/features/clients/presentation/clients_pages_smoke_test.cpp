#include "features/clients/data/clients_repository.h"
#include "features/clients/presentation/client_form_controller.h"
#include "features/clients/presentation/clients_page_controller.h"
#include "support/app_window_fixture.h"

#include <gtest/gtest.h>

namespace {

// The clients list and the client form, loaded in the application window over a real database;
// any QML warning fails the test.
class ClientsPagesSmokeTest : public AppWindowFixture
{
protected:
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        addClient(QStringLiteral("Maria Aparecida dos Santos Oliveira Comércio de Roupas e Acessórios Ltda"),
            QStringLiteral("11999998888"), QStringLiteral("São José dos Campos"), true);
        addClient(QStringLiteral("Ana"), QString(), QString(), true);
        addClient(QStringLiteral("Bruno"), QStringLiteral("1133334444"), QStringLiteral("Santos"), false);
        loadWindow();
    }

    void addClient(const QString &name, const QString &whatsapp, const QString &city, bool active)
    {
        ClientProfile profile;
        profile.name = name;
        profile.whatsapp = whatsapp;
        profile.city = city;
        profile.state = QStringLiteral("SP");
        profile.postalCode = QStringLiteral("12345678");
        const qint64 id = awaitFuture(m_registry->clientsRepositoryProvider().save(profile));
        if (!active)
            awaitFuture(m_registry->clientsRepositoryProvider().setActive(id, false));
    }

    bool shown(const char *name) const { return settledOn(QString::fromLatin1(name)); }

    QList<QQuickItem *> itemsNamed(const QString &name) const
    {
        return AppWindowFixture::itemsNamed(name, nullptr, true);
    }

    // Opens the clients list from the home screen.
    void openClientsPage()
    {
        ASSERT_NE(window(), nullptr) << logged();
        ASSERT_TRUE(spinUntil([&] { return currentPageName() == "DashboardPage"; }, 400));
        push(QStringLiteral("ClientsPage"));
        ASSERT_TRUE(spinUntil([&] { return itemsNamed(QStringLiteral("clientCard")).size() == 2; }));
    }
};

} // namespace

TEST_F(ClientsPagesSmokeTest, CardsFitANarrowWindowWithLongNamesElided)
{
    openClientsPage();
    window()->setWidth(360);
    ASSERT_TRUE(spinUntil([&] { return currentPage()->width() == 360; }));
    spinUntil([&] { return false; }, 5); // a few frames for the layouts to settle
    for (QQuickItem *card : itemsNamed(QStringLiteral("clientCard"))) {
        const QRectF cardBox = card->mapRectToScene(card->boundingRect());
        EXPECT_GE(cardBox.left(), 0);
        EXPECT_LE(cardBox.right(), 360);
        const QList<QQuickItem *> names
            = AppWindowFixture::itemsNamed(QStringLiteral("clientName"), card, true);
        ASSERT_EQ(names.size(), 1);
        const QRectF nameBox = names.front()->mapRectToScene(names.front()->boundingRect());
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
    ASSERT_TRUE(
        QMetaObject::invokeMethod(list, "openForm", Q_ARG(QVariant, QVariant(controller->clientAt(0)))));
    ASSERT_TRUE(shown("ClientFormPage"));

    const auto inputOf = [&](const QString &field) -> QQuickItem * {
        QList<QQuickItem *> inputs;
        for (QQuickItem *item : itemsNamed(field))
            inputs += AppWindowFixture::itemsNamed(QStringLiteral("input"), item, true);
        return inputs.value(0);
    };
    ASSERT_NE(inputOf(QStringLiteral("nomeField")), nullptr);
    EXPECT_EQ(inputOf(QStringLiteral("nomeField"))->property("text").toString(), QStringLiteral("Ana"));
    EXPECT_EQ(inputOf(QStringLiteral("cepField"))->property("text").toString(), QStringLiteral("12345-678"));

    // Back on the list, a new client's form refuses an empty name.
    QJSValue stack = m_engine->newQObject(navigator());
    stack.property(QStringLiteral("pop")).callWithInstance(stack);
    ASSERT_TRUE(shown("ClientsPage"));
    QQuickItem *newClient = itemsNamed(QStringLiteral("newClientButton")).value(0);
    ASSERT_NE(newClient, nullptr);
    QMetaObject::invokeMethod(newClient, "clicked");
    ASSERT_TRUE(shown("ClientFormPage"));
    auto *form = currentPage()->findChild<ClientFormController *>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title(), QStringLiteral("Novo cliente"));
    QQuickItem *save = itemsNamed(QStringLiteral("saveButton")).value(0);
    ASSERT_NE(save, nullptr);
    QMetaObject::invokeMethod(save, "clicked");
    EXPECT_EQ(form->nomeError(), QStringLiteral("Informe o nome."));
}
