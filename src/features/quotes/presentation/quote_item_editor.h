#pragma once

#include "features/quotes/domain/quote_draft.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The item dialog's three fields, their messages and the item they make.
class QuoteItemEditor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the quote form")
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY fieldsChanged)
    Q_PROPERTY(QString quantity READ quantity WRITE setQuantity NOTIFY fieldsChanged)
    Q_PROPERTY(QString unitPrice READ unitPrice WRITE setUnitPrice NOTIFY fieldsChanged)
    Q_PROPERTY(QString descriptionError READ descriptionError NOTIFY errorsChanged)
    Q_PROPERTY(QString quantityError READ quantityError NOTIFY errorsChanged)
    Q_PROPERTY(QString unitPriceError READ unitPriceError NOTIFY errorsChanged)
    // Editing an item already in the list rather than adding one.
    Q_PROPERTY(bool editing READ editing NOTIFY editingChanged)
    Q_PROPERTY(QString title READ title NOTIFY editingChanged)
    Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY editingChanged)
    // The item's subtotal while the fields read as an item; empty otherwise.
    Q_PROPERTY(QString subtotalText READ subtotalText NOTIFY fieldsChanged)

public:
    explicit QuoteItemEditor(QObject *parent = nullptr);

    QString description() const { return m_description; }
    void setDescription(const QString &text);
    QString quantity() const { return m_quantity; }
    void setQuantity(const QString &text);
    QString unitPrice() const { return m_unitPrice; }
    void setUnitPrice(const QString &text);
    QString descriptionError() const { return m_descriptionError; }
    QString quantityError() const { return m_quantityError; }
    QString unitPriceError() const { return m_unitPriceError; }
    bool editing() const { return m_row >= 0; }
    int row() const { return m_row; }
    QString title() const;
    QString confirmLabel() const;
    QString subtotalText() const;

    // Empty fields (quantity "1") for a new item.
    void startNew();
    // The item's own texts, for editing the item at `row`.
    void startEdit(int row, const QuoteItemDraft &item);
    // Checks the three fields and sets their messages; the item when all pass.
    std::optional<QuoteItemDraft> validate();
    // The key of the first field with a message ("descricao", "quantidade", "valor"), or empty.
    Q_INVOKABLE QString firstInvalid() const;

    // The most characters a stored item description has.
    static constexpr int descriptionMaxLength = 500;

signals:
    void fieldsChanged();
    void errorsChanged();
    void editingChanged();

private:
    void _setRow(int row);
    void _clearErrors();
    void _recheck(QString &error, const QString &message);
    QString _descriptionMessage() const;
    QString _quantityMessage() const;
    QString _unitPriceMessage() const;

    QString m_description;
    QString m_quantity = QStringLiteral("1");
    QString m_unitPrice;
    QString m_descriptionError, m_quantityError, m_unitPriceError;
    int m_row = -1;
};
