#include "core/input/pix_key.h"

#include "core/input/brazilian_document_validator.h"
#include "core/input/brazilian_masks.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

using Kind = PixKey::Kind;
using Reading = PixKey::Reading;

Reading valid(Kind kind, const QString &stored)
{
    return {kind, stored, {}};
}

Reading invalid(Kind kind, const QString &message)
{
    return {kind, {}, message};
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Area codes run from 11 to 99 and none ends in 0.
bool isAreaCode(QStringView digits)
{
    return digits.size() == 2 && digits[0] != u'0' && digits[1] != u'0';
}

// A national number: the area code, then 8 digits (a land line) or 9 starting with 9 (a mobile).
bool isNationalNumber(const QString &digits)
{
    if (!isAreaCode(QStringView(digits).left(2)))
        return false;
    return digits.size() == 10 || (digits.size() == 11 && digits[2] == u'9');
}

Reading readEmail(const QString &text)
{
    // The address part a Pix key may hold: ASCII, one "@", a domain with a dot, at most 77
    // characters in all.
    static const QRegularExpression shape(
        QStringLiteral(R"(^[A-Za-z0-9._%+\-]+@[A-Za-z0-9\-]+(\.[A-Za-z0-9\-]+)*\.[A-Za-z]{2,}$)"));
    if (text.size() > 77 || !shape.match(text).hasMatch() || text.contains(QStringLiteral("..")))
        return invalid(Kind::Email, PixKey::emailMessage);
    return valid(Kind::Email, text.toLower());
}

Reading readRandom(const QString &text)
{
    static const QRegularExpression shape(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"),
        QRegularExpression::CaseInsensitiveOption);
    if (!shape.match(text).hasMatch())
        return invalid(Kind::Random, PixKey::randomMessage);
    return valid(Kind::Random, text.toLower());
}

Reading readPhone(const QString &digits)
{
    // With the country code typed or not.
    QString national = digits;
    if (digits.size() >= 12 && digits.startsWith(QStringLiteral("55")))
        national = digits.mid(2);
    if (!isNationalNumber(national))
        return invalid(Kind::Phone, PixKey::phoneMessage);
    return valid(Kind::Phone, QStringLiteral("+55") + national);
}

} // namespace

Reading PixKey::read(const QString &input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return {};
    if (text.contains(u'@'))
        return readEmail(text);
    // Four hyphens and hexadecimal groups: a random key, even a mistyped one.
    if (text.count(u'-') == 4 && text.size() >= 30)
        return readRandom(text);
    if (text.startsWith(u'+'))
        return readPhone(BrazilianMasks::digitsOnly(text));

    // What is left may hold only the characters documents and telephones are typed with.
    static const QRegularExpression typed(QStringLiteral(R"(^[0-9A-Za-z .\-/()]+$)"));
    if (!typed.match(text).hasMatch())
        return invalid(Kind::None, unknownMessage);
    if (std::any_of(text.cbegin(), text.cend(), isAsciiLetter)) {
        const QString stored = BrazilianMasks::storedDocument(text);
        if (stored.size() == 14 && BrazilianMasks::hasLetter(stored))
            return BrazilianDocumentValidator::isValidCnpj(stored) ? valid(Kind::Cnpj, stored)
                                                                   : invalid(Kind::Cnpj, cnpjMessage);
        return invalid(Kind::None, unknownMessage);
    }

    const QString digits = BrazilianMasks::digitsOnly(text);
    // An area code in parentheses is a telephone.
    if (text.startsWith(u'('))
        return readPhone(digits);
    switch (digits.size()) {
    case 10:
        return readPhone(digits);
    case 11:
        // Eleven digits are a CPF or a mobile number: a valid CPF wins, then a mobile's shape.
        if (BrazilianDocumentValidator::isValidCpf(digits))
            return valid(Kind::Cpf, digits);
        if (isNationalNumber(digits) && !text.contains(u'.'))
            return valid(Kind::Phone, QStringLiteral("+55") + digits);
        return invalid(Kind::Cpf, cpfMessage);
    case 12:
    case 13:
        return readPhone(digits);
    case 14:
        return BrazilianDocumentValidator::isValidCnpj(digits) ? valid(Kind::Cnpj, digits)
                                                               : invalid(Kind::Cnpj, cnpjMessage);
    default:
        return invalid(Kind::None, unknownMessage);
    }
}

QString PixKey::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Cpf:
        return QStringLiteral("CPF");
    case Kind::Cnpj:
        return QStringLiteral("CNPJ");
    case Kind::Email:
        return QStringLiteral("E-mail");
    case Kind::Phone:
        return QStringLiteral("Telefone");
    case Kind::Random:
        return QStringLiteral("Chave aleatória");
    case Kind::None:
        break;
    }
    return {};
}

QString PixKey::display(const QString &stored)
{
    if (stored.startsWith(QStringLiteral("+55")))
        return QStringLiteral("+55 ") + BrazilianMasks::phone(stored.mid(3));
    const Reading reading = read(stored);
    if (reading.kind == Kind::Cpf || reading.kind == Kind::Cnpj)
        return BrazilianMasks::document(stored);
    return stored;
}
