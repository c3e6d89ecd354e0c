#pragma once

#include <QString>

// What a static Pix charge carries: who receives it (the key and the receiver's name and city),
// how much, and an identifier of the charge.
struct PixCharge
{
    QString key; // the key's stored form (PixKey)
    QString receiverName;
    QString receiverCity;
    qint64 amountCents = 0; // 0: the payer types the amount
    QString transactionId; // letters and digits; empty: "***"
};

// The "Pix copia e cola" text of a static charge in the BR Code layout (EMV QR Code,
// merchant-presented): fields of a two-digit id, a two-digit length and the value, in order 00
// (format "01"), 26 (the Pix GUI and the key), 52 ("0000"), 53 ("986", the real), 54 (the
// amount, when there is one), 58 ("BR"), 59 (name, up to 25 characters), 60 (city, up to 15), 62
// (sub-field 05, the transaction id, up to 25), and 63, the CRC16-CCITT of everything before it,
// "6304" included.
class PixPayload
{
public:
    // Empty when the charge cannot be written: no key, or a key too long for its field.
    static QString build(const PixCharge &charge);

    // CRC16-CCITT (polynomial 0x1021, initial value 0xFFFF, no reflection, no final XOR) as four
    // upper-case hexadecimal digits.
    static QString crc16(const QByteArray &data);

    // Name and city as the payload takes them: accents removed, upper case, only letters, digits,
    // blanks and a few punctuation marks, blanks collapsed, cut to `maximum` characters.
    static QString plainText(const QString &text, int maximum);

    // Transaction ids of the documents: "ORC000123" for quote 123, "NP000045P02" for instalment 2
    // of note 45.
    static QString quoteTransactionId(qint64 quoteNumber);
    static QString instalmentTransactionId(qint64 noteNumber, int instalment);
};
