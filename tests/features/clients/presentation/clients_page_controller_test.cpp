/*
 * Tests the controller behind the clients page: initials, WhatsApp numbers, filter selectors and
 * cards. A selector index becomes a filter value held in the registry, the live list is read again
 * with it, and the cards follow the list. Because the registry holds the filters, a second
 * controller shows the same ones. The list and the selector options arrive asynchronously, so the
 * database tests wait on a condition before they compare.
 */
#include "app/service_registry.h"
#include "features/clients/data/clients_repository.h"
#include "features/clients/presentation/clients_page_controller.h"
#include "support/async_wait.h"
#include "support/registry_fixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

struct InitialsCase
{
    const char *name;
    const char *initials;
};

class InitialsTest : public ::testing::TestWithParam<InitialsCase>
{
};

TEST_P(InitialsTest, FirstLettersOfTheFirstAndLastWords)
{
    // Called on the class itself, so neither a list nor a database is needed.
    EXPECT_EQ(ClientsPageController::_initials(QString::fromUtf8(GetParam().name)),
        QString::fromUtf8(GetParam().initials));
}

// Tabs and line breaks separate words just as blanks do, and the words in between are ignored:
// "joão pedro souza" gives J and S. A single word gives one letter, not the same one twice. Upper
// case must work beyond ASCII (é becomes É), and a name without any word gives "?".
INSTANTIATE_TEST_SUITE_P(Names, InitialsTest,
    ::testing::Values(InitialsCase{"maria da silva", "MS"}, InitialsCase{"Ana", "A"},
        InitialsCase{"  joão \t pedro\n souza  ", "JS"}, InitialsCase{"élida souza", "ÉS"},
        InitialsCase{"   ", "?"}, InitialsCase{"", "?"}));

struct WhatsAppCase
{
    const char *number;
    const char *digits;
};

class WhatsAppNumberTest : public ::testing::TestWithParam<WhatsAppCase>
{
};

TEST_P(WhatsAppNumberTest, BrazilianNumbersGetTheCountryCode)
{
    // Opening WhatsApp uses neither the list nor the filter options, so both may be null here.
    ClientsPageController controller(nullptr, nullptr);
    QStringList opened;
    // Replaces the real opener, so that no application is started and the digits handed over can
    // be compared. Returning true reports success, which must produce no message.
    controller.setWhatsAppOpener([&](const QString &digits) {
        opened << digits;
        return true;
    });
    QSignalSpy messages(&controller, &ClientsPageController::message);
    controller.openWhatsApp(QString::fromUtf8(GetParam().number));
    // Comparing with a list of one also checks that the opener was called exactly once.
    EXPECT_EQ(opened, QStringList{QString::fromUtf8(GetParam().digits)});
    EXPECT_EQ(messages.count(), 0);
}

// 11 digits (mobile) and 10 digits (landline) get 55 in front, making 13 and 12. The 13 digits
// that already begin with 55 stay as they are, and so do the 9 digits that lack an area code.
INSTANTIATE_TEST_SUITE_P(Numbers, WhatsAppNumberTest,
    ::testing::Values(WhatsAppCase{"(11) 99999-8888", "5511999998888"},
        WhatsAppCase{"(11) 3333-4444", "551133334444"}, WhatsAppCase{"5511999998888", "5511999998888"},
        WhatsAppCase{"999998888", "999998888"}));

TEST(ClientsPageWhatsAppTest, AnOpenerThatFailsShowsAMessageAndOneThatThrowsShowsNone)
{
    ClientsPageController controller(nullptr, nullptr);
    QSignalSpy messages(&controller, &ClientsPageController::message);

    controller.setWhatsAppOpener([](const QString &) { return false; });
    controller.openWhatsApp(QStringLiteral("(11) 99999-8888"));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("WhatsApp não encontrado."));

    controller.setWhatsAppOpener([](const QString &) -> bool { throw std::runtime_error("canal"); });
    controller.openWhatsApp(QStringLiteral("(11) 99999-8888"));
    // The exception is caught inside `openWhatsApp()` and nothing is added, so the count is still
    // the 1 left by the opener that returned false.
    EXPECT_EQ(messages.count(), 1);
}

} // namespace

// Adds clients through the repository, so that the lists under test learn of them as they would of
// a client saved in the application, and offers helpers to await and read a model.
class ClientsPageControllerTest : public RegistryFixture
{
protected:
    // Saves first and inactivates in a second step, because the status is changed by id and the id
    // comes from the save.
    qint64 addClient(ClientProfile profile, bool active = true)
    {
        const qint64 id = awaitFuture(registry().clientsRepositoryProvider().save(profile));
        if (!active)
            awaitFuture(registry().clientsRepositoryProvider().setActive(id, false));
        return id;
    }

    qint64 addClient(const QString &name, const QString &city, const QString &state, bool active = true)
    {
        ClientProfile profile;
        profile.name = name;
        profile.city = city;
        profile.state = state;
        return addClient(profile, active);
    }

    // Runs the event loop until the model holds a result taken after `condition` started to hold.
    static bool settled(LiveListModel *model, const std::function<bool()> &condition)
    {
        // Both parts are needed: the list may not be loading and still hold the rows from before a
        // change, and the condition names the rows that the change must bring.
        return spinUntil([&] { return !model->loading() && condition(); });
    }

    // Reads one role of every row as text, in the order of the model. Numbers come out as strings
    // and missing values as empty ones.
    static QStringList column(QAbstractItemModel *model, const QByteArray &role)
    {
        QStringList out;
        // `roleNames()` maps numbers to names, so this is a search by value. A name that the model
        // does not have would give 0, which is `Qt::DisplayRole`, and not an error.
        const int key = model->roleNames().key(role);
        for (int row = 0; row < model->rowCount(); ++row)
            out << model->data(model->index(row, 0), key).toString();
        return out;
    }
};

TEST_F(ClientsPageControllerTest, FilterOptionsAreTheCitiesAndStatesOfAllClientsEachCityOnce)
{
    // Each client tests one rule: Ana and Bruno share a city in two spellings, Carla is inactive
    // and must still count, Davi has no address and must add no blank entry, and Edu brings a
    // second state.
    addClient(QStringLiteral("Ana"), QStringLiteral("santos"), QStringLiteral("SP"));
    addClient(QStringLiteral("Bruno"), QStringLiteral("Santos"), QStringLiteral("SP"));
    addClient(QStringLiteral("Carla"), QStringLiteral("Águas de Lindóia"), QStringLiteral("SP"), false);
    addClient(QStringLiteral("Davi"), QString(), QString());
    addClient(QStringLiteral("Edu"), QStringLiteral("Campinas"), QStringLiteral("MG"));

    ClientsPageController controller(registry().clientsProvider(), registry().clientFilterOptionsProvider());
    // "Santos" and "santos" are one city; accents do not push a city to the end.
    const QStringList expectedCities{QStringLiteral("Todas as cidades"), QStringLiteral("Águas de Lindóia"),
        QStringLiteral("Campinas"), QStringLiteral("Santos")};
    ASSERT_TRUE(spinUntil([&] { return controller.cityOptions() == expectedCities; }))
        << controller.cityOptions().join(u'|').toStdString();
    // The first entry stands for no filter, so the values from the database begin at index 1.
    EXPECT_EQ(controller.stateOptions(),
        (QStringList{QStringLiteral("Todas"), QStringLiteral("MG"), QStringLiteral("SP")}));

    // A new city is offered once a client with it is saved, whatever the list's own filters.
    registry().setClientsActive(false);
    // The list now shows inactive clients only, and the one added next is active. Its city must be
    // offered all the same, because the options do not depend on the list's filters.
    QSignalSpy changed(&controller, &ClientsPageController::filtersChanged);
    addClient(QStringLiteral("Fábio"), QStringLiteral("Belém"), QStringLiteral("PA"));
    ASSERT_TRUE(spinUntil([&] { return controller.cityOptions().contains(QStringLiteral("Belém")); }));
    EXPECT_GT(changed.count(), 0);
    EXPECT_EQ(controller.stateOptions().mid(1), (QStringList{"MG", "PA", "SP"}));

    // The one entry selects the clients of every spelling.
    LiveListModel *clients = controller.clients();
    // Index 2 lifts the status filter that was set to inactive above; with it Ana and Bruno, both
    // active, would stay hidden.
    controller.setSituationIndex(2);
    controller.setCityIndex(int(controller.cityOptions().indexOf(QStringLiteral("Santos"))));
    EXPECT_EQ(registry().clientsCity().toString(), QStringLiteral("Santos"));
    EXPECT_EQ(controller.cityLabel(), QStringLiteral("Santos"));
    // Ana is stored under "santos" and Bruno under "Santos", so the city filter has to compare
    // without regard to case.
    ASSERT_TRUE(settled(clients, [&] { return column(clients, "nome") == (QStringList{"Ana", "Bruno"}); }));

    // A city held in another spelling (from an earlier session) still selects its entry.
    registry().setClientsCity(QStringLiteral("SANTOS"));
    EXPECT_EQ(controller.cityIndex(), controller.cityOptions().indexOf(QStringLiteral("Santos")));
}

// The city options depend on the chosen state, and a held city survives a change of state only if
// the new state has it.
TEST_F(ClientsPageControllerTest, AChosenStateOffersOnlyItsCitiesAndDropsACityItDoesNotHave)
{
    addClient(QStringLiteral("Ana"), QStringLiteral("Santos"), QStringLiteral("SP"));
    addClient(QStringLiteral("Bia"), QStringLiteral("Campinas"), QStringLiteral("SP"));
    addClient(QStringLiteral("Caio"), QStringLiteral("Niterói"), QStringLiteral("RJ"));
    ClientsPageController controller(registry().clientsProvider(), registry().clientFilterOptionsProvider());
    // Three entries are "Todas", RJ and SP, which shows that the options have arrived.
    ASSERT_TRUE(spinUntil([&] { return controller.stateOptions().size() == 3; }));
    EXPECT_EQ(controller.cityOptions().mid(1), (QStringList{"Campinas", "Niterói", "Santos"}));

    controller.setCityIndex(int(controller.cityOptions().indexOf(QStringLiteral("Santos"))));
    controller.setStateIndex(int(controller.stateOptions().indexOf(QStringLiteral("SP"))));
    EXPECT_EQ(controller.cityOptions().mid(1), (QStringList{"Campinas", "Santos"}));
    EXPECT_EQ(registry().clientsCity().toString(), QStringLiteral("Santos")) << "SP has Santos";

    controller.setStateIndex(int(controller.stateOptions().indexOf(QStringLiteral("RJ"))));
    EXPECT_EQ(controller.cityOptions().mid(1), QStringList{"Niterói"});
    // Null means no city filter, and the selector goes back to its first entry to match.
    EXPECT_TRUE(registry().clientsCity().isNull()) << "RJ has no Santos: the list would be empty";
    EXPECT_EQ(controller.cityIndex(), 0);

    controller.setStateIndex(0);
    // "Todas as cidades" and the three cities: without a state all of them are offered again.
    EXPECT_EQ(controller.cityOptions().size(), 4);
}

// The situation selector maps three positions to a value that may be null: 0 is true (active), 1
// is false (inactive) and 2 is null (no filter).
TEST_F(ClientsPageControllerTest, SelectorsShowAndWriteTheRegistryFilters)
{
    addClient(QStringLiteral("Ana"), QStringLiteral("Santos"), QStringLiteral("SP"));
    addClient(QStringLiteral("Bia"), QStringLiteral("Santos"), QStringLiteral("SP"), false);
    ClientsPageController controller(registry().clientsProvider(), registry().clientFilterOptionsProvider());
    LiveListModel *clients = controller.clients();

    EXPECT_EQ(controller.situationOptions(), (QStringList{"Ativos", "Inativos", "Todos"}));
    EXPECT_EQ(controller.situationIndex(), 0) << "active clients only on the first visit";
    ASSERT_TRUE(settled(clients, [&] { return column(clients, "nome") == QStringList{"Ana"}; }));

    controller.setSituationIndex(2);
    EXPECT_TRUE(registry().clientsActive().isNull());
    ASSERT_TRUE(settled(clients, [&] { return column(clients, "nome") == (QStringList{"Ana", "Bia"}); }));
    controller.setSituationIndex(1);
    EXPECT_EQ(registry().clientsActive(), QVariant(false));
    EXPECT_EQ(controller.situationIndex(), 1);

    // The state can be chosen only after its option has arrived; "Todas" and SP make 2 entries.
    ASSERT_TRUE(spinUntil([&] { return controller.stateOptions().size() == 2; }));
    controller.setStateIndex(1);
    EXPECT_EQ(registry().clientsState(), QVariant(QStringLiteral("SP")));
    EXPECT_EQ(controller.stateIndex(), 1);
    controller.setStateIndex(0);
    EXPECT_TRUE(registry().clientsState().isNull());
}

// Clearing goes back to the state of a first visit, which is not the same as no filter at all:
// city and state become null, but the situation returns to active clients.
TEST_F(ClientsPageControllerTest, ClearResetsTheSearchAndEveryFilter)
{
    addClient(QStringLiteral("Ana"), QStringLiteral("Santos"), QStringLiteral("SP"));
    ClientsPageController controller(registry().clientsProvider(), registry().clientFilterOptionsProvider());
    ASSERT_TRUE(spinUntil([&] { return controller.cityOptions().size() == 2; }));

    controller.setSearchText(QStringLiteral("  ana "));
    controller.setSituationIndex(1);
    // City before state works here because SP has Santos, so choosing the state keeps the city and
    // all the filters are set when they are cleared.
    controller.setCityIndex(1);
    controller.setStateIndex(1);
    EXPECT_EQ(registry().clientsSearch(), QStringLiteral("  ana ")) << "stored as typed";

    // A second screen opened later shows the held search.
    ClientsPageController reopened(registry().clientsProvider(), registry().clientFilterOptionsProvider());
    EXPECT_EQ(reopened.searchText(), QStringLiteral("  ana "));

    // Created after the filters were set, so the emissions counted come from the clearing.
    QSignalSpy changed(&controller, &ClientsPageController::filtersChanged);
    controller.clearFilters();
    EXPECT_GT(changed.count(), 0) << "the search field hears that its text was emptied";
    EXPECT_EQ(controller.searchText(), QString());
    EXPECT_EQ(registry().clientsActive(), QVariant(true));
    EXPECT_TRUE(registry().clientsCity().isNull());
    EXPECT_TRUE(registry().clientsState().isNull());
    EXPECT_EQ(controller.situationIndex(), 0);
    EXPECT_EQ(controller.cityIndex(), 0);
    EXPECT_EQ(controller.stateIndex(), 0);
}

TEST_F(ClientsPageControllerTest, WhatsAppOpensWithTheStoredDigitsOfTheCard)
{
    // Stored with the country code: the displayed mask keeps only 11 of its 13 digits.
    ClientProfile abroad;
    abroad.name = QStringLiteral("Ana");
    // 13 digits, two more than a Brazilian number with its area code. Passing the masked text on
    // instead of the stored digits could lose some of them.
    abroad.whatsapp = QStringLiteral("5511999998888");
    addClient(abroad);
    ClientProfile local;
    local.name = QStringLiteral("Bia");
    // With no WhatsApp number the card falls back to the telephone, so Bia can be opened too.
    local.telephone = QStringLiteral("(11) 3333-4444");
    addClient(local);

    ClientsPageController controller(registry().clientsProvider(), registry().clientFilterOptionsProvider());
    QStringList opened;
    controller.setWhatsAppOpener([&](const QString &digits) {
        opened << digits;
        return true;
    });
    ClientCardsModel *cards = controller.cards();
    ASSERT_TRUE(settled(controller.clients(), [&] { return cards->rowCount() == 2; }));
    EXPECT_EQ(column(cards, "contact"), (QStringList{"+55 (11) 99999-8888", "(11) 3333-4444"}));
    // What the card's "Abrir WhatsApp" hands to the controller.
    const int role = cards->roleNames().key("contactDigits");
    for (int row = 0; row < cards->rowCount(); ++row)
        controller.openWhatsApp(cards->data(cards->index(row, 0), role).toString());
    // Ana's digits already carry 55 and pass unchanged; Bia's ten digits, 1133334444, get it in
    // front.
    EXPECT_EQ(opened, (QStringList{"5511999998888", "551133334444"}));
}

TEST_F(ClientsPageControllerTest, CardsShowTheContactNumberAndLocationAndTheMenuTogglesTheStatus)
{
    // Three clients cover the ways a card can be filled: both numbers with city and state, a
    // telephone with a state only, and nothing but a name.
    ClientProfile both;
    both.name = QStringLiteral("Ana Lima");
    both.whatsapp = QStringLiteral("11999998888");
    both.telephone = QStringLiteral("1133334444");
    both.city = QStringLiteral("Santos");
    both.state = QStringLiteral("SP");
    ClientProfile phoneOnly;
    phoneOnly.name = QStringLiteral("Bruno");
    phoneOnly.telephone = QStringLiteral("1133334444");
    phoneOnly.state = QStringLiteral("RJ");
    ClientProfile none;
    none.name = QStringLiteral("Carla");
    const qint64 anaId = addClient(both);
    addClient(phoneOnly);
    addClient(none);

    ClientsPageController controller(registry().clientsProvider(), registry().clientFilterOptionsProvider());
    ClientCardsModel *cards = controller.cards();
    ASSERT_TRUE(settled(controller.clients(), [&] { return cards->rowCount() == 3; }));
    EXPECT_EQ(column(cards, "initials"), (QStringList{"AL", "B", "C"}));
    // The WhatsApp number goes before the telephone when a client has both, and a client with
    // neither shows an empty text.
    EXPECT_EQ(column(cards, "contact"), (QStringList{"(11) 99999-8888", "(11) 3333-4444", ""}));
    // The separator appears only between two values, so Bruno's state stands alone without it.
    EXPECT_EQ(column(cards, "location"), (QStringList{"Santos • SP", "RJ", ""}));
    // Bare digits as stored, still without the country code, which `openWhatsApp()` adds when it
    // is called.
    EXPECT_EQ(column(cards, "contactDigits"), (QStringList{"11999998888", "1133334444", ""}));
    // Compared as text because `column()` turns each value into a string. Ana is first since the
    // list is ordered by name.
    EXPECT_EQ(column(cards, "clientId").first(), QString::number(anaId));

    // The whole client goes to the form.
    const QVariantMap ana = controller.clientAt(0);
    EXPECT_EQ(ana.value("id").toLongLong(), anaId);
    // The card shows just the WhatsApp number, but the form needs the telephone as well, so the
    // map must hold more than the card does.
    EXPECT_EQ(ana.value("telefone").toString(), QStringLiteral("1133334444"));
    EXPECT_EQ(ana.value("ativo").toBool(), true);

    // Inactivating with "Ativos" selected removes the card.
    controller.setClientActive(anaId, false);
    // The change is written asynchronously and the list reads itself again afterwards, so the card
    // disappears a little after the call.
    ASSERT_TRUE(settled(controller.clients(), [&] {
        return column(cards, "nome") == (QStringList{"Bruno", "Carla"});
    }));
    controller.setSituationIndex(1);
    ASSERT_TRUE(
        settled(controller.clients(), [&] { return column(cards, "nome") == QStringList{"Ana Lima"}; }));
    // The same rule the other way round: with "Inativos" selected, reactivating Ana takes away the
    // only card and leaves the list empty.
    controller.setClientActive(anaId, true);
    ASSERT_TRUE(settled(controller.clients(), [&] { return cards->rowCount() == 0; }));
}
