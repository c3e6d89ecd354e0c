#include "core/platform/thermal_printer_channel.h"

#include "core/errors.h"
#include "core/platform/background_job.h"

#include <QCoroFuture>
#include <QDeadlineTimer>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QTcpSocket>
#include <QUrl>

namespace {

const QString tcpScheme = QStringLiteral("tcp");
constexpr quint16 defaultNetworkPort = 9100;

FormatException _unreachable(const QString &identifier)
{
    return FormatException(
        QStringLiteral("Não foi possível conectar à impressora térmica (%1). Verifique se ela está ligada e "
                       "pareada com o computador.")
            .arg(identifier));
}

// A network printer is not paired: it is reached through the network the computer is on.
FormatException _unreachableOnTheNetwork(const QString &identifier)
{
    return FormatException(
        QStringLiteral("Não foi possível conectar à impressora de rede (%1). Verifique se ela está ligada e "
                       "na mesma rede que o computador, e se o endereço está correto.")
            .arg(identifier));
}

FormatException _notReceived(const QString &identifier)
{
    return FormatException(
        QStringLiteral("A impressora térmica (%1) não recebeu todos os dados. Verifique se ela está ligada e "
                       "tente imprimir novamente.")
            .arg(identifier));
}

// Hands the buffered bytes of `device` to the system, waiting at most writeTimeoutMs in all.
template <typename Device> bool _drain(Device &device)
{
    QDeadlineTimer deadline(ThermalPrinterChannel::writeTimeoutMs);
    while (device.bytesToWrite() > 0) {
        if (deadline.hasExpired() || !device.waitForBytesWritten(int(deadline.remainingTime())))
            return false;
    }
    return true;
}

} // namespace

ThermalPrinterChannel::ThermalPrinterChannel()
{
    m_pool.setMaxThreadCount(1);
}

ThermalPrinterChannel::~ThermalPrinterChannel()
{
    m_pool.waitForDone();
}

QCoro::Task<QVariant> ThermalPrinterChannel::invokeMethod(QString method, QVariantMap arguments)
{
    if (method == QLatin1String("bondedDevices")) {
        QCoro::Task<QVariantList> devices = bondedDevices();
        co_return QVariant(co_await std::move(devices));
    }
    if (method == QLatin1String("print")) {
        QCoro::Task<void> printing = print(arguments.value(QStringLiteral("identifier")).toString(),
            arguments.value(QStringLiteral("bytes")).toByteArray());
        co_await std::move(printing);
        co_return QVariant();
    }
    throw StateException(
        QStringLiteral("Método desconhecido no canal da impressora térmica: %1").arg(method));
}

QCoro::Task<QVariantList> ThermalPrinterChannel::bondedDevices()
{
    QFuture<QVariantList> ports = runInBackground(&m_pool, [] { return _serialPorts(); });
    co_return co_await ports;
}

QCoro::Task<void> ThermalPrinterChannel::print(QString identifier, QByteArray bytes)
{
    QFuture<void> done = runInBackground(&m_pool, [identifier, bytes] {
        if (identifier.startsWith(tcpScheme + QStringLiteral("://"), Qt::CaseInsensitive))
            _printToNetwork(identifier, bytes);
        else
            _printToSerialPort(identifier, bytes);
    });
    co_await done;
}

QVariantList ThermalPrinterChannel::_serialPorts()
{
    QVariantList devices;
    for (const QSerialPortInfo &port : QSerialPortInfo::availablePorts()) {
#ifdef Q_OS_WIN
        const QString identifier = port.portName(); // COMn
#else
        const QString identifier = port.systemLocation(); // /dev/rfcomm0, /dev/ttyUSB0...
#endif
        // Virtual ports (rfcomm among them) often have no description; the port name still tells
        // two of them apart.
        const QString name = port.description().trimmed().isEmpty() ? port.portName() : port.description();
        devices.append(
            QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("identifier"), identifier}});
    }
    return devices;
}

void ThermalPrinterChannel::_printToSerialPort(const QString &portName, const QByteArray &bytes)
{
    if (portName.trimmed().isEmpty())
        throw _unreachable(portName);
    QSerialPort port;
    port.setPortName(portName);
    // Opening an rfcomm port connects to the Bluetooth printer, which may take seconds: this runs on
    // the channel's thread.
    if (!port.open(QIODevice::ReadWrite))
        throw _unreachable(portName);
    // 9600 8N1 without flow control; a port that refuses a setting (a Bluetooth or virtual port
    // ignores line settings) keeps its own.
    const bool configured = port.setBaudRate(QSerialPort::Baud9600) && port.setDataBits(QSerialPort::Data8)
        && port.setParity(QSerialPort::NoParity) && port.setStopBits(QSerialPort::OneStop)
        && port.setFlowControl(QSerialPort::NoFlowControl);
    if (!configured)
        port.clearError();
    if (port.write(bytes) != bytes.size() || !_drain(port))
        throw _notReceived(portName);
    port.close();
}

void ThermalPrinterChannel::_printToNetwork(const QString &identifier, const QByteArray &bytes)
{
    const QUrl url(identifier, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.scheme().compare(tcpScheme, Qt::CaseInsensitive) != 0)
        throw _unreachableOnTheNetwork(identifier);
    QTcpSocket socket;
    socket.connectToHost(url.host(), quint16(url.port(defaultNetworkPort)));
    if (!socket.waitForConnected(connectTimeoutMs))
        throw _unreachableOnTheNetwork(identifier);
    if (socket.write(bytes) != bytes.size() || !_drain(socket))
        throw _notReceived(identifier);
    // A raw network printer prints what it received once the connection ends.
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState && !socket.waitForDisconnected(writeTimeoutMs))
        throw _notReceived(identifier);
}
