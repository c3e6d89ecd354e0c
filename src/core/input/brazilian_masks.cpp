#include "core/input/brazilian_masks.h"

#include <algorithm>

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// Letters may stand only in a CNPJ's 12-character root; its two check digits are always digits.
constexpr qsizetype cnpjRootLength = 12;
constexpr qsizetype cnpjLength = 14;

} // namespace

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

QString BrazilianMasks::storedDocument(const QString &text)
{
    // Punctuation, blanks and symbols go; anything else stays, so that a text with more than ASCII
    // letters and digits left (an accented letter, another script's digit) is no alphanumeric CNPJ.
    QString compact;
    compact.reserve(text.size());
    for (QChar c : text) {
        if (!c.isPunct() && !c.isSpace() && !c.isSymbol())
            compact.append(c);
    }
    bool letters = false;
    bool shaped = compact.size() == cnpjLength;
    for (qsizetype i = 0; shaped && i < compact.size(); ++i) {
        const QChar c = compact[i];
        if (isAsciiLetter(c) && i < cnpjRootLength)
            letters = true;
        else if (!isAsciiDigit(c))
            shaped = false;
    }
    // Anything else is read by its digits alone, as numeric documents always were.
    return shaped && letters ? compact.toUpper() : digitsOnly(text);
}

bool BrazilianMasks::hasLetter(const QString &document)
{
    return std::any_of(document.begin(), document.end(), isAsciiLetter);
}

QString BrazilianMasks::_documentCharacters(const QString &text)
{
    QString kept;
    for (QChar c : text) {
        if (kept.size() == cnpjLength)
            break;
        if (isAsciiDigit(c))
            kept.append(c);
        else if (isAsciiLetter(c) && kept.size() < cnpjRootLength)
            kept.append(c.toUpper());
    }
    return kept;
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
    const QString characters = _documentCharacters(text);
    // A letter makes it a CNPJ at once, so "12A" already shows as "12.A".
    if (hasLetter(characters))
        return _apply(characters, QStringLiteral("##.###.###/####-##"));
    const QString digits = _digits(text, 14);
    return _apply(
        digits, digits.size() > 11 ? QStringLiteral("##.###.###/####-##") : QStringLiteral("###.###.###-##"));
}

QString BrazilianMasks::storedPhone(const QString &digits)
{
    const QString kept = digitsOnly(digits);
    if (kept.size() > 11 && kept.startsWith(QLatin1String("55")))
        return QStringLiteral("+55 ") + phone(kept.mid(2));
    return phone(kept);
}

QString BrazilianMasks::contact(const QString &text)
{
    // Telephones are stored as digits; an e-mail is shown as it is.
    if (!text.isEmpty() && digitsOnly(text) == text)
        return storedPhone(text);
    return text;
}
