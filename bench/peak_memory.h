#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// A figure of /proc/self/status in kB ("VmHWM:" the peak resident set, "VmRSS:" the current one),
// or -1 where /proc is not available.
inline double statusKb(const QByteArray &field)
{
#ifdef Q_OS_LINUX
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith(field))
                return line.mid(field.size()).trimmed().split(' ').first().toDouble();
        }
    }
#else
    Q_UNUSED(field);
#endif
    return -1;
}

// The process's peak resident set size so far in kB.
inline double peakMemoryKb()
{
    return statusKb("VmHWM:");
}
