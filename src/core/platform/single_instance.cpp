#include "core/platform/single_instance.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

QString canonicalFolder(const QString &dir)
{
    const QString canonical = QDir(dir).canonicalPath();
    return canonical.isEmpty() ? QDir(dir).absolutePath() : canonical;
}

} // namespace

SingleInstance::SingleInstance(const QString &documentsDir, QObject *parent)
    : QObject(parent)
    , m_documentsDir(documentsDir)
    , m_lock(QDir(documentsDir).filePath(QStringLiteral("velmora.lock")))
{
    // Held for the whole run, however long: only a lock whose process is gone is stale.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName(const QString &documentsDir)
{
    // Derived from the folder, so copies on different folders never meet; short enough for a
    // Unix socket path.
    const QByteArray digest
        = QCryptographicHash::hash(canonicalFolder(documentsDir).toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("velmora-") + QString::fromLatin1(digest.toHex().left(32));
}

SingleInstance::Claim SingleInstance::claim()
{
    if (m_lock.isLocked())
        return Claim::Acquired;
    QDir().mkpath(m_documentsDir);
    if (!m_lock.tryLock(0))
        return m_lock.error() == QLockFile::LockFailedError ? Claim::HeldByAnotherCopy : Claim::Failed;

    const QString name = serverName(m_documentsDir);
    // A socket left by a copy that died would refuse the name; the lock proves it is unused.
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            socket->disconnectFromServer();
            emit activationRequested();
        }
    });
    if (!m_server->listen(name))
        qWarning().noquote() << "Velmora: later starts cannot reach this window:" << m_server->errorString();
    return Claim::Acquired;
}

bool SingleInstance::activateRunning(int timeoutMs)
{
    // Called before the event loop runs, by a start that is about to end: blocking is fine here.
    // The connection itself is the request; the holder may close it at once.
    QLocalSocket socket;
    socket.connectToServer(serverName(m_documentsDir));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.disconnectFromServer();
    return true;
}
