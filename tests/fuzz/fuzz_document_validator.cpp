// CPF and CNPJ (numeric and alphanumeric) check digits, on any text and on documents built from the
// input with check digits computed here by the published rule.

#include "core/input/brazilian_document_validator.h"
#include "core/input/brazilian_masks.h"
#include "fuzz_support.h"

namespace {

// The published modulo-11 rule: each character counts as its ASCII code minus 48.
QChar checkDigit(const QString &leading, bool cpf)
{
    int sum = 0;
    int weight = cpf ? int(leading.size()) + 1 : 2;
    if (cpf) {
        for (QChar c : leading)
            sum += (c.unicode() - '0') * weight--;
        const int digit = 11 - sum % 11;
        return QChar(u'0' + (digit < 10 ? digit : 0));
    }
    for (qsizetype i = leading.size() - 1; i >= 0; --i) {
        sum += (leading[i].unicode() - '0') * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    const int remainder = sum % 11;
    return QChar(u'0' + (remainder < 2 ? 0 : 11 - remainder));
}

QString complete(QString leading, bool cpf)
{
    leading += checkDigit(leading, cpf);
    leading += checkDigit(leading, cpf);
    return leading;
}

QString asciiCase(const QString &text, bool upper)
{
    QString result = text;
    for (QChar &c : result) {
        const char16_t u = c.unicode();
        if (upper && u >= 'a' && u <= 'z')
            c = QChar(u - 32);
        else if (!upper && u >= 'A' && u <= 'Z')
            c = QChar(u + 32);
    }
    return result;
}

bool allSame(const QString &text)
{
    return text.count(text.front()) == text.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = fuzz::text(data, size);
    const QString stored = BrazilianMasks::storedDocument(input);
    const bool valid = BrazilianDocumentValidator::isValid(input);
    const bool cpf = BrazilianDocumentValidator::isValidCpf(input);
    const bool cnpj = BrazilianDocumentValidator::isValidCnpj(input);

    // Judged on the stored form; a CPF and a CNPJ at once is impossible.
    FUZZ_CHECK(valid == BrazilianDocumentValidator::isValid(stored), input);
    FUZZ_CHECK(valid == (cpf || cnpj), input);
    FUZZ_CHECK(!(cpf && cnpj), input);
    FUZZ_CHECK(!cpf || (stored.size() == 11 && !BrazilianMasks::hasLetter(stored)), input);
    FUZZ_CHECK(!cnpj || stored.size() == 14, input);
    // Letters count whatever their case.
    FUZZ_CHECK(BrazilianDocumentValidator::isValid(asciiCase(input, true))
            == BrazilianDocumentValidator::isValid(asciiCase(input, false)),
        input);
    // A valid document stays valid under its own mask, and the mask stores back to the same form.
    if (valid) {
        const QString shown = BrazilianMasks::document(stored);
        FUZZ_CHECK(BrazilianDocumentValidator::isValid(shown), shown);
        FUZZ_CHECK(BrazilianMasks::storedDocument(shown) == stored, shown);
    }

    // Documents built from the input: the first characters as a root (letters and digits for a
    // CNPJ, digits for a CPF), completed with their check digits.
    QString cnpjRoot;
    QString cpfRoot;
    for (size_t i = 0; i < size && (cnpjRoot.size() < 12 || cpfRoot.size() < 9); ++i) {
        const uint8_t b = data[i];
        if (cnpjRoot.size() < 12)
            cnpjRoot += b % 36 < 10 ? QChar(u'0' + b % 36) : QChar(u'A' + b % 36 - 10);
        if (cpfRoot.size() < 9)
            cpfRoot += QChar(u'0' + b % 10);
    }
    if (cnpjRoot.size() == 12) {
        const QString document = complete(cnpjRoot, false);
        // Equal characters throughout are refused, and so is a root of one repeated letter.
        const bool refused = allSame(document) || (BrazilianMasks::hasLetter(cnpjRoot) && allSame(cnpjRoot));
        FUZZ_CHECK(BrazilianDocumentValidator::isValidCnpj(document) == !refused, document);
        FUZZ_CHECK(
            BrazilianDocumentValidator::isValid(BrazilianMasks::document(document)) == !refused, document);
        FUZZ_CHECK(BrazilianDocumentValidator::isValid(asciiCase(document, false)) == !refused, document);
        // Any other last check digit is refused.
        QString wrong = document;
        wrong[13] = QChar(u'0' + (wrong[13].unicode() - '0' + 1 + data[0] % 9) % 10);
        FUZZ_CHECK(!BrazilianDocumentValidator::isValidCnpj(wrong), wrong);
    }
    if (cpfRoot.size() == 9) {
        const QString document = complete(cpfRoot, true);
        const bool refused = allSame(document);
        FUZZ_CHECK(BrazilianDocumentValidator::isValidCpf(document) == !refused, document);
        FUZZ_CHECK(
            BrazilianDocumentValidator::isValid(BrazilianMasks::document(document)) == !refused, document);
        QString wrong = document;
        wrong[10] = QChar(u'0' + (wrong[10].unicode() - '0' + 1 + data[0] % 9) % 10);
        FUZZ_CHECK(!BrazilianDocumentValidator::isValidCpf(wrong), wrong);
    }
    return 0;
}
