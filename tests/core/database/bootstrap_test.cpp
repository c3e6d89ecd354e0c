/*
 * Runs the database start-up against real files in a temporary folder and checks what it leaves on
 * disk: the schema version, the stored rows, the copies under "backups" and the log of a failed
 * migration. Most tests follow one path: prepare a file with raw SQLite or a helper, let the
 * fixture's open() do the start-up, destroy the returned database, then read the file again over a
 * separate connection. Starting files come from makeDatabaseAtVersion, from databases that older
 * releases wrote, or from damage done on purpose. The failing starts also check that the file
 * keeps its version or its bytes. The last test needs no database and fixes the text of log
 * entries and copy names.
 */
#include "core/database/database_bootstrap.h"
#include "core/database/migration_backup_service.h"
#include "core/database/schema.h"
#include "core/database/search_index.h"
#include "core/errors.h"
#include "support/async_wait.h"
#include "support/derived_data.h"
#include "support/older_schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#endif

namespace {

// Builds a file as an older release left it: the current layout without the columns added
// after `version`, with user_version set to it.
void makeDatabaseAtVersion(const QString &path, int version)
{
    // The connection lives until the function returns, so the file is closed before a test hands
    // it to the start-up.
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    if (version >= 7) {
        // The search index came with version 7: the rows go in through its triggers. The counters
        // start unseeded, as in a file upgraded from before them.
        DatabaseSchema::migrate(db);
        db.exec("DELETE FROM sequencias_documentos");
    } else {
        for (const QString &statement : DatabaseSchema::createTableStatements())
            db.exec(statement.toStdString());
    }
    db.exec("INSERT INTO clientes (nome, documento, whatsapp, telefone, email) VALUES "
            "('Ana Zap', '11144477735', '11999990000', '1133330000', 'ana@x.com'), "
            "('Beto Fone', NULL, NULL, '1144440000', 'beto@x.com'), "
            "('Caio Mail', '52998224725', NULL, NULL, 'caio@x.com')");
    // Number and client id are the same value, so quote 1 and receipt 1 belong to Ana, 2 to Beto
    // and 3 to Caio. Rows read in id order therefore line up with the clients.
    for (int client = 1; client <= 3; ++client) {
        db.exec("INSERT INTO orcamentos (numero, cliente_id, data_emissao, data_validade) VALUES ("
            + std::to_string(client) + ", " + std::to_string(client) + ", 1767225600, 1767830400)");
        db.exec("INSERT INTO recibos (numero, cliente_id, valor_centavos, descricao, data_emissao) VALUES ("
            + std::to_string(client) + ", " + std::to_string(client) + ", 1000, 'Serviço', 1767225600)");
    }
    db.exec("INSERT INTO configuracoes_documentos (validade_padrao_dias) VALUES (15)");
    db.exec("INSERT INTO empresas (razao_social, cidade) VALUES ('Oficina', 'Recife')");
    db.exec(
        "INSERT INTO notas_promissorias (numero, cliente_id, emitente, beneficiario, valor_total_centavos, "
        "quantidade_parcelas) VALUES (1, 1, 'Ana Zap', 'Oficina', 20000, 2)");
    // The two instalments of 10000 add up to the note's 20000 and match its quantidade_parcelas of
    // 2. Both leave status and payment date to the table's defaults.
    db.exec("INSERT INTO nota_promissoria_parcelas (nota_promissoria_id, numero_parcela, vencimento, "
            "valor_centavos) VALUES (1, 1, 1767225600, 10000), (1, 2, 1769904000, 10000)");
    // Has to come last: the inserts above are written against the current layout, and only then is
    // the file taken back to the older one.
    shapeAsVersion(db, version);
}

// Opens read-only, so asking for the version of a missing file throws instead of creating an empty
// one. The connection closes on return and leaves no handle on the file for the next start.
int versionOf(const QString &path)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    return DatabaseSchema::userVersion(db);
}

// Returns one line for each row, in id order, with the four client columns stored in the document
// itself, such as "Beto Fone|null|1144440000|null". The table name is joined into the SQL because
// a name cannot be bound as a parameter. The columns must exist already: on a layout from before
// the snapshots the query throws.
QStringList snapshotRows(const QString &path, const char *table)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement query(db,
        std::string("SELECT cliente_nome, cliente_documento, cliente_contato, "
                    "cliente_endereco FROM ")
            + table + " ORDER BY id");
    QStringList rows;
    while (query.executeStep()) {
        QStringList cells;
        // NULL is written out as "null", since getString() would turn it into an empty text and
        // the two could no longer be told apart.
        for (int i = 0; i < 4; ++i)
            cells << (query.getColumn(i).isNull() ? QStringLiteral("null")
                                                  : QString::fromStdString(query.getColumn(i).getString()));
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Lists file names without their path, sorted by name. A missing folder gives an empty list, so
// "no copies" and "no folder" look the same here; a test that cares about the folder checks for it
// separately.
QStringList backupsIn(const QString &dir)
{
    return QDir(QDir(dir).filePath(QStringLiteral("backups"))).entryList(QDir::Files, QDir::Name);
}

} // namespace

// Gives each test an empty folder of its own, since googletest builds a new fixture object for
// every test. The paths are derived from that folder, and the names in them have to match those
// the start-up uses.
class BootstrapTest : public ::testing::Test
{
protected:
    QString docs() const { return m_dir.path(); }
    QString dbPath() const { return QDir(m_dir.path()).filePath(QStringLiteral("velmora.sqlite")); }
    QString logPath() const { return QDir(m_dir.path()).filePath(QStringLiteral("logs/migrations.log")); }

    // Waits for the start-up to finish, and an exception thrown by it comes out of this call,
    // which the failure tests rely on. The caller owns the result: open().reset() runs a complete
    // start and drops the database at once, so that the file can be inspected afterwards.
    std::unique_ptr<AppDatabase> open() { return awaitTask(DatabaseBootstrap::open(docs())); }

private:
    // Deletes the folder with all its contents when the fixture is destroyed, after the locals of
    // the test body are gone.
    QTemporaryDir m_dir;
};

// Nothing existed before, so there is nothing worth copying and no migration to log.
TEST_F(BootstrapTest, FirstStartCreatesTheDatabaseWithoutCopies)
{
    auto db = open();
    ASSERT_TRUE(db);
    db.reset();
    // The number is written out here, unlike in the upgrade tests, so raising the schema version
    // makes this line fail until it is changed by hand.
    EXPECT_EQ(versionOf(dbPath()), 8);
    EXPECT_FALSE(QFileInfo::exists(QDir(docs()).filePath(QStringLiteral("backups"))));
    EXPECT_FALSE(QFileInfo::exists(logPath()));

    // A second start finds the current version: checked, opened, nothing copied.
    open().reset();
    EXPECT_FALSE(QFileInfo::exists(QDir(docs()).filePath(QStringLiteral("backups"))));
}

TEST_F(BootstrapTest, AWriteCutOffMidTransactionIsRolledBackAtTheNextStart)
{
    // The writer only inserts, so the tables have to be created by a normal start first.
    open().reset();

    QProcess writer;
    // Asks for three committed clients, the ones expected to survive. The 400 rows of the writer's
    // second transaction are the ones to be lost.
    writer.start(QStringLiteral(VELMORA_INTERRUPTED_WRITER), {dbPath(), QStringLiteral("3")});
    ASSERT_TRUE(writer.waitForStarted()) << writer.errorString().toStdString();
    // The writer says "ready" once its transaction has reached the file.
    while (!writer.canReadLine())
        ASSERT_TRUE(writer.waitForReadyRead(60000)) << writer.readAllStandardError().toStdString();
    ASSERT_EQ(writer.readLine().trimmed(), "ready");
    writer.kill(); // SIGKILL: nothing is cleaned up
    ASSERT_TRUE(writer.waitForFinished());
    // Guards the test itself: without a journal there would be nothing to recover and the checks
    // below would pass without proving anything. The size of a missing file is 0, so this covers
    // absence as well.
    ASSERT_TRUE(QFileInfo(dbPath() + QStringLiteral("-journal")).size() > 0)
        << "the cut-off transaction left no journal to roll back";

    auto db = open();
    ASSERT_TRUE(db);
    QFuture<QStringList> reading = db->run([](Connection &connection) {
        QStringList names;
        connection.query(QStringLiteral("SELECT nome FROM clientes ORDER BY id"), {},
            [&](SQLite::Statement &row) { names << QString::fromStdString(row.getColumn(0).getString()); });
        return names;
    });
    // Only the committed names come back. A row named "Cliente cortado" here would mean that part
    // of the open transaction survived.
    EXPECT_EQ(awaitFuture(reading),
        QStringList({QStringLiteral("Cliente salvo 1"), QStringLiteral("Cliente salvo 2"),
            QStringLiteral("Cliente salvo 3")}));
    db.reset();
    EXPECT_FALSE(QFileInfo::exists(dbPath() + QStringLiteral("-journal")));
    // Recovery is no upgrade: the version was current already, so no copy is made.
    EXPECT_TRUE(backupsIn(docs()).isEmpty());
}

// Adds the starting schema version as a parameter to the same fixture, so one test body runs once
// for each older version.
class UpgradeTest : public BootstrapTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(UpgradeTest, UpgradesWithAVerifiedCopyAndFillsSnapshots)
{
    const int from = GetParam();
    makeDatabaseAtVersion(dbPath(), from);
    // Quotes carry snapshot columns from version 2 on and receipts from version 3. For older files
    // the columns cannot be read yet, and the expected result is the filled list below instead.
    const QStringList quotesBefore = from >= 2 ? snapshotRows(dbPath(), "orcamentos") : QStringList();
    const QStringList receiptsBefore = from >= 3 ? snapshotRows(dbPath(), "recibos") : QStringList();

    // One second of slack on both sides keeps the window wide enough for the time stamp in the
    // copy's name.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    open().reset();
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    EXPECT_EQ(versionOf(dbPath()), DatabaseSchema::schemaVersion);
    const QStringList copies = backupsIn(docs());
    ASSERT_EQ(copies.size(), 1);
    // Skips the 8 characters of "velmora_" and takes the 15 of the stamp:
    // velmora_20260305_090702.sqlite gives 20260305_090702.
    const QString stamp = copies.front().mid(8, 15);
    const QDateTime taken = QDateTime::fromString(stamp, QStringLiteral("yyyyMMdd_HHmmss"));
    EXPECT_TRUE(copies.front().startsWith("velmora_") && copies.front().endsWith(".sqlite"))
        << copies.front().toStdString();
    // The stamp holds whole seconds, so the milliseconds are taken off the lower bound too. With a
    // bound of 09:07:01.500 a stamp of 09:07:01 would otherwise count as too early.
    EXPECT_TRUE(taken >= before.addMSecs(-before.time().msec()) && taken <= after) << stamp.toStdString();
    // The copy still has the old version, which shows that it was taken before the migration
    // touched the file.
    EXPECT_EQ(versionOf(QDir(docs()).filePath("backups/" + copies.front())), from);

    const QStringList filled{"Ana Zap|11144477735|11999990000|null", "Beto Fone|null|1144440000|null",
        "Caio Mail|52998224725|caio@x.com|null"};
    // Snapshots are filled only by the step that introduces their columns. Starting from version
    // 2, the quotes must stay exactly as they were while the receipts are filled; from version 3
    // on, both stay untouched.
    EXPECT_EQ(snapshotRows(dbPath(), "orcamentos"), from < 2 ? filled : quotesBefore);
    EXPECT_EQ(snapshotRows(dbPath(), "recibos"), from < 3 ? filled : receiptsBefore);

    SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READONLY);
    // The stored 15 days must survive, while the other three columns, which the setup did not
    // fill, must read the same from whichever version the file started.
    SQLite::Statement config(db,
        "SELECT validade_padrao_dias, modelo_orcamento, modelo_recibo, mostrar_pix "
        "FROM configuracoes_documentos");
    ASSERT_TRUE(config.executeStep());
    EXPECT_EQ(config.getColumn(0).getInt(), 15);
    EXPECT_EQ(config.getColumn(1).getString(), "classico");
    EXPECT_EQ(config.getColumn(2).getString(), "tressa");
    EXPECT_EQ(config.getColumn(3).getInt(), 1) << "Pix shows once a key is typed";
    // The company is kept, without a Pix key yet.
    SQLite::Statement company(db, "SELECT razao_social || '|' || coalesce(chave_pix, '-') FROM empresas");
    ASSERT_TRUE(company.executeStep());
    EXPECT_EQ(company.getColumn(0).getString(), "Oficina|-");
    // Leaves out the indexes SQLite creates by itself, whose names start with "sqlite_". Adding or
    // dropping an index in the schema changes the 22 below.
    SQLite::Statement indexes(
        db, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_%'");
    ASSERT_TRUE(indexes.executeStep());
    EXPECT_EQ(indexes.getColumn(0).getInt(), 22);
    // The search index is filled from the stored rows: folded texts ending with their two marks
    // (shown as "~"), every document, the order key; the end of a name is found by its last letters.
    SearchIndex::prepareConnection(db.getHandle());
    // Gathers seven results in one row. The phrase "io ma" runs over a word boundary and must find
    // "caio mail". The last column reads the term list directly: the range from 'il' up to, but
    // not including, 'im' holds the terms that begin with "il", which only the end of "mail"
    // supplies.
    SQLite::Statement searched(db,
        "SELECT (SELECT group_concat(replace(rowid || ':' || nome || ':' || email || ':' || "
        "coalesce(documento, ''), char(3), '~'), ' ') "
        "FROM clientes_pesquisa), (SELECT group_concat(nome_ordem, ' ') FROM clientes), "
        "(SELECT count(*) FROM orcamentos_pesquisa), (SELECT count(*) FROM recibos_pesquisa), "
        "(SELECT group_concat(replace(rowid || ':' || numero, char(3), '~')) FROM "
        "notas_promissorias_pesquisa), "
        "(SELECT group_concat(rowid) FROM clientes_pesquisa WHERE clientes_pesquisa MATCH '{nome} : \"io "
        "ma\"'), "
        "(SELECT group_concat(doc) FROM temp.clientes_pesquisa_termos WHERE term >= 'il' AND term < 'im' "
        "AND col = 'nome')");
    ASSERT_TRUE(searched.executeStep());
    // Beto has no document, so his entry ends in an empty text without end marks: only texts that
    // exist receive them.
    EXPECT_EQ(searched.getColumn(0).getString(),
        "1:ana zap~~:ana@x.com~~:11144477735~~ 2:beto fone~~:beto@x.com~~: "
        "3:caio mail~~:caio@x.com~~:52998224725~~");
    EXPECT_EQ(searched.getColumn(1).getString(), "ana zap beto fone caio mail");
    EXPECT_EQ(searched.getColumn(2).getInt(), 3);
    EXPECT_EQ(searched.getColumn(3).getInt(), 3);
    EXPECT_EQ(searched.getColumn(4).getString(), "1:1~~");
    EXPECT_EQ(searched.getColumn(5).getString(), "3");
    EXPECT_EQ(searched.getColumn(6).getString(), "3");
    // The home screen's totals are counted from the stored rows.
    SQLite::Statement totals(db, "SELECT group_concat(chave || '=' || quantidade, ' ') FROM totais");
    ASSERT_TRUE(totals.executeStep());
    // The quotes were inserted without a status and count as drafts. Receipts and notes have no
    // entry of their own in this table.
    EXPECT_EQ(totals.getColumn(0).getString(), "clientes_ativos=3 orcamentos:rascunho=3");
    // Every stored instalment is still there, unpaid, with no date of payment.
    SQLite::Statement installments(db,
        "SELECT group_concat(numero_parcela || ':' || status || ':' || coalesce(pago_em, '-'), ' ') "
        "FROM nota_promissoria_parcelas");
    ASSERT_TRUE(installments.executeStep());
    EXPECT_EQ(installments.getColumn(0).getString(), "1:pendente:- 2:pendente:-");
    // Sequences are not seeded by an upgrade.
    SQLite::Statement sequences(db, "SELECT count(*) FROM sequencias_documentos");
    ASSERT_TRUE(sequences.executeStep());
    EXPECT_EQ(sequences.getColumn(0).getInt(), 0);
}

// Lists the starting versions. When the schema version is raised, the number it had before belongs
// in this list, or the step from it goes untested.
INSTANTIATE_TEST_SUITE_P(FromOlderVersions, UpgradeTest, ::testing::Values(1, 2, 3, 4, 5, 6, 7));

// A file the release of schema version 4 wrote (its demo data), not one shaped here: it opens,
// upgrades with its verified copy, and keeps every row.
TEST_F(BootstrapTest, ADatabaseWrittenByTheSchema4ReleaseUpgradesKeepingItsRows)
{
    // Works on a copy, so the stored sample stays as the release wrote it and can be used for the
    // next run.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SCHEMA4_DATABASE), dbPath()));
    // QFile::copy carries the permissions of the source over. A sample kept read-only would give a
    // database that cannot be upgraded.
    QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner);
    // Opens a new connection for each question and closes it again, so the same helper serves
    // before and after the start without holding the file open in between.
    const auto count = [&](const char *sql) {
        SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READONLY);
        return db.execAndGet(sql).getInt();
    };
    ASSERT_EQ(versionOf(dbPath()), 4);
    const int clients = count("SELECT count(*) FROM clientes");
    const int installments = count("SELECT count(*) FROM nota_promissoria_parcelas");
    // Equal counts before and after would mean nothing if the sample held no rows, so both must be
    // above zero.
    ASSERT_GT(clients, 0);
    ASSERT_GT(installments, 0);

    open().reset();

    EXPECT_EQ(versionOf(dbPath()), DatabaseSchema::schemaVersion);
    const QStringList copies = backupsIn(docs());
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(versionOf(QDir(docs()).filePath("backups/" + copies.front())), 4);
    EXPECT_EQ(count("SELECT count(*) FROM clientes"), clients);
    EXPECT_EQ(count("SELECT count(*) FROM nota_promissoria_parcelas"), installments);
    EXPECT_EQ(count("SELECT count(*) FROM nota_promissoria_parcelas WHERE pago_em IS NOT NULL"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM empresas WHERE chave_pix IS NOT NULL"), 0);
    {
        // The inner scope closes this connection before the next start opens the file.
        SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READONLY);
        EXPECT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok");
    }
    // It opens again as a current file: checked, nothing copied.
    open().reset();
    // The one copy is that of the first start.
    EXPECT_EQ(backupsIn(docs()).size(), 1);
}

// A file the release of schema version 7 wrote (its demo data): its search index, whose texts had
// no end marks, is filled afresh, and the home screen's totals are counted, so that a search of two
// letters finds a name by its last two as well.
TEST_F(BootstrapTest, ADatabaseWrittenByTheSchema7ReleaseUpgradesItsSearchIndexAndCountsItsTotals)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SCHEMA7_DATABASE), dbPath()));
    QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner);
    const auto text = [&](const char *sql) {
        SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READONLY);
        return db.execAndGet(sql).getString();
    };
    // Puts five row counts into one text, in the order clients, quotes, receipts, notes and
    // instalments, so a single comparison before and after the upgrade covers them all.
    const char *const counts
        = "SELECT (SELECT count(*) FROM clientes) || ' ' || (SELECT count(*) FROM orcamentos) "
          "|| ' ' || (SELECT count(*) FROM recibos) || ' ' || (SELECT count(*) FROM "
          "notas_promissorias) || ' ' || (SELECT count(*) FROM nota_promissoria_parcelas)";
    ASSERT_EQ(versionOf(dbPath()), 7);
    ASSERT_EQ(text(counts), "12 6 4 3 12");
    ASSERT_EQ(text("SELECT count(*) FROM sqlite_master WHERE name = 'totais'"), "0");
    // The pattern demands that the indexed text end in "ma". It matches here only because this
    // index has no end marks; once they are added, the text ends in them instead.
    ASSERT_EQ(text("SELECT group_concat(nome, '|') FROM clientes_pesquisa WHERE nome LIKE '%ma'"),
        "carlos eduardo lima")
        << "the release's index, without the end marks";

    open().reset();

    EXPECT_EQ(versionOf(dbPath()), DatabaseSchema::schemaVersion);
    const QStringList copies = backupsIn(docs());
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(versionOf(QDir(docs()).filePath("backups/" + copies.front())), 7);
    EXPECT_EQ(text(counts), "12 6 4 3 12");
    SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READWRITE);
    EXPECT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok");
    // Has to run before the query on temp.clientes_pesquisa_termos and on the same connection: a
    // temp table is visible to one connection only, and nothing else here prepares it. Each
    // finding is reported on its own, so one run shows them all.
    for (const std::string &finding : derivedDataFindings(db))
        ADD_FAILURE() << finding;
    // The range from 'ma' up to 'mb' takes the terms that begin with "ma". In this name those
    // letters occur just once, at the end of "Lima", hence the count of 1.
    EXPECT_EQ(db.execAndGet("SELECT count(*) FROM temp.clientes_pesquisa_termos t JOIN clientes c ON c.id = "
                            "t.doc WHERE t.term >= 'ma' AND t.term < 'mb' AND t.col = 'nome' "
                            "AND c.nome = 'Carlos Eduardo Lima'")
                  .getInt(),
        1)
        << "found by the last two letters of his name";
    // Of the 12 stored clients 10 count as active, so the total is not a plain count of rows.
    EXPECT_EQ(db.execAndGet("SELECT quantidade FROM totais WHERE chave = 'clientes_ativos'").getInt(), 10);
}

// Starts with ten copies, so the one made by this upgrade is the eleventh and exactly one has to
// go.
TEST_F(BootstrapTest, RetentionKeepsTheTenNewestCopiesAndForeignFiles)
{
    makeDatabaseAtVersion(dbPath(), 3);
    const QString backups = QDir(docs()).filePath(QStringLiteral("backups"));
    QDir().mkpath(backups);
    const QDateTime base = QDateTime::currentDateTime().addDays(-30);
    for (int i = 0; i < 10; ++i) {
        // Gives names from velmora_20260100_000000 to velmora_20260109_000000. The first is no
        // real date, yet it still counts as a copy, because it is the one removed below.
        QFile file(QDir(backups).filePath(QStringLiteral("velmora_2026010%1_000000.sqlite").arg(i)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
        // Written out before the time is set: data still in the buffer would reach the file later
        // and renew its modification time. With the times set one day apart, the order by age is
        // the same as the order by name.
        file.flush();
        file.setFileTime(base.addDays(i), QFileDevice::FileModificationTime);
    }
    // The user's own files, older than every copy: similar names are not copies.
    const QStringList foreignFiles{"outro.sqlite", "Velmora_Backup_20250101_120000.zip",
        "VELMORA_20250101_000000.sqlite", "velmora_20250101_000000.sqlite.bak", "velmora_notas.sqlite"};
    // Dates them 100 days before the oldest copy, so that if they were mistaken for copies they
    // would be the first to be deleted.
    for (const QString &name : foreignFiles) {
        QFile foreign(QDir(backups).filePath(name));
        ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
        foreign.setFileTime(base.addDays(-100), QFileDevice::FileModificationTime);
    }

    open().reset();

    const QStringList copies = backupsIn(docs());
    // Eleven copies less the oldest make 10, and the five foreign files come on top: 15 in all.
    EXPECT_EQ(copies.size(), 10 + foreignFiles.size());
    for (const QString &name : foreignFiles)
        EXPECT_TRUE(copies.contains(name)) << name.toStdString();
    EXPECT_FALSE(copies.contains("velmora_20260100_000000.sqlite")); // the oldest went
    EXPECT_TRUE(copies.contains("velmora_20260101_000000.sqlite"));
    EXPECT_TRUE(copies.contains("velmora_20260109_000000.sqlite"));
}

#ifdef Q_OS_UNIX
// Writes to regular files fail beyond `bytes` while alive, as on a full disk.
class FileSizeLimit
{
public:
    // The signal is ignored before the limit is lowered, since by default SIGXFSZ ends the
    // process; when it is ignored, the write fails with EFBIG instead. Only the soft limit
    // changes: the hard one stays as it was, which lets the destructor raise the limit again
    // without special rights. Both settings hold for the whole process, so writes from other
    // threads are caught too.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the steps in reverse, lifting the limit while the signal is still ignored.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};
#endif

TEST_F(BootstrapTest, AFailedCopyReportsTheFileError)
{
    makeDatabaseAtVersion(dbPath(), 3);
    const QString backups = QDir(docs()).filePath(QStringLiteral("backups"));
    // One way for the copy to fail: a label for the trace, the step that brings the failure about,
    // and a piece of text the error message must contain.
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        QString detail;
    };
    // The order of the cases matters: the first leaves a plain file named "backups" in the way,
    // and the second begins by removing it.
    std::vector<Case> cases{{"backups is a file",
        [&] {
            QFile blocker(backups);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        },
        QStringLiteral("não pôde ser criada")}};
#ifdef Q_OS_UNIX
    // Expects the operating system's own text for EFBIG inside the message, so the user learns the
    // actual cause.
    cases.push_back(
        {"disk full", [&] { QFile::remove(backups); }, QString::fromLocal8Bit(std::strerror(EFBIG))});
#endif
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        QString message;
        {
#ifdef Q_OS_UNIX
            // Stays empty except in the disk-full case. Its scope ends before the checks, so the
            // limit of 16384 bytes applies to the start alone and not to the output of the test.
            std::optional<FileSizeLimit> limit;
            if (QByteArray(c.name) == "disk full")
                limit.emplace(16 * 1024);
#endif
            try {
                open();
                ADD_FAILURE() << "opened without its copy";
            } catch (const AppError &e) {
                message = e.message();
            }
        }
        // A copy that could not be written must be reported as such, not as one that was written
        // and then found invalid.
        EXPECT_NE(message.toStdString(), "Não foi possível validar o backup da atualização.");
        EXPECT_TRUE(
            message.startsWith(QStringLiteral("Não foi possível copiar o banco antes da atualização")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(c.detail)) << message.toStdString();
        EXPECT_EQ(versionOf(dbPath()), 3) << "nothing upgraded without a copy";
        // Tells most in the disk-full case, where copying had begun. While "backups" is a plain
        // file, the list is empty anyway.
        EXPECT_TRUE(backupsIn(docs()).isEmpty()) << "no partial copy left";
    }
}

TEST_F(BootstrapTest, AFileThatCannotBeCheckedReportsItsOwnFailure)
{
    // A folder where the file should be: SQLite cannot open it, which says nothing about integrity.
    ASSERT_TRUE(QDir().mkpath(dbPath()));
    try {
        open();
        FAIL() << "opened a folder";
    } catch (const SQLite::Exception &e) {
        // The code below proves that SQLite's own error arrived, and not the message reserved for
        // a file that was read and found damaged.
        EXPECT_NE(QString::fromUtf8(e.what()),
            QStringLiteral("O banco atual não passou na verificação de integridade."));
        EXPECT_EQ(e.getErrorCode(), SQLITE_CANTOPEN) << e.what();
    }
}

TEST_F(BootstrapTest, RefusesAFileThatFailsTheIntegrityCheck)
{
    {
        SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // Takes effect only while the database is still empty, so it comes before the first table.
        // The small pages spread 400 rows over many of them, which leaves room to damage one in
        // the middle.
        db.exec("PRAGMA page_size = 1024");
        db.exec("CREATE TABLE t (x TEXT)");
        db.exec("CREATE INDEX t_x ON t (x)");
        db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                "INSERT INTO t SELECT printf('valor-%05d', i) FROM n");
        // An older version makes an upgrade due. The checks below can then show that the integrity
        // check comes before the copy and before any migration.
        db.exec("PRAGMA user_version = 3");
    }
    // Scribble over a page in the middle of the file, leaving the header intact.
    QFile file(dbPath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    // Rounds half the file size down to a page boundary and goes 8 bytes further. For 21504 bytes,
    // half is 10752, the boundary 10240 and the position 10248. The 600 bytes written from there
    // end at 608 within the page and so stay inside its 1024.
    file.seek(size / 2 - (size / 2) % 1024 + 8);
    file.write(QByteArray(600, '\x5a'));
    file.close();
    // Taken after the damage, to prove at the end that the refused file was not changed by a
    // single byte.
    const QByteArray damaged = [&] {
        QFile f(dbPath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    try {
        open();
        FAIL() << "opened a damaged file";
    } catch (const FormatException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("O banco atual não passou na verificação de integridade."));
    }
    EXPECT_TRUE(backupsIn(docs()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(logPath()));
    QFile after(dbPath());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), damaged);
}

TEST_F(BootstrapTest, AFailedUpgradeKeepsTheOldVersionAndLogsOnce)
{
    makeDatabaseAtVersion(dbPath(), 3);
    {
        // A column the upgrade wants to add is already there: the step fails.
        SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READWRITE);
        db.exec("ALTER TABLE configuracoes_documentos ADD COLUMN modelo_orcamento TEXT");
    }
    // The error of the failed step reaches the caller with its own type and is not replaced by a
    // general one.
    EXPECT_THROW(open(), SQLite::Exception);
    EXPECT_EQ(versionOf(dbPath()), 3);
    {
        SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READONLY);
        // The other template column must be absent too: a failed upgrade leaves no part of its
        // changes behind.
        SQLite::Statement columns(db,
            "SELECT count(*) FROM pragma_table_info('configuracoes_documentos') "
            "WHERE name = 'modelo_recibo'");
        ASSERT_TRUE(columns.executeStep());
        EXPECT_EQ(columns.getColumn(0).getInt(), 0);
    }

    QFile log(logPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // Splits in front of each line that starts with a date and time. The lookahead consumes
    // nothing, so each entry keeps its stamp, and the lines of a stack trace stay with the entry
    // they belong to. Logging the same failure twice would give two entries.
    const QStringList entries = text.split(
        QRegularExpression(QStringLiteral("(?m)^(?=\\d{4}-\\d\\d-\\d\\dT)")), Qt::SkipEmptyParts);
    ASSERT_EQ(entries.size(), 1) << text.toStdString();
    // The stamp ends in three digits, or in six when the microseconds are not zero, so both forms
    // have to be accepted.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(\\d{3})? \\| "
                                          "SQLite::Exception: duplicate column name: modelo_orcamento\\n"))
            .match(text)
            .hasMatch())
        << text.toStdString();
    EXPECT_TRUE(text.endsWith('\n'));
    EXPECT_GT(text.count('\n'), 2) << "the stack trace follows the first line";
}

TEST(MigrationLogEntryTest, WritesMillisecondsAndMicrosecondsWhenPresent)
{
    const QDateTime local(QDate(2026, 3, 5), QTime(9, 7, 2, 123));
    // logEntry takes microseconds since the epoch, hence the factor 1000. Adding 456 gives the
    // ending .123456; without it the last three digits are left out and .123 remains. The time is
    // built and expected as local time, so the result does not depend on the machine's zone.
    const qint64 base = local.toMSecsSinceEpoch() * 1000;
    EXPECT_EQ(MigrationBackupService::logEntry(base + 456, "SQLite::Exception", "falhou", "#0 main"),
        "2026-03-05T09:07:02.123456 | SQLite::Exception: falhou\n#0 main\n");
    EXPECT_EQ(MigrationBackupService::logEntry(base, "FormatException", "x", "t"),
        "2026-03-05T09:07:02.123 | FormatException: x\nt\n");
    // The same name pattern that the upgrade test takes apart to read the stamp.
    EXPECT_EQ(MigrationBackupService::copyName(QDateTime(QDate(2026, 3, 5), QTime(9, 7, 2))),
        "velmora_20260305_090702.sqlite");
}
