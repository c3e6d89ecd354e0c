#include "core/input/brazilian_document_validator.h"

#include "core/input/brazilian_masks.h"

#include <QList>

namespace {

// The characters' values (ASCII code minus 48: "0"-"9" count 0-9, "A" 17 ... "Z" 42), or an empty
// list when the document does not have `length` characters or all of them are the same (000... to
// 999... pass the arithmetic but are not real numbers).
QList<int> checkedValues(const QString &document, qsizetype length)
{
    if (document.size() != length || document.count(document.front()) == length)
        return {};
    QList<int> values;
    values.reserve(length);
    for (QChar c : document)
        values.append(c.unicode() - '0');
    return values;
}

// Sum of value[i] * weight[i] over the leading values, reduced modulo 11.
int weightedRemainder(const QList<int> &values, const QList<int> &weights)
{
    int sum = 0;
    for (qsizetype i = 0; i < weights.size(); ++i)
        sum += values[i] * weights[i];
    return sum % 11;
}

int cpfCheckDigit(const QList<int> &digits, const QList<int> &weights)
{
    const int digit = 11 - weightedRemainder(digits, weights);
    return digit < 10 ? digit : 0;
}

int cnpjCheckDigit(const QList<int> &values, const QList<int> &weights)
{
    const int remainder = weightedRemainder(values, weights);
    return remainder < 2 ? 0 : 11 - remainder;
}

} // namespace

bool BrazilianDocumentValidator::isValid(const QString &text)
{
    return BrazilianMasks::storedDocument(text).size() == 11 ? isValidCpf(text) : isValidCnpj(text);
}

bool BrazilianDocumentValidator::isValidCpf(const QString &text)
{
    // An alphanumeric CNPJ's stored form holds letters and is never 11 characters long.
    const QList<int> d = checkedValues(BrazilianMasks::storedDocument(text), 11);
    if (d.isEmpty())
        return false;
    return cpfCheckDigit(d, {10, 9, 8, 7, 6, 5, 4, 3, 2}) == d[9]
        && cpfCheckDigit(d, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}) == d[10];
}

bool BrazilianDocumentValidator::isValidCnpj(const QString &text)
{
    const QString document = BrazilianMasks::storedDocument(text);
    const QList<int> d = checkedValues(document, 14);
    if (d.isEmpty())
        return false;
    // A root of one repeated letter is no more a real number than one of a repeated digit; a
    // numeric root of twelve equal digits with other check digits stays accepted, as it always was.
    const QString root = document.first(12);
    if (BrazilianMasks::hasLetter(root) && root.count(root.front()) == root.size())
        return false;
    return cnpjCheckDigit(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) == d[12]
        && cnpjCheckDigit(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) == d[13];
}
