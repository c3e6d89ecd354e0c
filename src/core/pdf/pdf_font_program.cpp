/*
 * Reads the tables of a TrueType face and writes a smaller TrueType font from them. of() keeps one
 * program per family and style; read() copies the raw tables, scales the metrics and inverts the
 * character map; subset() then works from those copies alone. The shared programs are const once
 * read, so threads can use them without the lock. The helpers convert to and from big-endian, the
 * byte order of the format.
 */
#include "core/pdf/pdf_font_program.h"

#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <map>

namespace {

// An offset outside the table reads as 0 instead of running past the data, so truncated tables end
// in zeros.
quint16 u16(const QByteArray &data, qsizetype at)
{
    if (at < 0 || at + 2 > data.size())
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(data.constData() + at);
    return quint16((p[0] << 8) | p[1]);
}

qint16 s16(const QByteArray &data, qsizetype at)
{
    return qint16(u16(data, at));
}

quint32 u32(const QByteArray &data, qsizetype at)
{
    return (quint32(u16(data, at)) << 16) | u16(data, at + 2);
}

// Overwrites bytes that must already exist; append16() and append32() are the ones that grow the
// data.
void put16(QByteArray &data, qsizetype at, quint16 value)
{
    data[at] = char(value >> 8);
    data[at + 1] = char(value & 0xff);
}

void put32(QByteArray &data, qsizetype at, quint32 value)
{
    put16(data, at, quint16(value >> 16));
    put16(data, at + 2, quint16(value & 0xffff));
}

void append16(QByteArray &data, quint16 value)
{
    data.append(char(value >> 8));
    data.append(char(value & 0xff));
}

void append32(QByteArray &data, quint32 value)
{
    append16(data, quint16(value >> 16));
    append16(data, quint16(value & 0xffff));
}

// Sums the table as big-endian 32-bit words, wrapping on overflow, with zeros filling the last
// word. The bytes 00 01 00 00 02 give 0x00010000 + 0x02000000 = 0x02010000.
quint32 checksum(const QByteArray &table)
{
    quint32 sum = 0;
    QByteArray padded = table;
    while (padded.size() % 4)
        padded.append('\0');
    for (qsizetype at = 0; at < padded.size(); at += 4)
        sum += u32(padded, at);
    return sum;
}

QByteArray tableOf(const QRawFont &font, const char *tag)
{
    return font.fontTable(tag);
}

// Composite glyph flags (the 'glyf' table).
constexpr quint16 kArgsAreWords = 0x0001;
constexpr quint16 kHaveScale = 0x0008;
constexpr quint16 kMoreComponents = 0x0020;
constexpr quint16 kHaveXYScale = 0x0040;
constexpr quint16 kHaveTwoByTwo = 0x0080;

// Calls `visit(offset of the component's glyph index)` for every component of a composite glyph.
template <typename Visit> void forEachComponent(const QByteArray &glyph, Visit visit)
{
    // A negative contour count marks a composite glyph; its components start after the 10-byte
    // glyph header.
    if (glyph.size() < 10 || s16(glyph, 0) >= 0)
        return;
    qsizetype at = 10;
    for (;;) {
        if (at + 4 > glyph.size())
            return;
        const quint16 flags = u16(glyph, at);
        visit(at + 2);
        // A component is flags, glyph index, two arguments (bytes or words) and an optional scale.
        // Flags 0x0021 mean word arguments and another component to come, so a record at 10 is
        // followed by one at 18.
        at += 4 + ((flags & kArgsAreWords) ? 4 : 2);
        if (flags & kHaveScale)
            at += 2;
        else if (flags & kHaveXYScale)
            at += 4;
        else if (flags & kHaveTwoByTwo)
            at += 8;
        if (!(flags & kMoreComponents))
            return;
    }
}

// The character map: every (character, glyph) pair of the face's Unicode subtable.
void readCharacters(const QByteArray &cmap, QHash<quint32, char32_t> &characters)
{
    // Glyph 0 stands for a missing character, so it is not recorded. When several characters share
    // a glyph the lowest wins: U+0020 is kept over U+00A0 in whatever order they come.
    const auto note = [&](char32_t character, quint32 glyph) {
        if (glyph == 0)
            return;
        auto found = characters.find(glyph);
        if (found == characters.end())
            characters.insert(glyph, character);
        else if (character < *found)
            *found = character;
    };
    // The fullest Unicode subtable: format 12 (all planes), else format 4 (the basic plane).
    qsizetype best = -1;
    int bestFormat = 0;
    const int count = u16(cmap, 2);
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 4 + 8 * i;
        const quint16 platform = u16(cmap, record);
        const quint16 encoding = u16(cmap, record + 2);
        const qsizetype offset = u32(cmap, record + 4);
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        if (!unicode || offset + 2 > cmap.size())
            continue;
        const int format = u16(cmap, offset);
        // Format 12 replaces a format 4 found earlier, never the reverse; within one format the
        // first subtable stays.
        if ((format == 12 && bestFormat != 12) || (format == 4 && bestFormat == 0)) {
            best = offset;
            bestFormat = format;
        }
    }
    if (best < 0)
        return;
    if (bestFormat == 12) {
        const quint32 groups = u32(cmap, best + 12);
        for (quint32 g = 0; g < groups; ++g) {
            const qsizetype group = best + 16 + qsizetype(g) * 12;
            if (group + 12 > cmap.size())
                break;
            const quint32 first = u32(cmap, group);
            // The cap at the last Unicode code point bounds the loop below and keeps `c` from
            // wrapping around.
            const quint32 last = std::min<quint32>(u32(cmap, group + 4), 0x10FFFF);
            const quint32 glyph = u32(cmap, group + 8);
            // Glyphs run in step with characters: a group from 0x41 whose first glyph is 36 maps
            // 0x43 to 38.
            for (quint32 c = first; c <= last && c >= first; ++c)
                note(char32_t(c), glyph + (c - first));
        }
        return;
    }
    // The field holds twice the number of segments. Four parallel arrays follow, with two bytes of
    // padding after the first: for 2 segments they start at best + 14, + 20, + 24 and + 28.
    const int segments = u16(cmap, best + 6) / 2;
    const qsizetype ends = best + 14;
    const qsizetype starts = ends + 2 * segments + 2;
    const qsizetype deltas = starts + 2 * segments;
    const qsizetype ranges = deltas + 2 * segments;
    for (int s = 0; s < segments; ++s) {
        const quint16 end = u16(cmap, ends + 2 * s);
        const quint16 start = u16(cmap, starts + 2 * s);
        const quint16 delta = u16(cmap, deltas + 2 * s);
        const quint16 range = u16(cmap, ranges + 2 * s);
        // The segment starting at 0xFFFF only closes the list.
        if (start > end || start == 0xFFFF)
            continue;
        for (quint32 c = start; c <= end; ++c) {
            quint32 glyph = 0;
            if (range == 0) {
                // The delta wraps at 65536, which lets it act as a negative number: 65 + 65507 =
                // 65572 becomes glyph 36.
                glyph = (c + delta) & 0xFFFF;
            } else {
                // A nonzero range is a byte distance counted from its own place in the ranges
                // array, not from the start of the subtable.
                const qsizetype at = ranges + 2 * s + range + 2 * (c - start);
                glyph = u16(cmap, at);
                // A 0 here means no glyph and must stay 0; adding the delta would turn it into a
                // real one.
                if (glyph != 0)
                    glyph = (glyph + delta) & 0xFFFF;
            }
            note(char32_t(c), glyph);
        }
    }
}

} // namespace

std::shared_ptr<const PdfFontProgram> PdfFontProgram::of(const QRawFont &font)
{
    static QMutex mutex;
    static std::map<std::pair<QString, QString>, std::shared_ptr<const PdfFontProgram>> programs;
    const std::pair<QString, QString> key{font.familyName(), font.styleName()};
    // Held during the read as well, so threads asking for the same face at once read it only once.
    QMutexLocker lock(&mutex);
    auto found = programs.find(key);
    if (found != programs.end())
        return found->second;
    auto program = std::make_shared<PdfFontProgram>();
    std::shared_ptr<const PdfFontProgram> result;
    if (program->read(font))
        result = program;
    // A failed read is stored as null too, so an unsuitable face is not read again for each
    // document.
    programs.emplace(key, result);
    return result;
}

bool PdfFontProgram::read(const QRawFont &font)
{
    m_head = tableOf(font, "head");
    m_hhea = tableOf(font, "hhea");
    m_maxp = tableOf(font, "maxp");
    m_hmtx = tableOf(font, "hmtx");
    m_loca = tableOf(font, "loca");
    m_glyf = tableOf(font, "glyf");
    m_cvt = tableOf(font, "cvt ");
    m_fpgm = tableOf(font, "fpgm");
    m_prep = tableOf(font, "prep");
    // These minimum sizes cover the fixed offsets read below. The "cvt ", "fpgm" and "prep" tables
    // are optional and may stay empty.
    if (m_head.size() < 54 || m_hhea.size() < 36 || m_maxp.size() < 6 || m_hmtx.isEmpty() || m_loca.isEmpty()
        || m_glyf.isEmpty())
        return false;
    // The lower bound also keeps the divisions by the em size away from zero.
    m_unitsPerEm = std::max<int>(16, u16(m_head, 18));
    m_longOffsets = s16(m_head, 50) != 0;
    m_glyphCount = u16(m_maxp, 4);
    m_horizontalMetrics = std::max<int>(1, u16(m_hhea, 34));
    // The offset table has one entry more than there are glyphs, as each glyph ends where the next
    // starts: 100 glyphs need 202 bytes with short offsets, 404 with long ones.
    if (m_loca.size() < (m_glyphCount + 1) * (m_longOffsets ? 4 : 2)
        || m_hmtx.size() < 4 * m_horizontalMetrics)
        return false;
    // With 2048 units to the em, 1900 units become 928.
    const auto thousandths = [&](int units) { return int(std::lround(units * 1000.0 / m_unitsPerEm)); };
    m_box[0] = thousandths(s16(m_head, 36));
    m_box[1] = thousandths(s16(m_head, 38));
    m_box[2] = thousandths(s16(m_head, 40));
    m_box[3] = thousandths(s16(m_head, 42));
    m_ascent = thousandths(s16(m_hhea, 4));
    m_descent = thousandths(s16(m_hhea, 6));
    const QByteArray os2 = tableOf(font, "OS/2");
    // The cap height exists only from version 2 of this table on; for older or shorter ones the
    // ascender stands in.
    m_capHeight = os2.size() >= 90 && u16(os2, 0) >= 2 ? thousandths(s16(os2, 88)) : m_ascent;
    m_name = font.familyName() + QLatin1Char('-') + font.styleName();
    m_name.remove(QLatin1Char(' '));
    readCharacters(tableOf(font, "cmap"), m_characters);
    return true;
}

int PdfFontProgram::advance(quint32 glyph) const
{
    // Glyphs past the last full metric share its advance: with 3 metrics, glyph 7 uses entry 2.
    const int metric = std::min<int>(int(glyph), m_horizontalMetrics - 1);
    return u16(m_hmtx, 4 * metric);
}

char32_t PdfFontProgram::character(quint32 glyph) const
{
    return m_characters.value(glyph, 0);
}

QByteArray PdfFontProgram::_glyph(quint32 glyph) const
{
    if (int(glyph) >= m_glyphCount)
        return {};
    // Short offsets are stored halved, so a stored 50 means byte 100.
    const qsizetype start
        = m_longOffsets ? qsizetype(u32(m_loca, 4 * glyph)) : 2 * qsizetype(u16(m_loca, 2 * glyph));
    const qsizetype end = m_longOffsets ? qsizetype(u32(m_loca, 4 * (glyph + 1)))
                                        : 2 * qsizetype(u16(m_loca, 2 * (glyph + 1)));
    // Equal offsets are normal for a glyph without an outline, such as a space. Broken offsets
    // also give an empty glyph.
    if (end <= start || end > m_glyf.size())
        return {};
    return m_glyf.mid(start, end - start);
}

QByteArray PdfFontProgram::subset(std::vector<quint32> &glyphs) const
{
    // The parts of composite glyphs come along, after the glyphs drawn.
    std::vector<int> renumbered(size_t(m_glyphCount), -1);
    renumbered[0] = 0;
    // The indexes go straight into the table, so each must be below glyphCount().
    for (size_t i = 0; i < glyphs.size(); ++i)
        renumbered[glyphs[i]] = int(i + 1);
    // Goes by index because `glyphs` grows during the loop, which also brings in the parts of
    // parts. For {10, 20}, where 10 is built of 5 and 20, glyph 5 is appended as new glyph 3 and
    // 20 stays 2.
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const QByteArray data = _glyph(glyphs[i]);
        forEachComponent(data, [&](qsizetype at) {
            const quint16 part = u16(data, at);
            if (part < m_glyphCount && renumbered[part] < 0) {
                glyphs.push_back(part);
                renumbered[part] = int(glyphs.size());
            }
        });
    }
    const int count = int(glyphs.size()) + 1;

    QByteArray glyf, loca, hmtx;
    for (int n = 0; n < count; ++n) {
        const quint32 old = n == 0 ? 0 : glyphs[size_t(n - 1)];
        append32(loca, quint32(glyf.size()));
        QByteArray data = _glyph(old);
        forEachComponent(data, [&](qsizetype at) {
            const quint16 part = u16(data, at);
            // The new index has the same width, so it is patched in place; a part that was not
            // renumbered becomes glyph 0.
            put16(data, at, quint16(part < m_glyphCount && renumbered[part] >= 0 ? renumbered[part] : 0));
        });
        glyf += data;
        while (glyf.size() % 4)
            glyf.append('\0');
        const int metric = std::min<int>(int(old), m_horizontalMetrics - 1);
        // Glyphs past the full metrics have only a bearing, in an array behind them: with 3
        // metrics, glyph 5 has its own at byte 4 * 3 + 2 * 2 = 16.
        const qint16 bearing = int(old) < m_horizontalMetrics
            ? s16(m_hmtx, 4 * old + 2)
            : s16(m_hmtx, 4 * m_horizontalMetrics + 2 * (old - m_horizontalMetrics));
        // Every glyph written gets a full advance and bearing pair, which is why `hhea` below
        // takes `count` as its number of metrics.
        append16(hmtx, u16(m_hmtx, 4 * metric));
        append16(hmtx, quint16(bearing));
    }
    // The closing entry marks the end of the last glyph.
    append32(loca, quint32(glyf.size()));

    QByteArray head = m_head;
    put32(head, 8, 0); // checkSumAdjustment, set below
    put16(head, 50, 1); // long offsets
    QByteArray hhea = m_hhea;
    put16(hhea, 34, quint16(count));
    QByteArray maxp = m_maxp;
    put16(maxp, 4, quint16(count));

    // Tables in the order of their tags, as the format asks.
    std::vector<std::pair<QByteArray, QByteArray>> tables{{"cvt ", m_cvt}, {"fpgm", m_fpgm}, {"glyf", glyf},
        {"head", head}, {"hhea", hhea}, {"hmtx", hmtx}, {"loca", loca}, {"maxp", maxp}, {"prep", m_prep}};
    tables.erase(
        std::remove_if(tables.begin(), tables.end(), [](const auto &t) { return t.second.isEmpty(); }),
        tables.end());
    const quint16 tableCount = quint16(tables.size());
    quint16 power = 1, log = 0;
    // Finds the largest power of two within the table count for the search fields of the header: 9
    // tables give power 8 and log 3, hence 128, 3 and 16.
    while (power * 2 <= tableCount) {
        power *= 2;
        ++log;
    }
    QByteArray font;
    append32(font, 0x00010000);
    append16(font, tableCount);
    append16(font, quint16(power * 16));
    append16(font, log);
    append16(font, quint16(tableCount * 16 - power * 16));
    // Offsets count from the start of the font, past the 12-byte header and the 16-byte records:
    // 156 for 9 tables.
    qsizetype offset = 12 + 16 * tableCount;
    qsizetype headAt = 0;
    QByteArray bodies;
    for (const auto &[tag, data] : tables) {
        font.append(tag);
        append32(font, checksum(data));
        append32(font, quint32(offset));
        // The record gives the length without padding, while the next offset counts it, so every
        // table starts on a multiple of four.
        append32(font, quint32(data.size()));
        if (tag == "head")
            headAt = offset;
        QByteArray padded = data;
        while (padded.size() % 4)
            padded.append('\0');
        bodies += padded;
        offset += padded.size();
    }
    font += bodies;
    // Must come last: the sum covers the finished font with this field still 0, and the difference
    // makes the whole font add up to the constant.
    put32(font, headAt + 8, 0xB1B0AFBAu - checksum(font));
    return font;
}
