#include "core/database/app_database.h"
#include "core/database/repository_support.h"
#include "core/database/search_folding.h"
#include "core/errors.h"
#include "core/state/live_list_model.h"
#include "support/async_wait.h"
#include "support/database_fixture.h"

#include <QSignalSpy>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

namespace {

// A list of client names with one filter (the first letter), over the generic holder.
class NamesList : public LiveListModel
{
public:
    explicit NamesList(AppDatabase *database, bool paged = false)
        : m_database(database)
        , m_rows({{"nome", [](const QString &n) { return QVariant(n); }}})
    {
        if (paged)
            _setPaged();
    }

    void setInitial(const QString &initial) { _setFilter(m_initial, initial); }
    const std::vector<QString> &names() const { return m_rows.rows(); }
    int watches = 0;

protected:
    std::unique_ptr<LiveQueryWatch> _watch() override
    {
        ++watches;
        if (!m_database)
            throw StateException(QStringLiteral("O banco ainda não foi inicializado."));
        const QString sql
            = QStringLiteral("SELECT nome FROM clientes WHERE nome LIKE ? ORDER BY nome LIMIT ?");
        const QVariantList params{m_initial + u'%', _limit()};
        return m_database->watch<std::vector<QString>>(
            sql, params, {QStringLiteral("clientes")}, [sql, params](Connection &connection) {
                std::vector<QString> names;
                connection.query(sql, params, [&](SQLite::Statement &row) {
                    names.push_back(QString::fromStdString(row.getColumn(0).getString()));
                });
                return names;
            });
    }
    std::unique_ptr<LiveQueryWatch> _watchAny() override
    {
        if (!m_database)
            throw NoDatabaseException();
        return RepositorySupport::watchAny(*m_database, QStringLiteral("clientes"));
    }
    LiveRowsBase &_rows() override { return m_rows; }
    const LiveRowsBase &_rows() const override { return m_rows; }

private:
    AppDatabase *m_database;
    QString m_initial;
    LiveRows<QString> m_rows;
};

} // namespace

class LiveListModelTest : public DatabaseFixture
{
protected:
    void addClient(const QString &name)
    {
        awaitFuture(database().run([name](Connection &c) {
            c.execute(QStringLiteral("INSERT INTO clientes (nome) VALUES (?)"), {name});
        }));
    }

    static bool settled(NamesList &list, const std::vector<QString> &expected)
    {
        return spinUntil([&] { return !list.loading() && list.names() == expected; });
    }
};

TEST_F(LiveListModelTest, NothingIsWatchedUntilTheFirstReadAndFiltersWatchAgain)
{
    addClient(QStringLiteral("Ana"));
    addClient(QStringLiteral("Bruno"));
    NamesList list(&database());
    QSignalSpy filters(&list, &LiveListModel::filtersChanged);

    list.setInitial(QStringLiteral("B"));
    EXPECT_EQ(list.watches, 0) << "a filter set before the first read starts nothing";
    EXPECT_EQ(filters.count(), 1);
    list.setInitial(QStringLiteral("B"));
    EXPECT_EQ(filters.count(), 1) << "an unchanged filter is no change";

    list.start();
    list.start();
    EXPECT_EQ(list.watches, 1);
    ASSERT_TRUE(settled(list, {QStringLiteral("Bruno")}));

    list.setInitial(QString());
    ASSERT_TRUE(settled(list, {QStringLiteral("Ana"), QStringLiteral("Bruno")}));
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.data(list.index(1), list.roleNames().key("nome")).toString(), QStringLiteral("Bruno"));
}

// A write the database never reported (another program, a hand edit of the file) shows up only
// when the query runs again: refresh must run it, not hand back the result it had.
TEST_F(LiveListModelTest, RefreshRunsTheQueryAgain)
{
    addClient(QStringLiteral("Ana"));
    NamesList list(&database());
    NamesList other(&database()); // a second watcher of the same query keeps it alive
    list.start();
    other.start();
    ASSERT_TRUE(settled(list, {QStringLiteral("Ana")}));
    ASSERT_TRUE(settled(other, {QStringLiteral("Ana")}));

    {
        SQLite::Database outside(databasePath().toStdString(), SQLite::OPEN_READWRITE);
        // Another connection of the application: it folds texts for the search index as ours does.
        SearchFolding::registerFunction(outside.getHandle());
        outside.exec("INSERT INTO clientes (nome) VALUES ('Bia')");
    }
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    ASSERT_EQ(list.names(), std::vector<QString>{QStringLiteral("Ana")});

    QSignalSpy delivered(&list, &LiveListModel::delivered);
    list.refresh();
    ASSERT_TRUE(spinUntil([&] { return delivered.count() > 0 && !list.loading(); }));
    EXPECT_EQ(list.names(), (std::vector<QString>{QStringLiteral("Ana"), QStringLiteral("Bia")}));
    // The other watcher of the query hears the new result too.
    EXPECT_TRUE(settled(other, {QStringLiteral("Ana"), QStringLiteral("Bia")}));
}

TEST_F(LiveListModelTest, AListWithoutADatabaseFailsWithItsMessage)
{
    NamesList list(nullptr);
    QSignalSpy state(&list, &LiveListModel::stateChanged);
    list.start();
    EXPECT_FALSE(list.loading());
    EXPECT_TRUE(list.hasError());
    EXPECT_EQ(list.errorMessage(), QStringLiteral("O banco ainda não foi inicializado."));
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_GE(state.count(), 1);
}

// An empty list tells apart "nothing stored" from "nothing matches the filter".
TEST_F(LiveListModelTest, HasRecordsFollowsTheTableWhateverTheFilter)
{
    NamesList list(&database());
    QSignalSpy changed(&list, &LiveListModel::hasRecordsChanged);
    list.setInitial(QStringLiteral("Z"));
    list.start();
    ASSERT_TRUE(settled(list, {}));
    ASSERT_TRUE(spinUntil([&] { return changed.count() > 0; }));
    EXPECT_FALSE(list.hasRecords()) << "nothing stored at all";

    addClient(QStringLiteral("Ana"));
    ASSERT_TRUE(spinUntil([&] { return list.hasRecords(); })) << "a record the filter hides still counts";
    EXPECT_EQ(list.rowCount(), 0);
    awaitFuture(database().run(
        [](Connection &c) { c.execute(QStringLiteral("UPDATE clientes SET excluido_em = 1")); }));
    EXPECT_TRUE(spinUntil([&] { return !list.hasRecords(); })) << "a deleted record does not count";
}

// A paged list reads a page at a time: a view at the end asks for the next page, a filter starts
// again from the first, and a save shows in a scrolled list at once, in the rows already read.
TEST_F(LiveListModelTest, APagedListReadsAPageAtATimeAndFollowsSavesWhileScrolled)
{
    const int page = LiveListModel::pageSize;
    awaitFuture(database().run([page](Connection &c) {
        c.transaction([&] {
            for (int i = 0; i < 2 * page + 10; ++i)
                c.execute(QStringLiteral("INSERT INTO clientes (nome) VALUES (?)"),
                    {QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0'))});
        });
    }));
    const auto name = [](int i) { return QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0')); };
    NamesList list(&database(), true);
    EXPECT_FALSE(list.canFetchMore({})) << "nothing read yet";
    list.start();
    ASSERT_TRUE(spinUntil([&] { return !list.loading() && list.rowCount() == page; }));
    EXPECT_EQ(list.names().back(), name(page - 1));

    // The view reaches the end: one more page, asked for once however often the view asks.
    ASSERT_TRUE(list.canFetchMore({}));
    list.fetchMore({});
    EXPECT_FALSE(list.canFetchMore({})) << "a page is on its way";
    list.fetchMore({});
    EXPECT_EQ(list.rowCount(), page) << "what is shown stays until the page arrives";
    ASSERT_TRUE(spinUntil([&] { return !list.loading() && list.rowCount() == 2 * page; }));
    list.fetchMore({});
    ASSERT_TRUE(spinUntil([&] { return !list.loading() && list.rowCount() == 2 * page + 10; }));
    EXPECT_EQ(list.names().back(), name(2 * page + 9));
    EXPECT_FALSE(list.canFetchMore({})) << "a short page is the end of the list";

    // Scrolled two pages down, a save shows in its place with one delivery, rows around it kept.
    QSignalSpy delivered(&list, &LiveListModel::delivered);
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
    addClient(QStringLiteral("C0100a"));
    ASSERT_TRUE(spinUntil([&] { return delivered.count() > 0 && !list.loading(); }));
    EXPECT_EQ(delivered.count(), 1);
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(list.rowCount(), 2 * page + 11);
    EXPECT_EQ(list.names()[101], QStringLiteral("C0100a"));
    EXPECT_EQ(list.names()[102], name(101));

    // A filter starts again from the first page.
    list.setInitial(QStringLiteral("C0"));
    ASSERT_TRUE(spinUntil([&] { return !list.loading() && list.rowCount() == page; }));
    EXPECT_TRUE(list.canFetchMore({}));
}
