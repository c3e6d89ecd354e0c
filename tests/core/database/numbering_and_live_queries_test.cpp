/*
 * Checks two services of the application database: the numbering of documents and the queries that
 * run again when their tables change. Numbers are drawn inside the transaction that saves the
 * document, so a failed save has to return the number along with everything else. Watches are
 * compared by SQL text and parameters; equal ones share one query, whose results and errors arrive
 * as signals through the event loop. The tests therefore turn the loop until a delivery is seen,
 * and count deliveries and runs separately. Each test uses the database supplied by its fixture.
 */
#include "core/database/app_database.h"
#include "core/database/live_query.h"
#include "core/errors.h"
#include "support/async_wait.h"
#include "support/database_fixture.h"

#include <QSignalSpy>
#include <atomic>
#include <future>
#include <gtest/gtest.h>

namespace {

// Sets only the name and leaves the other columns to their defaults. The returned value is the new
// row's id, which the receipt test uses as its client.
qint64 insertClient(Connection &c, const QString &name)
{
    ClientesCompanion client;
    client.nome = name;
    return c.insert<Cliente>(client);
}

// Reads the stored counter without advancing it. A missing row gives -1, which cannot be confused
// with a number that was handed out.
qint64 counter(AppDatabase &db, const QString &kind)
{
    return awaitFuture(db.run([kind](Connection &c) {
        qint64 value = -1;
        c.query(QStringLiteral("SELECT ultimo_numero FROM sequencias_documentos WHERE tipo_documento = ?"),
            {kind}, [&](SQLite::Statement &row) { value = row.getColumn(0).getInt64(); });
        return value;
    }));
}

// Builds the function a watch runs: the names of clients not deleted, in name order, the same
// selection as kClientsSql. If a counter is given, it goes up once for each run, which shows
// whether watchers share a run. It is atomic because jobs need not run on the test's thread, and
// it must outlive the watch that uses it.
std::function<QStringList(Connection &)> clientNames(std::atomic<int> *runs = nullptr)
{
    return [runs](Connection &c) {
        if (runs)
            ++*runs;
        QStringList names;
        for (const Cliente &client :
            c.select<Cliente>(QStringLiteral("excluido_em IS NULL"), {}, QStringLiteral("nome")))
            names << client.nome;
        return names;
    };
}

// Serves the watches as their identity, together with the parameters. The rows themselves come
// from the function passed along with it, so some tests combine this text with a function that
// returns plain numbers.
const QString kClientsSql
    = QStringLiteral("SELECT nome FROM clientes WHERE excluido_em IS NULL ORDER BY nome");

} // namespace

class NumberingTest : public DatabaseFixture
{
};

// Drawing a number for one kind leaves the others alone: after two quotes the first receipt still
// gets 1.
TEST_F(NumberingTest, EachKindCountsOnItsOwn)
{
    auto &db = database();
    EXPECT_EQ(awaitFuture(db.proximoNumero("ORCAMENTO")), 1);
    EXPECT_EQ(awaitFuture(db.proximoNumero("ORCAMENTO")), 2);
    EXPECT_EQ(awaitFuture(db.proximoNumero("RECIBO")), 1);
    EXPECT_EQ(awaitFuture(db.proximoNumero("PROMISSORIA")), 1);
    // A missing counter is created on demand.
    EXPECT_EQ(awaitFuture(db.proximoNumero("OUTRO")), 1);
}

TEST_F(NumberingTest, AFailedSaveGivesTheNumberBackAndLeavesNoAuditRow)
{
    auto &db = database();
    const qint64 client = awaitFuture(db.run([](Connection &c) { return insertClient(c, "Ana"); }));
    // Draws the number, stores the receipt and writes the audit row in one transaction, so the
    // three succeed or fail together. The values are captured by copy, as the job works on them
    // apart from this call.
    auto save = [&](const QString &description) {
        return awaitFuture(db.transaction([client, description](Connection &c) {
            const qint64 number = c.nextNumber(QStringLiteral("RECIBO"));
            RecibosCompanion receipt;
            receipt.numero = number;
            receipt.clienteId = client;
            receipt.valorCentavos = qint64(1000);
            receipt.descricao = description;
            receipt.dataEmissao = QDateTime::currentDateTime();
            const qint64 id = c.insert<Recibo>(receipt);
            AuditoriaCompanion audit;
            audit.entidade = QStringLiteral("recibo");
            audit.acao = QStringLiteral("criado");
            audit.registroId = OptInt(id);
            audit.detalhes = OptText(QStringLiteral("Recibo %1").arg(number));
            c.insert<AuditoriaData>(audit);
            return number;
        }));
    };

    EXPECT_EQ(save("Serviço"), 1);
    // The text of 1001 characters is refused after number 2 has been drawn. The rollback puts the
    // counter back to 1, leaves one audit row, and lets the next successful save receive 2 without
    // a gap.
    EXPECT_THROW(save(QString(1001, 'x')), ValidationException);
    EXPECT_EQ(counter(db, "RECIBO"), 1);
    EXPECT_EQ(awaitFuture(db.run([](Connection &c) { return c.select<AuditoriaData>().size(); })), 1u);
    EXPECT_EQ(save("Outro"), 2);

    // A counter lowered behind the application's back collides through the unique index.
    awaitFuture(db.run([](Connection &c) {
        c.execute(QStringLiteral("DELETE FROM sequencias_documentos WHERE tipo_documento = 'RECIBO'"));
    }));
    // Without its row the counter starts again at 1, a number the first receipt already holds, so
    // the insert fails.
    EXPECT_THROW(save("Repetido"), SQLite::Exception);
    EXPECT_EQ(counter(db, "RECIBO"), -1) << "the re-created counter was rolled back with the failed save";
}

TEST_F(NumberingTest, JobFailuresKeepTheirType)
{
    auto &db = database();
    // The return type is spelled out because the body only throws and would otherwise make the job
    // one without a result.
    EXPECT_THROW(awaitFuture(db.run([](Connection &) -> int { throw FormatException("Mensagem pronta."); })),
        FormatException);
    EXPECT_THROW(awaitFuture(db.run([](Connection &c) { c.execute("SELECT * FROM tabela_inexistente"); })),
        SQLite::Exception);
    // Checks the message as well as the type, since the text is what the user gets to read.
    try {
        awaitFuture(db.run([](Connection &) -> int { throw StateException("Estado inválido."); }));
        FAIL();
    } catch (const StateException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Estado inválido."));
    }
}

class LiveQueryTest : public DatabaseFixture
{
};

TEST_F(LiveQueryTest, DeliversAgainAfterAWriteAndAfterARollback)
{
    auto &db = database();
    auto watch = db.watch<QStringList>(kClientsSql, {}, {QStringLiteral("clientes")}, clientNames());
    // Attached after the watch was created and still in time: the first result is delivered by a
    // later turn of the event loop, not inside watch().
    QSignalSpy updates(watch.get(), &LiveQueryWatch::updated);
    ASSERT_TRUE(spinUntil([&] { return updates.count() == 1; }));
    EXPECT_TRUE(watch->value<QStringList>().isEmpty());

    awaitFuture(db.run([](Connection &c) { insertClient(c, "Bia"); }));
    ASSERT_TRUE(spinUntil([&] { return updates.count() == 2; }));
    EXPECT_EQ(watch->value<QStringList>(), QStringList{"Bia"});

    // A rolled-back transaction still reports, and the run finds the data unchanged.
    EXPECT_THROW(awaitFuture(db.transaction([](Connection &c) {
        insertClient(c, "Caio");
        throw FormatException("desfaz");
    })),
        FormatException);
    // The third delivery carries the same list as the second, so a watcher must expect updates
    // without a change.
    ASSERT_TRUE(spinUntil([&] { return updates.count() == 3; }));
    EXPECT_EQ(watch->value<QStringList>(), QStringList{"Bia"});

    // An update matching no row, and writes to tables it does not read, report nothing to it.
    awaitFuture(db.run([](Connection &c) {
        ClientesCompanion change;
        change.nome = QStringLiteral("Ninguém");
        c.update<Cliente>(change, QStringLiteral("id = ?"), {qint64(999)});
        c.nextNumber(QStringLiteral("ORCAMENTO"));
    }));
    awaitFuture(db.run([](Connection &) {}));
    // The condition never holds, so this just keeps the event loop turning. An unwanted delivery
    // gets its chance to arrive before the count is checked.
    spinUntil([] { return false; }, 5);
    EXPECT_EQ(updates.count(), 3);
}

TEST_F(LiveQueryTest, EqualQueriesShareOneRunAndALateWatcherGetsTheLatestResult)
{
    auto &db = database();
    std::atomic<int> runs = 0;
    auto first = db.watch<QStringList>(kClientsSql, {}, {QStringLiteral("clientes")}, clientNames(&runs));
    auto second = db.watch<QStringList>(kClientsSql, {}, {QStringLiteral("clientes")}, clientNames(&runs));
    QSignalSpy firstUpdates(first.get(), &LiveQueryWatch::updated);
    QSignalSpy secondUpdates(second.get(), &LiveQueryWatch::updated);
    ASSERT_TRUE(spinUntil([&] { return firstUpdates.count() == 1 && secondUpdates.count() == 1; }));
    // Two watchers, two signals, but a single run of the function and a single active query.
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(db.activeLiveQueryCount(), 1);

    auto late = db.watch<QStringList>(kClientsSql, {}, {QStringLiteral("clientes")}, clientNames(&runs));
    // The stored result is there as soon as watch() returns, with no turn of the loop and no
    // further run.
    EXPECT_TRUE(late->hasValue());
    EXPECT_EQ(runs.load(), 1);

    // Other parameters make another query.
    auto other
        = db.watch<QStringList>(kClientsSql, {qint64(1)}, {QStringLiteral("clientes")}, clientNames(&runs));
    EXPECT_EQ(db.activeLiveQueryCount(), 2);
}

TEST_F(LiveQueryTest, AReportDuringARunAbandonsIt)
{
    auto &db = database();
    // Holds the first run at a known point, so that the report surely falls in the middle of it.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> runs = 0;
    auto watch = db.watch<int>(kClientsSql, {}, {QStringLiteral("clientes")}, [&, released](Connection &) {
        const int run = ++runs;
        if (run == 1)
            released.wait();
        return run;
    });
    QSignalSpy updates(watch.get(), &LiveQueryWatch::updated);
    ASSERT_TRUE(spinUntil([&] { return runs.load() == 1; }));

    // The report has to come before the release: the other way round, run 1 could finish and
    // deliver its result first. Now run 1 returns 1, which is dropped, and run 2 delivers 2.
    db.notifyTablesChanged({QStringLiteral("clientes")});
    release.set_value();
    // Waits for at least one delivery and then turns the loop a little longer, so that a late
    // second one would break the exact count below.
    ASSERT_TRUE(spinUntil([&] { return updates.count() >= 1; }));
    spinUntil([] { return false; }, 5);
    EXPECT_EQ(updates.count(), 1);
    EXPECT_EQ(watch->value<int>(), 2) << "the first run's result was never delivered";
}

TEST_F(LiveQueryTest, ErrorsReachWatchersAndTheNextReportRunsAgain)
{
    auto &db = database();
    std::atomic<int> runs = 0;
    auto watch = db.watch<int>(kClientsSql, {}, {QStringLiteral("clientes")}, [&](Connection &) -> int {
        if (++runs == 1)
            throw FormatException("Falhou a consulta.");
        return runs.load();
    });
    QSignalSpy updates(watch.get(), &LiveQueryWatch::updated);
    // A failed run counts as an update as well, with the error in place of a value.
    ASSERT_TRUE(spinUntil([&] { return updates.count() == 1; }));
    EXPECT_TRUE(watch->hasError());
    EXPECT_EQ(watch->errorMessage(), QStringLiteral("Falhou a consulta."));

    // One of the two tables is enough to start the query again. The successful run clears the
    // earlier error.
    db.notifyTablesChanged({QStringLiteral("clientes"), QStringLiteral("recibos")});
    ASSERT_TRUE(spinUntil([&] { return updates.count() == 2; }));
    EXPECT_FALSE(watch->hasError());
    EXPECT_EQ(watch->value<int>(), 2);

    // A watcher joining after a failure (a retry) runs the query again at once.
    std::atomic<int> retryRuns = 0;
    // The parameter 7 sets this query apart from the one above, which is still being watched.
    auto failing
        = db.watch<int>(kClientsSql, {qint64(7)}, {QStringLiteral("clientes")}, [&](Connection &) -> int {
              if (++retryRuns == 1)
                  throw FormatException("Falhou de novo.");
              return retryRuns.load();
          });
    ASSERT_TRUE(spinUntil([&] { return failing->hasError(); }));
    // Joins the failed query, which keeps the function it was created with. That one returns 2 on
    // its second run; the -1 of the function passed here would show up if it had been used
    // instead.
    auto retry = db.watch<int>(
        kClientsSql, {qint64(7)}, {QStringLiteral("clientes")}, [](Connection &) { return -1; });
    ASSERT_TRUE(spinUntil([&] { return retry->hasValue(); }));
    EXPECT_EQ(retry->value<int>(), 2);
}

TEST_F(LiveQueryTest, TheLastWatcherLeavingStopsTheQueryOnTheNextTurn)
{
    auto &db = database();
    std::atomic<int> runs = 0;
    auto watch = db.watch<QStringList>(kClientsSql, {}, {QStringLiteral("clientes")}, clientNames(&runs));
    ASSERT_TRUE(spinUntil([&] { return watch->hasValue(); }));

    // Leaving and rejoining within one turn keeps the same instance and its result.
    watch.reset();
    EXPECT_EQ(db.activeLiveQueryCount(), 1);
    watch = db.watch<QStringList>(kClientsSql, {}, {QStringLiteral("clientes")}, clientNames(&runs));
    EXPECT_TRUE(watch->hasValue());
    spinUntil([] { return false; }, 3);
    EXPECT_EQ(db.activeLiveQueryCount(), 1);
    EXPECT_EQ(runs.load(), 1);

    watch.reset();
    // The query is still counted right after the last watcher has left, because it is stopped on a
    // later turn. That delay is what allowed the quick return above to find its result.
    EXPECT_EQ(db.activeLiveQueryCount(), 1);
    ASSERT_TRUE(spinUntil([&] { return db.activeLiveQueryCount() == 0; }));

    // A later watcher starts it afresh.
    watch = db.watch<QStringList>(kClientsSql, {}, {QStringLiteral("clientes")}, clientNames(&runs));
    // A new instance begins without a value and has to run first, which brings the count of runs
    // to 2.
    EXPECT_FALSE(watch->hasValue());
    ASSERT_TRUE(spinUntil([&] { return watch->hasValue(); }));
    EXPECT_EQ(runs.load(), 2);
}
