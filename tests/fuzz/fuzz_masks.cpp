// The display masks and the stored form of documents, telephones and CEPs, on any text.

#include "core/input/brazilian_masks.h"
#include "fuzz_support.h"

namespace {

bool isAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// Only the mask's own characters, and never a literal at the end.
void checkShape(const QString &masked, const QString &allowed, const QString &input)
{
    for (QChar c : masked)
        FUZZ_CHECK(isAsciiLetterOrDigit(c) || allowed.contains(c),
            QStringLiteral("«%1» gives «%2»").arg(input, masked));
    FUZZ_CHECK(masked.isEmpty() || isAsciiLetterOrDigit(masked.back()),
        QStringLiteral("«%1» gives «%2», which ends with a literal").arg(input, masked));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = fuzz::text(data, size);
    const QString digits = BrazilianMasks::digitsOnly(input);
    for (QChar c : digits)
        FUZZ_CHECK(c >= QLatin1Char('0') && c <= QLatin1Char('9'), input);

    // CEP: at most 8 digits, the first 8 of the text, and the mask of a mask is the same.
    const QString cep = BrazilianMasks::postalCode(input);
    checkShape(cep, QStringLiteral("-"), input);
    FUZZ_CHECK(BrazilianMasks::digitsOnly(cep) == digits.left(8), input);
    FUZZ_CHECK(BrazilianMasks::postalCode(cep) == cep, cep);
    FUZZ_CHECK(BrazilianMasks::postalCode(BrazilianMasks::digitsOnly(cep)) == cep, cep);

    // Telephone: at most 11 digits.
    const QString phone = BrazilianMasks::phone(input);
    checkShape(phone, QStringLiteral("() -"), input);
    FUZZ_CHECK(BrazilianMasks::digitsOnly(phone) == digits.left(11), input);
    FUZZ_CHECK(BrazilianMasks::phone(phone) == phone, phone);
    FUZZ_CHECK(BrazilianMasks::phone(BrazilianMasks::digitsOnly(phone)) == phone, phone);

    // Document: CPF or CNPJ pattern, letters in upper case and only in a CNPJ's root.
    const QString document = BrazilianMasks::document(input);
    checkShape(document, QStringLiteral("./-"), input);
    FUZZ_CHECK(BrazilianMasks::document(document) == document, document);
    FUZZ_CHECK(document.size() <= 18, document);
    FUZZ_CHECK(document.toUpper() == document, document);
    if (BrazilianMasks::hasLetter(document)) {
        // Alphanumeric: the CNPJ pattern from the first character, letters before the check digits.
        const QString pattern = QStringLiteral("##.###.###/####-##");
        for (qsizetype i = 0; i < document.size(); ++i)
            FUZZ_CHECK((pattern[i] == QLatin1Char('#')) == isAsciiLetterOrDigit(document[i]), document);
        FUZZ_CHECK(document.size() < 17 || !BrazilianMasks::hasLetter(document.mid(16)), document);
    } else {
        FUZZ_CHECK(BrazilianMasks::digitsOnly(document) == digits.left(14), input);
    }

    // Stored form: idempotent; digits alone unless it is a whole alphanumeric CNPJ.
    const QString stored = BrazilianMasks::storedDocument(input);
    FUZZ_CHECK(BrazilianMasks::storedDocument(stored) == stored, stored);
    if (BrazilianMasks::hasLetter(stored)) {
        FUZZ_CHECK(stored.size() == 14 && stored == stored.toUpper(), stored);
        FUZZ_CHECK(!BrazilianMasks::hasLetter(stored.mid(12)), stored);
        // The stored form shows as its own mask and is stored back unchanged.
        const QString shown = BrazilianMasks::document(stored);
        FUZZ_CHECK(BrazilianMasks::storedDocument(shown) == stored, shown);
    } else {
        FUZZ_CHECK(stored == digits, input);
        if (stored.size() <= 14) {
            const QString shown = BrazilianMasks::document(stored);
            FUZZ_CHECK(BrazilianMasks::storedDocument(shown) == stored, shown);
        }
    }
    return 0;
}
