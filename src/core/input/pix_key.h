#pragma once

#include <QString>

// A Pix key as a person types it: its kind is told from its shape, then checked the way that kind
// is checked. The stored form is what a payment payload carries: a CPF or CNPJ without
// punctuation (an alphanumeric CNPJ in upper case), an e-mail in lower case, a telephone as "+55"
// and its digits, a random key as its 36 characters in lower case.
class PixKey
{
public:
    enum class Kind { None, Cpf, Cnpj, Email, Phone, Random };

    struct Reading
    {
        Kind kind = Kind::None;
        // Empty when the key is invalid or blank.
        QString stored;
        // Why the key is refused, in Portuguese; empty for a valid or a blank key.
        QString message;

        bool valid() const { return kind != Kind::None && message.isEmpty(); }
        bool operator==(const Reading &) const = default;
    };

    // Blank text reads as no key, without a message.
    static Reading read(const QString &text);
    // "CPF", "CNPJ", "E-mail", "Telefone", "Chave aleatória"; empty for None.
    static QString kindName(Kind kind);
    // The stored form as the window shows it: CPF and CNPJ masked, the telephone as
    // "+55 (11) 91234-5678", others as stored.
    static QString display(const QString &stored);

    static inline const QString cpfMessage = QStringLiteral("CPF inválido: confira os dígitos da chave Pix.");
    static inline const QString cnpjMessage
        = QStringLiteral("CNPJ inválido: confira os caracteres da chave Pix.");
    static inline const QString emailMessage
        = QStringLiteral("E-mail inválido para chave Pix: use o formato nome@dominio.com.br.");
    static inline const QString phoneMessage = QStringLiteral(
        "Telefone inválido para chave Pix: informe o DDD e o número, como +55 11 91234-5678.");
    static inline const QString randomMessage = QStringLiteral(
        "Chave aleatória inválida: são 32 letras (a–f) e números no formato 8-4-4-4-12, com hífens.");
    static inline const QString unknownMessage = QStringLiteral(
        "Chave Pix não reconhecida: informe um CPF, CNPJ, e-mail, telefone ou chave aleatória.");
};
