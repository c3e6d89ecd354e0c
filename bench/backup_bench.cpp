// The backup archive over a large database (100 000 clients, quotes with 5 items each and receipts,
// 20 000 promissory notes with 3 instalments, an audit row per document), against the same work
// done by the command-line tools, in the same run:
//
//   Create        BackupService::create.
//   CliCreate     sqlite3 "VACUUM INTO" a temporary copy, then zip -6 of the copy.
//   Restore       BackupService::restore of the archive made by Create: verify (inflate, digest,
//                 integrity check, tables), archive the current data, replace every table.
//   CliRestore    the same steps with the tools: the current data archived as in CliCreate, unzip
//                 of the database entry, sha256sum, sqlite3 "PRAGMA integrity_check", then one
//                 sqlite3 session that attaches the copy and replaces the twelve tables in one
//                 transaction.
//
// The closing lines give each of ours as a ratio of the tools' time (best iteration of each).
// Needs the sqlite3, zip, unzip and sha256sum programs on the PATH.

#include "core/database/app_database.h"
#include "core/database/schema.h"
#include "core/platform/process_setup.h"
#include "features/backup/data/backup_service.h"
#include "support/async_wait.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

// Fills one database in a temporary folder, then runs four timed loops over it and prints how two
// pairs of them compare. The loops share the Fixture object: BM_Create leaves its archive there,
// and both restore loops read it, so they need BM_Create to have run earlier in the same process,
// which the registration order gives. _record keeps the fastest time under each name, and main
// divides one name's time by the other's. A restore puts back the rows the archive was made from,
// so later iterations meet the same amount of data.
constexpr int kClients = 100'000;
constexpr int kQuotes = 100'000;
constexpr int kItemsPerQuote = 5;
constexpr int kReceipts = 100'000;
constexpr int kNotes = 20'000;
constexpr int kInstalmentsPerNote = 3;

// The keys are the literals passed to _record and must match the pairs in main; a name that
// differs drops its closing line without an error.
std::map<std::string, double> g_best; // seconds per iteration, best of the run

void _record(const std::string &name, double seconds)
{
    // The first time for a name is stored as it is, later ones only when lower: 3.1 s and then 2.8
    // s leaves 2.8.
    auto found = g_best.find(name);
    if (found == g_best.end() || seconds < found->second)
        g_best[name] = seconds;
}

// Needs a path with no database yet, because the loops use their counters as row ids. The
// connection closes on return, before AppDatabase opens the file. Everything after the schema goes
// into one transaction, which spares a commit for each of the 500,000 items and 320,000 audit
// rows.
void _buildFixture(const QString &path)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // The tables must exist before the statements below are prepared, as SQLite resolves table and
    // column names at that point.
    DatabaseSchema::migrate(db);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    SQLite::Transaction transaction(db);
    db.exec("INSERT INTO empresas (razao_social, documento) VALUES ('Oficina Exemplo', '11222333000181')");
    db.exec("INSERT INTO configuracoes_documentos DEFAULT VALUES");

    SQLite::Statement client(db,
        "INSERT INTO clientes (nome, documento, telefone, whatsapp, email, endereco, numero, bairro, cidade, "
        "uf, cep) "
        "VALUES (?, ?, ?, ?, ?, 'Rua das Flores', ?, 'Centro', 'São Paulo', 'SP', '01001000')");
    SQLite::Statement audit(
        db, "INSERT INTO auditoria (entidade, registro_id, acao, detalhes) VALUES (?, ?, 'criado', ?)");
    const auto addAudit = [&](const char *entity, int id, const std::string &details) {
        audit.bind(1, entity);
        audit.bind(2, id);
        // reset() keeps the bound values, so empty details are bound to NULL explicitly; otherwise
        // the text of the previous row would be written again.
        if (details.empty())
            audit.bind(3);
        else
            audit.bind(3, details);
        audit.exec();
        audit.reset();
    };
    for (int i = 1; i <= kClients; ++i) {
        client.bind(1, "Cliente Exemplo " + std::to_string(i));
        // Eleven digits and different for each client: client 1 gets 10000000001. The LL suffix is
        // needed because the sum doesn't fit a 32-bit int.
        client.bind(2, std::to_string(10'000'000'000LL + i));
        client.bind(3, "11" + std::to_string(30'000'000 + i));
        client.bind(4, "11" + std::to_string(900'000'000 + i));
        client.bind(5, "cliente" + std::to_string(i) + "@exemplo.com.br");
        // House numbers stay between 1 and 900: i = 899 gives 900, i = 900 gives 1 again.
        client.bind(6, std::to_string(i % 900 + 1));
        client.exec();
        client.reset();
        addAudit("cliente", i, {});
    }
    SQLite::Statement quote(db,
        "INSERT INTO orcamentos (numero, cliente_id, cliente_nome, cliente_documento, cliente_contato, "
        "data_emissao, "
        "data_validade, status, subtotal_centavos, total_centavos) VALUES (?, ?, ?, ?, ?, ?, ?, 'enviado', "
        "?, ?)");
    SQLite::Statement item(db,
        "INSERT INTO orcamento_itens (orcamento_id, descricao, quantidade_milesimos, "
        "valor_unitario_centavos, "
        "subtotal_centavos, total_centavos, ordem) VALUES (?, ?, 2000, ?, ?, ?, ?)");
    for (int i = 1; i <= kQuotes; ++i) {
        // Gives each client one quote: i = 1 goes to client 2, and i = 100,000 wraps round to
        // client 1. The name, document and contact bound below repeat the formulas of the client
        // loop, so they agree with the client's row.
        const int clientId = (i % kClients) + 1;
        quote.bind(1, i);
        quote.bind(2, clientId);
        quote.bind(3, "Cliente Exemplo " + std::to_string(clientId));
        quote.bind(4, std::to_string(10'000'000'000LL + clientId));
        quote.bind(5, "11" + std::to_string(900'000'000 + clientId));
        // Quotes lie five minutes apart going back from now, so the last is 30,000,000 seconds
        // old, about 347 days. Each is valid for seven days from its own issue date.
        quote.bind(6, static_cast<int64_t>(now - i * 300));
        quote.bind(7, static_cast<int64_t>(now - i * 300 + 7 * 86400));
        quote.bind(8, 50'000 + i);
        quote.bind(9, 50'000 + i);
        quote.exec();
        quote.reset();
        for (int k = 0; k < kItemsPerQuote; ++k) {
            // Uses the loop counter as the quote's id, which holds because the table starts empty
            // and its rows are inserted in order.
            item.bind(1, i);
            item.bind(2, "Serviço de manutenção item " + std::to_string(k + 1));
            // The quantity is fixed at 2000 thousandths, that is 2 units, so the totals are twice
            // the unit price: k = 3 gives 1003 and 2006.
            item.bind(3, 1000 + k);
            item.bind(4, 2 * (1000 + k));
            item.bind(5, 2 * (1000 + k));
            item.bind(6, k);
            item.exec();
            item.reset();
        }
        addAudit("orcamento", i, "Orçamento " + std::to_string(i));
    }
    SQLite::Statement receipt(db,
        "INSERT INTO recibos (numero, cliente_id, cliente_nome, valor_centavos, descricao, data_emissao) "
        "VALUES (?, ?, ?, ?, 'Pagamento referente a serviços prestados', ?)");
    for (int i = 1; i <= kReceipts; ++i) {
        // 7 shares no factor with 100,000, so the receipts still reach each client once, but in
        // another order than the quotes: receipt 1 goes to client 8, receipt 2 to client 15.
        const int clientId = (i * 7 % kClients) + 1;
        receipt.bind(1, i);
        receipt.bind(2, clientId);
        receipt.bind(3, "Cliente Exemplo " + std::to_string(clientId));
        receipt.bind(4, 10'000 + i);
        receipt.bind(5, static_cast<int64_t>(now - i * 200));
        receipt.exec();
        receipt.reset();
        addAudit("recibo", i, "Recibo " + std::to_string(i));
    }
    SQLite::Statement note(db,
        "INSERT INTO notas_promissorias (numero, cliente_id, emitente, beneficiario, valor_total_centavos, "
        "quantidade_parcelas) VALUES (?, ?, ?, 'Oficina Exemplo', 90000, ?)");
    SQLite::Statement instalment(db,
        "INSERT INTO nota_promissoria_parcelas (nota_promissoria_id, numero_parcela, vencimento, "
        "valor_centavos) "
        "VALUES (?, ?, ?, 30000)");
    for (int i = 1; i <= kNotes; ++i) {
        // The step of 13 spreads the notes over 20,000 different clients: note 1 goes to client
        // 14, note 10,000 to client 30,001.
        const int clientId = (i * 13 % kClients) + 1;
        note.bind(1, i);
        note.bind(2, clientId);
        note.bind(3, "Cliente Exemplo " + std::to_string(clientId));
        // The SQL above fixes the note at 90000 and the instalment at 30000, which agree for three
        // instalments; a change of kInstalmentsPerNote needs a change of those literals too.
        note.bind(4, kInstalmentsPerNote);
        note.exec();
        note.reset();
        for (int k = 1; k <= kInstalmentsPerNote; ++k) {
            instalment.bind(1, i);
            instalment.bind(2, k);
            // Due dates fall 30, 60 and 90 days from now.
            instalment.bind(3, static_cast<int64_t>(now + k * 30 * 86400));
            instalment.exec();
            instalment.reset();
        }
        addAudit("nota_promissoria", i, "Nota promissória " + std::to_string(i));
    }
    // There is no WHERE, so every counter row gets the value. It is the last quote and receipt
    // number written above and must follow kQuotes and kReceipts.
    db.exec("UPDATE sequencias_documentos SET ultimo_numero = 100000");
    // Without this call the transaction's destructor would roll all the rows back.
    transaction.commit();
}

// One documents folder with the fixture database, opened as the application opens it.
struct Fixture
{
    // Declared before the database on purpose: members are destroyed in reverse order, so the
    // database closes before the folders are deleted.
    QTemporaryDir documents;
    // Working copies and the kept archive live here, out of reach of _removeArchives, which the
    // loops run on the documents folder.
    QTemporaryDir temp;
    std::unique_ptr<AppDatabase> database;
    QString archive; // made by Create, restored by Restore

    // Built on the first call, which each benchmark makes ahead of its loop, so filling the
    // database isn't part of a measured time.
    static Fixture &instance()
    {
        static Fixture fixture;
        return fixture;
    }
    QString databasePath() const { return QDir(documents.path()).filePath(QStringLiteral("velmora.sqlite")); }

private:
    Fixture()
    {
        _buildFixture(databasePath());
        database = std::make_unique<AppDatabase>(databasePath());
        // Waits for one empty job, so the database has already answered once before a clock
        // starts.
        awaitFuture(database->run([](Connection &) {}));
    }
};

// Runs a program to its end, with no time limit, and throws with the command line and its error
// output unless it exits normally with code 0. With output set, standard output goes straight to
// that file instead of into memory, which matters when unzip writes out the whole database.
void _run(const QString &program, const QStringList &arguments, const QString &output = {})
{
    QProcess process;
    if (!output.isEmpty())
        process.setStandardOutputFile(output);
    process.start(program, arguments);
    // A program that could not be started makes waitForFinished return false, so it throws as
    // well, before the exit status is looked at.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        throw std::runtime_error((program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '))
            + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAllStandardError()))
                                     .toStdString());
}

// Takes the zip files directly in the folder and leaves the database beside them alone.
void _removeArchives(const QString &folder)
{
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.zip")}, QDir::Files))
        QFile::remove(QDir(folder).filePath(name));
}

// The tools' creation: a consistent copy, then the archive.
void _cliCreate(const QString &database, const QString &temp, const QString &archive)
{
    const QString copy = QDir(temp).filePath(QStringLiteral("velmora.sqlite"));
    // Both files must be gone first: VACUUM INTO refuses a target that already has content, and
    // zip would update an existing archive instead of writing a new one.
    QFile::remove(copy);
    QFile::remove(archive);
    // The path stands between single quotes in the SQL, so it must not contain one.
    _run(QStringLiteral("sqlite3"), {database, QStringLiteral("VACUUM INTO '%1'").arg(copy)});
    // -j drops the folder from the entry name, leaving plain velmora.sqlite.
    _run(QStringLiteral("zip"),
        {QStringLiteral("-6"), QStringLiteral("-q"), QStringLiteral("-j"), archive, copy});
    QFile::remove(copy);
}

void BM_Create(benchmark::State &state)
{
    Fixture &fixture = Fixture::instance();
    BackupService service(*fixture.database, fixture.documents.path(), fixture.temp.path());
    for (auto _ : state) {
        _removeArchives(fixture.documents.path());
        // The clock covers create() alone. The framework's own figure also includes the clean-up
        // and the move of the archive, so the printed table and the closing ratio can differ
        // slightly.
        QElapsedTimer timer;
        timer.start();
        const BackupResult made = awaitTask(service.create());
        _record("Create", timer.nsecsElapsed() / 1e9);
        fixture.archive = QDir(fixture.temp.path()).filePath(QStringLiteral("archive.zip"));
        // QFile::rename doesn't replace an existing file, so the archive of the previous iteration
        // has to go first. The move also keeps it from being deleted when BM_Restore clears the
        // documents folder.
        QFile::remove(fixture.archive);
        QFile::rename(made.path, fixture.archive);
        state.counters["archive_MB"] = QFileInfo(fixture.archive).size() / 1e6;
    }
    state.counters["database_MB"] = QFileInfo(fixture.databasePath()).size() / 1e6;
}
BENCHMARK(BM_Create)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_CliCreate(benchmark::State &state)
{
    Fixture &fixture = Fixture::instance();
    const QString archive = QDir(fixture.documents.path()).filePath(QStringLiteral("cli.zip"));
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        _cliCreate(fixture.databasePath(), fixture.temp.path(), archive);
        _record("CliCreate", timer.nsecsElapsed() / 1e9);
        state.counters["archive_MB"] = QFileInfo(archive).size() / 1e6;
    }
    QFile::remove(archive);
}
// Real time is needed because the work happens in other processes, whose CPU time would not be
// counted for this one. The fixed count gives _record two times to choose from.
BENCHMARK(BM_CliCreate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_Restore(benchmark::State &state)
{
    Fixture &fixture = Fixture::instance();
    BackupService service(*fixture.database, fixture.documents.path(), fixture.temp.path());
    for (auto _ : state) {
        // Clears earlier zips before the clock starts, so both iterations begin with the same
        // folder.
        _removeArchives(fixture.documents.path());
        QElapsedTimer timer;
        timer.start();
        awaitTask(service.restore(fixture.archive));
        _record("Restore", timer.nsecsElapsed() / 1e9);
    }
    _removeArchives(fixture.documents.path());
}
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_CliRestore(benchmark::State &state)
{
    Fixture &fixture = Fixture::instance();
    const QString temp = fixture.temp.path();
    const QString before = QDir(fixture.documents.path()).filePath(QStringLiteral("before.zip"));
    const QString copy = QDir(temp).filePath(QStringLiteral("restore.sqlite"));
    QString script
        = QStringLiteral("PRAGMA foreign_keys = OFF;\nATTACH DATABASE '%1' AS restore_db;\nBEGIN;\n")
              .arg(copy);
    const QStringList &tables = BackupService::tableNames();
    // Tables are emptied in the reverse of the order in which they are filled below.
    for (auto table = tables.crbegin(); table != tables.crend(); ++table)
        script += QStringLiteral("DELETE FROM main.%1;\n").arg(*table);
    // arg() puts the same table name in both places. SELECT * matches columns by position, so the
    // two databases must have the same columns in the same order.
    for (const QString &table : tables)
        script += QStringLiteral("INSERT INTO main.%1 SELECT * FROM restore_db.%1;\n").arg(table);
    script += QStringLiteral("COMMIT;\nDETACH DATABASE restore_db;\n");
    const QString scriptFile = QDir(temp).filePath(QStringLiteral("restore.sql"));
    {
        // The inner block closes the file, which writes out its buffer before sqlite3 reads the
        // script.
        QFile file(scriptFile);
        file.open(QIODevice::WriteOnly);
        file.write(script.toUtf8());
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        _cliCreate(fixture.databasePath(), temp, before);
        QFile::remove(copy);
        // -p sends the entry to standard output, which _run directs into the copy. The entry name
        // must be the one stored in the archive.
        _run(QStringLiteral("unzip"),
            {QStringLiteral("-p"), fixture.archive, QStringLiteral("velmora.sqlite")}, copy);
        // The digest and the integrity result go to files that aren't read back; the two steps
        // count for the time they take.
        _run(QStringLiteral("sha256sum"), {copy}, QDir(temp).filePath(QStringLiteral("digest.txt")));
        _run(QStringLiteral("sqlite3"),
            {QStringLiteral("-readonly"), copy, QStringLiteral("PRAGMA integrity_check")},
            QDir(temp).filePath(QStringLiteral("integrity.txt")));
        _run(QStringLiteral("sqlite3"), {fixture.databasePath(), QStringLiteral(".read %1").arg(scriptFile)});
        _record("CliRestore", timer.nsecsElapsed() / 1e9);
    }
    QFile::remove(copy);
    QFile::remove(before);
}
BENCHMARK(BM_CliRestore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    ProcessSetup::initialise(); // as the application does
    QCoreApplication app(argc, argv);
    // Takes the framework's own flags out of argv, so what the next check reports is an argument
    // it doesn't know.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto &[ours, tools] : {std::pair{"Create", "CliCreate"}, std::pair{"Restore", "CliRestore"}}) {
        // A filtered run may lack one half of a pair, and then no ratio is printed. With 3.30 s
        // against 3.00 s the ratio is 1.10. It is for reading only: the exit code stays 0 whatever
        // it is.
        if (g_best.count(ours) && g_best.count(tools))
            std::printf("%-8s %.2f s, tools %.2f s: ratio %.2f (goal <= 1.20)\n", ours, g_best[ours],
                g_best[tools], g_best[ours] / g_best[tools]);
    }
    return 0;
}
