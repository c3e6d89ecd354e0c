/*
 * Exercises the service registry on a test database: data is changed through the repositories, and
 * the models and values the registry hands out are checked for following it. List and summary
 * models load asynchronously and deliver through the event loop, so a test waits for a delivery or
 * for the expected content before reading rows. Company settings behave differently, being kept
 * until they are discarded. The last test uses a registry without a database.
 */
#include "app/service_registry.h"
#include "core/errors.h"
#include "features/clients/data/clients_repository.h"
#include "features/company/data/company_settings_repository.h"
#include "features/dashboard/data/dashboard_repository.h"
#include "support/async_wait.h"
#include "support/registry_fixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

QStringList names(LiveListModel *model)
{
    QStringList out;
    // The role number is found by its name, as a QML delegate would address it. The names come
    // back in the model's own order, which the comparisons below rely on.
    const int role = model->roleNames().key("nome");
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->data(model->index(row), role).toString();
    return out;
}

} // namespace

class ServiceRegistryEntriesTest : public RegistryFixture
{
protected:
    void addClient(const QString &name, bool active, const QString &city)
    {
        ClientProfile profile;
        profile.name = name;
        profile.city = city;
        profile.state = QStringLiteral("SP");
        // save() returns the new id, which the second call needs to make the client inactive. An
        // inactive client thus takes two writes, and a watched list may be delivered in between.
        const qint64 id = awaitFuture(registry().clientsRepositoryProvider().save(profile));
        if (!active)
            awaitFuture(registry().clientsRepositoryProvider().setActive(id, false));
    }

    // Waits for the model's next delivery after `change`.
    template <typename F> void afterDelivery(LiveListModel *model, F &&change)
    {
        // The spy is connected before the change, since a delivery that came first would be
        // missed. Waiting for loading() to end as well keeps an earlier delivery from counting
        // while a newer load is still running.
        QSignalSpy delivered(model, &LiveListModel::delivered);
        change();
        ASSERT_TRUE(spinUntil([&] { return delivered.count() > 0 && !model->loading(); }));
    }
};

TEST_F(ServiceRegistryEntriesTest, ClientListsFollowTheirFilters)
{
    addClient("Bruna", true, "Campinas");
    addClient("Ana", true, "Santos");
    addClient("Carlos", false, "Santos");

    LiveListModel *clients = nullptr;
    // Evaluating the first argument already asks for the list, but its rows arrive through the
    // event loop, so the spy created inside afterDelivery() still sees them. The lambda only keeps
    // the pointer.
    afterDelivery(registry().clientsProvider(), [&] { clients = registry().clientsProvider(); });
    EXPECT_EQ(names(clients), (QStringList{"Ana", "Bruna"})) << "active clients only at first";

    // An invalid QVariant means no filter on activity, as opposed to true or false, so Carlos
    // joins the list.
    afterDelivery(clients, [&] { registry().setClientsActive(QVariant()); });
    EXPECT_EQ(names(clients), (QStringList{"Ana", "Bruna", "Carlos"}));

    afterDelivery(clients, [&] { registry().setClientsCity(QStringLiteral("Santos")); });
    EXPECT_EQ(names(clients), (QStringList{"Ana", "Carlos"}));

    // The city set before still applies: of the two clients in Santos only Carlos is inactive.
    afterDelivery(clients, [&] { registry().setClientsActive(false); });
    EXPECT_EQ(names(clients), QStringList{"Carlos"});

    // A save re-delivers the filtered list without anything being refreshed by hand.
    addClient("Diego", false, "Santos");
    // Waits for the final content and not for the next delivery, because adding an inactive client
    // writes twice and the first delivery may not hold him yet.
    EXPECT_TRUE(spinUntil([&] {
        return names(clients) == QStringList{"Carlos", "Diego"};
    })) << names(clients).join(',').toStdString();

    // The filter options count every client in each place, whatever the filters say.
    LiveListModel *options = registry().clientFilterOptionsProvider();
    ASSERT_TRUE(spinUntil([&] { return !options->loading(); }));
    QStringList places;
    const QHash<int, QByteArray> roles = options->roleNames();
    for (int row = 0; row < options->rowCount(); ++row) {
        const QModelIndex index = options->index(row);
        places << QStringLiteral("%1/%2:%3")
                      .arg(options->data(index, roles.key("cidade")).toString(),
                          options->data(index, roles.key("uf")).toString(),
                          options->data(index, roles.key("clientes")).toString());
    }
    // The order of the options is not under test, so the texts are sorted first. Bruna is the one
    // client in Campinas; Ana, Carlos and Diego make three in Santos, although the filters in
    // force list only two of them.
    places.sort();
    EXPECT_EQ(places, (QStringList{"Campinas/SP:1", "Santos/SP:3"}));
}

TEST_F(ServiceRegistryEntriesTest, ASaveChangesOnlyTheRowsItTouches)
{
    addClient("Ana", true, "Santos");
    addClient("Bruna", true, "Santos");
    addClient("Carla", true, "Santos");
    LiveListModel *clients = registry().clientsProvider();
    ASSERT_TRUE(spinUntil([&] { return names(clients).size() == 3; }));

    // Inactivating Bruna while only active clients are listed drops her row and nothing else,
    // so a view keeps its place.
    QSignalSpy resets(clients, &QAbstractItemModel::modelReset);
    QSignalSpy removed(clients, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(clients, &QAbstractItemModel::rowsInserted);
    // The list is ordered by name, so row 1 of Ana, Bruna, Carla is Bruna.
    const qint64 bruna = clients->data(clients->index(1), clients->roleNames().key("id")).toLongLong();
    awaitFuture(registry().clientsRepositoryProvider().setActive(bruna, false));
    ASSERT_TRUE(spinUntil([&] { return names(clients) == QStringList{"Ana", "Carla"}; }));
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(removed.count(), 1);
    // rowsRemoved carries the parent, the first row and the last row. First and last both being 1
    // means exactly one row went.
    EXPECT_EQ(removed.front().at(1).toInt(), 1);
    EXPECT_EQ(removed.front().at(2).toInt(), 1);
    EXPECT_EQ(inserted.count(), 0);

    // A new client in the middle of the order is one inserted row.
    addClient("Beatriz", true, "Santos");
    ASSERT_TRUE(spinUntil([&] { return names(clients) == QStringList{"Ana", "Beatriz", "Carla"}; }));
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.front().at(1).toInt(), 1);
    // Still the single removal from before, so the insertion was not carried out by removing rows
    // and adding them again.
    EXPECT_EQ(removed.count(), 1);
}

TEST_F(ServiceRegistryEntriesTest, DashboardSummaryIsLiveAndCanBeDiscarded)
{
    DashboardSummaryModel *summary = registry().dashboardSummaryProvider();
    // Read before the event loop has run, so the first load cannot have been delivered yet.
    EXPECT_TRUE(summary->loading());
    ASSERT_TRUE(spinUntil([&] { return summary->hasValue(); }));
    EXPECT_EQ(summary->activeClients(), 0);

    addClient("Ana", true, "Santos");
    ASSERT_TRUE(spinUntil([&] { return summary->activeClients() == 1; }));
    EXPECT_EQ(summary->recentClients().size(), 1);

    QSignalSpy changes(summary, &DashboardSummaryModel::changed);
    summary->refresh();
    // Checked before the event loop runs again: refresh() itself must announce a change, without
    // waiting for the new values. More than one signal is allowed.
    EXPECT_GE(changes.count(), 1);
    ASSERT_TRUE(spinUntil([&] { return summary->hasValue(); }));
    EXPECT_EQ(summary->activeClients(), 1);
}

TEST_F(ServiceRegistryEntriesTest, CompanySettingsAreLoadedOnceUntilDiscarded)
{
    const CompanySettings first = awaitFuture(registry().companySettingsProvider());
    CompanySettings changed = first;
    changed.profile.razaoSocial = QStringLiteral("Oficina do Zé Ltda");
    // Writes past the value the registry has already loaded, which sets up the difference between
    // the stored and the kept settings.
    awaitFuture(registry().companySettingsRepositoryProvider().save(changed));

    EXPECT_EQ(
        awaitFuture(registry().companySettingsProvider()).profile.razaoSocial, first.profile.razaoSocial)
        << "kept until discarded";
    // Discarding makes the next read go to the database, where it finds the name saved above.
    registry().invalidateCompanySettings();
    EXPECT_EQ(awaitFuture(registry().companySettingsProvider()).profile.razaoSocial,
        QStringLiteral("Oficina do Zé Ltda"));
}

TEST_F(ServiceRegistryEntriesTest, TheDatabaseIsHandedToQmlForTheBackupScreen)
{
    // What a page reads as ServiceRegistry.appDatabaseProvider.
    EXPECT_EQ(registry().property("appDatabaseProvider").value<AppDatabase *>(), &database());
}

TEST(ServiceRegistryWithoutDatabaseTest, EveryEntryBuiltOnTheDatabaseFails)
{
    // A null database is accepted here; the exception comes only when an entry that needs it is
    // asked for.
    ServiceRegistry registry(nullptr, QStringLiteral("/nonexistent/tema.txt"));
    EXPECT_THROW(registry.clientsRepositoryProvider(), StateException);
    EXPECT_THROW(registry.dashboardRepositoryProvider(), StateException);
    EXPECT_THROW(registry.receiptPdfServiceProvider(), StateException);
    EXPECT_THROW(registry.thermalReceiptServiceProvider(), StateException);
    // The accessor without "Provider" in its name reports the absent service as a null pointer
    // where its counterpart throws. The promissory note service below follows the same pair of
    // rules.
    EXPECT_EQ(registry.receiptPdfService(), nullptr);
    EXPECT_THROW(registry.promissoryNotePdfServiceProvider(), StateException);
    EXPECT_EQ(registry.promissoryNotePdfService(), nullptr);
    // Filters can still be set; nothing is watched until a list is read.
    registry.setQuotesStatus(QStringLiteral("vencido"));
    EXPECT_EQ(registry.quotesStatus(), QStringLiteral("vencido"));
}
