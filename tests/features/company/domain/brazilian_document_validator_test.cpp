#include "features/company/domain/brazilian_document_validator.h"
#include "support/qt_printers.h"

#include <QRandomGenerator>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

struct DocumentCase
{
    const char *text;
    bool cpf;
    bool cnpj;
    bool any;
};

void PrintTo(const DocumentCase &c, std::ostream *out)
{
    *out << '"' << c.text << '"';
}

class DocumentValidation : public ::testing::TestWithParam<DocumentCase>
{
};

TEST_P(DocumentValidation, AcceptsOnlyNumbersWithTheirCheckDigits)
{
    const DocumentCase &c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(BrazilianDocumentValidator::isValidCpf(text), c.cpf);
    EXPECT_EQ(BrazilianDocumentValidator::isValidCnpj(text), c.cnpj);
    EXPECT_EQ(BrazilianDocumentValidator::isValid(text), c.any);
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentValidation,
    ::testing::Values(
        // CPF, masked, bare and with blanks: the same input.
        DocumentCase{"123.456.789-09", true, false, true}, DocumentCase{"12345678909", true, false, true},
        DocumentCase{"123 456 789 09", true, false, true},
        DocumentCase{"CPF: 123x456y789z09", true, false, true},
        DocumentCase{"123.456.789-00", false, false, false}, // wrong check digit
        DocumentCase{"123.456.789-08", false, false, false}, // second check digit wrong only
        DocumentCase{"111.111.111-11", false, false, false}, // repeated digit passes the arithmetic
        DocumentCase{"000.000.000-00", false, false, false},
        DocumentCase{"999.999.999-99", false, false, false},
        DocumentCase{"1234567890", false, false, false}, // 10 digits
        // CNPJ.
        DocumentCase{"11.222.333/0001-81", false, true, true},
        DocumentCase{"11222333000181", false, true, true},
        DocumentCase{"11.222.333/0001-80", false, false, false},
        DocumentCase{"11.222.333/0001-82", false, false, false},
        DocumentCase{"00.000.000/0000-00", false, false, false},
        DocumentCase{"11.111.111/1111-11", false, false, false},
        DocumentCase{"1122233300018", false, false, false}, // 13 digits
        DocumentCase{"112223330001810", false, false, false}, // 15 digits
        // 12 and 13 digits go to the CNPJ rule and fail; no digits at all fails.
        DocumentCase{"123456789091", false, false, false}, DocumentCase{"", false, false, false},
        DocumentCase{"abc.def", false, false, false},
        // Non-ASCII digits are not digits: a valid CPF written in Arabic-Indic digits is nothing.
        DocumentCase{"١٢٣٤٥٦٧٨٩٠٩", false, false, false}));

// The check digits restated: (weighted sum x 10 mod 11) mod 10, weights rising from 2 at the right,
// cycling 2..9 for a CNPJ and not cycling for a CPF.
int restatedCheckDigit(const QList<int> &digits, bool cycleAtNine)
{
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const int fromRight = int(digits.size() - 1 - i);
        sum += digits[i] * (cycleAtNine ? 2 + fromRight % 8 : 2 + fromRight);
    }
    return sum * 10 % 11 % 10;
}

bool restatedValid(const QList<int> &digits, bool cnpj)
{
    if (std::all_of(digits.begin(), digits.end(), [&](int d) { return d == digits.front(); }))
        return false;
    const QList<int> base = digits.first(digits.size() - 2);
    const QList<int> withFirst = digits.first(digits.size() - 1);
    return restatedCheckDigit(base, cnpj) == digits[digits.size() - 2]
        && restatedCheckDigit(withFirst, cnpj) == digits.back();
}

QString text(const QList<int> &digits)
{
    QString s;
    for (int d : digits)
        s.append(QChar('0' + d));
    return s;
}

// Half the numbers are built valid, then any of them may get one digit changed.
QList<int> generated(QRandomGenerator &random, qsizetype length, bool cnpj)
{
    QList<int> digits;
    for (qsizetype i = 0; i < length - 2; ++i)
        digits.append(random.bounded(10));
    digits.append(restatedCheckDigit(digits, cnpj));
    digits.append(restatedCheckDigit(digits, cnpj));
    if (random.bounded(2) == 0)
        digits[random.bounded(int(length))] = random.bounded(10);
    return digits;
}

TEST(DocumentValidationProperty, MatchesTheCheckDigitRuleOnGeneratedNumbers)
{
    QRandomGenerator random(20240611);
    int validCpfs = 0;
    int validCnpjs = 0;
    for (int i = 0; i < 5000; ++i) {
        const QList<int> cpf = generated(random, 11, false);
        SCOPED_TRACE(text(cpf).toStdString());
        const bool cpfExpected = restatedValid(cpf, false);
        ASSERT_EQ(BrazilianDocumentValidator::isValidCpf(text(cpf)), cpfExpected);
        ASSERT_EQ(BrazilianDocumentValidator::isValid(text(cpf)), cpfExpected);
        validCpfs += cpfExpected;

        const QList<int> cnpj = generated(random, 14, true);
        SCOPED_TRACE(text(cnpj).toStdString());
        const bool cnpjExpected = restatedValid(cnpj, true);
        ASSERT_EQ(BrazilianDocumentValidator::isValidCnpj(text(cnpj)), cnpjExpected);
        ASSERT_EQ(BrazilianDocumentValidator::isValid(text(cnpj)), cnpjExpected);
        validCnpjs += cnpjExpected;
    }
    // Both outcomes were exercised many times.
    EXPECT_GT(validCpfs, 2000);
    EXPECT_LT(validCpfs, 4500);
    EXPECT_GT(validCnpjs, 2000);
    EXPECT_LT(validCnpjs, 4500);
}

} // namespace
