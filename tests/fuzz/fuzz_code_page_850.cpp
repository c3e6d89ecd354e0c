// Code page 850, the thermal printer's character table: any text encodes to one byte per character,
// and every byte decodes to a character that encodes back to it.

#include "core/format/code_page_850.h"
#include "fuzz_support.h"

#include <QList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The input as printer bytes: decoded and encoded again, byte for byte.
    QString decoded;
    for (size_t i = 0; i < size; ++i) {
        const char byte = char(data[i]);
        const QChar character = CodePage850::decode(byte);
        FUZZ_CHECK(CodePage850::byteOf(character.unicode()) == byte, QStringLiteral("byte %1").arg(data[i]));
        decoded += character;
    }
    FUZZ_CHECK(CodePage850::encode(decoded) == fuzz::bytes(data, size), decoded);

    // The input as text: one byte per character of its composed form; a character the table holds
    // is its own byte, ASCII passes unchanged.
    const QString input = fuzz::text(data, size);
    const QByteArray encoded = CodePage850::encode(input);
    const QList<uint> characters = input.normalized(QString::NormalizationForm_C).toUcs4();
    FUZZ_CHECK(encoded.size() == characters.size(),
        QStringLiteral("«%1»: %2 bytes for %3 characters")
            .arg(input)
            .arg(encoded.size())
            .arg(characters.size()));
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const std::optional<char> byte = CodePage850::byteOf(char32_t(characters[i]));
        if (byte)
            FUZZ_CHECK(encoded[i] == *byte, input);
        else
            FUZZ_CHECK(QByteArrayView("-'\"?").contains(encoded[i]), input);
    }
    return 0;
}
