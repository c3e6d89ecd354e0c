#include "core/format/code_page_850.h"

#include <QList>
#include <algorithm>
#include <array>

namespace {

// Bytes 0x80 to 0xFF; below 0x80 the code page is ASCII.
constexpr std::array<char16_t, 128> kHigh = {
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7', // 80
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5', // 88
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9', // 90
    u'\u00FF', u'\u00D6', u'\u00DC', u'\u00F8', u'\u00A3', u'\u00D8', u'\u00D7', u'\u0192', // 98
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA', // A0
    u'\u00BF', u'\u00AE', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB', // A8
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u00C1', u'\u00C2', u'\u00C0', // B0
    u'\u00A9', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u00A2', u'\u00A5', u'\u2510', // B8
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u00E3', u'\u00C3', // C0
    u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u00A4', // C8
    u'\u00F0', u'\u00D0', u'\u00CA', u'\u00CB', u'\u00C8', u'\u0131', u'\u00CD', u'\u00CE', // D0
    u'\u00CF', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u00A6', u'\u00CC', u'\u2580', // D8
    u'\u00D3', u'\u00DF', u'\u00D4', u'\u00D2', u'\u00F5', u'\u00D5', u'\u00B5', u'\u00FE', // E0
    u'\u00DE', u'\u00DA', u'\u00DB', u'\u00D9', u'\u00FD', u'\u00DD', u'\u00AF', u'\u00B4', // E8
    u'\u00AD', u'\u00B1', u'\u2017', u'\u00BE', u'\u00B6', u'\u00A7', u'\u00F7', u'\u00B8', // F0
    u'\u00B0', u'\u00A8', u'\u00B7', u'\u00B9', u'\u00B3', u'\u00B2', u'\u25A0', u'\u00A0', // F8
};

// Typographic characters people paste from word processors, printed as what they look like.
char _lookAlike(char32_t c)
{
    switch (c) {
    case u'\u2010': // hyphen
    case u'\u2011': // non-breaking hyphen
    case u'\u2012': // figure dash
    case u'\u2013': // en dash
    case u'\u2014': // em dash
    case u'\u2212': // minus sign
        return '-';
    case u'\u2018':
    case u'\u2019':
        return '\'';
    case u'\u201C':
    case u'\u201D':
        return '"';
    default:
        return '?';
    }
}

} // namespace

namespace CodePage850 {

std::optional<char> byteOf(char32_t character)
{
    if (character < 0x80)
        return char(character);
    const auto found = std::find(kHigh.begin(), kHigh.end(), character);
    if (found == kHigh.end())
        return std::nullopt;
    return char(0x80 + (found - kHigh.begin()));
}

QByteArray encode(const QString &text)
{
    // By code point: a character beyond the BMP (an emoji) is one "?", not one per UTF-16 half.
    const QList<uint> composed = text.normalized(QString::NormalizationForm_C).toUcs4();
    QByteArray bytes;
    bytes.reserve(composed.size());
    for (const uint code : composed) {
        const char32_t character = char32_t(code);
        bytes += byteOf(character).value_or(_lookAlike(character));
    }
    return bytes;
}

QChar decode(char byte)
{
    const auto value = static_cast<unsigned char>(byte);
    return value < 0x80 ? QChar(value) : QChar(kHigh[value - 0x80]);
}

} // namespace CodePage850
