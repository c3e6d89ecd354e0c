/*
 * Assembles the text of a Pix charge as a chain of length-prefixed fields closed by a checksum.
 * `build` refuses an unusable key first, then cleans the transaction id and the receiver's data,
 * and appends the fields in ascending order of id. The checksum comes last because it covers
 * everything before it.
 */
#include "core/format/pix_payload.h"

#include <QChar>

namespace {

// id + two-digit length + value; the value is ASCII, so its length in characters is its length in
// bytes. Empty when the value does not fit.
QString field(const char *id, const QString &value)
{
    // Two digits can state a length of 99 at most.
    if (value.isEmpty() || value.size() > 99)
        return {};
    // For example, id "53" with "986" gives "5303986".
    return QString::fromLatin1(id) + QStringLiteral("%1").arg(value.size(), 2, 10, QLatin1Char('0')) + value;
}

QString amountText(qint64 cents)
{
    // Integer arithmetic keeps the amount exact: 12345 gives "123.45" and 5 gives "0.05".
    return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

QString PixPayload::build(const PixCharge &charge)
{
    const QString account = field("00", QStringLiteral("br.gov.bcb.pix")) + field("01", charge.key);
    // The first sub-field takes 18 characters and the key's id and length 4 more, so a
    // 77-character key fills exactly the 99 that field 26 can hold.
    if (charge.key.isEmpty() || charge.key.size() > 77 || account.size() > 99)
        return {};
    QString transaction;
    for (QChar c : charge.transactionId) {
        // The ASCII test is needed because isLetterOrNumber() also accepts accented letters.
        // "PEDIDO-12" becomes "PEDIDO12".
        if (c.unicode() < 128 && c.isLetterOrNumber() && transaction.size() < 25)
            transaction.append(c);
    }
    if (transaction.isEmpty())
        transaction = QStringLiteral("***");
    const QString name = plainText(charge.receiverName, 25);
    const QString city = plainText(charge.receiverCity, 15);

    QString payload = field("00", QStringLiteral("01")) + field("26", account)
        + field("52", QStringLiteral("0000")) + field("53", QStringLiteral("986"));
    if (charge.amountCents > 0)
        payload += field("54", amountText(charge.amountCents));
    // field() writes nothing for an empty value, so the fallbacks keep 59 and 60 present when
    // cleaning leaves no characters.
    payload += field("58", QStringLiteral("BR")) + field("59", name.isEmpty() ? QStringLiteral("N") : name)
        + field("60", city.isEmpty() ? QStringLiteral("BRASIL") : city)
        + field("62", field("05", transaction)) + QStringLiteral("6304");
    return payload + crc16(payload.toLatin1());
}

QString PixPayload::crc16(const QByteArray &data)
{
    quint16 crc = 0xFFFF;
    for (const char byte : data) {
        // The byte enters at the high end; each 1 bit shifted out of the top then XORs in the
        // polynomial.
        crc ^= quint16(quint8(byte)) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    // Zero padding keeps the four characters that "6304" announces: 0x1A gives "001A".
    return QStringLiteral("%1").arg(crc, 4, 16, QLatin1Char('0')).toUpper();
}

QString PixPayload::plainText(const QString &text, int maximum)
{
    // Decomposed, the accents are marks of their own and are dropped; what is not plain ASCII
    // after that goes too.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString plain;
    bool blank = false;
    for (QChar c : decomposed) {
        if (c.isSpace()) {
            // A blank is only remembered here and written before the next kept character, so
            // leading and trailing blanks vanish and runs become one.
            blank = !plain.isEmpty();
            continue;
        }
        const char16_t code = c.unicode();
        const bool kept = (code >= u'0' && code <= u'9') || (code >= u'A' && code <= u'Z')
            || (code >= u'a' && code <= u'z') || QStringView(u".,-&/'").contains(c);
        if (!kept)
            continue;
        if (blank)
            plain.append(u' ');
        blank = false;
        plain.append(c.toUpper());
    }
    // The cut can fall just after a blank, hence the final trim.
    return plain.left(maximum).trimmed();
}

QString PixPayload::quoteTransactionId(qint64 quoteNumber)
{
    // Six is a minimum width: 1234567 gives "ORC1234567".
    return QStringLiteral("ORC%1").arg(quoteNumber, 6, 10, QLatin1Char('0'));
}

QString PixPayload::instalmentTransactionId(qint64 noteNumber, int instalment)
{
    return QStringLiteral("NP%1P%2")
        .arg(noteNumber, 6, 10, QLatin1Char('0'))
        .arg(instalment, 2, 10, QLatin1Char('0'));
}
