/*
 * Computes the money of a quote in whole centavos and converts between form texts and stored
 * integers. Each item is rounded first, the subtotal adds up the rounded amounts, and percentages
 * and the total start from that subtotal. Sums that overflow stop at the end of the integer range
 * instead of wrapping.
 */
#include "features/quotes/domain/quote_draft.h"

#include "core/format/formats.h"

#include <QtNumeric>
#include <cmath>
#include <limits>

namespace {

// A sum overflows only when both operands have the same sign, so the sign of b tells which end was
// passed.
qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (qAddOverflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

// Here the direction turns: taking away a negative b can only overflow upwards.
qint64 saturatingSub(qint64 a, qint64 b)
{
    qint64 difference = 0;
    if (qSubOverflow(a, b, &difference))
        return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return difference;
}

// round(a x b / divisor). The product is exact whenever it fits in 64 bits; only a product that would
// overflow (absurd quantities or prices) is taken in floating point instead of wrapping around.
qint64 scaledProduct(qint64 a, qint64 b, double divisor)
{
    qint64 product = 0;
    if (qMulOverflow(a, b, &product))
        return QuoteFormText::_round(double(a) * double(b) / divisor);
    return QuoteFormText::_round(double(product) / divisor);
}

} // namespace

qint64 QuoteItemDraft::subtotalCents() const
{
    // Thousandths times centavos is 1000 times too large: 1500 x 333 = 499500, over 1000 is 499.5,
    // rounded to 500.
    return scaledProduct(quantityThousandths, unitCents, 1000.0);
}

qint64 QuoteDraft::subtotalCents() const
{
    qint64 subtotal = 0;
    for (const QuoteItemDraft &item : items)
        subtotal = saturatingAdd(subtotal, item.subtotalCents());
    return subtotal;
}

qint64 QuoteDraft::adjustment(qint64 value, const QString &kind) const
{
    // 1250 (12,5 %) of 20000 centavos is 25000000 / 10000 = 2500. Any other kind is taken as
    // centavos.
    if (kind == QLatin1String("percentual"))
        return scaledProduct(value, subtotalCents(), 10000.0);
    return value;
}

qint64 QuoteDraft::totalCents() const
{
    const qint64 discount = adjustment(discountValue, discountType);
    const qint64 surcharge = adjustment(surchargeValue, surchargeType);
    // The lower bound applies after the surcharge: 1000 - 1500 + 200 = -300 becomes 0, not 200.
    const qint64 total = saturatingAdd(saturatingSub(subtotalCents(), discount), surcharge);
    return qBound(qint64(0), total, maximumTotalCents);
}

qint64 QuoteFormText::_round(double value)
{
    return Formats::roundHalfAway(value);
}

std::optional<double> QuoteFormText::_parse(const QString &text)
{
    return Formats::parseNumber(text);
}

double QuoteFormText::_number(const QString &text)
{
    return _parse(text).value_or(0.0);
}

double QuoteFormText::_n(const QString &text)
{
    return _parse(text).value_or(-1.0);
}

qint64 QuoteFormText::_adjustment(const QString &text, const QString &)
{
    // Centavos for "valor" and hundredths of a percent for "percentual": the same scaling.
    return _round(_number(text) * 100.0);
}

QString QuoteFormText::_adjustmentText(qint64 value)
{
    return Formats::plainMoney(value);
}

QString QuoteFormText::_quantity(qint64 thousandths)
{
    // Negated as unsigned, because the lowest qint64 has no positive counterpart.
    const quint64 magnitude = thousandths < 0 ? quint64(0) - quint64(thousandths) : quint64(thousandths);
    const QString sign = thousandths < 0 ? QStringLiteral("-") : QString();
    if (magnitude % 1000 == 0)
        return sign + QString::number(magnitude / 1000);
    return sign + QString::number(magnitude / 1000) + QLatin1Char(',')
        + QStringLiteral("%1").arg(magnitude % 1000, 3, 10, QLatin1Char('0'));
}

qint64 QuoteFormText::itemQuantityThousandths(const QString &text)
{
    return _round(_n(text) * 1000.0);
}

qint64 QuoteFormText::itemUnitCents(const QString &text)
{
    return _round(_n(text) * 100.0);
}
