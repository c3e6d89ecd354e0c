/*
 * Drives ThermalPrinterChannel against a loopback network printer, a pseudo-terminal and
 * identifiers that cannot be reached. One byte stream serves both transports, and what arrives is
 * compared with it byte for byte. The channel's calls are coroutines, so helpers wait for each
 * task and turn a failure into text the tests can compare.
 */
#include "core/errors.h"
#include "core/platform/thermal_printer_channel.h"
#include "support/async_wait.h"
#include "support/printer_capture.h"
#include "support/refusing_port.h"

#include <gtest/gtest.h>

namespace {

// A receipt-like stream: initialise, code table, text with a line feed, every byte value, feed, cut.
QByteArray escPosStream()
{
    QByteArray bytes = QByteArray::fromHex("1b400a1b74020a");
    bytes += "RECIBO N\xba 000042\n";
    // All 256 values are included because a terminal line outside raw mode may treat some as
    // control: 0x0a can gain a carriage return, and 0x11 and 0x13 can be taken as flow control.
    for (int value = 0; value < 256; ++value)
        bytes += char(value);
    bytes += QByteArray::fromHex("0a0a0a0a1d5600");
    return bytes;
}

// Gives a task without a result a value for awaitTask to return. The task is taken by value, so
// the coroutine frame owns it while suspended, and an exception from it passes on through
// co_await.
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

// The placeholders in angle brackets match no expected message, so a print that succeeds or throws
// another type fails the comparison and shows what happened.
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
    const RefusingPort refusing;
    const quint16 closedPort = refusing.port();
    const QString closed = QStringLiteral("tcp://127.0.0.1:%1").arg(closedPort);
    // A serial printer is paired with the computer; a network printer is on its network.
    const QString serial = QStringLiteral(
        "Não foi possível conectar à impressora térmica (%1). Verifique se ela está ligada e "
        "pareada com o computador.");
    const QString network = QStringLiteral(
        "Não foi possível conectar à impressora de rede (%1). Verifique se ela está ligada e na mesma rede "
        "que o computador, e se o endereço está correto.");
    const std::vector<std::pair<QString, QString>> cases{{closed, network},
        {QStringLiteral("tcp://"), network}, {QStringLiteral("/dev/velmora-sem-impressora"), serial},
        {QString(), serial}};
    ThermalPrinterChannel channel;
    for (const auto &[identifier, message] : cases) {
        SCOPED_TRACE(identifier.toStdString());
        EXPECT_EQ(failureMessage(channel.print(identifier, escPosStream())), message.arg(identifier));
    }
}

TEST(ThermalPrinterChannelTest, BondedDevicesAreNamedSerialPortsAndUnknownMethodsFail)
{
    ThermalPrinterChannel channel;
    const QVariant answer = awaitTask(channel.invokeMethod(QStringLiteral("bondedDevices"), {}));
    ASSERT_EQ(answer.typeId(), QMetaType::QVariantList);
    // An empty list passes too, since a machine may have no serial port.
    for (const QVariant &entry : answer.toList()) {
        const QVariantMap map = entry.toMap();
        EXPECT_FALSE(map.value(QStringLiteral("name")).toString().isEmpty());
        EXPECT_FALSE(map.value(QStringLiteral("identifier")).toString().isEmpty());
    }
    EXPECT_THROW(awaitTask(channel.invokeMethod(QStringLiteral("scan"), {})), StateException);
}

#ifdef Q_OS_LINUX
// A pseudo-terminal stands for the serial port of a paired printer.
TEST(ThermalPrinterChannelTest, SerialPrinterReceivesEveryByteUnchanged)
{
    PseudoTerminalPrinter printer;
    ASSERT_TRUE(printer.opened());
    ThermalPrinterChannel channel;
    const QByteArray bytes = escPosStream();
    awaitPrint(channel.print(printer.slavePath(), bytes));
    EXPECT_EQ(printer.read(bytes.size()).toHex(' '), bytes.toHex(' '));
}
#endif
