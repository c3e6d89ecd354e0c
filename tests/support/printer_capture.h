#pragma once

// Stand-ins for thermal printers that keep the bytes they were sent: a raw network printer on
// 127.0.0.1 and, on Linux, a pseudo-terminal standing for the serial port of a paired printer.

#include "support/async_wait.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>
#endif

// A raw network printer on 127.0.0.1 that keeps what each connection sent.
class LoopbackPrinter
{
public:
    LoopbackPrinter()
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                    [this, socket] { m_received += socket->readAll(); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                    m_received += socket->readAll();
                    ++m_closedConnections;
                    socket->deleteLater();
                });
            }
        });
    }

    QString identifier() const { return QStringLiteral("tcp://127.0.0.1:%1").arg(m_server.serverPort()); }

    // What the printer got once the sender closed its connection.
    QByteArray receivedAfterClose()
    {
        EXPECT_TRUE(spinUntil([this] { return m_closedConnections > 0; }));
        return m_received;
    }

private:
    QTcpServer m_server;
    QByteArray m_received;
    int m_closedConnections = 0;
};

#ifdef Q_OS_LINUX
// A pseudo-terminal: the printer side writes to slavePath(), the test reads the master side.
class PseudoTerminalPrinter
{
public:
    PseudoTerminalPrinter()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(m_master, 0);
        if (m_master < 0)
            return;
        EXPECT_EQ(grantpt(m_master), 0);
        EXPECT_EQ(unlockpt(m_master), 0);
        m_slavePath = QString::fromLocal8Bit(ptsname(m_master));
        // Held open so the terminal does not hang up when the writer closes its side.
        m_slave = ::open(m_slavePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        EXPECT_GE(m_slave, 0);
    }
    ~PseudoTerminalPrinter()
    {
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }
    PseudoTerminalPrinter(const PseudoTerminalPrinter &) = delete;
    PseudoTerminalPrinter &operator=(const PseudoTerminalPrinter &) = delete;

    bool opened() const { return m_master >= 0 && m_slave >= 0; }
    QString slavePath() const { return m_slavePath; }

    // Reads until `expected` bytes arrived or nothing more came for 5 s. The bytes reach the master
    // side through the kernel's queue after the writer is done, hence the wait.
    QByteArray read(qsizetype expected)
    {
        QByteArray received;
        char buffer[512];
        while (received.size() < expected) {
            pollfd readable{m_master, POLLIN, 0};
            if (::poll(&readable, 1, 5000) <= 0)
                break;
            const ssize_t count = ::read(m_master, buffer, sizeof buffer);
            if (count <= 0)
                break;
            received.append(buffer, count);
        }
        return received;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
};
#endif
