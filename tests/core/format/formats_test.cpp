/*
 * Checks how amounts, dates, document numbers, timestamps and typed text are turned into Brazilian
 * forms and back. Money goes through literal cases and through generated amounts compared with
 * Qt's own output. Dates are compared with literals, and one test swaps the process-wide default
 * locale to show that the results do not follow it. Parsing runs the other way, from typed text to
 * a number and to whole cents, where refused text gives no number and 0 cents.
 */
#include "core/format/formats.h"
#include "support/qt_printers.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <limits>

namespace {

struct MoneyCase
{
    // The cases go down to the smallest qint64, whose absolute value does not fit in a qint64, so
    // the formatter cannot simply negate a negative amount.
    qint64 cents;
    const char16_t *money;
    // Has neither symbol nor thousands dots: 123456 gives "1234,56".
    const char16_t *plain;
};

// GoogleTest finds this by argument-dependent lookup and shows a failing case by its cents instead
// of dumping the bytes of the struct.
void PrintTo(const MoneyCase &c, std::ostream *out)
{
    *out << c.cents;
}

class MoneyFormats : public ::testing::TestWithParam<MoneyCase>
{
};

TEST_P(MoneyFormats, CurrencyAndPlainForms)
{
    const MoneyCase &c = GetParam();
    EXPECT_EQ(Formats::money(c.cents), QString::fromUtf16(c.money));
    EXPECT_EQ(Formats::plainMoney(c.cents), QString::fromUtf16(c.plain));
}

// U+00A0 between the symbol and the digits.
INSTANTIATE_TEST_SUITE_P(Amounts, MoneyFormats,
    ::testing::Values(MoneyCase{0, u"R$\u00A00,00", u"0,00"}, MoneyCase{1, u"R$\u00A00,01", u"0,01"},
        MoneyCase{100, u"R$\u00A01,00", u"1,00"}, MoneyCase{1250, u"R$\u00A012,50", u"12,50"},
        MoneyCase{99999, u"R$\u00A0999,99", u"999,99"}, MoneyCase{123456, u"R$\u00A01.234,56", u"1234,56"},
        MoneyCase{100000000, u"R$\u00A01.000.000,00", u"1000000,00"},
        MoneyCase{123456789012345, u"R$\u00A01.234.567.890.123,45", u"1234567890123,45"},
        MoneyCase{-5, u"-R$\u00A00,05", u"-0,05"}, MoneyCase{-123456, u"-R$\u00A01.234,56", u"-1234,56"},
        MoneyCase{std::numeric_limits<qint64>::min(), u"-R$\u00A092.233.720.368.547.758,08",
            u"-92233720368547758,08"}));

// The hand-built forms agree with Qt's own pt_BR currency and fixed-point output wherever those are exact.
TEST(MoneyFormatsProperty, AgreesWithTheLocaleOnGeneratedAmounts)
{
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    // The fixed seed repeats the same amounts on every run, so a failure can be reproduced.
    QRandomGenerator random(1234);
    for (int i = 0; i < 10000; ++i) {
        // The remainder is cast to signed before the subtraction so that the result can go below
        // zero: a remainder of 0 becomes -1000000000000. At this size a double still gives the
        // right two decimals after the division by 100.
        const qint64 cents = qint64(random.generate64() % 2000000000000) - 1000000000000;
        SCOPED_TRACE(cents);
        // Negative currency is not compared with the locale; the literal cases above cover it,
        // such as -5 giving a minus sign before the symbol.
        if (cents >= 0) {
            ASSERT_EQ(Formats::money(cents), brazil.toCurrencyString(cents / 100.0, QStringLiteral("R$"), 2));
        }
        // QString::number writes a dot and no grouping whatever the locale, so the replacement
        // touches the decimal point only.
        ASSERT_EQ(Formats::plainMoney(cents), QString::number(cents / 100.0, 'f', 2).replace('.', ','));
    }
}

TEST(FormatsLocale, IgnoreTheDefaultLocale)
{
    // Both strings are made while the default is American. The default is then set to Brazilian
    // before the checks, so a failing check cannot leave the American one behind for later tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString money = Formats::money(123456);
    const QString date = Formats::longDate(QDateTime(QDate(2025, 3, 5), QTime(9, 0)));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(money, QString::fromUtf16(u"R$\u00A01.234,56"));
    EXPECT_EQ(date, QStringLiteral("5 de março de 2025"));
}

TEST(DateFormats, ShortLongAndWeekdayForms)
{
    const QDateTime afternoon(QDate(2025, 3, 5), QTime(14, 30, 15));
    EXPECT_EQ(Formats::date(afternoon), QStringLiteral("05/03/2025"));
    EXPECT_EQ(Formats::longDate(afternoon), QStringLiteral("5 de março de 2025"));
    EXPECT_EQ(Formats::longDatePaddedDay(afternoon), QStringLiteral("05 de março de 2025"));
    EXPECT_EQ(Formats::weekdayAndDate(afternoon), QStringLiteral("quarta-feira, 5 de março"));
    EXPECT_EQ(Formats::weekdayAndDate(QDateTime(QDate(2020, 12, 14), QTime(8, 0))),
        QStringLiteral("segunda-feira, 14 de dezembro"));
    EXPECT_EQ(Formats::weekdayAndDate(QDateTime(QDate(2025, 3, 8), QTime(8, 0))),
        QStringLiteral("sábado, 8 de março"));
    EXPECT_EQ(Formats::weekdayAndDate(QDateTime(QDate(2025, 3, 9), QTime(8, 0))),
        QStringLiteral("domingo, 9 de março"));
    EXPECT_EQ(Formats::longDate(QDateTime(QDate(2026, 12, 31), QTime(23, 59))),
        QStringLiteral("31 de dezembro de 2026"));
}

TEST(DateFormats, MonthNamesAreLowerCase)
{
    const QStringList months = {QStringLiteral("janeiro"), QStringLiteral("fevereiro"),
        QStringLiteral("março"), QStringLiteral("abril"), QStringLiteral("maio"), QStringLiteral("junho"),
        QStringLiteral("julho"), QStringLiteral("agosto"), QStringLiteral("setembro"),
        QStringLiteral("outubro"), QStringLiteral("novembro"), QStringLiteral("dezembro")};
    for (int month = 1; month <= 12; ++month) {
        SCOPED_TRACE(month);
        EXPECT_EQ(Formats::longDate(QDateTime(QDate(2025, month, 1), QTime(12, 0))),
            QStringLiteral("1 de %1 de 2025").arg(months[month - 1]));
    }
}

TEST(DocumentNumbers, PaddedToSixDigitsInFileNames)
{
    // Six digits is a minimum width: 27 gains four zeros, while 1234567 is kept whole and not cut.
    const QList<std::pair<qint64, const char *>> padded
        = {{27, "000027"}, {0, "000000"}, {123456, "123456"}, {1234567, "1234567"}};
    for (const auto &[number, text] : padded) {
        SCOPED_TRACE(number);
        EXPECT_EQ(Formats::paddedNumber(number), QString::fromUtf8(text));
    }
    EXPECT_EQ(Formats::quoteFileName(27), QStringLiteral("orcamento-000027.pdf"));
    EXPECT_EQ(Formats::receiptFileName(27), QStringLiteral("recibo-000027.pdf"));
    EXPECT_EQ(Formats::promissoryNoteFileName(27), QStringLiteral("nota-promissoria-000027.pdf"));
    EXPECT_EQ(Formats::receiptFileName(1234567), QStringLiteral("recibo-1234567.pdf"));
    // The share name carries the bare number, so the same quote has two different file names.
    EXPECT_EQ(Formats::quoteShareFileName(27), QStringLiteral("orcamento-27.pdf"));
}

TEST(UnixSeconds, LocalTimeInWholeSecondsOut)
{
    const QDateTime epoch = Formats::fromUnixSeconds(0);
    EXPECT_EQ(epoch.timeSpec(), Qt::LocalTime);
    // Comparing in UTC keeps the expected value independent of the time zone of the machine.
    EXPECT_EQ(epoch.toUTC(), QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC));

    const QDateTime moment = Formats::fromUnixSeconds(1741185015);
    EXPECT_EQ(moment.toUTC(), QDateTime(QDate(2025, 3, 5), QTime(14, 30, 15), Qt::UTC));
    EXPECT_EQ(Formats::toUnixSeconds(moment), 1741185015);
    // The fraction of a second is dropped, not rounded.
    EXPECT_EQ(Formats::toUnixSeconds(moment.addMSecs(999)), 1741185015);
    const QDateTime local(QDate(2025, 3, 5), QTime(9, 7, 2, 500));
    EXPECT_EQ(Formats::fromUnixSeconds(Formats::toUnixSeconds(local)), local.addMSecs(-500));
}

TEST(TypedNumbers, DotsAreThousandsAndTheCommaIsDecimal)
{
    const struct
    {
        const char *text;
        std::optional<double> number;
        // Whole cents, with halves rounded away from zero: "0,125" is 12.5 cents and gives 13.
        qint64 cents;
    } cases[] = {{"1.234,56", 1234.56, 123456}, {"12,5", 12.5, 1250}, {"1234.56", 123456, 12345600},
        {"1.500", 1500, 150000}, {"0,125", 0.125, 13}, {"100", 100, 10000}, {" 7,10 ", 7.1, 710},
        {"abc", std::nullopt, 0}, {"", std::nullopt, 0}, {"1,2,3", std::nullopt, 0}, {"1e5", std::nullopt, 0},
        {"-5", -5, -500}, {"R$ 10,00", std::nullopt, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> read = Formats::parseNumber(QString::fromUtf8(c.text));
        ASSERT_EQ(read.has_value(), c.number.has_value());
        // The assertion above has already matched the two has_value results, so c.number can be
        // read whenever read holds a value.
        if (read) {
            EXPECT_DOUBLE_EQ(*read, *c.number);
        }
        EXPECT_EQ(Formats::parseMoney(QString::fromUtf8(c.text)), c.cents);
    }
    EXPECT_EQ(Formats::roundHalfAway(-0.5), -1);
    // A value too large for qint64 stops at the maximum and NaN becomes 0; converting either with
    // a plain cast would be undefined behaviour.
    EXPECT_EQ(Formats::roundHalfAway(1e30), std::numeric_limits<qint64>::max());
    EXPECT_EQ(Formats::roundHalfAway(std::nan("")), 0);
}

} // namespace
