#include "features/company/domain/brazilian_document_validator.h"

#include "core/input/brazilian_masks.h"

#include <QList>

namespace {

// The digits' values, or an empty list when their count is not `length` or all of them are the
// same digit (000... to 999... pass the arithmetic but are not real numbers).
QList<int> checkedDigits(const QString &text, qsizetype length)
{
    const QString digits = BrazilianMasks::digitsOnly(text);
    if (digits.size() != length || digits.count(digits.front()) == length)
        return {};
    QList<int> values;
    values.reserve(length);
    for (QChar c : digits)
        values.append(c.unicode() - '0');
    return values;
}

// Sum of digit[i] * weight[i] over the leading digits, reduced modulo 11.
int weightedRemainder(const QList<int> &digits, const QList<int> &weights)
{
    int sum = 0;
    for (qsizetype i = 0; i < weights.size(); ++i)
        sum += digits[i] * weights[i];
    return sum % 11;
}

int cpfCheckDigit(const QList<int> &digits, const QList<int> &weights)
{
    const int digit = 11 - weightedRemainder(digits, weights);
    return digit < 10 ? digit : 0;
}

int cnpjCheckDigit(const QList<int> &digits, const QList<int> &weights)
{
    const int remainder = weightedRemainder(digits, weights);
    return remainder < 2 ? 0 : 11 - remainder;
}

} // namespace

bool BrazilianDocumentValidator::isValid(const QString &text)
{
    return BrazilianMasks::digitsOnly(text).size() == 11 ? isValidCpf(text) : isValidCnpj(text);
}

bool BrazilianDocumentValidator::isValidCpf(const QString &text)
{
    const QList<int> d = checkedDigits(text, 11);
    if (d.isEmpty())
        return false;
    return cpfCheckDigit(d, {10, 9, 8, 7, 6, 5, 4, 3, 2}) == d[9]
        && cpfCheckDigit(d, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}) == d[10];
}

bool BrazilianDocumentValidator::isValidCnpj(const QString &text)
{
    const QList<int> d = checkedDigits(text, 14);
    if (d.isEmpty())
        return false;
    return cnpjCheckDigit(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) == d[12]
        && cnpjCheckDigit(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) == d[13];
}
