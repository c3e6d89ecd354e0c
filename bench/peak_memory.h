#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The process's peak resident set size so far in kB (VmHWM), or -1 where /proc is not available.
inline double peakMemoryKb()
{
#ifdef Q_OS_LINUX
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toDouble();
        }
    }
#endif
    return -1;
}
