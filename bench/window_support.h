#pragma once

// What the window benchmarks share: the time of every frame the window shows, waiting for a
// condition while the event loop turns, finding items by objectName, keeping a picture.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>
#include <memory>
#include <vector>

// When each frame reached the screen, on the clock of `clock`.
class FrameLog
{
public:
    explicit FrameLog(QQuickWindow *window)
    {
        m_log->clock.start();
        // The threaded render loop reports from its own thread, and may report once more while the
        // window goes, after this log: the connection shares what it writes to.
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window, [log = m_log] { log->add(); }, Qt::DirectConnection);
    }

    void clear()
    {
        QMutexLocker lock(&m_log->mutex);
        m_log->times.clear();
    }
    std::vector<qint64> times() const
    {
        QMutexLocker lock(&m_log->mutex);
        return m_log->times;
    }
    qint64 now() const { return m_log->clock.nsecsElapsed(); }

    // Gaps between frames in ms, from `from` (an earlier now()) on.
    std::vector<double> gaps(qint64 from) const
    {
        const std::vector<qint64> all = times();
        std::vector<double> out;
        qint64 previous = from;
        for (qint64 t : all) {
            if (t < from)
                continue;
            out.push_back(double(t - previous) / 1e6);
            previous = t;
        }
        return out;
    }

private:
    struct Log
    {
        void add()
        {
            const qint64 t = clock.nsecsElapsed();
            QMutexLocker lock(&mutex);
            times.push_back(t);
        }

        QElapsedTimer clock;
        QMutex mutex;
        std::vector<qint64> times;
    };
    std::shared_ptr<Log> m_log = std::make_shared<Log>();
};

inline bool waitUntil(const std::function<bool()> &done, int timeoutMs = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

inline void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &out)
{
    if (item->objectName() == name)
        out << item;
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        collect(child, name, out);
}

inline QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> out;
    collect(root, name, out);
    return out;
}

inline void keepPicture(QQuickWindow *window, const QString &name)
{
    const QString dir = qEnvironmentVariable("VELMORA_SCREENSHOTS_DIR");
    if (!dir.isEmpty())
        window->grabWindow().save(QStringLiteral("%1/%2.png").arg(dir, name));
}
