#include "core/errors.h"
#include "core/platform/thermal_printer_channel.h"
#include "support/async_wait.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>
#endif

namespace {

// A receipt-like stream: initialise, code table, text with a line feed, every byte value, feed, cut.
QByteArray escPosStream()
{
    QByteArray bytes = QByteArray::fromHex("1b400a1b74020a");
    bytes += "RECIBO N\xba 000042\n";
    for (int value = 0; value < 256; ++value)
        bytes += char(value);
    bytes += QByteArray::fromHex("0a0a0a0a1d5600");
    return bytes;
}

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

QCoro::Task<bool> _completed(QCoro::Task<void> task)
{
    co_await std::move(task);
    co_return true;
}

// awaitTask for a task without a result.
void awaitPrint(QCoro::Task<void> &&task)
{
    awaitTask(_completed(std::move(task)));
}

QString failureMessage(QCoro::Task<void> &&task)
{
    try {
        awaitPrint(std::move(task));
    } catch (const FormatException &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QStringLiteral("<other failure: %1>").arg(QString::fromUtf8(e.what()));
    }
    return QStringLiteral("<no failure>");
}

} // namespace

TEST(ThermalPrinterChannelTest, NetworkPrinterReceivesEveryByteThroughTheChannelCall)
{
    LoopbackPrinter printer;
    ThermalPrinterChannel channel;
    const QByteArray bytes = escPosStream();
    const QVariant answer = awaitTask(channel.invokeMethod(QStringLiteral("print"),
        {{QStringLiteral("identifier"), printer.identifier()}, {QStringLiteral("bytes"), bytes}}));
    EXPECT_FALSE(answer.isValid());
    EXPECT_EQ(printer.receivedAfterClose(), bytes);
}

TEST(ThermalPrinterChannelTest, UnreachablePrinterFailsWithAPortugueseMessage)
{
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    const QString closed = QStringLiteral("tcp://127.0.0.1:%1").arg(closedPort);
    const QStringList identifiers{
        closed, QStringLiteral("tcp://"), QStringLiteral("/dev/velmora-sem-impressora"), QString()};
    ThermalPrinterChannel channel;
    for (const QString &identifier : identifiers) {
        SCOPED_TRACE(identifier.toStdString());
        EXPECT_EQ(failureMessage(channel.print(identifier, escPosStream())),
            QStringLiteral(
                "Não foi possível conectar à impressora térmica (%1). Verifique se ela está ligada e "
                "pareada com o computador.")
                .arg(identifier));
    }
}

TEST(ThermalPrinterChannelTest, BondedDevicesAreNamedSerialPortsAndUnknownMethodsFail)
{
    ThermalPrinterChannel channel;
    const QVariant answer = awaitTask(channel.invokeMethod(QStringLiteral("bondedDevices"), {}));
    ASSERT_EQ(answer.typeId(), QMetaType::QVariantList);
    for (const QVariant &entry : answer.toList()) {
        const QVariantMap map = entry.toMap();
        EXPECT_FALSE(map.value(QStringLiteral("name")).toString().isEmpty());
        EXPECT_FALSE(map.value(QStringLiteral("identifier")).toString().isEmpty());
    }
    EXPECT_THROW(awaitTask(channel.invokeMethod(QStringLiteral("scan"), {})), StateException);
}

#ifdef Q_OS_LINUX
// A pseudo-terminal stands for the serial port of a paired printer: the channel writes to its
// slave side and the test reads the master side.
TEST(ThermalPrinterChannelTest, SerialPrinterReceivesEveryByteUnchanged)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const QString slavePath = QString::fromLocal8Bit(ptsname(master));
    // Held open by the test so the terminal does not hang up when the channel closes its side.
    const int slave = ::open(slavePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);

    ThermalPrinterChannel channel;
    const QByteArray bytes = escPosStream();
    awaitPrint(channel.print(slavePath, bytes));

    // The bytes were handed to the terminal before print completed; they reach the master side
    // through the kernel's queue, so wait for them to be readable.
    QByteArray received;
    char buffer[512];
    while (received.size() < bytes.size()) {
        pollfd readable{master, POLLIN, 0};
        if (::poll(&readable, 1, 5000) <= 0)
            break;
        const ssize_t count = ::read(master, buffer, sizeof buffer);
        if (count <= 0)
            break;
        received.append(buffer, count);
    }
    EXPECT_EQ(received.toHex(' '), bytes.toHex(' '));
    ::close(slave);
    ::close(master);
}
#endif
