/*
 * Checks the arithmetic of a quote and the conversion between typed Brazilian numbers and stored
 * integers. Quantities are thousandths of a unit, money is in cents, and a percentage is in
 * hundredths of a percent, so 1000 is 10 %. Tables pin down the rounding, the limits and the
 * unreadable texts, while loops over seeded random values compare the results with a separate
 * integer calculation or send them through text and back.
 */
#include "features/quotes/domain/quote_draft.h"
#include "support/qt_printers.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();

// round(numerator / denominator) in integers, halves away from zero.
qint64 restatedRound(qint64 numerator, qint64 denominator)
{
    // Needs a positive denominator. Division truncates toward zero and the remainder takes the
    // numerator's sign: -1500 / 1000 gives -1 and -500, and the half then moves the result to -2.
    const qint64 quotient = numerator / denominator;
    const qint64 remainder = numerator % denominator;
    // Doubling the remainder keeps the test for a half exact, with no fraction to lose.
    if (2 * (remainder < 0 ? -remainder : remainder) >= denominator)
        return quotient + (numerator < 0 ? -1 : 1);
    return quotient;
}

QuoteItemDraft item(qint64 quantity, qint64 unit)
{
    return {QStringLiteral("item"), quantity, unit};
}

// Quantity in thousandths, unit price and subtotal in cents; the subtotal is the product divided
// by 1000 and rounded.
struct ItemCase
{
    qint64 quantity;
    qint64 unit;
    qint64 subtotal;
};

// GoogleTest finds this by argument type and uses it to show the inputs when a case fails.
void PrintTo(const ItemCase &c, std::ostream *out)
{
    *out << c.quantity << " x " << c.unit;
}

class ItemSubtotal : public ::testing::TestWithParam<ItemCase>
{
};

TEST_P(ItemSubtotal, RoundsToTheCentavoHalvesAwayFromZero)
{
    const ItemCase &c = GetParam();
    EXPECT_EQ((QuoteItemDraft{QStringLiteral("item"), c.quantity, c.unit}.subtotalCents()), c.subtotal);
}

// The last row saturates at the lowest 64-bit value, which is one further from zero than -kMax.
INSTANTIATE_TEST_SUITE_P(Items, ItemSubtotal,
    ::testing::Values(ItemCase{1500, 999, 1499}, // 1498,5 rounds up
        ItemCase{1, 1, 0}, // 0,001 x 1 centavo
        ItemCase{500, 1, 1}, // 0,5 rounds up
        ItemCase{2500, 1000, 2500}, ItemCase{1000, 1250, 1250},
        ItemCase{-500, 1, -1}, // -0,5 rounds away from zero
        ItemCase{1500, -999, -1499}, ItemCase{0, 123456, 0},
        // A product past 64 bits saturates instead of wrapping negative.
        ItemCase{kMax, kMax, kMax}, ItemCase{kMax, -kMax, std::numeric_limits<qint64>::min()}));

// Here the product overflows but the result after dividing by 1000 fits, so it must not be cut to
// the maximum. Doubles of this size are 4 apart, and the tolerance of 8 allows two such steps.
TEST(ItemSubtotalOverflow, ProductPast64BitsKeepsItsMagnitudeAndSign)
{
    // 2 x (2^63 - 1) / 1000 = 18446744073709551,6...: taken in floating point, not wrapped around.
    EXPECT_NEAR(double(item(kMax, 2).subtotalCents()), 18446744073709551.6, 8.0);
    EXPECT_NEAR(double(item(kMax, -2).subtotalCents()), -18446744073709551.6, 8.0);
}

// The two values are settings, read as cents or as hundredths of a percent according to the type
// beside them. The last four fields are the expected amounts in cents.
struct QuoteCase
{
    const char *name;
    QList<QuoteItemDraft> items;
    const char *discountType;
    qint64 discountValue;
    const char *surchargeType;
    qint64 surchargeValue;
    qint64 subtotal;
    qint64 discount;
    qint64 surcharge;
    qint64 total;
};

void PrintTo(const QuoteCase &c, std::ostream *out)
{
    *out << c.name;
}

class QuoteTotals : public ::testing::TestWithParam<QuoteCase>
{
};

// Subtotal, both adjustments and total are checked separately, so a failure shows at which step
// the sum went wrong.
TEST_P(QuoteTotals, AppliesDiscountAndSurchargeToTheItemsSubtotal)
{
    const QuoteCase &c = GetParam();
    QuoteDraft draft;
    draft.clientId = 1;
    draft.items = c.items;
    draft.discountType = QString::fromUtf8(c.discountType);
    draft.discountValue = c.discountValue;
    draft.surchargeType = QString::fromUtf8(c.surchargeType);
    draft.surchargeValue = c.surchargeValue;
    EXPECT_EQ(draft.subtotalCents(), c.subtotal);
    EXPECT_EQ(draft.adjustment(draft.discountValue, draft.discountType), c.discount);
    EXPECT_EQ(draft.adjustment(draft.surchargeValue, draft.surchargeType), c.surcharge);
    EXPECT_EQ(draft.totalCents(), c.total);
}

// The total is subtotal minus discount plus surcharge, held between 0 and the maximum at the end.
// With 1000, 5000 and 100 that is -3900, so the total is 0 while the discount itself is still
// reported as 5000. Both percentages use the same base: 10000 - 1000 + 1250 = 10250.
INSTANTIATE_TEST_SUITE_P(Quotes, QuoteTotals,
    ::testing::Values(QuoteCase{"no items, amounts", {}, "valor", 200, "valor", 500, 0, 200, 500, 300},
        QuoteCase{"no items, percentages", {}, "percentual", 1000, "percentual", 1000, 0, 0, 0, 0},
        QuoteCase{"no items, discount floors at zero", {}, "valor", 500, "valor", 0, 0, 500, 0, 0},
        QuoteCase{"10 percent rounds half up", {item(1000, 12345)}, "percentual", 1000, "valor", 0, 12345,
            1235, 0, 11110},
        QuoteCase{"100 percent leaves the surcharge", {item(3000, 999)}, "percentual", 10000, "valor", 700,
            2997, 2997, 700, 700},
        QuoteCase{
            "items rounded one by one", {item(500, 1), item(500, 1)}, "valor", 0, "valor", 0, 2, 0, 0, 2},
        QuoteCase{"percentages of the undiscounted subtotal", {item(1000, 10000)}, "percentual", 1000,
            "percentual", 1250, 10000, 1000, 1250, 10250},
        QuoteCase{"discount beyond the subtotal", {item(1000, 1000)}, "valor", 5000, "valor", 100, 1000, 5000,
            100, 0},
        QuoteCase{"negative discount raises the total", {item(1000, 1000)}, "valor", -500, "valor", 0, 1000,
            -500, 0, 1500},
        QuoteCase{"any other kind is an amount", {item(2000, 300)}, "", 100, "outro", 50, 600, 100, 50, 550},
        QuoteCase{"total capped at 2^62", {item(1000, QuoteDraft::maximumTotalCents)}, "valor", 0, "valor",
            100, QuoteDraft::maximumTotalCents, 0, 100, QuoteDraft::maximumTotalCents},
        QuoteCase{"overflowing items do not wrap", {item(kMax, kMax), item(kMax, 2)}, "valor", 0, "valor", 0,
            kMax, 0, 0, QuoteDraft::maximumTotalCents}));

TEST(QuoteTotalsProperty, RoundingMatchesIntegerArithmetic)
{
    // A fixed seed gives the same inputs on each run, so a failure can be reproduced.
    QRandomGenerator random(5150);
    for (int i = 0; i < 20000; ++i) {
        // The upper bound is exclusive. Products stay within 10^14, so the integer calculation
        // cannot overflow.
        const qint64 quantity = random.bounded(-10000000, 10000000);
        const qint64 unit = random.bounded(-10000000, 10000000);
        const QuoteItemDraft single = item(quantity, unit);
        SCOPED_TRACE(::testing::Message() << quantity << " x " << unit);
        ASSERT_EQ(single.subtotalCents(), restatedRound(quantity * unit, 1000));

        // A percentage (0 to 100,00 %) of a subtotal built from one whole unit.
        const qint64 percent = random.bounded(0, 10001);
        const qint64 subtotal = random.bounded(0, 1000000000);
        QuoteDraft draft;
        // A quantity of 1000 is one whole unit, which makes the subtotal equal to the price
        // without any rounding of its own.
        draft.items = {item(1000, subtotal)};
        SCOPED_TRACE(::testing::Message() << percent << " of " << subtotal);
        ASSERT_EQ(draft.adjustment(percent, QStringLiteral("percentual")),
            restatedRound(percent * subtotal, 10000));
    }
}

// The two readers agree on valid text and differ on the rest: the first answers 0, the second -1.
struct ParseCase
{
    const char *text;
    double number; // _number
    double dialog; // _n
};

void PrintTo(const ParseCase &c, std::ostream *out)
{
    *out << '"' << c.text << '"';
}

class TypedNumbers : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(TypedNumbers, ReadBrazilianNotation)
{
    const ParseCase &c = GetParam();
    EXPECT_DOUBLE_EQ(QuoteFormText::_number(QString::fromUtf8(c.text)), c.number);
    EXPECT_DOUBLE_EQ(QuoteFormText::_n(QString::fromUtf8(c.text)), c.dialog);
}

// Dots are dropped and the comma is the decimal mark. A sign, surrounding spaces or a missing side
// of the comma are accepted; a currency symbol, an exponent or a second comma makes the text
// unreadable.
INSTANTIATE_TEST_SUITE_P(Texts, TypedNumbers,
    ::testing::Values(ParseCase{"1.234,56", 1234.56, 1234.56}, ParseCase{"10,5", 10.5, 10.5},
        ParseCase{"10.5", 105, 105}, // the dot separates thousands
        ParseCase{"1.5", 15, 15}, ParseCase{" 12,5 ", 12.5, 12.5}, ParseCase{"-3,5", -3.5, -3.5},
        ParseCase{"+2", 2, 2}, ParseCase{",5", 0.5, 0.5}, ParseCase{"7,", 7, 7}, ParseCase{"", 0, -1},
        ParseCase{"abc", 0, -1}, ParseCase{"R$ 10", 0, -1}, ParseCase{"1,2,3", 0, -1},
        ParseCase{"1e3", 0, -1}, ParseCase{"-", 0, -1}));

TEST(TypedNumbers, AbsentAndOverlongTexts)
{
    EXPECT_DOUBLE_EQ(QuoteFormText::_n(QString()), -1);
    // Too many digits for a double is still a number, an infinite one; the forms refuse non-finite values.
    EXPECT_TRUE(std::isinf(QuoteFormText::_number(QString(400, QLatin1Char('9')))));
    // The infinite value becomes the largest integer instead of an undefined conversion.
    EXPECT_EQ(QuoteFormText::_adjustment(QString(400, QLatin1Char('9')), QStringLiteral("valor")), kMax);
}

// Unreadable text keeps its -1 through the scaling, giving -1000 thousandths or -100 cents, so it
// remains recognisable as negative. 1234.565 is 123456.5 cents and rounds to 123457.
TEST(ItemDialogText, ReadsQuantityAndUnitPrice)
{
    EXPECT_EQ(QuoteFormText::itemQuantityThousandths(QStringLiteral("1.5")), 15000);
    EXPECT_EQ(QuoteFormText::itemQuantityThousandths(QStringLiteral("2,5")), 2500);
    EXPECT_EQ(QuoteFormText::itemQuantityThousandths(QStringLiteral("0,001")), 1);
    EXPECT_EQ(QuoteFormText::itemQuantityThousandths(QStringLiteral("abc")), -1000);
    EXPECT_EQ(QuoteFormText::itemUnitCents(QStringLiteral("10,00")), 1000);
    EXPECT_EQ(QuoteFormText::itemUnitCents(QStringLiteral("1.234,565")), 123457);
    EXPECT_EQ(QuoteFormText::itemUnitCents(QString()), -100);
}

// Both kinds of adjustment scale by 100, so one text function serves them. It writes two decimals
// and no thousands separator, and letters read as 0.
TEST(AdjustmentText, ConvertsBetweenFieldAndSetting)
{
    EXPECT_EQ(QuoteFormText::_adjustment(QStringLiteral("5,5"), QStringLiteral("percentual")), 550);
    EXPECT_EQ(QuoteFormText::_adjustmentText(550), QStringLiteral("5,50"));
    EXPECT_EQ(QuoteFormText::_adjustment(QStringLiteral("12,50"), QStringLiteral("valor")), 1250);
    EXPECT_EQ(QuoteFormText::_adjustment(QStringLiteral("1.234,56"), QStringLiteral("valor")), 123456);
    EXPECT_EQ(QuoteFormText::_adjustment(QStringLiteral("desconto"), QStringLiteral("valor")), 0);
    EXPECT_EQ(QuoteFormText::_adjustmentText(1250), QStringLiteral("12,50"));
    EXPECT_EQ(QuoteFormText::_adjustmentText(0), QStringLiteral("0,00"));
    EXPECT_EQ(QuoteFormText::_adjustmentText(123456), QStringLiteral("1234,56"));
    EXPECT_EQ(QuoteFormText::_adjustmentText(-250), QStringLiteral("-2,50"));

    // Every setting a stored quote can hold reads back to itself through its field.
    QRandomGenerator random(77);
    for (int i = 0; i < 10000; ++i) {
        // The remainder runs from 0 to 200000000000, so the values cover -10^11 to 10^11 with both
        // ends included.
        const qint64 value = qint64(random.generate64() % 200000000001) - 100000000000;
        SCOPED_TRACE(value);
        ASSERT_EQ(QuoteFormText::_adjustment(QuoteFormText::_adjustmentText(value), QStringLiteral("valor")),
            value);
    }
}

// Multiples of 1000 print as whole units; anything else gets exactly three decimals, so 250 is
// "0,250". The sign survives in both forms.
TEST(QuantityText, WholeUnitsWithoutDecimalsOtherwiseThree)
{
    const QList<std::pair<qint64, const char *>> cases = {{2000, "2"}, {1500, "1,500"}, {250, "0,250"},
        {1, "0,001"}, {0, "0"}, {1234567, "1234,567"}, {-1500, "-1,500"}, {-2000, "-2"}};
    for (const auto &[thousandths, text] : cases) {
        SCOPED_TRACE(thousandths);
        EXPECT_EQ(QuoteFormText::_quantity(thousandths), QString::fromUtf8(text));
    }
}

} // namespace
