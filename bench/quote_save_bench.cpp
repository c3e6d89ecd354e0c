// Saving a quote from the form, over a file that already holds 100 000 quotes (5 items each) of
// 2 000 clients.
//
//   SaveTwentyItemQuote        QuotesRepository::save of a new 20-item quote: one transaction that
//                              reads the client, takes the number, inserts the quote, its 20 items
//                              and the audit row. Time from the call to the future's end.
//   ListRedeliveryAfterSave/k  the same save while the quotes list (the QuotesList the screen
//                              shows) watches filter k: time from the call until the list holds
//                              the new quote at its top. Counter redelivery_ms: the part after the
//                              save's end (the report, the query run again, the rows diffed into
//                              the model).
//
// Medians: --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "core/database/app_database.h"
#include "core/database/schema.h"
#include "core/platform/process_setup.h"
#include "features/quotes/data/quotes_repository.h"
#include "features/quotes/presentation/quotes_list.h"
#include "support/async_wait.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

constexpr int kClients = 2'000;
constexpr int kQuotes = 100'000;
constexpr int kItemsPerQuote = 5;
constexpr qint64 kDay = 86'400;

const char *const kStatuses[] = {"rascunho", "enviado", "aprovado", "recusado", "pendente", "cancelado"};

// Fills a new file through a connection of its own, which closes on return, before AppDatabase
// opens the same path.
void _buildFixture(const QString &path, qint64 now)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    DatabaseSchema::migrate(db);
    // This setting belongs to the connection and is not stored in the file, so the measured saves
    // don't inherit it. It comes before the transaction because SQLite refuses to change it inside
    // one.
    db.exec("PRAGMA synchronous = OFF");
    // One transaction covers all 602 000 client, quote and item rows; otherwise each insert would
    // commit on its own.
    SQLite::Transaction transaction(db);
    SQLite::Statement client(db,
        "INSERT INTO clientes (nome, whatsapp, endereco, numero, cidade, uf, cep) "
        "VALUES (?, '11987654321', 'Rua das Flores', '10', 'Santos', 'SP', '11010000')");
    for (int i = 1; i <= kClients; ++i) {
        client.bind(1, "Cliente " + std::to_string(i));
        client.exec();
        client.reset();
    }
    // The fixed totals match the items below: 2 units at 12550 give 25100, and five of those give
    // 125500. A change to kItemsPerQuote needs new totals here.
    SQLite::Statement quote(db,
        "INSERT INTO orcamentos (numero, cliente_id, cliente_nome, data_emissao, data_validade, status, "
        "subtotal_centavos, total_centavos) VALUES (?, ?, ?, ?, ?, ?, 125500, 125500)");
    SQLite::Statement item(db,
        "INSERT INTO orcamento_itens (orcamento_id, descricao, quantidade_milesimos, "
        "valor_unitario_centavos, "
        "subtotal_centavos, total_centavos, ordem) VALUES (?, 'Serviço de manutenção', 2000, 12550, 25100, "
        "25100, ?)");
    for (int i = 1; i <= kQuotes; ++i) {
        // Quotes are ten minutes apart and the highest number is the newest: quote 100 000 is
        // issued at `now`, quote 1 99 999 steps earlier, about 694 days back.
        const qint64 issued = now - qint64(kQuotes - i) * 600;
        // Spreads the quotes evenly, 50 to a client, within 1 to 2000: quote 1999 gives client
        // 2000, quote 2000 gives client 1.
        const int clientId = i % kClients + 1;
        quote.bind(1, i);
        quote.bind(2, clientId);
        quote.bind(3, "Cliente " + std::to_string(clientId));
        quote.bind(4, static_cast<int64_t>(issued));
        quote.bind(5, static_cast<int64_t>(issued + 15 * kDay));
        quote.bind(6, kStatuses[i % std::size(kStatuses)]);
        quote.exec();
        quote.reset();
        // Read before the items go in, since each item insert changes the connection's last row
        // id.
        const int64_t quoteId = db.getLastInsertRowid();
        for (int order = 0; order < kItemsPerQuote; ++order) {
            item.bind(1, quoteId);
            item.bind(2, order);
            item.exec();
            item.reset();
        }
    }
    // Leaves the counter at 100 000 whether or not the row exists already, so that numbering goes
    // on at 100 001.
    db.exec("INSERT INTO sequencias_documentos (tipo_documento, ultimo_numero) VALUES ('ORCAMENTO', "
        + std::to_string(kQuotes)
        + ") ON CONFLICT(tipo_documento) DO UPDATE SET ultimo_numero = " + std::to_string(kQuotes));
    // Without this call the transaction's destructor would roll back every row.
    transaction.commit();
}

// The draft used by both benchmarks. Its status must stay "rascunho": under that filter the list
// would otherwise never show the new quote, and the wait for it would not end. Quantities run from
// 1000 to 5750 and prices from 4590 to 6490.
QuoteDraft _draft()
{
    QuoteDraft draft;
    draft.clientId = 42;
    draft.issueDate = QDateTime::currentDateTime();
    draft.validUntil = draft.issueDate.addDays(7);
    draft.status = QStringLiteral("rascunho");
    draft.paymentMethod = QStringLiteral("Pix");
    draft.notes = QStringLiteral("Validade sujeita a estoque");
    draft.discountType = QStringLiteral("percentual");
    draft.discountValue = 550;
    draft.surchargeType = QStringLiteral("valor");
    draft.surchargeValue = 1250;
    for (int i = 0; i < 20; ++i)
        draft.items.append({QStringLiteral("Item de serviço %1").arg(i + 1), 1000 + 250 * i, 4590 + 100 * i});
    return draft;
}

// One fixture file for the whole run.
struct Fixture
{
    // Members are destroyed in reverse order, so the repository goes first, then the database it
    // refers to, and the folder is removed last.
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> database;
    std::unique_ptr<QuotesRepository> repository;
    // The number the last save took: each benchmark's saves count on from the fixture's quotes.
    qint64 lastNumber = kQuotes;

    Fixture()
    {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("velmora.sqlite"));
        _buildFixture(path, QDateTime::currentSecsSinceEpoch());
        database = std::make_unique<AppDatabase>(path);
        repository = std::make_unique<QuotesRepository>(*database);
    }

    // Built on the first call, outside the timed part, and then shared, so the file keeps the
    // quotes saved by earlier runs.
    static Fixture &get()
    {
        static Fixture fixture;
        return fixture;
    }
};

void SaveTwentyItemQuote(benchmark::State &state)
{
    Fixture &fixture = Fixture::get();
    const QuoteDraft draft = _draft();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const qint64 id = awaitFuture(fixture.repository->save(draft));
        // Must go up once for each save, or ListRedeliveryAfterSave would wait for a number that
        // never reaches the top.
        ++fixture.lastNumber;
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        benchmark::DoNotOptimize(id);
    }
}

void ListRedeliveryAfterSave(benchmark::State &state)
{
    Fixture &fixture = Fixture::get();
    const QString filter = state.range(0) == 0 ? QStringLiteral("todos") : QStringLiteral("rascunho");
    QuotesList list(fixture.repository.get());
    list.setStatus(filter);
    list.start();
    // The first load has to end before timing starts, so that its cost doesn't count towards the
    // first save.
    spinUntil([&] { return !list.loading(); }, 6000);
    const QuoteDraft draft = _draft();
    double redelivery = 0;
    for (auto _ : state) {
        QEventLoop loop;
        qint64 savedAt = 0;
        // The number is worked out before the save, because the handlers recognise the new quote
        // by it: the first save after the fixture is expected to take 100 001.
        const qint64 newNumber = ++fixture.lastNumber;
        QElapsedTimer timer;
        const auto delivered = QObject::connect(&list, &LiveListModel::delivered, &loop, [&] {
            if (!list.rows().empty() && list.rows().front().number == newNumber)
                loop.quit();
        });
        QFutureWatcher<qint64> watcher;
        QObject::connect(&watcher, &QFutureWatcher<qint64>::finished, &loop, [&] {
            savedAt = timer.nsecsElapsed();
            if (!list.rows().empty() && list.rows().front().number == newNumber)
                loop.quit();
        });
        timer.start();
        // The future is set after `finished` is connected, so that even a very quick save is
        // reported.
        watcher.setFuture(fixture.repository->save(draft));
        loop.exec();
        const qint64 total = timer.nsecsElapsed();
        // The list outlives this iteration, but the handler refers to the iteration's own locals.
        QObject::disconnect(delivered);
        state.SetIterationTime(double(total) / 1e9);
        redelivery += double(total - savedAt) / 1e6;
    }
    // The sum becomes a mean per save: 30 ms over 10 iterations gives 3.
    state.counters["redelivery_ms"] = benchmark::Counter(redelivery / double(state.iterations()));
    state.counters["rows"] = double(list.rowCount());
}

} // namespace

// With manual time, the library counts only what SetIterationTime reports, also towards the
// minimum time.
BENCHMARK(SaveTwentyItemQuote)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(ListRedeliveryAfterSave)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(3.0);

int main(int argc, char **argv)
{
    ProcessSetup::initialise(); // as the application does
    QCoreApplication app(argc, argv);
    // Takes out the flags the library knows, so that whatever is left is reported as unknown and
    // ends the run before the fixture is built.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
