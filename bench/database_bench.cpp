// Benchmarks of the data store over a realistic file: 10 000 clients and 20 000 documents.
//
//   OpenExisting        DatabaseBootstrap::open on the existing file (integrity check, schema check,
//                       probe query), then closing it.
//   SaveTransaction     1 000 save-shaped transactions in a row, each awaited as a screen would:
//                       next "ORCAMENTO" number, the quote, 5 items and the audit row.
//   LiveListAfterWrite  from inserting a client to the re-delivered result of the live list of
//                       active clients (10 000+ rows) ordered by name.
//   ClientInsert, ClientListRead
//                       the write and the list read of LiveListAfterWrite, each on its own.

#include "core/database/app_database.h"
#include "core/database/database_bootstrap.h"
#include "core/database/live_query.h"
#include "core/database/schema.h"
#include "core/platform/process_setup.h"
#include "support/async_wait.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Measures opening, saving and listing on private copies of one prepared database file. The first
// benchmark to ask for the Fixture builds the file; each benchmark then copies it to its own
// folder and opens the copy through DatabaseBootstrap, so rows added by one don't reach another.
// The timed loops hand jobs to the database and block on the main thread, either on the job's
// future or, for the live list, in the event loop until a new result is signalled. Within one
// benchmark the copy is kept, so its writes add up from iteration to iteration.
constexpr int kClients = 10'000;
constexpr int kQuotes = 10'000;
constexpr int kReceipts = 10'000;
constexpr int kItemsPerStoredQuote = 3;

// DatabaseBootstrap::open is given just a folder, so the copy must carry the file name it looks
// for there.
const QString kFileName = QStringLiteral("velmora.sqlite");

// Writes the fixture file straight through SQLite, in one transaction: the current schema, then
// the clients, quotes with their items, receipts and their audit rows.
void _buildFixture(const QString &path)
{
    // This connection closes when the function returns, which must happen before Fixture::copy
    // duplicates the file.
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    DatabaseSchema::migrate(db);

    static const char *const firstNames[]
        = {"Ana", "Bruno", "Carla", "Diego", "Elaine", "Fábio", "Gabriela", "Heitor", "Isabela", "João",
            "Karina", "Lucas", "Marina", "Nelson", "Otávio", "Patrícia", "Rafael", "Sônia"};
    static const char *const lastNames[] = {"Almeida", "Barbosa", "Cardoso", "Dias", "Esteves", "Ferreira",
        "Gomes", "Hora", "Lima", "Moraes", "Nogueira", "Oliveira", "Pereira", "Queiroz", "Ribeiro"};
    static const char *const cities[] = {"São Paulo", "Campinas", "Belo Horizonte", "Curitiba", "Recife"};
    // Runs parallel to cities: the same index gives a city and its state, so both arrays need the
    // same length and order. Index 2 is Belo Horizonte and MG.
    static const char *const states[] = {"SP", "SP", "MG", "PR", "PE"};

    const qint64 now = QDateTime::currentSecsSinceEpoch();
    SQLite::Transaction transaction(db);

    SQLite::Statement client(db,
        "INSERT INTO clientes (nome, documento, telefone, whatsapp, email, endereco, "
        "numero, bairro, cidade, uf, cep, ativo, criado_em, alterado_em) "
        "VALUES (?, ?, ?, ?, ?, 'Rua das Flores', ?, 'Centro', ?, ?, '01001000', ?, ?, ?)");
    for (int i = 1; i <= kClients; ++i) {
        // The factors 7 and 11 share no divisor with the 18 first and 15 last names, so all of
        // them occur and neighbouring rows are not in name order. Client 1 is firstNames[7] and
        // lastNames[11], "Heitor Oliveira 1"; the number at the end makes the name unique.
        const std::string name = std::string(firstNames[(i * 7) % std::size(firstNames)]) + " "
            + lastNames[(i * 11) % std::size(lastNames)] + " " + std::to_string(i);
        client.bind(1, name);
        // Client 1 gets 10000000001. The values already have eleven digits, so the zero padding
        // changes nothing in this range.
        client.bind(
            2, QStringLiteral("%1").arg(10'000'000'000LL + i, 11, 10, QLatin1Char('0')).toStdString());
        client.bind(3, "11" + std::to_string(30'000'000 + i));
        client.bind(4, "11" + std::to_string(900'000'000 + i));
        client.bind(5, "cliente" + std::to_string(i) + "@exemplo.com.br");
        client.bind(6, std::to_string(i % 900 + 1));
        client.bind(7, cities[i % std::size(cities)]);
        client.bind(8, states[i % std::size(states)]);
        // Every tenth client is inactive, 1,000 of the 10,000. The list benchmarks filter on
        // excluido_em and not on ativo, so this flag doesn't take a client out of their result.
        client.bind(9, i % 10 == 0 ? 0 : 1);
        client.bind(10, static_cast<int64_t>(now - i * 60));
        client.bind(11, static_cast<int64_t>(now - i * 60));
        client.exec();
        client.reset();
    }

    SQLite::Statement quote(db,
        "INSERT INTO orcamentos (numero, cliente_id, cliente_nome, cliente_contato, "
        "data_emissao, data_validade, status, subtotal_centavos, total_centavos) "
        "VALUES (?, ?, 'Cliente', '11999990000', ?, ?, ?, ?, ?)");
    SQLite::Statement item(db,
        "INSERT INTO orcamento_itens (orcamento_id, descricao, quantidade_milesimos, "
        "valor_unitario_centavos, subtotal_centavos, total_centavos, ordem) "
        "VALUES (?, ?, 2000, 12550, 25100, 25100, ?)");
    static const char *const quoteStatuses[] = {"rascunho", "enviado", "aprovado", "recusado"};
    for (int i = 1; i <= kQuotes; ++i) {
        quote.bind(1, i);
        // Gives each client one quote: quote 1 goes to client 2, and quote 10,000 wraps round to
        // client 1.
        quote.bind(2, (i % kClients) + 1);
        // Quotes lie one hour apart going back from now, the last about 417 days old, each valid
        // for seven days.
        quote.bind(3, static_cast<int64_t>(now - i * 3600));
        quote.bind(4, static_cast<int64_t>(now - i * 3600 + 7 * 86400));
        quote.bind(5, quoteStatuses[i % std::size(quoteStatuses)]);
        // Each item is 2 units at 12550, so 25100, and three of them make 75300. The item amounts
        // are literals in the SQL above and must change together with this one.
        quote.bind(6, 25100 * kItemsPerStoredQuote);
        quote.bind(7, 25100 * kItemsPerStoredQuote);
        quote.exec();
        quote.reset();
        // Read before the items are inserted, because every insert on this connection replaces the
        // last row id.
        const int64_t quoteId = db.getLastInsertRowid();
        for (int order = 0; order < kItemsPerStoredQuote; ++order) {
            item.bind(1, quoteId);
            item.bind(2, "Serviço de manutenção " + std::to_string(order + 1));
            item.bind(3, order);
            item.exec();
            item.reset();
        }
    }

    SQLite::Statement receipt(db,
        "INSERT INTO recibos (numero, cliente_id, cliente_nome, valor_centavos, "
        "descricao, data_emissao) VALUES (?, ?, 'Cliente', ?, ?, ?)");
    for (int i = 1; i <= kReceipts; ++i) {
        receipt.bind(1, i);
        // 3 shares no factor with 10,000, so each client gets one receipt: receipt 1 goes to
        // client 4.
        receipt.bind(2, (i * 3 % kClients) + 1);
        receipt.bind(3, 10'000 + i);
        receipt.bind(4, "Pagamento referente ao serviço " + std::to_string(i));
        receipt.bind(5, static_cast<int64_t>(now - i * 1800));
        receipt.exec();
        receipt.reset();
    }

    // These three statements take the ids from the filled tables, so they must come after the
    // loops. Together they add 30,000 audit rows.
    db.exec(
        "INSERT INTO auditoria (entidade, registro_id, acao) SELECT 'cliente', id, 'criado' FROM clientes");
    db.exec("INSERT INTO auditoria (entidade, registro_id, acao) SELECT 'orcamento', id, 'criado' FROM "
            "orcamentos");
    db.exec("INSERT INTO auditoria (entidade, registro_id, acao) SELECT 'recibo', id, 'criado' FROM recibos");
    // Sets the counter to the last quote number stored, so that numbering in BM_SaveTransaction
    // goes on from there and not from a number already used.
    db.exec("UPDATE sequencias_documentos SET ultimo_numero = " + std::to_string(kQuotes)
        + " WHERE tipo_documento = 'ORCAMENTO'");
    db.exec("UPDATE sequencias_documentos SET ultimo_numero = " + std::to_string(kReceipts)
        + " WHERE tipo_documento = 'RECIBO'");
    // Without this call the transaction's destructor would undo all the inserts.
    transaction.commit();
}

// The fixture is built once per run; each benchmark works on its own copy of it.
class Fixture
{
public:
    // The benchmarks call this before their loops, so building the file stays out of the measured
    // time. If the constructor throws, the next call tries again.
    static Fixture &instance()
    {
        static Fixture fixture;
        return fixture;
    }

    // A fresh documents directory holding a copy of the fixture file.
    std::unique_ptr<QTemporaryDir> copy() const
    {
        // The caller owns the folder, which is deleted with the returned pointer. Callers declare
        // it before their database, so the database, destroyed first, is closed by the time the
        // folder goes.
        auto dir = std::make_unique<QTemporaryDir>();
        if (!dir->isValid() || !QFile::copy(m_path, QDir(dir->path()).filePath(kFileName)))
            throw std::runtime_error("cannot copy the fixture database");
        return dir;
    }

private:
    Fixture()
    {
        // The folder is checked before its path is used, as an invalid QTemporaryDir has no
        // directory to write the file to.
        if (!m_dir.isValid())
            throw std::runtime_error("cannot create a temporary directory");
        m_path = QDir(m_dir.path()).filePath(kFileName);
        _buildFixture(m_path);
    }

    QTemporaryDir m_dir;
    QString m_path;
};

std::unique_ptr<AppDatabase> _open(const QString &dir)
{
    return awaitTask(DatabaseBootstrap::open(dir));
}

void BM_OpenExisting(benchmark::State &state)
{
    const auto dir = Fixture::instance().copy();
    for (auto _ : state) {
        auto database = _open(dir->path());
        benchmark::DoNotOptimize(database.get());
        // The clock stops while the database closes, so the figure is for opening alone. The close
        // is still needed here, or the next iteration would open a file that is already in use by
        // this process.
        state.PauseTiming();
        database.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenExisting)->Unit(benchmark::kMillisecond)->UseRealTime();

// One save of a quote as the quotes repository shapes it.
qint64 _saveQuote(Connection &connection, qint64 clientId)
{
    // Has to run inside one transaction, as BM_SaveTransaction does it, so that the number taken,
    // the quote, its items and the audit row are committed together or not at all.
    const QDateTime now = QDateTime::currentDateTime();
    // Taken first because both the quote and the audit text carry the number.
    const qint64 numero = connection.nextNumber(QStringLiteral("ORCAMENTO"));

    OrcamentosCompanion quote;
    quote.numero = numero;
    quote.clienteId = clientId;
    quote.clienteNome = QStringLiteral("Ana Almeida");
    quote.clienteDocumento = QStringLiteral("11144477735");
    quote.clienteContato = QStringLiteral("11999990000");
    quote.clienteEndereco = QStringLiteral("Rua das Flores, 10 - Centro - São Paulo/SP");
    quote.dataEmissao = now;
    quote.dataValidade = now.addDays(7);
    quote.status = QStringLiteral("rascunho");
    // Five items of 25100 make 125500. The 5 here and in the next line must match the item loop
    // below.
    quote.subtotalCentavos = qint64(5 * 25100);
    quote.totalCentavos = qint64(5 * 25100);
    quote.alteradoEm = now;
    // The returned id links the items and the audit row to the quote, so the quote has to be
    // inserted before them.
    const qint64 quoteId = connection.insert<Orcamento>(quote);

    for (qint64 order = 0; order < 5; ++order) {
        OrcamentoItensCompanion item;
        item.orcamentoId = quoteId;
        item.descricao = QStringLiteral("Serviço de manutenção %1").arg(order + 1);
        item.quantidadeMilesimos = qint64(2000);
        item.valorUnitarioCentavos = qint64(12550);
        item.subtotalCentavos = qint64(25100);
        item.totalCentavos = qint64(25100);
        item.ordem = order;
        item.alteradoEm = now;
        connection.insert<OrcamentoIten>(item);
    }

    AuditoriaCompanion audit;
    audit.entidade = QStringLiteral("orcamento");
    audit.registroId = quoteId;
    audit.acao = QStringLiteral("criado");
    audit.detalhes = QStringLiteral("Orçamento %1").arg(numero);
    connection.insert<AuditoriaData>(audit);
    return quoteId;
}

// An iteration is 1 000 saves, so its time in milliseconds reads as microseconds per save.
void BM_SaveTransaction(benchmark::State &state)
{
    constexpr int kSaves = 1000;
    const auto dir = Fixture::instance().copy();
    auto database = _open(dir->path());
    for (auto _ : state) {
        for (int i = 0; i < kSaves; ++i) {
            // Goes through clients 1 to 1,000, all of them in the fixture, and starts again at 1
            // in the next iteration.
            const qint64 clientId = (i % kClients) + 1;
            // Each save is awaited before the next is queued, so every one pays for its own commit
            // and none overlap. The client id is captured by value because the job runs later,
            // apart from this loop.
            QFuture<qint64> saved = database->transaction(
                [clientId](Connection &connection) { return _saveQuote(connection, clientId); });
            benchmark::DoNotOptimize(awaitFuture(saved));
        }
    }
    // Makes the reported rate saves per second instead of iterations per second.
    state.SetItemsProcessed(state.iterations() * kSaves);
}
BENCHMARK(BM_SaveTransaction)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LiveListAfterWrite(benchmark::State &state)
{
    const auto dir = Fixture::instance().copy();
    auto database = _open(dir->path());

    // The statement text and the reader passed with it must describe the same list, with the same
    // filter and order. The table name in the third argument ties the watch to clientes, the table
    // the loop writes to.
    const QString sql = QStringLiteral("SELECT %1 FROM clientes WHERE excluido_em IS NULL ORDER BY nome")
                            .arg(TableTraits<Cliente>::info().selectList);
    auto watch = database->watch<std::vector<Cliente>>(
        sql, {}, {QStringLiteral("clientes")}, [](Connection &connection) {
            return connection.select<Cliente>(
                QStringLiteral("excluido_em IS NULL"), {}, QStringLiteral("nome"));
        });
    // Counts results instead of setting a flag, so a wait can tell a new delivery from one already
    // seen.
    int deliveries = 0;
    QObject::connect(watch.get(), &LiveQueryWatch::updated, [&deliveries] { ++deliveries; });

    // Blocks in the event loop (no polling interval) until the watch delivers again.
    auto waitForDelivery = [&](int before) {
        while (deliveries == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    // The first result comes without any write. It has to be used up here, or it would end the
    // wait of the first iteration before its insert had reached the list.
    waitForDelivery(0);
    if (watch->hasError())
        throw std::runtime_error(watch->errorMessage().toStdString());

    std::size_t rows = 0;
    int next = 1;
    for (auto _ : state) {
        // Must be read before the insert is queued. Read afterwards, the count could already
        // include the delivery, and the wait might never end.
        const int before = deliveries;
        const QString name = QStringLiteral("Novo Cliente %1").arg(next++);
        // The insert isn't awaited by itself: the new delivery ends the iteration, so write, list
        // read and notification all fall within the measured time.
        QFuture<qint64> inserted = database->run([name](Connection &connection) {
            ClientesCompanion client;
            client.nome = name;
            client.alteradoEm = QDateTime::currentDateTime();
            return connection.insert<Cliente>(client);
        });
        waitForDelivery(before);
        // The list grows by one row per iteration: with 10,000 clients in the fixture, the first
        // pass reads 10,001.
        rows = watch->value<std::vector<Cliente>>().size();
        benchmark::DoNotOptimize(inserted);
    }
    // Reports the size of the last list delivered, so it depends on how many iterations the
    // framework chose.
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_LiveListAfterWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two halves of LiveListAfterWrite on their own: the single-row write, awaited, and the
// list read that the live query re-runs.
void BM_ClientInsert(benchmark::State &state)
{
    const auto dir = Fixture::instance().copy();
    auto database = _open(dir->path());
    int next = 1;
    for (auto _ : state) {
        const QString name = QStringLiteral("Novo Cliente %1").arg(next++);
        // The same job as in BM_LiveListAfterWrite, but with no watch open, so the write sets off
        // no list read.
        QFuture<qint64> inserted = database->run([name](Connection &connection) {
            ClientesCompanion client;
            client.nome = name;
            client.alteradoEm = QDateTime::currentDateTime();
            return connection.insert<Cliente>(client);
        });
        // Waits for the insert's own future, so the queueing and the answer are part of the time.
        benchmark::DoNotOptimize(awaitFuture(inserted));
    }
}
BENCHMARK(BM_ClientInsert)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClientListRead(benchmark::State &state)
{
    const auto dir = Fixture::instance().copy();
    auto database = _open(dir->path());
    std::size_t rows = 0;
    for (auto _ : state) {
        // Must keep the filter and order of the watch's reader, or its time could no longer be set
        // against BM_LiveListAfterWrite. Nothing is written here, so the row count stays the same
        // in every iteration.
        QFuture<std::vector<Cliente>> read = database->run([](Connection &connection) {
            return connection.select<Cliente>(
                QStringLiteral("excluido_em IS NULL"), {}, QStringLiteral("nome"));
        });
        rows = awaitFuture(read).size();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ClientListRead)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    ProcessSetup::initialise(); // as the application does
    // Has to exist before the benchmarks run, since waiting for a live result processes events.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken out the flags it knows; anything left over ends the run with
    // code 1 before the fixture is built.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
