#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QtQml/qqmlregistration.h>
#include <algorithm>

// Base of the home screen's small lists: a `count` for QML, and an in-place replacement that
// keeps the delegates of rows that stay (and with them the keyboard focus) when new values arrive.
class DashboardListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;

    int count() const { return rowCount(); }

signals:
    void countChanged();

protected:
    template <typename Row> void _replace(QList<Row> &rows, const QList<Row> &next)
    {
        const qsizetype before = rows.size();
        if (next.size() < rows.size()) {
            beginRemoveRows({}, int(next.size()), int(rows.size() - 1));
            rows.resize(next.size());
            endRemoveRows();
        }
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (!(rows[i] == next[i])) {
                rows[i] = next[i];
                emit dataChanged(index(int(i)), index(int(i)));
            }
        }
        if (next.size() > rows.size()) {
            beginInsertRows({}, int(rows.size()), int(next.size() - 1));
            rows.append(next.mid(rows.size()));
            endInsertRows();
        }
        if (rows.size() != before)
            emit countChanged();
    }
};

// One tile of the home screen: a quick action, a summary card, an alert or a top-bar entry.
// `screen` names the page it opens (empty for none); `value` is the figure of a summary card.
struct DashboardTile
{
    QString key;
    QString label;
    QString value;
    QString icon;
    QColor tint;
    QString screen;

    bool operator==(const DashboardTile &) const = default;
};

class DashboardTilesModel : public DashboardListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by DashboardController")

public:
    enum Role { KeyRole = Qt::UserRole + 1, LabelRole, ValueRole, IconRole, TintRole, ScreenRole };

    explicit DashboardTilesModel(QList<DashboardTile> tiles = {}, QObject *parent = nullptr);

    const QList<DashboardTile> &tiles() const { return m_tiles; }
    void setTiles(const QList<DashboardTile> &tiles) { _replace(m_tiles, tiles); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<DashboardTile> m_tiles;
};

// One of the newest clients as listed on the home screen.
struct RecentClientRow
{
    qint64 clientId = 0;
    QString initial;
    QString name;
    QString contact; // as shown: telephones masked, may be empty
    QString date; // dd/MM of creation

    bool operator==(const RecentClientRow &) const = default;
};

class RecentClientsModel : public DashboardListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by DashboardController")

public:
    enum Role { InitialRole = Qt::UserRole + 1, NameRole, ContactRole, DateRole, ClientIdRole };

    using DashboardListModel::DashboardListModel;

    const QList<RecentClientRow> &rows() const { return m_rows; }
    void setRows(const QList<RecentClientRow> &rows) { _replace(m_rows, rows); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<RecentClientRow> m_rows;
};
