#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// One item of a quote: as typed in the item dialog or read back from orcamento_itens.
struct QuoteItemDraft
{
    QString description;
    qint64 quantityThousandths = 0; // 1,5 units is 1500
    qint64 unitCents = 0;

    // quantity x unit price, rounded to the centavo (halves away from zero).
    qint64 subtotalCents() const;
};

// A whole quote ready to be saved. Discount and surcharge are settings: for the kind "valor" an
// amount in centavos, for "percentual" hundredths of a percent (10 % is 1000).
struct QuoteDraft
{
    std::optional<qint64> id; // absent for a new quote
    qint64 clientId = 0;
    QDateTime issueDate;
    QDateTime validUntil;
    QString status;
    QString paymentMethod;
    QString paymentTerms;
    QString notes;
    QString discountType;
    QString surchargeType;
    qint64 discountValue = 0;
    qint64 surchargeValue = 0;
    QList<QuoteItemDraft> items;

    // The sum of the item subtotals, each rounded on its own.
    qint64 subtotalCents() const;
    // The amount in centavos that an adjustment setting stands for; a percentage is always taken
    // of the items' subtotal.
    qint64 adjustment(qint64 value, const QString &kind) const;
    // subtotal - discount + surcharge, kept within 0 .. 2^62.
    qint64 totalCents() const;

    static constexpr qint64 maximumTotalCents = qint64(1) << 62;
};

// Conversions between the quote form's and item dialog's texts and the stored integers.
// Brazilian notation: "." separates thousands and is dropped, "," is the decimal comma.
class QuoteFormText
{
public:
    // The typed number, or 0 when the text is not a number ("abc", "").
    static double _number(const QString &text);
    // The item dialog's reading: like _number, but -1 when the text is not a number, so that the
    // dialog's checks (quantity > 0, price >= 0) reject it. A null text counts as "".
    static double _n(const QString &text);
    // A discount or surcharge field: the number x 100, rounded, for both kinds.
    static qint64 _adjustment(const QString &text, const QString &kind);
    // The setting written back into its field: value / 100 with two decimals, "," and no grouping.
    static QString _adjustmentText(qint64 value);
    // A quantity: "2" when whole, otherwise three decimals ("1,500", "0,250"); no grouping.
    static QString _quantity(qint64 thousandths);

    // The item dialog's fields as stored integers: thousandths and centavos (-1000 and -100 when unreadable).
    static qint64 itemQuantityThousandths(const QString &text);
    static qint64 itemUnitCents(const QString &text);

    // Rounds to the nearest integer, halves away from zero; values beyond qint64 saturate, NaN gives 0.
    static qint64 _round(double value);

private:
    // The number in the text, or nothing when it does not read as one.
    static std::optional<double> _parse(const QString &text);
};
