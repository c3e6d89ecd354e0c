/*
 * Drives the loading, delivered and failed states of a live list, leaving the rows themselves to
 * the subclass through _take and _clear.
 */
#include "app/live_list_model.h"

LiveListModel::LiveListModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

void LiveListModel::setSource(Source source)
{
    m_source = std::move(source);
    refresh();
}

void LiveListModel::refresh()
{
    m_watch.reset();
    if (!m_source)
        return;
    m_watch = m_source();
    connect(m_watch.get(), &LiveQueryWatch::updated, this, &LiveListModel::_onUpdated);
    // A watch that already holds a result is taken at once, skipping the loading state.
    if (m_watch->hasValue() || m_watch->hasError()) {
        _onUpdated();
        return;
    }
    m_loading = true;
    emit stateChanged();
}

void LiveListModel::_onUpdated()
{
    const int before = rowCount();
    if (m_watch->hasValue()) {
        _take(*m_watch);
        m_errorMessage.clear();
    } else {
        _clear();
        m_errorMessage = m_watch->errorMessage();
    }
    m_loading = false;
    emit stateChanged();
    // Three rows replaced by three others leave the count unchanged, so countChanged is not
    // emitted.
    if (rowCount() != before)
        emit countChanged();
    emit delivered();
}
