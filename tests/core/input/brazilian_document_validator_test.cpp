#include "core/input/brazilian_document_validator.h"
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

INSTANTIATE_TEST_SUITE_P(AlphanumericCnpjs, DocumentValidation,
    ::testing::Values(
        // Letters in the 12-character root, masked or not, in any case.
        DocumentCase{"12ABC34501DE35", false, true, true},
        DocumentCase{"12.ABC.345/01DE-35", false, true, true},
        DocumentCase{"12abc34501de35", false, true, true},
        DocumentCase{"12.aBc.345/01dE-35", false, true, true},
        DocumentCase{" 12 ABC 345 01DE 35 ", false, true, true},
        DocumentCase{"12ABC34501DE36", false, false, false}, // wrong second check digit
        DocumentCase{"12ABC34501DE45", false, false, false}, // wrong first check digit
        // Letters in the check digits: no alphanumeric CNPJ, and its digits alone are too few.
        DocumentCase{"12ABC34501DEA5", false, false, false},
        DocumentCase{"12ABC34501DE3E", false, false, false},
        DocumentCase{"12.ABC.345/01DE-3", false, false, false}, // 13 characters
        DocumentCase{"12ABC34501DE355", false, false, false}, // 15 characters
        // A root of one repeated letter is refused like 00000000000000, although its check digits
        // are right; one other character in the root makes it a real one.
        DocumentCase{"AAAAAAAAAAAA45", false, false, false},
        DocumentCase{"ZZZZZZZZZZZZ62", false, false, false},
        DocumentCase{"AAAAAAAAAAA130", false, true, true}, DocumentCase{"ABCDEFGHIJKL80", false, true, true},
        // An accented letter is no letter of a CNPJ: the text is judged by its digits alone.
        DocumentCase{"12ÁBC34501DE35", false, false, false},
        // Letters in place of a CPF's digits are refused; a letter means a CNPJ in the field.
        DocumentCase{"123.456.78A-09", false, false, false}, DocumentCase{"12345678A09", false, false, false},
        DocumentCase{"A23.456.789-09", false, false, false}));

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

// Every character of an alphanumeric CNPJ counts as its ASCII code minus 48.
QList<int> values(const QString &text)
{
    QList<int> result;
    for (QChar c : text)
        result.append(c.unicode() - '0');
    return result;
}

const QString symbols = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");

// Changing one character of 12ABC34501DE35 makes it invalid, with the one blind spot of a modulo-11
// sum: a root character whose value moves by a multiple of 11 ("1" 1 -> "G" 23, "A" 17 -> "L" 28)
// leaves both sums, and so both check digits, as they were.
TEST(AlphanumericCnpjMutations, EveryOneCharacterChangeIsRefusedUnlessItsValueMovesByElevens)
{
    const QString valid = QStringLiteral("12ABC34501DE35");
    ASSERT_TRUE(BrazilianDocumentValidator::isValidCnpj(valid));
    int refused = 0;
    for (qsizetype at = 0; at < valid.size(); ++at) {
        for (QChar symbol : symbols) {
            if (symbol == valid[at])
                continue;
            QString mutated = valid;
            mutated[at] = symbol;
            SCOPED_TRACE(mutated.toStdString());
            const int moved = symbol.unicode() - valid[at].unicode();
            const bool unseen = at < 12 && moved % 11 == 0;
            EXPECT_EQ(BrazilianDocumentValidator::isValidCnpj(mutated), unseen);
            EXPECT_EQ(BrazilianDocumentValidator::isValid(mutated), unseen);
            EXPECT_FALSE(BrazilianDocumentValidator::isValidCpf(mutated));
            refused += !unseen;
        }
    }
    EXPECT_EQ(refused, 14 * 35 - 27); // the root's 27 changes by 11, 22 or 33 pass
    EXPECT_TRUE(BrazilianDocumentValidator::isValidCnpj(QStringLiteral("G2ABC34501DE35")));
}

// A 14-character CNPJ as its mask shows it: 12.ABC.345/01DE-35.
QString masked(const QString &cnpj)
{
    return cnpj.left(2) + u'.' + cnpj.mid(2, 3) + u'.' + cnpj.mid(5, 3) + u'/' + cnpj.mid(8, 4) + u'-'
        + cnpj.right(2);
}

TEST(DocumentValidationProperty, MatchesTheCheckDigitRuleOnGeneratedAlphanumericCnpjs)
{
    QRandomGenerator random(20260701);
    int valid = 0;
    for (int i = 0; i < 5000; ++i) {
        // A root of letters and digits with at least one letter, its two check digits, and in half
        // the cases one character changed: any symbol in the root, a digit in the check digits.
        QString root;
        for (int k = 0; k < 12; ++k)
            root += symbols[random.bounded(int(symbols.size()))];
        root[random.bounded(12)] = symbols[10 + random.bounded(26)];
        QList<int> digits = values(root);
        digits.append(restatedCheckDigit(digits, true));
        digits.append(restatedCheckDigit(digits, true));
        QString cnpj = root + QChar('0' + digits[12]) + QChar('0' + digits[13]);
        if (random.bounded(2) == 0) {
            const int at = random.bounded(14);
            cnpj[at]
                = at < 12 ? symbols[random.bounded(int(symbols.size()))] : QChar('0' + random.bounded(10));
        }
        const QString newRoot = cnpj.left(12);
        // A mutation may leave the root without letters: a numeric CNPJ then, judged as always.
        const bool repeatedRoot = newRoot.count(newRoot.front()) == 12 && newRoot.front().isLetter();
        const bool expected = !repeatedRoot && restatedValid(values(cnpj), true);
        valid += expected;

        // Masked or not, in upper or lower case: the same CNPJ.
        QString typed = random.bounded(2) == 0 ? cnpj : masked(cnpj);
        if (random.bounded(2) == 0)
            typed = typed.toLower();
        SCOPED_TRACE(typed.toStdString());
        ASSERT_EQ(BrazilianDocumentValidator::isValidCnpj(typed), expected);
        ASSERT_EQ(BrazilianDocumentValidator::isValid(typed), expected);
        ASSERT_FALSE(BrazilianDocumentValidator::isValidCpf(typed));
    }
    EXPECT_GT(valid, 2000);
    EXPECT_LT(valid, 4500);
}

} // namespace
