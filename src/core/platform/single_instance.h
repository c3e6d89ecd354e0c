#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalServer;

// One running copy of the application per documents folder. The copy that claims the folder
// holds a lock file there and listens for later starts, which ask it to bring its window forward.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Claim {
        Acquired, // this copy runs; the lock is held until it ends
        HeldByAnotherCopy, // a running copy holds the folder
        Failed, // the lock file could not be written (unwritable folder...)
    };

    explicit SingleInstance(const QString &documentsDir, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the folder's lock. A lock left by a process that no longer runs is taken over.
    Claim claim();

    // Asks the copy that holds the folder to bring its window forward; false when none answered.
    bool activateRunning(int timeoutMs = 2000);

    QString lockFilePath() const { return m_lock.fileName(); }
    // The local socket name shared by every copy started on `documentsDir`.
    static QString serverName(const QString &documentsDir);

signals:
    // Another start on the same folder asked for this copy's window.
    void activationRequested();

private:
    QString m_documentsDir;
    QLockFile m_lock;
    QLocalServer *m_server = nullptr;
};
