/*
 * Checks the text of a Pix charge and the CRC that closes it. The CRC routine is held to known
 * results on its own, because the other tests call it to work out the checksum they expect. One
 * charge is compared as a whole literal, while a table of others is taken apart by a small reader
 * that walks the id, length and value fields, so a wrong length shows up as a failed read. The
 * rest covers keys that give no charge and the transaction ids made from document numbers.
 */
#include "core/format/pix_payload.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

// The fields of an EMV text: id -> value, read by their lengths; empty when the lengths do not
// add up to the whole text.
QMap<QString, QString> fields(const QString &text)
{
    QMap<QString, QString> out;
    qsizetype at = 0;
    while (at < text.size()) {
        // Id and length take two characters each, so fewer than four left cannot start a field.
        if (at + 4 > text.size())
            return {};
        bool ok = false;
        const int length = text.mid(at + 2, 2).toInt(&ok);
        if (!ok || at + 4 + length > text.size())
            return {};
        out.insert(text.mid(at, 2), text.mid(at + 4, length));
        // For "000201" the id is "00", the length 2 and the value "01", so the next field starts
        // at 6.
        at += 4 + length;
    }
    return out;
}

} // namespace

TEST(PixPayloadTest, TheCrcOfThePublishedExampleIs1D3D)
{
    const QString example
        = QStringLiteral("00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-"
                         "4266554400005204000053039865802BR5913Fulano de Tal6008BRASILIA62070503***6304");
    EXPECT_EQ(PixPayload::crc16(example.toLatin1()), QStringLiteral("1D3D"));
    // The check value of the CCITT-FALSE variant.
    EXPECT_EQ(PixPayload::crc16("123456789"), QStringLiteral("29B1"));
}

TEST(PixPayloadTest, TheExampleChargeIsWrittenFieldByField)
{
    // The amount of 0 leaves field 54 out and the empty transaction id becomes "***". Name and
    // city come out in upper case without accents, so the expected CRC is counted over that text
    // and is not the published one.
    const QString payload = PixPayload::build({QStringLiteral("123e4567-e12b-12d1-a456-426655440000"),
        QStringLiteral("Fulano de Tal"), QStringLiteral("Brasília"), 0, {}});
    EXPECT_EQ(payload,
        QStringLiteral(
            "00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR5913"
            "FULANO DE TAL6008BRASILIA62070503***6304")
            + PixPayload::crc16(
                QByteArray("00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-42665544000052040000"
                           "53039865802BR5913FULANO DE TAL6008BRASILIA62070503***6304")));
}

TEST(PixPayloadTest, EveryKeyAmountAndNameMakesAWellFormedCharge)
{
    const struct
    {
        const char *name;
        // Filled in the order key, name, city, amount in cents, transaction id.
        PixCharge charge;
        QString amount; // field 54; empty: absent
        // Accents and symbols are dropped, runs of blanks become one, and the result is cut to 25
        // characters, which costs "LTDA" its last letter. An empty name becomes "N".
        QString receiver;
        // Cleaned like the name but cut to 15 characters: "SAO JOSE DOS CA". An empty city becomes
        // "BRASIL".
        QString city;
        // Only letters and digits stay, at most 25 of them: "ORC-000.7" gives "ORC0007".
        QString transaction;
    } cases[] = {
        {"CPF, one cent",
            {QStringLiteral("52998224725"), QStringLiteral("Ana Souza"), QStringLiteral("São Paulo"), 1,
                QStringLiteral("ORC000123")},
            QStringLiteral("0.01"), QStringLiteral("ANA SOUZA"), QStringLiteral("SAO PAULO"),
            QStringLiteral("ORC000123")},
        {"alphanumeric CNPJ, thousands",
            {QStringLiteral("12ABC34501DE35"), QStringLiteral("Padaria Pão de Açúcar Ltda"),
                QStringLiteral("Florianópolis"), 123456, QStringLiteral("NP000045P02")},
            QStringLiteral("1234.56"), QStringLiteral("PADARIA PAO DE ACUCAR LTD"),
            QStringLiteral("FLORIANOPOLIS"), QStringLiteral("NP000045P02")},
        {"e-mail, the largest amount",
            {QStringLiteral("financeiro@loja.com.br"), QStringLiteral("  José   da  Conceição  "),
                QStringLiteral("São José dos Campos do Sul"), 9999999999, QStringLiteral("ORC-000.7")},
            QStringLiteral("99999999.99"), QStringLiteral("JOSE DA CONCEICAO"),
            QStringLiteral("SAO JOSE DOS CA"), QStringLiteral("ORC0007")},
        {"telephone, no amount, id too long",
            {QStringLiteral("+5511912345678"), QStringLiteral("Ótica 🕶 Visão"), QStringLiteral("Itu"), 0,
                QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123")},
            QString(), QStringLiteral("OTICA VISAO"), QStringLiteral("ITU"),
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY")},
        {"random key, no name or city",
            {QStringLiteral("123e4567-e12b-12d1-a456-426655440000"), QString(), QString(), 500, QString()},
            QStringLiteral("5.00"), QStringLiteral("N"), QStringLiteral("BRASIL"), QStringLiteral("***")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString payload = PixPayload::build(c.charge);
        ASSERT_FALSE(payload.isEmpty());
        // With ASCII only, a length counted in characters is also the length in bytes, and
        // toLatin1 below loses nothing.
        for (QChar ch : payload)
            ASSERT_LT(ch.unicode(), 128) << "only ASCII in the payload";
        const auto top = fields(payload);
        ASSERT_FALSE(top.isEmpty()) << payload.toStdString();
        // QMap returns its keys sorted, so this proves which fields are present but not their
        // order in the text.
        EXPECT_EQ(top.keys(),
            (c.amount.isEmpty() ? QStringList{"00", "26", "52", "53", "58", "59", "60", "62", "63"}
                                : QStringList{"00", "26", "52", "53", "54", "58", "59", "60", "62", "63"}));
        EXPECT_TRUE(payload.startsWith(QStringLiteral("000201")));
        EXPECT_EQ(top.value("52"), QStringLiteral("0000"));
        EXPECT_EQ(top.value("53"), QStringLiteral("986"));
        // value() returns an empty string for an absent field, which matches the empty amount of a
        // charge without one.
        EXPECT_EQ(top.value("54"), c.amount);
        EXPECT_EQ(top.value("58"), QStringLiteral("BR"));
        EXPECT_EQ(top.value("59"), c.receiver);
        EXPECT_EQ(top.value("60"), c.city);
        // Field 26 holds fields of its own. With a 36-character key its length is 4 + 14 for
        // "br.gov.bcb.pix" plus 4 + 36 for the key, the 58 in the example above.
        const auto account = fields(top.value("26"));
        EXPECT_EQ(account.value("00"), QStringLiteral("br.gov.bcb.pix"));
        EXPECT_EQ(account.value("01"), c.charge.key);
        EXPECT_EQ(fields(top.value("62")).value("05"), c.transaction);
        // The CRC closes the text and covers everything before it, its own id and length included.
        EXPECT_TRUE(payload.chopped(4).endsWith(QStringLiteral("6304")));
        EXPECT_EQ(top.value("63"), PixPayload::crc16(payload.chopped(4).toLatin1()));
    }
}

TEST(PixPayloadTest, WithoutAKeyOrWithAKeyTooLongThereIsNoCharge)
{
    EXPECT_EQ(
        PixPayload::build({QString(), QStringLiteral("Ana"), QStringLiteral("Itu"), 100, {}}), QString());
    // A key of 78 characters would make field 26 18 + 4 + 78 = 100 long, which two length digits
    // cannot state.
    EXPECT_EQ(PixPayload::build({QString(78, u'a'), QStringLiteral("Ana"), QStringLiteral("Itu"), 100, {}}),
        QString());
}

TEST(PixPayloadTest, DocumentTransactionIds)
{
    EXPECT_EQ(PixPayload::quoteTransactionId(123), QStringLiteral("ORC000123"));
    EXPECT_EQ(PixPayload::instalmentTransactionId(45, 2), QStringLiteral("NP000045P02"));
    // Six and two digits are minimum widths, so a longer document number is kept whole. This id
    // has 12 characters, all letters and digits, so build would neither strip nor cut it.
    EXPECT_EQ(PixPayload::instalmentTransactionId(1234567, 60), QStringLiteral("NP1234567P60"));
}
