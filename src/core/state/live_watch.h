#pragma once

#include "core/database/live_query.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// The state machine every live entry shares: not started (an entry is computed on its first read),
// loading, holding a value, or failed. It starts the watch through its source, watches again when
// the source changes (a filter moved) and, on refresh, has the query really run again.
class LiveWatch : public QObject
{
    Q_OBJECT

public:
    // Starts a watch; may throw (no database yet), which reads as a failed entry.
    using Source = std::function<std::unique_ptr<LiveQueryWatch>()>;

    explicit LiveWatch(QObject *parent = nullptr);
    ~LiveWatch() override;

    // The query to watch; once started, it is watched at once.
    void setSource(Source source);
    // The first read: starts watching. Later calls do nothing.
    void start();
    bool started() const { return m_started; }
    // Watches through the source again (its inputs changed), keeping what is shown until the
    // new result arrives.
    void rewatch();
    // The query runs again, even when nothing was written since its last result.
    void refresh();

    bool loading() const { return m_loading; }
    bool hasValue() const { return m_watch && m_watch->hasValue(); }
    bool hasError() const { return !m_errorMessage.isEmpty(); }
    QString errorMessage() const { return m_errorMessage; }
    // The watch holding the value; only while hasValue().
    const LiveQueryWatch &watch() const { return *m_watch; }

signals:
    // A value or an error arrived (emitted before stateChanged, so holders take it first).
    void delivered();
    // Loading began or ended.
    void stateChanged();

private:
    void _watch(bool rerun);
    void _onUpdated();

    Source m_source;
    std::unique_ptr<LiveQueryWatch> m_watch;
    bool m_started = false;
    bool m_loading = false;
    QString m_errorMessage;
};
