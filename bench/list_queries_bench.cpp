// The live lists and the home summary over a large file: 100 000 clients, 100 000 quotes with
// 5 items each, 100 000 receipts and 20 000 promissory notes with 1 to 12 instalments each (about
// 130 000): a settled note's instalments are all paid, a pending note's past ones mostly paid, one
// pending note in seven left with its past instalments unpaid (overdue).
//
// Every benchmark measures the first page (60 rows, what a list asks for first) of one list query
// (one filter key; no search, a common name, or a rare name and number) twice per iteration:
//   ours  from calling the repository's watch(...) to the first LiveQueryWatch::updated: the job
//         posted to the database worker, the statement prepared and stepped, the rows read into
//         the list items, the result posted back to this thread. This is the benchmark's
//         (manual) time.
//   raw   the same statement and bound values, taken from the repository's pageQuery(...),
//         prepared and stepped through SQLite's C API on a second, read-only connection to the
//         same file, reading the same columns into plain structs (std::string, int64).
// Counters: rows (rows delivered), raw_ms (mean raw time), ratio (ours / raw over the run), and
// cpu_ratio, the same ratio of process CPU time, steadier when the machine is busy.
//
// Equal (SQL, parameters) share one live query that keeps its result, so after each delivery
// the watch is destroyed and the event loop turned until the query has stopped (outside the
// timed part); the next watch(...) then starts a fresh query that really runs the statement.
//
// VELMORA_BENCH_KEEP=<file> keeps a copy of the register there.
// Run with --full to time, instead, each list's full statement read whole on the raw side (what a
// list read before it was paged: every matching row, the search compared row by row).
// Run with --explain to print SQLite's query plan of every statement instead of benchmarking.
// Medians: --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "core/database/app_database.h"
#include "core/database/database_bootstrap.h"
#include "core/database/live_query.h"
#include "core/database/schema.h"
#include "core/database/search_folding.h"
#include "core/database/search_index.h"
#include "core/platform/process_setup.h"
#include "features/clients/data/clients_repository.h"
#include "features/dashboard/data/dashboard_repository.h"
#include "features/promissory_notes/data/promissory_notes_repository.h"
#include "features/quotes/data/quotes_repository.h"
#include "features/receipts/data/receipts_repository.h"
#include "large_register.h"
#include "support/async_wait.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const QString kFileName = QStringLiteral("velmora.sqlite");
// A common surname of the fixture: about one row in twenty of every list matches it.
const QString kSearch = QStringLiteral("Silva");
// A rare one: a name and the start of a number, a few rows of each list.
const QString kRareSearch = QStringLiteral("uchoa 999");
// Searches shorter than the index's trigrams, compared row by row: a letter most rows hold, and two
// that no row does (the whole list is read).
const QString kShortSearch = QStringLiteral("s");
const QString kShortRareSearch = QStringLiteral("zq");
// Rows a list asks for at a time (LiveListModel::pageSize).
constexpr int kPage = 60;

// ---- the raw side: SQLite's C API, plain structs ----

void _check(int code, sqlite3 *db)
{
    if (code != SQLITE_OK && code != SQLITE_ROW && code != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// A prepared statement with its values bound; columns are found by name once per statement,
// as our layer reads the list columns by name.
class RawStatement
{
public:
    RawStatement(sqlite3 *db, const BoundQuery &query)
        : m_db(db)
    {
        const QByteArray sql = query.sql.toUtf8();
        _check(sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &m_statement, nullptr), db);
        for (int i = 0; i < query.params.size(); ++i) {
            const QVariant &value = query.params.at(i);
            switch (value.typeId()) {
            case QMetaType::Bool:
                _check(sqlite3_bind_int64(m_statement, i + 1, value.toBool() ? 1 : 0), db);
                break;
            case QMetaType::Int:
            case QMetaType::LongLong:
                _check(sqlite3_bind_int64(m_statement, i + 1, value.toLongLong()), db);
                break;
            default: {
                const QByteArray text = value.toString().toUtf8();
                _check(sqlite3_bind_text(
                           m_statement, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT),
                    db);
            }
            }
        }
    }
    ~RawStatement() { sqlite3_finalize(m_statement); }
    RawStatement(const RawStatement &) = delete;
    RawStatement &operator=(const RawStatement &) = delete;

    bool step()
    {
        const int code = sqlite3_step(m_statement);
        _check(code, m_db);
        return code == SQLITE_ROW;
    }

    int column(const char *name) const
    {
        for (int i = 0; i < sqlite3_column_count(m_statement); ++i) {
            if (std::strcmp(sqlite3_column_name(m_statement, i), name) == 0)
                return i;
        }
        throw std::runtime_error(std::string("no column ") + name);
    }

    int64_t integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    bool isNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    std::string text(int column) const
    {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return bytes ? std::string(bytes, std::size_t(sqlite3_column_bytes(m_statement, column)))
                     : std::string();
    }
    std::optional<std::string> optionalText(int column) const
    {
        if (isNull(column))
            return std::nullopt;
        return text(column);
    }

    sqlite3_stmt *handle() const { return m_statement; }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
};

struct RawClient
{
    int64_t criadoEm, alteradoEm, id, ativo;
    std::optional<int64_t> excluidoEm;
    std::string nome;
    std::optional<std::string> documento, telefone, whatsapp, email, endereco, numero, bairro, cidade, uf,
        cep, observacoes;
};

// The form of a page our layer runs (PageQuery::chosen), chosen the same way: the index's matches
// counted first.
BoundQuery _rawChosen(sqlite3 *db, const PageQuery &page)
{
    if (page.probe.sql.isEmpty())
        return page;
    RawStatement probe(db, page.probe);
    const int64_t matches = probe.step() ? probe.integer(0) : 0;
    return matches >= PageQuery::walkFrom ? page.walk() : BoundQuery(page);
}

std::vector<RawClient> _rawClients(sqlite3 *db, const BoundQuery &query)
{
    RawStatement statement(db, query);
    const int criado = statement.column("criado_em"), alterado = statement.column("alterado_em"),
              excluido = statement.column("excluido_em"), id = statement.column("id"),
              nome = statement.column("nome"), documento = statement.column("documento"),
              telefone = statement.column("telefone"), whatsapp = statement.column("whatsapp"),
              email = statement.column("email"), endereco = statement.column("endereco"),
              numero = statement.column("numero"), bairro = statement.column("bairro"),
              cidade = statement.column("cidade"), uf = statement.column("uf"), cep = statement.column("cep"),
              observacoes = statement.column("observacoes"), ativo = statement.column("ativo");
    std::vector<RawClient> rows;
    while (statement.step()) {
        RawClient row;
        row.criadoEm = statement.integer(criado);
        row.alteradoEm = statement.integer(alterado);
        if (!statement.isNull(excluido))
            row.excluidoEm = statement.integer(excluido);
        row.id = statement.integer(id);
        row.nome = statement.text(nome);
        row.documento = statement.optionalText(documento);
        row.telefone = statement.optionalText(telefone);
        row.whatsapp = statement.optionalText(whatsapp);
        row.email = statement.optionalText(email);
        row.endereco = statement.optionalText(endereco);
        row.numero = statement.optionalText(numero);
        row.bairro = statement.optionalText(bairro);
        row.cidade = statement.optionalText(cidade);
        row.uf = statement.optionalText(uf);
        row.cep = statement.optionalText(cep);
        row.observacoes = statement.optionalText(observacoes);
        row.ativo = statement.integer(ativo);
        rows.push_back(std::move(row));
    }
    return rows;
}

struct RawQuote
{
    int64_t id, numero, dataEmissao, dataValidade, totalCentavos;
    std::string clienteNome, status;
};

std::vector<RawQuote> _rawQuotes(sqlite3 *db, const BoundQuery &query)
{
    RawStatement statement(db, query);
    const int id = statement.column("id"), numero = statement.column("numero"),
              nome = statement.column("cliente_nome"), emissao = statement.column("data_emissao"),
              validade = statement.column("data_validade"), status = statement.column("status"),
              total = statement.column("total_centavos");
    std::vector<RawQuote> rows;
    while (statement.step()) {
        RawQuote row;
        row.id = statement.integer(id);
        row.numero = statement.integer(numero);
        row.clienteNome = statement.text(nome);
        row.dataEmissao = statement.integer(emissao);
        row.dataValidade = statement.integer(validade);
        row.status = statement.text(status);
        row.totalCentavos = statement.integer(total);
        rows.push_back(std::move(row));
    }
    return rows;
}

struct RawReceipt
{
    int64_t id, numero, valorCentavos, dataEmissao;
    std::string clienteNome, descricao;
};

std::vector<RawReceipt> _rawReceipts(sqlite3 *db, const BoundQuery &query)
{
    RawStatement statement(db, query);
    const int id = statement.column("id"), numero = statement.column("numero"),
              valor = statement.column("valor_centavos"), nome = statement.column("cliente_nome"),
              descricao = statement.column("descricao"), emissao = statement.column("data_emissao");
    std::vector<RawReceipt> rows;
    while (statement.step()) {
        RawReceipt row;
        row.id = statement.integer(id);
        row.numero = statement.integer(numero);
        row.valorCentavos = statement.integer(valor);
        row.clienteNome = statement.text(nome);
        row.descricao = statement.text(descricao);
        row.dataEmissao = statement.integer(emissao);
        rows.push_back(std::move(row));
    }
    return rows;
}

struct RawNote
{
    int64_t id, numero, valorTotalCentavos, quantidadeParcelas;
    std::string clienteNome, status;
    std::optional<int64_t> proximoVencimento;
};

std::vector<RawNote> _rawNotes(sqlite3 *db, const BoundQuery &query)
{
    RawStatement statement(db, query);
    const int id = statement.column("id"), numero = statement.column("numero"),
              nome = statement.column("cliente_nome"), total = statement.column("valor_total_centavos"),
              parcelas = statement.column("quantidade_parcelas"), status = statement.column("status"),
              proximo = statement.column("proximo_vencimento");
    std::vector<RawNote> rows;
    while (statement.step()) {
        RawNote row;
        row.id = statement.integer(id);
        row.numero = statement.integer(numero);
        row.clienteNome = statement.text(nome);
        row.valorTotalCentavos = statement.integer(total);
        row.quantidadeParcelas = statement.integer(parcelas);
        row.status = statement.text(status);
        if (!statement.isNull(proximo))
            row.proximoVencimento = statement.integer(proximo);
        rows.push_back(std::move(row));
    }
    return rows;
}

struct RawSummary
{
    int64_t counts[8] = {};
    std::vector<RawClient> recentClients;
};

RawSummary _rawSummary(sqlite3 *db, const QVariantList &params)
{
    RawSummary summary;
    {
        RawStatement statement(db, {DashboardRepository::summarySql, params});
        const char *const names[] = {"active_clients", "pending_quotes", "approved_quotes", "expired_quotes",
            "receipts_month", "received_month", "upcoming_installments", "overdue_installments"};
        int columns[8];
        for (int i = 0; i < 8; ++i)
            columns[i] = statement.column(names[i]);
        while (statement.step()) {
            for (int i = 0; i < 8; ++i)
                summary.counts[i] = statement.integer(columns[i]);
        }
    }
    summary.recentClients = _rawClients(db, DashboardRepository::recentClientsQuery());
    return summary;
}

// ---- the session: one fixture, one application database, one raw connection ----

class Session
{
public:
    static Session &instance()
    {
        static Session session;
        return session;
    }

    QDateTime now;
    std::unique_ptr<AppDatabase> database;
    std::unique_ptr<ClientsRepository> clients;
    std::unique_ptr<QuotesRepository> quotes;
    std::unique_ptr<ReceiptsRepository> receipts;
    std::unique_ptr<PromissoryNotesRepository> notes;
    std::unique_ptr<DashboardRepository> dashboard;
    sqlite3 *raw = nullptr;

private:
    Session()
    {
        if (!m_dir.isValid())
            throw std::runtime_error("cannot create a temporary directory");
        now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
        const QString path = QDir(m_dir.path()).filePath(kFileName);
        LargeRegister::build(path, now.toSecsSinceEpoch());
        // VELMORA_BENCH_KEEP: where to leave a copy of the register, to look into its plans by hand.
        const QString keep = qEnvironmentVariable("VELMORA_BENCH_KEEP");
        if (!keep.isEmpty()) {
            QFile::remove(keep);
            QFile::copy(path, keep);
        }
        database = awaitTask(DatabaseBootstrap::open(m_dir.path()));
        // Every repository sees the same fixed instant, so the raw side binds the same values.
        const NowFunction clock = [at = now] { return at; };
        clients = std::make_unique<ClientsRepository>(*database, clock);
        quotes = std::make_unique<QuotesRepository>(*database, clock);
        receipts = std::make_unique<ReceiptsRepository>(*database, clock);
        notes = std::make_unique<PromissoryNotesRepository>(*database, clock);
        dashboard = std::make_unique<DashboardRepository>(*database, clock);
        _check(sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr), raw);
        // The searches call the application's folding function and read the index's terms tables,
        // so the raw side needs them too.
        SearchFolding::registerFunction(raw);
        SearchIndex::prepareConnection(raw);
    }
    ~Session()
    {
        sqlite3_close(raw);
        dashboard.reset();
        notes.reset();
        receipts.reset();
        quotes.reset();
        clients.reset();
        database.reset();
    }

    QTemporaryDir m_dir;
};

// One measured query: how our layer starts it and counts its rows, and how the raw side runs it.
struct Case
{
    std::string name;
    std::function<BoundQuery()> query;
    std::function<std::unique_ptr<LiveQueryWatch>()> watch;
    std::function<std::size_t(const LiveQueryWatch &)> ourRows;
    // Runs the raw side once; gives its row count and its rows, which are dropped after the
    // stop watch, as our layer's result is dropped when its query stops.
    std::function<std::pair<std::size_t, std::shared_ptr<void>>()> raw;
    // The list's full statement for the same filter and search, as the rules define the list
    // (every matching row, the search compared row by row), and the raw side reading all of it:
    // what a list read before it was paged. Empty for the summary.
    std::function<BoundQuery()> full;
    std::function<std::pair<std::size_t, std::shared_ptr<void>>()> rawFull;
};

using Clock = std::chrono::steady_clock;

// CPU time of the whole process (this thread and the database worker): less disturbed than the
// wall clock when other work shares the machine.
double _processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void _runCase(benchmark::State &state, const Case &measured)
{
    Session &session = Session::instance();
    double ourSeconds = 0;
    double rawSeconds = 0;
    double ourCpu = 0;
    double rawCpu = 0;
    std::size_t rows = 0;
    std::size_t rawRows = 0;
    for (auto _ : state) {
        const double cpuStart = _processCpuSeconds();
        const auto start = Clock::now();
        std::unique_ptr<LiveQueryWatch> watch = measured.watch();
        bool delivered = false;
        QObject::connect(watch.get(), &LiveQueryWatch::updated, [&delivered] { delivered = true; });
        while (!delivered)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const auto end = Clock::now();
        ourCpu += _processCpuSeconds() - cpuStart;
        if (watch->hasError()) {
            state.SkipWithError(watch->errorMessage().toStdString().c_str());
            break;
        }
        rows = measured.ourRows(*watch);
        // Leave the query and let it stop, so that the next watch runs the statement again.
        watch.reset();
        while (session.database->activeLiveQueryCount() > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

        const double rawCpuStart = _processCpuSeconds();
        const auto rawStart = Clock::now();
        auto rawResult = measured.raw();
        const auto rawEnd = Clock::now();
        rawCpu += _processCpuSeconds() - rawCpuStart;
        rawRows = rawResult.first;
        rawResult.second.reset();

        const double ours = std::chrono::duration<double>(end - start).count();
        ourSeconds += ours;
        rawSeconds += std::chrono::duration<double>(rawEnd - rawStart).count();
        state.SetIterationTime(ours);
    }
    if (rows != rawRows)
        state.SkipWithError("our layer and the raw statement gave different row counts");
    state.counters["rows"] = double(rows);
    state.counters["raw_ms"]
        = rawSeconds * 1e3 / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["ratio"] = rawSeconds > 0 ? ourSeconds / rawSeconds : 0;
    state.counters["cpu_ratio"] = rawCpu > 0 ? ourCpu / rawCpu : 0;
}

template <typename F> std::function<std::pair<std::size_t, std::shared_ptr<void>>()> _raw(F read)
{
    return [read] {
        auto rows = std::make_shared<decltype(read())>(read());
        return std::pair<std::size_t, std::shared_ptr<void>>(rows->size(), rows);
    };
}

std::vector<Case> _cases()
{
    Session &s = Session::instance();
    std::vector<Case> cases;
    const QString search[] = {QString(), kSearch, kRareSearch, kShortSearch, kShortRareSearch};
    const char *const suffix[] = {"", "/search", "/rare", "/short", "/short_rare"};

    struct ClientFilter
    {
        const char *name;
        std::optional<bool> active;
        std::optional<QString> city;
        std::optional<QString> state;
    };
    const ClientFilter clientFilters[]
        = {{"active", true, std::nullopt, std::nullopt}, {"all", std::nullopt, std::nullopt, std::nullopt},
            {"city", true, QStringLiteral("Curitiba"), std::nullopt},
            {"uf", true, std::nullopt, QStringLiteral("MG")}};
    for (const ClientFilter &filter : clientFilters) {
        for (int i = 0; i < int(std::size(search)); ++i) {
            const PageQuery query
                = ClientsRepository::pageQuery(search[i], filter.active, filter.city, filter.state, kPage);
            const BoundQuery full
                = ClientsRepository::listQuery(search[i], filter.active, filter.city, filter.state);
            cases.push_back({std::string("Clients/") + filter.name + suffix[i],
                [&s, query] { return _rawChosen(s.raw, query); },
                [&s, filter, text = search[i]] {
                    return s.clients->watch(text, filter.active, filter.city, filter.state, kPage);
                },
                [](const LiveQueryWatch &w) { return w.value<std::vector<Cliente>>().size(); },
                _raw([&s, query] { return _rawClients(s.raw, _rawChosen(s.raw, query)); }),
                [full] { return full; }, _raw([&s, full] { return _rawClients(s.raw, full); })});
        }
    }

    for (const char *key : {"todos", "pendente", "vencido", "aprovado"}) {
        for (int i = 0; i < int(std::size(search)); ++i) {
            const QString filter = QString::fromLatin1(key);
            const PageQuery query = QuotesRepository::pageQuery(search[i], filter, s.now, kPage);
            const BoundQuery full = QuotesRepository::listQuery(search[i], filter, s.now);
            cases.push_back(
                {std::string("Quotes/") + key + suffix[i], [&s, query] { return _rawChosen(s.raw, query); },
                    [&s, filter, text = search[i]] { return s.quotes->watch(text, filter, kPage); },
                    [](const LiveQueryWatch &w) { return w.value<std::vector<QuoteListItem>>().size(); },
                    _raw([&s, query] { return _rawQuotes(s.raw, _rawChosen(s.raw, query)); }),
                    [full] { return full; }, _raw([&s, full] { return _rawQuotes(s.raw, full); })});
        }
    }

    for (const char *key : {"todos", "mes", "recebido_mes", "cancelado"}) {
        for (int i = 0; i < int(std::size(search)); ++i) {
            const QString filter = QString::fromLatin1(key);
            const PageQuery query = ReceiptsRepository::pageQuery(search[i], filter, s.now, kPage);
            const BoundQuery full = ReceiptsRepository::listQuery(search[i], filter, s.now);
            cases.push_back(
                {std::string("Receipts/") + key + suffix[i], [&s, query] { return _rawChosen(s.raw, query); },
                    [&s, filter, text = search[i]] { return s.receipts->watch(text, filter, kPage); },
                    [](const LiveQueryWatch &w) { return w.value<std::vector<ReceiptListItem>>().size(); },
                    _raw([&s, query] { return _rawReceipts(s.raw, _rawChosen(s.raw, query)); }),
                    [full] { return full; }, _raw([&s, full] { return _rawReceipts(s.raw, full); })});
        }
    }

    for (const char *key : {"todos", "proximos_7_dias", "vencidas", "pendente"}) {
        for (int i = 0; i < int(std::size(search)); ++i) {
            const QString filter = QString::fromLatin1(key);
            const PageQuery query = PromissoryNotesRepository::pageQuery(search[i], filter, s.now, kPage);
            const BoundQuery full = PromissoryNotesRepository::listQuery(search[i], filter, s.now);
            cases.push_back({std::string("Notes/") + key + suffix[i],
                [&s, query] { return _rawChosen(s.raw, query); },
                [&s, filter, text = search[i]] { return s.notes->watch(text, filter, kPage); },
                [](const LiveQueryWatch &w) { return w.value<std::vector<PromissoryNoteListItem>>().size(); },
                _raw([&s, query] { return _rawNotes(s.raw, _rawChosen(s.raw, query)); }),
                [full] { return full; }, _raw([&s, full] { return _rawNotes(s.raw, full); })});
        }
    }

    const QVariantList summaryParams = DashboardRepository::summaryParams(s.now);
    cases.push_back({"Dashboard/summary",
        [summaryParams] {
            return BoundQuery{DashboardRepository::summarySql, summaryParams};
        },
        [&s] { return s.dashboard->watchSummary(); },
        // One row of figures and the recent clients.
        [](const LiveQueryWatch &w) { return 1 + w.value<DashboardSummary>().recentClients.size(); },
        [&s, summaryParams] {
            auto summary = std::make_shared<RawSummary>(_rawSummary(s.raw, summaryParams));
            return std::pair<std::size_t, std::shared_ptr<void>>(1 + summary->recentClients.size(), summary);
        },
        {}, {}});
    return cases;
}

// SQLite's plan of every statement, as EXPLAIN QUERY PLAN prints it.
void _explain(const std::vector<Case> &cases)
{
    sqlite3 *db = Session::instance().raw;
    for (const Case &measured : cases) {
        const auto print = [db](BoundQuery query) {
            std::printf("%s\n", query.sql.toUtf8().constData());
            query.sql.prepend(QStringLiteral("EXPLAIN QUERY PLAN "));
            RawStatement statement(db, query);
            while (statement.step()) {
                const int depth = int(statement.integer(1)); // parent id: enough to indent nested steps
                std::printf("  %s%s\n", depth ? "  " : "", statement.text(3).c_str());
            }
        };
        std::printf("== %s\n", measured.name.c_str());
        print(measured.query());
        if (measured.full) {
            std::printf("-- full statement\n");
            print(measured.full());
        }
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    ProcessSetup::initialise(); // as the application does
    QCoreApplication app(argc, argv);
    bool explain = false;
    bool full = false;
    for (int i = 1; i < argc; ++i) {
        explain = explain || std::strcmp(argv[i], "--explain") == 0;
        full = full || std::strcmp(argv[i], "--full") == 0;
    }
    // Our own options, not Google Benchmark's.
    argc = int(std::remove_if(argv + 1, argv + argc, [](const char *arg) {
        return std::strcmp(arg, "--explain") == 0 || std::strcmp(arg, "--full") == 0;
    }) - argv);

    const std::vector<Case> cases = _cases();
    if (explain) {
        _explain(cases);
        return 0;
    }
    for (const Case &measured : cases) {
        if (full) {
            if (!measured.rawFull)
                continue;
            benchmark::RegisterBenchmark(("Full/" + measured.name).c_str(),
                [&measured](benchmark::State &state) {
                    std::size_t rows = 0;
                    for (auto _ : state)
                        rows = measured.rawFull().first;
                    state.counters["rows"] = double(rows);
                })
                ->Unit(benchmark::kMillisecond);
            continue;
        }
        benchmark::RegisterBenchmark(
            measured.name.c_str(), [&measured](benchmark::State &state) { _runCase(state, measured); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
