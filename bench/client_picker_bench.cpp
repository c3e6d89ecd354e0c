// The client picker of the quote, receipt and note forms over 100 000 clients: from a keystroke
// (the picker's search set, as the search box does) to the first screenful delivered to the
// list, through the real picker model, the clients repository and the database worker.
//
//   keystroke/<search>   one search text; the time of each delivery is the benchmark's
//                        (manual) time. A first page of a new search runs the statement fresh
//                        (the picker has no cache of its own).
//
// Medians: --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "core/database/app_database.h"
#include "core/database/schema.h"
#include "core/platform/process_setup.h"
#include "core/state/search_picker_model.h"
#include "features/clients/data/clients_repository.h"
#include "support/async_wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Transaction.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {

constexpr int kClients = 100'000;

const char *const kFirstNames[] = {"Ana", "Bruno", "Carla", "Diego", "Elaine", "Fábio", "Gabriela", "Heitor",
    "Isabela", "João", "Karina", "Lucas", "Marina", "Nelson", "Otávio", "Patrícia", "Rafael", "Sônia"};
const char *const kLastNames[] = {"Almeida", "Barbosa", "Cardoso", "Dias", "Esteves", "Ferreira", "Gomes",
    "Lima", "Moraes", "Nogueira", "Oliveira", "Pereira", "Ribeiro", "Santos", "Teixeira", "Silva"};
const char *const kCities[] = {"São Paulo", "Campinas", "Santos", "Rio de Janeiro", "Niterói",
    "Belo Horizonte", "Curitiba", "Recife", "Salvador", "Porto Alegre", "Fortaleza", "São José"};

// One database of 100 000 clients for the whole run, and the picker over it.
struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> database;
    std::unique_ptr<ClientsRepository> clients;
    std::unique_ptr<SearchPickerModel> picker;

    Fixture()
    {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("velmora.sqlite"));
        {
            SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            DatabaseSchema::migrate(db);
            db.exec("PRAGMA synchronous = OFF");
            SQLite::Transaction transaction(db);
            SQLite::Statement insert(db,
                "INSERT INTO clientes (nome, documento, cidade, uf, ativo, criado_em, alterado_em) "
                "VALUES (?, ?, ?, 'SP', ?, 0, 0)");
            for (int i = 0; i < kClients; ++i) {
                const std::string name = std::string(kFirstNames[i % 18]) + " " + kLastNames[(i / 18) % 16]
                    + " " + std::to_string(i);
                char document[16];
                std::snprintf(document, sizeof document, "%011d", 10000000 + i);
                insert.bind(1, name);
                insert.bind(2, document);
                insert.bind(3, kCities[(i * 7) % 12]);
                insert.bind(4, i % 10 == 0 ? 0 : 1);
                insert.exec();
                insert.reset();
            }
            transaction.commit();
        }
        database = std::make_unique<AppDatabase>(path);
        clients = std::make_unique<ClientsRepository>(*database);
        picker = std::make_unique<SearchPickerModel>();
        picker->setLoader([this](const QString &search, int offset, int limit) {
            return clients->choices(search, std::nullopt, offset, limit)
                .then(&SearchPickerModel::entries<ClientChoice>);
        });
    }
};

Fixture &fixture()
{
    static Fixture instance;
    return instance;
}

void keystroke(benchmark::State &state, const QString &search)
{
    SearchPickerModel &picker = *fixture().picker;
    for (auto _ : state) {
        // Outside the timed part: another search first, so the timed one is a change.
        picker.setSearch(QStringLiteral("\u2063"));
        spinUntil([&] { return !picker.loading(); }, 100000);
        QSignalSpy delivered(&picker, &SearchPickerModel::delivered);
        const auto start = std::chrono::steady_clock::now();
        picker.setSearch(search);
        spinUntil([&] { return !delivered.isEmpty() && !picker.loading(); }, 100000);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        state.counters["rows"] = picker.rowCount();
    }
}

} // namespace

BENCHMARK_CAPTURE(keystroke, first_page, QString())->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(keystroke, name_common, QStringLiteral("silva"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(keystroke, name_accent_free, QStringLiteral("joao lima 9"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(keystroke, masked_cpf, QStringLiteral("100.012.34"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(keystroke, city, QStringLiteral("sao jose"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(keystroke, nothing_matches, QStringLiteral("zzzz"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    ProcessSetup::initialise(); // as the application does
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
