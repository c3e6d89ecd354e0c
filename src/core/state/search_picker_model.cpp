/*
 * Each read, whether for a new search, a refresh or a scroll to the end, goes through one
 * coroutine that asks the loader for a page and then resets or extends the rows. A generation
 * number, raised by refresh(), tells the newest search from older ones still waiting for an
 * answer. The chosen entry is held apart from the rows, so a new search leaves it as it is.
 */
#include "core/state/search_picker_model.h"

#include "core/errors.h"

#include <QCoroFuture>
#include <QPointer>

SearchPickerModel::SearchPickerModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

void SearchPickerModel::setLoader(Loader loader)
{
    m_loader = std::move(loader);
}

void SearchPickerModel::setSearch(const QString &search)
{
    if (search == m_search)
        return;
    m_search = search;
    emit searchChanged();
    refresh();
}

void SearchPickerModel::refresh()
{
    // Raising the generation makes a read in flight stale: once it goes from 3 to 4, an answer
    // carrying 3 is dropped.
    _read(++m_generation, 0);
}

QCoro::Task<> SearchPickerModel::_read(int generation, int offset)
{
    // The model may be destroyed while the read is suspended, so this pointer is tested after
    // co_await before any member is touched.
    QPointer<SearchPickerModel> self(this);
    _setLoading(true);
    QList<PickerEntry> page;
    QString failure;
    try {
        if (!m_loader)
            throw NoDatabaseException();
        QFuture<QList<PickerEntry>> reading = m_loader(m_search, offset, pageSize);
        page = co_await reading;
    } catch (...) {
        failure = failureMessage(std::current_exception(), QStringLiteral("Não foi possível buscar"));
    }
    // Only the newest search fills the list.
    if (!self || generation != m_generation)
        co_return;
    const int before = int(m_entries.size());
    if (offset == 0) {
        beginResetModel();
        m_entries = page;
        endResetModel();
    } else if (!page.isEmpty()) {
        beginInsertRows({}, before, before + int(page.size()) - 1);
        m_entries += page;
        endInsertRows();
    }
    // A short page is the last: 40 rows leave the end open, 39 close it. A failure closes it too,
    // so a view does not keep asking; a refresh that reads a full page opens it again.
    m_atEnd = !failure.isEmpty() || page.size() < pageSize;
    if (m_entries.size() != before)
        emit countChanged();
    _setLoading(false, failure);
    emit delivered();
}

void SearchPickerModel::_setLoading(bool on, const QString &failure)
{
    if (m_loading == on && m_failure == failure)
        return;
    m_loading = on;
    m_failure = failure;
    emit loadingChanged();
}

void SearchPickerModel::choose(int row)
{
    if (row < 0 || row >= m_entries.size())
        return;
    setChosen(m_entries.at(row));
    // Sent even when the same entry is chosen again, where setChosen() stays silent.
    emit chosenByUser();
}

void SearchPickerModel::setChosen(const std::optional<PickerEntry> &entry)
{
    if (entry == m_chosen)
        return;
    m_chosen = entry;
    emit chosenChanged();
}

std::optional<qint64> SearchPickerModel::chosenId() const
{
    return m_chosen ? std::optional<qint64>(m_chosen->id) : std::nullopt;
}

PickerEntry SearchPickerModel::entryAt(int row) const
{
    return row >= 0 && row < m_entries.size() ? m_entries.at(row) : PickerEntry{};
}

int SearchPickerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant SearchPickerModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const PickerEntry &entry = m_entries.at(index.row());
    switch (role) {
    case EntryIdRole:
        return entry.id;
    case Qt::DisplayRole:
    case TitleRole:
        return entry.title;
    case DetailRole:
        return entry.detail;
    default:
        return {};
    }
}

QHash<int, QByteArray> SearchPickerModel::roleNames() const
{
    return {{EntryIdRole, "entryId"}, {TitleRole, "title"}, {DetailRole, "detail"}};
}

bool SearchPickerModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_atEnd && !m_loading;
}

void SearchPickerModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // Keeps the present generation, so a search changed meanwhile drops this page. The loading
    // check above keeps two reads from starting at the same offset.
    _read(m_generation, int(m_entries.size()));
}
