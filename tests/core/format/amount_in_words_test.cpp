/*
 * Checks how amounts are written out in Portuguese, from plain numbers up to the framed line of a
 * receipt. Money is given in centavos, so 12345 means 123 reais and 45 centavos, while the number
 * cases take the value as it stands. Both parameterised suites compare whole strings, so commas,
 * "e" and the singular and plural forms all count. The last tests cover the empty text for zero
 * and the capitalised, starred form.
 */
#include "core/format/amount_in_words.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

struct WordsCase
{
    qint64 value;
    const char *words;
};

// Prints the amount as the case's description, so a failure shows the number and not the bytes of
// the struct.
void PrintTo(const WordsCase &c, std::ostream *out)
{
    *out << c.value;
}

class MoneyInWords : public ::testing::TestWithParam<WordsCase>
{
};

TEST_P(MoneyInWords, WritesReaisAndCentavos)
{
    // The expected words hold accents, so they are decoded as UTF-8 before the comparison.
    EXPECT_EQ(AmountInWords::_moneyInWords(GetParam().value), QString::fromUtf8(GetParam().words));
}

// A last group below one hundred is joined with "e", as in "mil e um reais"; from one hundred up
// it takes a comma, as in "mil, cem reais". The largest amount fully in words is 99999999999, one
// centavo short of a billion reais.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, MoneyInWords,
    ::testing::Values(WordsCase{0, "zero reais"}, WordsCase{1, "um centavo"}, WordsCase{100, "um real"},
        WordsCase{101, "um real e um centavo"}, WordsCase{150, "um real e cinquenta centavos"},
        WordsCase{1000, "dez reais"}, WordsCase{10000, "cem reais"}, WordsCase{10100, "cento e um reais"},
        WordsCase{12345, "cento e vinte e três reais e quarenta e cinco centavos"},
        WordsCase{100000, "mil reais"}, WordsCase{100100, "mil e um reais"},
        WordsCase{110000, "mil, cem reais"},
        WordsCase{150099, "mil, quinhentos reais e noventa e nove centavos"},
        WordsCase{200000, "dois mil reais"}, WordsCase{2100000, "vinte e um mil reais"},
        WordsCase{100000000, "um milhão reais"}, WordsCase{100000100, "um milhão e um reais"},
        WordsCase{100100000, "um milhão, mil reais"},
        WordsCase{123456789,
            "um milhão, duzentos e trinta e quatro mil, quinhentos e sessenta e sete reais e "
            "oitenta e nove centavos"},
        WordsCase{250000000, "dois milhões, quinhentos mil reais"},
        WordsCase{99999999999,
            "novecentos e noventa e nove milhões, novecentos e noventa e nove mil, novecentos "
            "e noventa e nove reais e noventa e nove centavos"},
        WordsCase{100000000000, "1000000000 reais"}, WordsCase{-150, "menos um real e cinquenta centavos"}));

// The smallest qint64 has no positive counterpart in the type, so negating it directly would
// overflow. For -50 the whole reais are 0, which carries no sign, so the minus has to come from
// the amount itself.
INSTANTIATE_TEST_SUITE_P(Edges, MoneyInWords,
    ::testing::Values(
        // From a billion reais the reais are digits, the centavos still words.
        WordsCase{199999999999, "1999999999 reais e noventa e nove centavos"},
        WordsCase{-100, "menos um real"}, WordsCase{200, "dois reais"}, WordsCase{2, "dois centavos"},
        // Under one real in debt the sign is not lost.
        WordsCase{-50, "menos cinquenta centavos"}, WordsCase{-1, "menos um centavo"},
        WordsCase{std::numeric_limits<qint64>::min(), "menos 92233720368547758 reais e oito centavos"}));

struct NumberCase
{
    qint64 value;
    const char *words;
};

void PrintTo(const NumberCase &c, std::ostream *out)
{
    *out << c.value;
}

class NumberInWords : public ::testing::TestWithParam<NumberCase>
{
};

// Checks the whole-number writer and, where the value fits, the three-digit writer against the
// same words.
TEST_P(NumberInWords, WritesTheWholeNumber)
{
    const NumberCase &c = GetParam();
    EXPECT_EQ(AmountInWords::_integer(c.value), QString::fromUtf8(c.words));
    // Zero is left out because the two differ there: _integer gives "zero" and _underThousand an
    // empty text. Negative values and those from 1000 up lie outside the three-digit range.
    if (c.value > 0 && c.value <= 999) {
        EXPECT_EQ(AmountInWords::_underThousand(int(c.value)), QString::fromUtf8(c.words));
    }
}

INSTANTIATE_TEST_SUITE_P(Numbers, NumberInWords,
    ::testing::Values(NumberCase{0, "zero"}, NumberCase{14, "quatorze"}, NumberCase{16, "dezesseis"},
        NumberCase{17, "dezessete"}, NumberCase{19, "dezenove"}, NumberCase{20, "vinte"},
        NumberCase{21, "vinte e um"}, NumberCase{100, "cem"}, NumberCase{115, "cento e quinze"},
        NumberCase{200, "duzentos"}, NumberCase{999, "novecentos e noventa e nove"}, NumberCase{1000, "mil"},
        NumberCase{1001, "mil e um"}, NumberCase{1100, "mil, cem"},
        NumberCase{1999, "mil, novecentos e noventa e nove"}, NumberCase{1000000, "um milhão"},
        NumberCase{1001000, "um milhão, mil"}, NumberCase{2000000, "dois milhões"},
        NumberCase{1000099, "um milhão e noventa e nove"},
        NumberCase{999999999,
            "novecentos e noventa e nove milhões, novecentos e noventa e nove mil, "
            "novecentos e noventa e nove"},
        NumberCase{1000000000, "1000000000"}, NumberCase{-5, "menos cinco"}));

TEST(UnderThousand, ZeroIsTheEmptyText)
{
    // QString treats null and empty as equal, so either result passes.
    EXPECT_EQ(AmountInWords::_underThousand(0), QString());
}

// The capital goes to the first letter of the whole text, which is "Menos" for a debt. From a
// billion reais the text opens with a digit and stays as it is.
TEST(MarkedReceiptAmount, CapitalisesAndFramesTheWords)
{
    EXPECT_EQ(markedReceiptAmount(12345),
        QStringLiteral("*** Cento e vinte e três reais e quarenta e cinco centavos ***"));
    EXPECT_EQ(markedReceiptAmount(0), QStringLiteral("*** Zero reais ***"));
    EXPECT_EQ(markedReceiptAmount(-150), QStringLiteral("*** Menos um real e cinquenta centavos ***"));
    EXPECT_EQ(markedReceiptAmount(100000000000), QStringLiteral("*** 1000000000 reais ***"));
}

} // namespace
