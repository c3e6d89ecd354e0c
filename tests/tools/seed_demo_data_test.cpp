/*
 * Runs the seeding program as a separate process and judges it by exit code, output streams and
 * the rows it leaves behind. seed() launches the program, waits for it and packs the result into a
 * ToolRun; counts() then opens the folder's database and counts rows. Each test works in a
 * temporary folder of its own, removed when the test ends.
 */
#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "support/async_wait.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ToolRun
{
    int exitCode = -1;
    // Starts out true, so a program that fails to start or runs past 60 s comes back from seed()
    // as a crashed run.
    bool crashed = true;
    QString out;
    QString err;
};

// The demo-data tool as a developer runs it.
ToolRun seed(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(VELMORA_SEED_PROGRAM), arguments);
    ToolRun run;
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitCode();
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// Rows of each table the tool writes to.
std::vector<qint64> counts(const QString &dir)
{
    AppDatabase database(QDir(dir).filePath(QStringLiteral("velmora.sqlite")));
    return awaitFuture(database.run([](Connection &c) {
        std::vector<qint64> rows;
        // This order gives the returned vector its meaning: {12, 6, 4, 3} reads as clients,
        // quotes, receipts, promissory notes.
        for (const char *table : {"clientes", "orcamentos", "recibos", "notas_promissorias"})
            rows.push_back(c.db().execAndGet(std::string("SELECT COUNT(*) FROM ") + table).getInt64());
        return rows;
    }));
}

} // namespace

TEST(SeedDemoDataTest, HelpAndWrongArgumentsPrintTheUsageAndCreateNothing)
{
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    // Only the parent exists, so this folder appearing at all would show that the tool went past
    // its argument check.
    const QString dir = QDir(parent.path()).filePath(QStringLiteral("documentos"));
    struct Case
    {
        QStringList arguments;
        int exitCode;
        bool usageOnStandardOutput;
    };
    // A missing folder, an unknown option and two folders are all wrong arguments: code 2, with
    // the usage on standard error.
    const Case cases[] = {
        {{QStringLiteral("--help")}, 0, true},
        {{QStringLiteral("-h")}, 0, true},
        {{dir, QStringLiteral("--help")}, 0, true},
        {{}, 2, false},
        {{QStringLiteral("--pasta")}, 2, false},
        {{dir, dir}, 2, false},
    };
    for (const Case &c : cases) {
        const ToolRun run = seed(c.arguments);
        const QString arguments = c.arguments.join(QLatin1Char(' '));
        ASSERT_FALSE(run.crashed) << arguments.toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << arguments.toStdString();
        EXPECT_TRUE(
            (c.usageOnStandardOutput ? run.out : run.err).startsWith(QStringLiteral("uso: velmora_seed")))
            << arguments.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir)) << arguments.toStdString();
    }
}

TEST(SeedDemoDataTest, ASecondRunSaysTheFolderHasDataAndChangesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ToolRun first = seed({dir.path()});
    ASSERT_FALSE(first.crashed) << first.err.toStdString();
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.startsWith(QStringLiteral("Dados de exemplo gravados em")));
    const std::vector<qint64> written = counts(dir.path());
    EXPECT_EQ(written, (std::vector<qint64>{12, 6, 4, 3}));

    const ToolRun second = seed({dir.path()});
    ASSERT_FALSE(second.crashed) << second.err.toStdString();
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.err.contains(QStringLiteral("já tem dados; nada foi gravado.")))
        << second.err.toStdString();
    EXPECT_TRUE(second.out.isEmpty());
    // Compares row counts, not the contents of the rows.
    EXPECT_EQ(counts(dir.path()), written);
}
