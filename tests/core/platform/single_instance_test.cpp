#include "core/platform/single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Reads the next line the other copy prints.
QByteArray nextLine(QProcess &process)
{
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(30000))
            return "<no answer: " + process.readAllStandardError() + ">";
    }
    return process.readLine().trimmed();
}

} // namespace

class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        QDir(m_root.path()).mkpath(QStringLiteral("a"));
        QDir(m_root.path()).mkpath(QStringLiteral("b"));
    }
    void TearDown() override
    {
        if (m_other.state() != QProcess::NotRunning) {
            m_other.kill();
            m_other.waitForFinished();
        }
    }
    QString folder(const char *name) const { return QDir(m_root.path()).filePath(QString::fromLatin1(name)); }

    // Starts another copy on `dir` and waits until it holds the folder.
    void startOtherCopy(const QString &dir)
    {
        m_other.start(QStringLiteral(VELMORA_INSTANCE_LOCK_HOLDER), {dir});
        ASSERT_TRUE(m_other.waitForStarted()) << m_other.errorString().toStdString();
        ASSERT_EQ(nextLine(m_other), "locked");
    }

    QProcess m_other;

private:
    QTemporaryDir m_root;
};

TEST_F(SingleInstanceTest, ASecondStartOnTheSameFolderIsRefusedAndWakesTheFirst)
{
    startOtherCopy(folder("a"));

    SingleInstance second(folder("a"));
    EXPECT_EQ(second.claim(), SingleInstance::Claim::HeldByAnotherCopy);
    ASSERT_TRUE(second.activateRunning());
    EXPECT_EQ(nextLine(m_other), "activated");

    // Another folder is another set of data: its copy runs.
    SingleInstance elsewhere(folder("b"));
    EXPECT_EQ(elsewhere.claim(), SingleInstance::Claim::Acquired);
    EXPECT_NE(SingleInstance::serverName(folder("a")), SingleInstance::serverName(folder("b")));
    EXPECT_EQ(SingleInstance::serverName(folder("a")),
        SingleInstance::serverName(folder("a") + QStringLiteral("/../a/")))
        << "the same folder, however it is written";
}

TEST_F(SingleInstanceTest, ALockLeftByACopyThatDiedIsTakenOver)
{
    startOtherCopy(folder("a"));
    m_other.kill(); // SIGKILL: the lock file and the socket stay behind
    ASSERT_TRUE(m_other.waitForFinished());

    SingleInstance next(folder("a"));
    ASSERT_TRUE(QFileInfo::exists(next.lockFilePath()));
    EXPECT_EQ(next.claim(), SingleInstance::Claim::Acquired);

    // The new holder answers later starts, in place of the dead copy.
    SingleInstance later(folder("a"));
    EXPECT_EQ(later.claim(), SingleInstance::Claim::HeldByAnotherCopy);
    QSignalSpy activations(&next, &SingleInstance::activationRequested);
    ASSERT_TRUE(later.activateRunning());
    EXPECT_TRUE(activations.wait(5000));
}

TEST_F(SingleInstanceTest, WithoutARunningCopyNothingAnswers)
{
    SingleInstance lone(folder("a"));
    EXPECT_FALSE(lone.activateRunning(500));
    EXPECT_EQ(lone.claim(), SingleInstance::Claim::Acquired);
    EXPECT_EQ(lone.claim(), SingleInstance::Claim::Acquired) << "claiming again keeps the lock";
}

TEST_F(SingleInstanceTest, AnUnwritableFolderIsAFailureNotAnotherCopy)
{
    // A file where the folder should be: the lock file cannot be created.
    const QString blocked = folder("a") + QStringLiteral("/arquivo");
    {
        QFile file(blocked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    SingleInstance instance(blocked);
    EXPECT_EQ(instance.claim(), SingleInstance::Claim::Failed);
}
