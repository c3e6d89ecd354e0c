#pragma once

#include "core/database/live_query.h"
#include "core/state/live_watch.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class LiveListModel;

// The rows a live list shows, whatever their type (see LiveRows).
class LiveRowsBase
{
public:
    virtual ~LiveRowsBase() = default;
    virtual int count() const = 0;
    virtual QVariant data(int row, int role) const = 0;
    virtual QHash<int, QByteArray> roleNames() const = 0;
    // Takes the watch's value into `model`, signalling only the rows that changed.
    virtual void take(LiveListModel &model, const LiveQueryWatch &watch) = 0;
    virtual void clear(LiveListModel &model) = 0;
};

// A live query's latest list as a model with named roles: the generic holder every feature's list
// state is built on. The feature gives its query for the current filters (_watch) and its rows
// (_rows); the holder starts on the first read, watches again whenever a filter changes, and
// refresh() has the query really run again.
//
// A paged list (_setPaged) reads a screenful at a time: its query asks for the first _limit()
// rows; a view scrolled to the end asks for more (fetchMore), which watches the first _limit()
// + pageSize; a filter change starts again from the first page. Every write to the list's tables
// runs the query again at its current size, so a save shows in the rows already read.
class LiveListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the service registry")
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    // Some record exists, whatever the filters: an empty list under a search or a chip then says
    // that nothing matches, not that nothing is stored.
    Q_PROPERTY(bool hasRecords READ hasRecords NOTIFY hasRecordsChanged)

public:
    explicit LiveListModel(QObject *parent = nullptr);

    // The entry's first read: starts watching. Later calls do nothing.
    void start();
    bool started() const { return m_live.started(); }
    // Discards the current result and runs the query again.
    Q_INVOKABLE void refresh();

    bool hasRecords() const;
    bool loading() const { return m_live.loading(); }
    bool hasError() const { return m_live.hasError(); }
    QString errorMessage() const { return m_live.errorMessage(); }

    // Rows a paged list asks for at a time: more than a tall window shows at once.
    static constexpr int pageSize = 60;

    int rowCount(const QModelIndex &parent = {}) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void stateChanged();
    void countChanged();
    // A new result was delivered.
    void delivered();
    // One of the feature's filters changed.
    void filtersChanged();
    void hasRecordsChanged();

protected:
    // The feature's query for the current filters; may throw (no database).
    virtual std::unique_ptr<LiveQueryWatch> _watch() = 0;
    // The feature's live query of whether its table holds any record (RepositorySupport::watchAny);
    // may throw (no database).
    virtual std::unique_ptr<LiveQueryWatch> _watchAny() = 0;
    virtual LiveRowsBase &_rows() = 0;
    virtual const LiveRowsBase &_rows() const = 0;

    // The list reads a page at a time; call from the constructor.
    void _setPaged() { m_limit = pageSize; }
    // How many rows the query asks for: -1 (all of them) unless the list is paged.
    int _limit() const { return m_limit; }

    // Sets a filter; when it changed, tells the views and watches again from the first page.
    template <typename T> void _setFilter(T &field, T value)
    {
        if (field == value)
            return;
        field = std::move(value);
        if (m_limit > 0)
            m_limit = pageSize;
        m_fetching = false;
        emit filtersChanged();
        m_live.rewatch();
    }

private:
    template <typename> friend class LiveRows;
    void _onDelivered();

    LiveWatch m_live;
    LiveWatch m_any;
    int m_limit = -1;
    // A larger page was asked for and has not arrived yet.
    bool m_fetching = false;
};

// A live list filtered by a search text and a status key ("todos" for every row): the shape the
// document lists share.
class SearchStatusListModel : public LiveListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the service registry")
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY filtersChanged)
    // The status filter key ("todos" for every row).
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY filtersChanged)

public:
    using LiveListModel::LiveListModel;

    QString search() const { return m_search; }
    void setSearch(const QString &search) { _setFilter(m_search, search); }
    QString status() const { return m_status; }
    void setStatus(const QString &status) { _setFilter(m_status, status); }

private:
    QString m_search;
    QString m_status = QStringLiteral("todos");
};

// The rows of a live list of `Row`, with one role per named field getter.
template <typename Row> class LiveRows : public LiveRowsBase
{
public:
    struct Role
    {
        QByteArray name;
        std::function<QVariant(const Row &)> value;
    };

    explicit LiveRows(std::vector<Role> roles)
        : m_roles(std::move(roles))
    { }

    const std::vector<Row> &rows() const { return m_rows; }

    int count() const override { return static_cast<int>(m_rows.size()); }

    QVariant data(int row, int role) const override
    {
        const int column = role - Qt::UserRole - 1;
        if (row < 0 || row >= count() || column < 0 || column >= static_cast<int>(m_roles.size()))
            return {};
        return m_roles[column].value(m_rows[row]);
    }

    QHash<int, QByteArray> roleNames() const override
    {
        QHash<int, QByteArray> names;
        for (int i = 0; i < static_cast<int>(m_roles.size()); ++i)
            names.insert(Qt::UserRole + 1 + i, m_roles[i].name);
        return names;
    }

    void take(LiveListModel &model, const LiveQueryWatch &watch) override
    {
        _replace(model, watch.value<std::vector<Row>>());
    }
    void clear(LiveListModel &model) override { _replace(model, {}); }

private:
    // Keeps the rows both lists share at their start and end, and signals the middle as removed
    // and inserted, so a view keeps its position when one row is saved, added or dropped.
    void _replace(LiveListModel &model, std::vector<Row> next)
    {
        const std::size_t shorter = std::min(m_rows.size(), next.size());
        std::size_t prefix = 0;
        while (prefix < shorter && m_rows[prefix] == next[prefix])
            ++prefix;
        std::size_t suffix = 0;
        while (
            suffix < shorter - prefix && m_rows[m_rows.size() - 1 - suffix] == next[next.size() - 1 - suffix])
            ++suffix;
        const int first = static_cast<int>(prefix);
        const int removedLast = static_cast<int>(m_rows.size() - suffix) - 1;
        const int insertedLast = static_cast<int>(next.size() - suffix) - 1;
        if (removedLast >= first) {
            model.beginRemoveRows({}, first, removedLast);
            m_rows.erase(m_rows.begin() + first, m_rows.begin() + removedLast + 1);
            model.endRemoveRows();
        }
        if (insertedLast >= first) {
            model.beginInsertRows({}, first, insertedLast);
            m_rows.insert(m_rows.begin() + first, next.begin() + first, next.begin() + insertedLast + 1);
            model.endInsertRows();
        }
    }

    std::vector<Role> m_roles;
    std::vector<Row> m_rows;
};
