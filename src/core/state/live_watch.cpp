#include "core/state/live_watch.h"

#include <exception>

LiveWatch::LiveWatch(QObject *parent)
    : QObject(parent)
{ }

LiveWatch::~LiveWatch() = default;

void LiveWatch::setSource(Source source)
{
    m_source = std::move(source);
    if (m_started)
        _watch(false);
}

void LiveWatch::start()
{
    if (m_started)
        return;
    m_started = true;
    _watch(false);
}

void LiveWatch::rewatch()
{
    if (m_started)
        _watch(false);
}

void LiveWatch::refresh()
{
    if (m_started)
        _watch(true);
}

void LiveWatch::_watch(bool rerun)
{
    // The new watch is made before the old one goes, so a query whose inputs did not change is
    // joined rather than stopped and started again.
    std::unique_ptr<LiveQueryWatch> next;
    QString failure;
    if (m_source) {
        try {
            next = m_source();
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
    }
    m_watch = std::move(next);
    if (!m_watch) {
        m_loading = false;
        m_errorMessage = failure;
        emit delivered();
        emit stateChanged();
        return;
    }
    connect(m_watch.get(), &LiveQueryWatch::updated, this, &LiveWatch::_onUpdated);
    // A query that already had its result (or its failure) is shared with another watcher: on
    // refresh it runs again instead of handing back what it had.
    if (rerun && (m_watch->hasValue() || m_watch->hasError()))
        m_watch->rerun();
    if (m_watch->hasValue() || m_watch->hasError()) {
        _onUpdated();
        return;
    }
    m_loading = true;
    emit stateChanged();
}

void LiveWatch::_onUpdated()
{
    m_loading = false;
    m_errorMessage = m_watch->hasError() ? m_watch->errorMessage() : QString();
    emit delivered();
    emit stateChanged();
}
