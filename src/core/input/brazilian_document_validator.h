#pragma once

#include <QString>

// Check-digit validation of CPF (11 digits) and CNPJ (14 characters), masked or not, judged on the
// document's stored form (BrazilianMasks::storedDocument). A CNPJ may be alphanumeric: 12 letters
// or digits, then 2 check digits, each character counting as its ASCII code minus 48 in the same
// modulo-11 rule ("12.ABC.345/01DE-35" is valid; lower case is taken as upper case). Any text that
// is not an alphanumeric CNPJ is judged by its ASCII digits alone, so punctuation and stray letters
// never reject by themselves.
class BrazilianDocumentValidator
{
public:
    // A CPF when the stored form is 11 digits, otherwise judged as a CNPJ.
    static bool isValid(const QString &text);
    static bool isValidCpf(const QString &text);
    static bool isValidCnpj(const QString &text);
};
