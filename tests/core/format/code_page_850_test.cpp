/*
 * Checks the mapping between UTF-16 text and single code page 850 bytes in both directions. A
 * table compares chosen letters with literal bytes, and a round trip over the 256 byte values
 * shows that encode undoes decode. The last test feeds text the page cannot hold as it stands,
 * which has to be composed, swapped for plain ASCII or replaced by a question mark.
 */
#include "core/format/code_page_850.h"

#include <gtest/gtest.h>

TEST(CodePage850Test, PortugueseLettersTakeTheirCodePageBytesNotLatin1)
{
    struct Case
    {
        const char16_t *text;
        unsigned char byte;
    };
    // The bytes of a printed code page 850 table.
    const Case cases[] = {
        {u"Ç", 0x80},
        {u"ü", 0x81},
        {u"é", 0x82},
        {u"â", 0x83},
        {u"à", 0x85},
        {u"ç", 0x87},
        {u"ê", 0x88},
        {u"É", 0x90},
        {u"ô", 0x93},
        {u"á", 0xA0},
        {u"í", 0xA1},
        {u"ó", 0xA2},
        {u"ú", 0xA3},
        {u"ª", 0xA6},
        {u"º", 0xA7},
        {u"Á", 0xB5},
        {u"Â", 0xB6},
        {u"À", 0xB7},
        {u"ã", 0xC6},
        {u"Ã", 0xC7},
        {u"Ê", 0xD2},
        {u"Í", 0xD6},
        {u"Ó", 0xE0},
        {u"Ô", 0xE2},
        {u"õ", 0xE4},
        {u"Õ", 0xE5},
        {u"Ú", 0xE9},
        {u"°", 0xF8},
        {u"\u00A0", 0xFF},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(CodePage850::encode(text), QByteArray(1, char(c.byte)));
        // The cast makes bytes from 0x80 up negative where char is signed, so decode cannot use
        // its argument as a table index unchanged.
        EXPECT_EQ(CodePage850::decode(char(c.byte)), text.front());
    }
}

TEST(CodePage850Test, EveryByteAboveAsciiDecodesAndEncodesBack)
{
    QString all;
    // Two bytes that decoded to the same character would fail below, since encode can give back
    // only one of them.
    for (int value = 0; value < 256; ++value)
        all += CodePage850::decode(char(value));
    QByteArray expected;
    for (int value = 0; value < 256; ++value)
        expected += char(value);
    EXPECT_EQ(CodePage850::encode(all).toHex(' '), expected.toHex(' '));
}

TEST(CodePage850Test, DecomposedAccentsDashesAndMissingCharacters)
{
    // "ção" typed with combining marks prints as the composed letters.
    EXPECT_EQ(CodePage850::encode(QStringLiteral("c\u0327a\u0303o")).toHex(' '), QByteArray("87 c6 6f"));
    EXPECT_EQ(CodePage850::encode(QStringLiteral("Velmora — teste")), QByteArray("Velmora - teste"));
    EXPECT_EQ(CodePage850::encode(QStringLiteral("“a” ‘b’")), QByteArray("\"a\" 'b'"));
    EXPECT_EQ(CodePage850::encode(QStringLiteral("€ 5")), QByteArray("? 5"));
    EXPECT_EQ(CodePage850::encode(QString()), QByteArray());
    // Found by fuzzing: a character beyond the BMP (two UTF-16 halves) printed as two "?".
    EXPECT_EQ(CodePage850::encode(QStringLiteral("a😀b 𝄞")), QByteArray("a?b ?"));
    // A high surrogate without its partner counts as one missing character and must not swallow
    // the "x" after it.
    EXPECT_EQ(CodePage850::encode(QString(QChar(0xD800)) + QLatin1Char('x')), QByteArray("?x"));
}
