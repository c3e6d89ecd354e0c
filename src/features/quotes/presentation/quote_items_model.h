#pragma once

#include "features/quotes/domain/quote_draft.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The items of the quote being written, in display order, as the form's cards show them.
class QuoteItemsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the quote form")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        DescriptionRole = Qt::UserRole + 1,
        // "2,500 × R$ 10,00"
        DetailRole,
        SubtotalTextRole
    };

    explicit QuoteItemsModel(QObject *parent = nullptr);

    const QList<QuoteItemDraft> &items() const { return m_items; }
    void reset(const QList<QuoteItemDraft> &items);
    void append(const QuoteItemDraft &item);
    void replace(int row, const QuoteItemDraft &item);
    void remove(int row);
    // Moves the item at `from` to the position `to`; false when either is out of range.
    bool move(int from, int to);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    // Any change of the list.
    void changed();

private:
    QList<QuoteItemDraft> m_items;
};
