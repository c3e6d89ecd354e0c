#pragma once

#include "core/database/live_query.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <vector>

// A live query's latest list as a model with named roles. Its source is a function that starts
// the watch; the model starts it again when its inputs change or when it is refreshed.
class LiveListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the service registry")
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    using Source = std::function<std::unique_ptr<LiveQueryWatch>()>;

    explicit LiveListModel(QObject *parent = nullptr);

    // Starts watching through `source`, dropping the previous watch.
    void setSource(Source source);
    // Discards the current result and watches afresh.
    Q_INVOKABLE void refresh();

    bool loading() const { return m_loading; }
    bool hasError() const { return !m_errorMessage.isEmpty(); }
    QString errorMessage() const { return m_errorMessage; }

signals:
    void stateChanged();
    void countChanged();
    // A new result was delivered.
    void delivered();

protected:
    // Takes the watch's value into the model, signalling only the rows that changed; empties the
    // model on error.
    virtual void _take(const LiveQueryWatch &watch) = 0;
    virtual void _clear() = 0;

private:
    void _onUpdated();

    Source m_source;
    std::unique_ptr<LiveQueryWatch> m_watch;
    bool m_loading = false;
    QString m_errorMessage;
};

// A LiveListModel over std::vector<Row>, with one role per named field getter.
template <typename Row> class LiveRowsModel : public LiveListModel
{
public:
    struct Role
    {
        QByteArray name;
        std::function<QVariant(const Row &)> value;
    };

    LiveRowsModel(std::vector<Role> roles, QObject *parent = nullptr)
        : LiveListModel(parent)
        , m_roles(std::move(roles))
    { }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const int column = role - Qt::UserRole - 1;
        if (!index.isValid() || index.row() >= rowCount() || column < 0
            || column >= static_cast<int>(m_roles.size()))
            return {};
        return m_roles[column].value(m_rows[index.row()]);
    }

    QHash<int, QByteArray> roleNames() const override
    {
        QHash<int, QByteArray> names;
        for (int i = 0; i < static_cast<int>(m_roles.size()); ++i)
            names.insert(Qt::UserRole + 1 + i, m_roles[i].name);
        return names;
    }

    const std::vector<Row> &rows() const { return m_rows; }

protected:
    void _take(const LiveQueryWatch &watch) override { _replace(watch.value<std::vector<Row>>()); }
    void _clear() override { _replace({}); }

private:
    // Keeps the rows both lists share at their start and end, and signals the middle as removed
    // and inserted, so a view keeps its position when one row is saved, added or dropped.
    void _replace(std::vector<Row> next)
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
            beginRemoveRows({}, first, removedLast);
            m_rows.erase(m_rows.begin() + first, m_rows.begin() + removedLast + 1);
            endRemoveRows();
        }
        if (insertedLast >= first) {
            beginInsertRows({}, first, insertedLast);
            m_rows.insert(m_rows.begin() + first, next.begin() + first, next.begin() + insertedLast + 1);
            endInsertRows();
        }
    }

    std::vector<Role> m_roles;
    std::vector<Row> m_rows;
};
