#include "core/input/brazilian_masks.h"

QString BrazilianMasks::digitsOnly(const QString &text)
{
    QString digits;
    digits.reserve(text.size());
    for (QChar c : text) {
        // ASCII only: other Unicode decimal digits are not part of a Brazilian number.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    return digits;
}

QString BrazilianMasks::_digits(const QString &text, qsizetype maximum)
{
    return digitsOnly(text).left(maximum);
}

QString BrazilianMasks::_apply(const QString &digits, const QString &mask)
{
    QString result;
    qsizetype next = 0;
    // A literal is written only while a digit is still to be placed.
    for (qsizetype at = 0; at < mask.size() && next < digits.size(); ++at) {
        if (mask[at] == QLatin1Char('#'))
            result.append(digits[next++]);
        else
            result.append(mask[at]);
    }
    return result;
}

QString BrazilianMasks::postalCode(const QString &text)
{
    return _apply(_digits(text, 8), QStringLiteral("#####-###"));
}

QString BrazilianMasks::phone(const QString &text)
{
    const QString digits = _digits(text, 11);
    return _apply(
        digits, digits.size() > 10 ? QStringLiteral("(##) #####-####") : QStringLiteral("(##) ####-####"));
}

QString BrazilianMasks::document(const QString &text)
{
    const QString digits = _digits(text, 14);
    return _apply(
        digits, digits.size() > 11 ? QStringLiteral("##.###.###/####-##") : QStringLiteral("###.###.###-##"));
}
