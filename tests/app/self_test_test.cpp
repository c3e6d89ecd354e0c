/*
 * Starts the built program as a child process and judges it from outside, by its exit code, its
 * standard output line by line, and the state of the documents folder afterwards. The self-test
 * cases plant a database of a chosen schema version or a bad temporary folder, run the program,
 * and compare the report with the step names in kSteps. A passing report has a heading, one line
 * for each step and a verdict; a failing one stops at the step that failed. A digest of the user's
 * database taken before and after the run shows whether the file was touched.
 */
#include "app/velmora_application.h"
#include "core/database/schema.h"
#include "features/dashboard/presentation/dashboard_controller.h"
#include "support/older_schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

// The installed program's `--version` and `--self-test`, run as a user or a support person runs
// them: the real binary, with its documents and temporary folders pointed at test folders.
namespace {

struct ProgramRun
{
    // Stays -1 when the program did not start, ran into the time limit or crashed, so none of
    // these can pass for the expected 0 or 1.
    int exitCode = -1;
    QStringList lines;
    QString output() const { return lines.join(QLatin1Char('\n')); }
};

ProgramRun runProgram(const QStringList &arguments, const QString &documentsDir, const QString &tempDir = {})
{
    QProcess process;
    // Begins with this process's own environment, so library paths and display settings reach the
    // program; only the variables below differ.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELMORA_DOCUMENTS_DIR"), documentsDir);
    // In a sanitized run (scripts/setup.sh sanitize) the program's allocations are traced through
    // Qt's own libraries, which the fast unwinder stops at, so that the suppressions of Qt's leaks
    // can see their names. The self-test is short enough for the slow unwinder.
    if (environment.contains(QStringLiteral("ASAN_OPTIONS"))) {
        // Appended after a colon, so options already given are kept: "detect_leaks=1" becomes
        // "detect_leaks=1:fast_unwind_on_malloc=0".
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
            environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":fast_unwind_on_malloc=0"));
    }
    // Qt takes its temporary folder from TMPDIR on Unix. An empty argument leaves the inherited
    // value in place.
    if (!tempDir.isEmpty())
        environment.insert(QStringLiteral("TMPDIR"), tempDir);
    process.setProcessEnvironment(environment);
    // Warnings on standard error stay out of the lines. Mixed in, they would shift the positions
    // the tests rely on.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QStringLiteral(VELMORA_PROGRAM), arguments);
    ProgramRun run;
    // False after two minutes, and also when the program could not be started. The second wait
    // after kill() lets the process end before QProcess is destroyed.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // After a crash exitCode() has no meaning, so it is used only for a normal exit.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Blank lines are dropped, the empty piece after the final newline among them, so "a\n\nb\n"
    // counts as two lines.
    run.lines
        = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

// A database file as a release with schema `version` leaves it (3 lacks the two model columns).
void makeDatabase(const QString &path, int version)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    if (version >= 7) {
        // The whole layout, search index and totals included.
        DatabaseSchema::migrate(db);
    } else {
        for (const QString &statement : DatabaseSchema::createTableStatements())
            db.exec(statement.toStdString());
    }
    // The row goes in while the tables still have their newest form; shapeAsVersion() then takes
    // the database back with the row in it.
    db.exec("INSERT INTO clientes (nome) VALUES ('Ana Souza')");
    // Only versions this build knows can be reshaped. With schemaVersion 8, version 3 goes through
    // shapeAsVersion(), while 9 keeps the layout of 8 and merely carries the higher number.
    if (version <= DatabaseSchema::schemaVersion)
        shapeAsVersion(db, version);
    else
        db.exec("PRAGMA user_version = " + std::to_string(version));
}

// A file that cannot be opened gives an empty array, so a database that is missing before and
// after the run compares equal, and one the run created does not. An existing but empty file still
// has a 32-byte digest.
QByteArray digestOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QStringList entriesOf(const QString &dir)
{
    // Hidden entries count too, so a leftover dot file would be noticed. QDir sorts by name by
    // default, which makes two listings comparable.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A folder in which this process cannot create anything. Root ignores permission bits; for root
// it is /proc, where nobody may create folders.
QString unwritableFolder(const QTemporaryDir &scratch)
{
#ifdef Q_OS_UNIX
    if (geteuid() == 0)
        return QStringLiteral("/proc");
#endif
    const QString folder = QDir(scratch.path()).filePath(QStringLiteral("somente-leitura"));
    QDir().mkpath(folder);
    // Read and execute let the owner list and enter the folder, while the missing write bit
    // prevents creating anything in it. QTemporaryDir can still remove it, since that needs write
    // permission on its parent only.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    return folder;
}

// The order is part of the expectation: step i is looked for on line i + 1, after the heading. A
// step added to the program or moved there has to be changed here too.
const QStringList kSteps{QStringLiteral("pasta temporária"), QStringLiteral("banco de dados"),
    QStringLiteral("migrações"), QStringLiteral("verificação de integridade"),
    QStringLiteral("fontes dos documentos"), QStringLiteral("traduções do Qt"),
    QStringLiteral("janela principal")};

} // namespace

TEST(VersionOption, PrintsTheVersionTheAboutDialogShows)
{
    QTemporaryDir documents;
    const ProgramRun run = runProgram({QStringLiteral("--version")}, documents.path());
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines.size(), 1) << run.output().toStdString();
    EXPECT_EQ(run.lines.first(), QStringLiteral("Velmora " VELMORA_EXPECTED_VERSION));
    EXPECT_TRUE(entriesOf(documents.path()).isEmpty())
        << "printing the version wrote into the documents folder";

    // The About dialog's line, with the application set up as start-up sets it.
    VelmoraApplication::configure(*qGuiApp);
    const QString about = DashboardController().versionText();
    // mid(8) cuts off "Velmora " with its space, so an output of "Velmora 1.2.3" would require the
    // dialog's text to start with "Versão 1.2.3 • ".
    EXPECT_TRUE(
        about.startsWith(QStringLiteral("Versão ") + run.lines.first().mid(8) + QStringLiteral(" • ")))
        << about.toStdString();
}

struct PassingCase
{
    const char *name;
    int userVersion; // 0: no database in the documents folder
    const char *databaseLine;
    const char *migrationLine;
};

// Without this GoogleTest would print the struct's raw bytes in its messages.
void PrintTo(const PassingCase &c, std::ostream *out)
{
    *out << c.name;
}

class SelfTestPasses : public ::testing::TestWithParam<PassingCase>
{
};

TEST_P(SelfTestPasses, ReportsEveryStepAndLeavesTheUsersFilesAlone)
{
    const PassingCase &c = GetParam();
    QTemporaryDir documents;
    const QString userFile = QDir(documents.path()).filePath(QStringLiteral("velmora.sqlite"));
    if (c.userVersion > 0)
        makeDatabase(userFile, c.userVersion);
    // Taken once makeDatabase() has closed its connection, so the listing holds no temporary
    // SQLite files that would vanish by themselves.
    const QStringList before = entriesOf(documents.path());
    const QByteArray digest = digestOf(userFile);

    const ProgramRun run = runProgram({QStringLiteral("--self-test")}, documents.path());

    EXPECT_EQ(run.exitCode, 0) << run.output().toStdString();
    // Seven steps with the heading and the verdict make nine lines. This is an ASSERT because the
    // checks below index into the list.
    ASSERT_EQ(run.lines.size(), kSteps.size() + 2) << run.output().toStdString();
    EXPECT_EQ(run.lines.first(), QStringLiteral("Velmora " VELMORA_EXPECTED_VERSION " — autoteste"));
    for (qsizetype i = 0; i < kSteps.size(); ++i)
        EXPECT_TRUE(
            run.lines.at(i + 1).startsWith(QStringLiteral("ok      ") + kSteps.at(i) + QLatin1Char(':')))
            << run.lines.at(i + 1).toStdString();
    EXPECT_TRUE(run.lines.at(2).contains(QString::fromUtf8(c.databaseLine))) << run.lines.at(2).toStdString();
    EXPECT_TRUE(run.lines.at(3).endsWith(QString::fromUtf8(c.migrationLine)))
        << run.lines.at(3).toStdString();
    EXPECT_EQ(run.lines.last(), QStringLiteral("Autoteste concluído: tudo certo."));

    // Checked on a copy: the user's folder holds what it held, the database unchanged.
    EXPECT_EQ(entriesOf(documents.path()), before);
    EXPECT_EQ(digestOf(userFile), digest);
}

// The case names become part of the test names, so they must be unique and consist of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(SelfTest, SelfTestPasses,
    ::testing::Values(PassingCase{"NoDatabaseYet", 0, "novo, sem dados do usuário", "esquema 8"},
        PassingCase{"CurrentDatabase", 8, "(esquema 8)", "esquema 8"},
        PassingCase{"OlderDatabase", 3, "(esquema 3)", "esquema 3 → 8"}),
    [](const auto &info) { return std::string(info.param.name); });

struct FailingCase
{
    // Also selects the preparation in the test body, so renaming a case here without changing the
    // comparison there would run it with nothing prepared.
    const char *name;
    const char *step;
    const char *reason; // part of the failure line
};

void PrintTo(const FailingCase &c, std::ostream *out)
{
    *out << c.name;
}

class SelfTestFails : public ::testing::TestWithParam<FailingCase>
{
};

TEST_P(SelfTestFails, ExitsWithOneAndSaysWhy)
{
    const FailingCase &c = GetParam();
    QTemporaryDir documents;
    QTemporaryDir scratch;
    const QString userFile = QDir(documents.path()).filePath(QStringLiteral("velmora.sqlite"));
    QString tempDir;
    const QString name = QString::fromLatin1(c.name);
    if (name == QStringLiteral("UnwritableTemporaryFolder"))
        tempDir = unwritableFolder(scratch);
    else if (name == QStringLiteral("MissingTemporaryFolder"))
        tempDir = QDir(scratch.path()).filePath(QStringLiteral("não-existe"));
    else if (name == QStringLiteral("DatabaseFromANewerVersion"))
        makeDatabase(userFile, DatabaseSchema::schemaVersion + 1);
    // Empty in the two temporary-folder cases, where no database exists. There the comparison at
    // the end checks that none was created.
    const QByteArray digest = digestOf(userFile);

    const ProgramRun run = runProgram({QStringLiteral("--self-test")}, documents.path(), tempDir);

    EXPECT_EQ(run.exitCode, 1) << run.output().toStdString();
    // The shortest failing report has the heading, the failed step and the verdict. The failure is
    // therefore the line before the last.
    ASSERT_GE(run.lines.size(), 3) << run.output().toStdString();
    const QString failure = run.lines.at(run.lines.size() - 2);
    EXPECT_TRUE(failure.startsWith(QStringLiteral("FALHOU  ") + QString::fromUtf8(c.step) + QLatin1Char(':')))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains(QString::fromUtf8(c.reason))) << failure.toStdString();
    EXPECT_EQ(run.lines.last(), QStringLiteral("Autoteste falhou."));
    // The steps before the failing one passed; none ran after it.
    const qsizetype failedAt = kSteps.indexOf(QString::fromUtf8(c.step));
    // The heading, the failedAt steps that passed, the failure and the verdict add up to failedAt
    // + 3. A failure at "banco de dados", index 1, gives four lines.
    EXPECT_EQ(run.lines.size(), failedAt + 3) << run.output().toStdString();
    EXPECT_EQ(digestOf(userFile), digest);
}

// The numbers 9 and 8 in the last reason are fixed text, while the test builds its database from
// schemaVersion + 1, so raising the schema version means changing them as well.
INSTANTIATE_TEST_SUITE_P(SelfTest, SelfTestFails,
    ::testing::Values(
        FailingCase{"UnwritableTemporaryFolder", "pasta temporária", "não foi possível criar uma pasta"},
        FailingCase{"MissingTemporaryFolder", "pasta temporária", "não existe (TMPDIR)"},
        FailingCase{"DatabaseFromANewerVersion", "banco de dados",
            "é de uma versão mais nova do Velmora (esquema 9; esta versão usa o esquema 8)"}),
    [](const auto &info) { return std::string(info.param.name); });
