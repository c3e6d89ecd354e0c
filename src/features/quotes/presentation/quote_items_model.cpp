/*
 * Holds the quote's item drafts and builds their display texts on demand in data(), so no
 * formatted copy can go stale. Each change of the list's shape runs between Qt's begin and end
 * calls, which keeps attached views in step. The signals countChanged and changed follow once the
 * list is final, so listeners can read it at once.
 */
#include "features/quotes/presentation/quote_items_model.h"

#include "core/format/formats.h"

QuoteItemsModel::QuoteItemsModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

void QuoteItemsModel::reset(const QList<QuoteItemDraft> &items)
{
    beginResetModel();
    m_items = items;
    endResetModel();
    emit countChanged();
    emit changed();
}

void QuoteItemsModel::append(const QuoteItemDraft &item)
{
    const int row = int(m_items.size());
    beginInsertRows({}, row, row);
    m_items.append(item);
    endInsertRows();
    emit countChanged();
    emit changed();
}

void QuoteItemsModel::replace(int row, const QuoteItemDraft &item)
{
    if (row < 0 || row >= m_items.size())
        return;
    m_items[row] = item;
    // No roles are named, so views refresh them all; the detail and subtotal texts derive from the
    // same item.
    emit dataChanged(index(row), index(row));
    emit changed();
}

void QuoteItemsModel::remove(int row)
{
    if (row < 0 || row >= m_items.size())
        return;
    beginRemoveRows({}, row, row);
    m_items.removeAt(row);
    endRemoveRows();
    emit countChanged();
    emit changed();
}

bool QuoteItemsModel::move(int from, int to)
{
    if (from < 0 || from >= m_items.size() || to < 0 || to >= m_items.size() || from == to)
        return false;
    // Qt's destination is the row the item goes before, counted before the move.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    // QList::move takes the final position instead. Moving row 0 to 2 announces destination 3
    // above but passes 2 here; moving row 3 to 1 uses 1 in both.
    m_items.move(from, to);
    endMoveRows();
    emit changed();
    return true;
}

int QuoteItemsModel::rowCount(const QModelIndex &parent) const
{
    // Items have no children, so a valid parent must report zero rows.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant QuoteItemsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const QuoteItemDraft &item = m_items.at(index.row());
    switch (role) {
    case DescriptionRole:
        return item.description;
    case DetailRole:
        return QuoteFormText::_quantity(item.quantityThousandths) + QStringLiteral(" × ")
            + Formats::money(item.unitCents);
    case SubtotalTextRole:
        return Formats::money(item.subtotalCents());
    default:
        return {};
    }
}

QHash<int, QByteArray> QuoteItemsModel::roleNames() const
{
    return {{DescriptionRole, "description"}, {DetailRole, "detail"}, {SubtotalTextRole, "subtotalText"}};
}
