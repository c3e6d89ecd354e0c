#pragma once

#include <QString>

// Display masks of a CEP, a telephone and a CPF/CNPJ. Any text goes in; only its ASCII digits are kept.
// Partial input gives a partial mask that never ends with a literal ("123456" as CEP is "12345-6").
class BrazilianMasks
{
public:
    // "#####-###" over the first 8 digits.
    static QString postalCode(const QString &text);
    // First 11 digits; "(##) #####-####" with 11 of them, otherwise "(##) ####-####".
    static QString phone(const QString &text);
    // First 14 digits; "###.###.###-##" (CPF) up to 11 of them, "##.###.###/####-##" (CNPJ) from the 12th.
    static QString document(const QString &text);

    // The ASCII digits of text, in order: the stored form of documents, telephones and CEPs.
    static QString digitsOnly(const QString &text);

private:
    // The ASCII digits of text, at most `maximum` of them; extra digits at the end are dropped.
    static QString _digits(const QString &text, qsizetype maximum);
    // Writes digits into mask, where '#' takes one digit and any other character is a literal.
    static QString _apply(const QString &digits, const QString &mask);
};
