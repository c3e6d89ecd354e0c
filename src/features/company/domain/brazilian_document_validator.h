#pragma once

#include <QString>

// Check-digit validation of CPF (11 digits) and CNPJ (14 digits), masked or not.
// Every character that is not an ASCII digit is ignored, so punctuation never rejects by itself.
class BrazilianDocumentValidator
{
public:
    // A CPF when exactly 11 digits remain, otherwise judged as a CNPJ.
    static bool isValid(const QString &text);
    static bool isValidCpf(const QString &text);
    static bool isValidCnpj(const QString &text);
};
