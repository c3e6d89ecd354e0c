/*
 * Serves the rows of a live query as a list model and grows the query as the view scrolls.
 * _watch() supplies the rows, while _watchAny() answers separately whether there are records;
 * start() sets both going. Each delivery of rows goes through _onDelivered(), which updates
 * _rows() before it signals.
 */
#include "core/state/live_list_model.h"

LiveListModel::LiveListModel(QObject *parent)
    : QAbstractListModel(parent)
{
    m_live.setSource([this] { return _watch(); });
    connect(&m_live, &LiveWatch::stateChanged, this, &LiveListModel::stateChanged);
    connect(&m_live, &LiveWatch::delivered, this, &LiveListModel::_onDelivered);
    m_any.setSource([this] { return _watchAny(); });
    connect(&m_any, &LiveWatch::delivered, this, &LiveListModel::hasRecordsChanged);
}

void LiveListModel::start()
{
    m_live.start();
    m_any.start();
}

bool LiveListModel::hasRecords() const
{
    // Before its answer, the list's own rows tell.
    return m_any.hasValue() ? m_any.watch().value<bool>() : rowCount() > 0;
}

void LiveListModel::refresh()
{
    m_live.refresh();
}

int LiveListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : _rows().count();
}

bool LiveListModel::canFetchMore(const QModelIndex &parent) const
{
    // A full page means there may be more; a shorter one holds the whole list.
    return !parent.isValid() && m_limit > 0 && !m_fetching && m_live.hasValue() && rowCount() >= m_limit;
}

void LiveListModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // No rows are appended here: the query is watched again with the larger limit, and m_fetching
    // blocks further growth until it delivers.
    m_limit += pageSize;
    m_fetching = true;
    m_live.rewatch();
}

QVariant LiveListModel::data(const QModelIndex &index, int role) const
{
    return index.isValid() ? _rows().data(index.row(), role) : QVariant();
}

QHash<int, QByteArray> LiveListModel::roleNames() const
{
    return _rows().roleNames();
}

void LiveListModel::_onDelivered()
{
    m_fetching = false;
    const int before = rowCount();
    if (m_live.hasValue())
        _rows().take(*this, m_live.watch());
    else
        _rows().clear(*this);
    if (rowCount() != before) {
        emit countChanged();
        // Until m_any answers, hasRecords() depends on the row count, so a new count may change it
        // too.
        if (!m_any.hasValue())
            emit hasRecordsChanged();
    }
    emit delivered();
}
