#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QThreadPool>
#include <QVariant>

// The native side of the thermal printer channel. A printer is reached through a serial port (a
// paired Bluetooth SPP printer is a serial port: "COMn" on Windows, /dev/rfcomm* on Linux) or, for
// an identifier "tcp://host:port", as a raw ESC/POS network printer.
//
// Methods, as the channel carries them:
// - "bondedDevices", no arguments: a list of maps {"name": text, "identifier": text}, one per
//   serial port the computer can reach, named by the port's description.
// - "print", {"identifier": text, "bytes": byte array}: completes once every byte was handed to
//   the port or the socket; fails with a FormatException carrying a Portuguese message when the
//   printer cannot be reached or stops taking bytes.
// Blocking port work runs on the channel's own single thread, so prints never interleave and the
// interface thread never waits.
class ThermalPrinterChannel
{
public:
    static constexpr int connectTimeoutMs = 10000;
    static constexpr int writeTimeoutMs = 30000;

    ThermalPrinterChannel();
    virtual ~ThermalPrinterChannel();
    ThermalPrinterChannel(const ThermalPrinterChannel &) = delete;
    ThermalPrinterChannel &operator=(const ThermalPrinterChannel &) = delete;

    // One channel call by method name; an unknown method fails.
    virtual QCoro::Task<QVariant> invokeMethod(QString method, QVariantMap arguments);

    QCoro::Task<QVariantList> bondedDevices();
    QCoro::Task<void> print(QString identifier, QByteArray bytes);

    // The blocking parts, run on the channel's thread.
    static QVariantList _serialPorts();
    static void _printToSerialPort(const QString &portName, const QByteArray &bytes);
    static void _printToNetwork(const QString &identifier, const QByteArray &bytes);

private:
    QThreadPool m_pool;
};
