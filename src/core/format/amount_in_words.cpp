/*
 * Spells a centavo amount in Portuguese words by splitting it at each level and joining the
 * pieces. The receipt text comes from the money step, which separates reais from centavos and
 * passes both to the whole-number step. That one cuts a number into millions, thousands and units,
 * each spelled from the word tables. Signs are settled before the tables are indexed, so these see
 * only non-negative values.
 */
#include "core/format/amount_in_words.h"

#include <QStringList>
#include <array>
#include <limits>

namespace {

// Indexed by the number itself, since 0 to 19 don't combine a tens word with a units word.
const std::array<const char *, 20> kUnits
    = {"", "um", "dois", "três", "quatro", "cinco", "seis", "sete", "oito", "nove", "dez", "onze", "doze",
        "treze", "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
const std::array<const char *, 10> kTens
    = {"", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
const std::array<const char *, 10> kHundreds = {"", "cento", "duzentos", "trezentos", "quatrocentos",
    "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};

} // namespace

QString AmountInWords::_underThousand(int n)
{
    // Guards the table lookups below against an index out of range.
    if (n < 0 || n > 999)
        return QString::number(n);
    if (n <= 19)
        return QString::fromUtf8(kUnits[n]);
    // Exactly 100 has its own word; "cento" in the table serves 101 to 199.
    if (n == 100)
        return QStringLiteral("cem");
    if (n > 100) {
        const QString hundreds = QString::fromUtf8(kHundreds[n / 100]);
        // The remainder is 1 to 99 here, so the recursion goes one level deep: 215 gives "duzentos
        // e" plus "quinze".
        return n % 100 == 0 ? hundreds : hundreds + QStringLiteral(" e ") + _underThousand(n % 100);
    }
    const QString tens = QString::fromUtf8(kTens[n / 10]);
    return n % 10 == 0 ? tens : tens + QStringLiteral(" e ") + QString::fromUtf8(kUnits[n % 10]);
}

QString AmountInWords::_integer(qint64 n)
{
    if (n == 0)
        return QStringLiteral("zero");
    if (n < 0) {
        // The most negative value has no positive counterpart; it is far past the digits threshold anyway.
        if (n == std::numeric_limits<qint64>::min())
            return QStringLiteral("menos ") + QString::number(n).mid(1);
        return QStringLiteral("menos ") + _integer(-n);
    }
    // Keeps millions at 999 or less, within what _underThousand can spell.
    if (n >= 1000000000)
        return QString::number(n);

    const int millions = int(n / 1000000);
    const int thousands = int(n % 1000000 / 1000);
    const int units = int(n % 1000);
    QStringList groups;
    if (millions > 0)
        groups << (millions == 1 ? QStringLiteral("um milhão")
                                 : _underThousand(millions) + QStringLiteral(" milhões"));
    if (thousands > 0)
        groups << (thousands == 1 ? QStringLiteral("mil")
                                  : _underThousand(thousands) + QStringLiteral(" mil"));
    if (units > 0)
        groups << _underThousand(units);
    // The last group alone decides the separator: "mil e um", but "mil, cem" and "um milhão, mil".
    return groups.join(units >= 1 && units <= 99 ? QStringLiteral(" e ") : QStringLiteral(", "));
}

QString AmountInWords::_moneyInWords(qint64 cents)
{
    const qint64 reais = cents / 100; // truncated toward zero, keeps the sign
    // The remainder takes the sign of cents, so it is negated to be spelled without a second
    // "menos": -12345 splits into -123 and 45.
    const qint64 centavos = cents < 0 ? -(cents % 100) : cents % 100;
    QStringList parts;
    if (reais != 0)
        parts << _integer(reais)
                + (reais == 1 || reais == -1 ? QStringLiteral(" real") : QStringLiteral(" reais"));
    if (centavos != 0)
        parts << _integer(centavos)
                + (centavos == 1 ? QStringLiteral(" centavo") : QStringLiteral(" centavos"));
    if (parts.isEmpty())
        return QStringLiteral("zero reais");
    // Under one real in debt the reais part, which carries the sign, is absent.
    if (cents < 0 && reais == 0)
        return QStringLiteral("menos ") + parts.join(QStringLiteral(" e "));
    return parts.join(QStringLiteral(" e "));
}

QString markedReceiptAmount(qint64 cents)
{
    QString words = AmountInWords::_moneyInWords(cents);
    // Capitalized before framing, while the first letter is still at index 0.
    if (!words.isEmpty())
        words[0] = words[0].toUpper();
    return QStringLiteral("*** ") + words + QStringLiteral(" ***");
}
