/*
 * Serves two flat lists, tiles and recent clients, to QML and C++ views. Rows arrive through
 * setTiles and setRows, which use the base class's in-place replacement; the code here only reads
 * them. A new field needs a role in the enum, a case in data() and a name in roleNames().
 */
#include "features/dashboard/presentation/dashboard_models.h"

DashboardTilesModel::DashboardTilesModel(QList<DashboardTile> tiles, QObject *parent)
    : DashboardListModel(parent)
    , m_tiles(std::move(tiles))
{ }

int DashboardTilesModel::rowCount(const QModelIndex &parent) const
{
    // A list has no children, so a valid parent gets zero rows.
    return parent.isValid() ? 0 : int(m_tiles.size());
}

QVariant DashboardTilesModel::data(const QModelIndex &index, int role) const
{
    // checkIndex also checks the row against rowCount(), so at() below stays within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DashboardTile &tile = m_tiles.at(index.row());
    switch (role) {
    case KeyRole:
        return tile.key;
    case Qt::DisplayRole:
    case LabelRole:
        return tile.label;
    case ValueRole:
        return tile.value;
    case IconRole:
        return tile.icon;
    case TintRole:
        return tile.tint;
    case ScreenRole:
        return tile.screen;
    default:
        return {};
    }
}

QHash<int, QByteArray> DashboardTilesModel::roleNames() const
{
    // Replaces the default names, so QML reads the label as "label"; DisplayRole remains for C++
    // callers.
    return {{KeyRole, "key"}, {LabelRole, "label"}, {ValueRole, "value"}, {IconRole, "iconName"},
        {TintRole, "tint"}, {ScreenRole, "screen"}};
}

int RecentClientsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RecentClientsModel::data(const QModelIndex &index, int role) const
{
    // An index from another model or past the end gives an empty QVariant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const RecentClientRow &row = m_rows.at(index.row());
    switch (role) {
    case InitialRole:
        return row.initial;
    case Qt::DisplayRole:
    case NameRole:
        return row.name;
    case ContactRole:
        return row.contact;
    case DateRole:
        return row.date;
    case ClientIdRole:
        return row.clientId;
    default:
        return {};
    }
}

QHash<int, QByteArray> RecentClientsModel::roleNames() const
{
    return {{InitialRole, "initial"}, {NameRole, "name"}, {ContactRole, "contact"}, {DateRole, "date"},
        {ClientIdRole, "clientId"}};
}
