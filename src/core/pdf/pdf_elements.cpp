/*
 * Lays out and paints the parts of a PDF page: texts, rows, columns, tables, pictures and wrappers
 * that frame, turn, fade or overlay another element. A container answers for its own size by
 * asking its children for a natural width and then for a height at the width it gives them, and it
 * works out the same widths again when it paints, so measuring and painting have to agree. When a
 * page runs out of room, split cuts an element into a head that fits and a rest; an empty pair
 * means no cut. Texts keep their shaped lines and, while a PdfLayoutCache lives on the thread,
 * share them with equal texts, and painting hands those glyph runs to PdfCanvas::drawGlyphRun.
 */
#include "core/pdf/pdf_elements.h"

#include "core/errors.h"
#include "core/pdf/pdf_canvas.h"
#include "core/pdf/pdf_fonts.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <unordered_map>
#include <utility>

namespace {

// Heights are sums of font metrics; allow for rounding when comparing them with what is left.
constexpr qreal kTolerance = 0.01;
// The line width of a text laid out without wrapping.
constexpr qreal kUnbounded = 1e6;

// Where an item of `itemWidth` starts inside [0, width) for an alignment.
qreal alignedX(Qt::Alignment alignment, qreal width, qreal itemWidth)
{
    // Right is tested before centre, and everything else starts at 0. An item wider than its room
    // gets a negative start: 120 in 100 gives -20 to the right and -10 centred, so it sticks out
    // instead of being cut.
    if (alignment & Qt::AlignRight)
        return width - itemWidth;
    if (alignment & Qt::AlignHCenter)
        return (width - itemWidth) / 2;
    return 0;
}

} // namespace

// What an element that cannot be cut answers: both parts null. PdfColumn and PdfKeepTogether test
// only the head to tell whether there was a cut.
PdfElement::Split PdfElement::split(QPaintDevice *, qreal, qreal, bool) const
{
    return {};
}

// ---------------------------------------------------------------------------------------------
// PdfTextStyle

PdfTextStyle PdfTextStyle::withSize(qreal points) const
{
    // The change goes into a copy, so one base style can serve many texts and the calls can be
    // chained; the other setters below work the same way.
    PdfTextStyle s = *this;
    s.size = points;
    return s;
}

PdfTextStyle PdfTextStyle::withBold(bool value) const
{
    PdfTextStyle s = *this;
    s.bold = value;
    return s;
}

PdfTextStyle PdfTextStyle::withColor(const QColor &value) const
{
    PdfTextStyle s = *this;
    s.color = value;
    return s;
}

PdfTextStyle PdfTextStyle::withAlignment(Qt::Alignment value) const
{
    PdfTextStyle s = *this;
    s.alignment = value;
    return s;
}

PdfTextStyle PdfTextStyle::withMaxLines(int value) const
{
    // Zero or less means no limit. A limit above zero also stops split from cutting the text.
    PdfTextStyle s = *this;
    s.maxLines = value;
    return s;
}

PdfTextStyle PdfTextStyle::withLineHeight(qreal value) const
{
    PdfTextStyle s = *this;
    s.lineHeight = value;
    return s;
}

// ---------------------------------------------------------------------------------------------
// PdfText

PdfText::PdfText(const QString &text, const PdfTextStyle &style)
    : m_text(PdfFonts::printable(text))
    , m_style(style)
{
    // With a single character ending each paragraph, the later swap of line feeds for line
    // separators keeps the length, so offsets found in the prepared text are valid in m_text too.
    m_text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

namespace {

// Where a line's painted text ends: trailing blanks (and the paragraph's end) are not painted.
qsizetype paintedLength(const QString &text, qsizetype start, qsizetype length)
{
    // "ab" followed by two blanks gives 2, and a line of blanks alone gives 0. A line feed counts
    // as a blank here, so a paragraph's end is trimmed along with them.
    while (length > 0 && text.at(start + length - 1).isSpace())
        --length;
    return length;
}

// The glyphs of [from, from + length) of `line`, moved so that the line starts at x 0 on a
// baseline at y 0.
QList<QGlyphRun> placedGlyphs(const QTextLine &line, qsizetype from, qsizetype length)
{
    // A blank line has no runs. It still gets its place in the layout, so paint moves down past
    // it.
    if (length <= 0)
        return {};
    QList<QGlyphRun> runs = line.glyphRuns(int(from), int(length));
    // Glyph positions count from the layout's top left corner. Taking away the line's x and its
    // baseline lets the caller set the line down anywhere by adding a single point.
    const QPointF origin(line.x(), line.y() + line.ascent());
    for (QGlyphRun &run : runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF &position : positions)
            position -= origin;
        // positions() hands out a copy, so the moved points have to be put back into the run.
        run.setPositions(positions);
    }
    return runs;
}

// The width of [from, from + length) of `line` as painted.
qreal paintedAdvance(const QTextLine &line, qsizetype from, qsizetype length)
{
    // The difference of two cursor positions, so trailing blanks outside the range add nothing to
    // the width that alignment works with.
    return line.cursorToX(int(from + length)) - line.cursorToX(int(from));
}

// A text set alone on one line (an elided line, a word): its glyphs and advance, its trailing
// blanks left out unless `blanksToo` (a blank shaped to stand between words).
std::pair<QList<QGlyphRun>, qreal> shapedLine(
    const QString &text, const QFont &font, QPaintDevice *device, bool blanksToo = false)
{
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    std::pair<QList<QGlyphRun>, qreal> shaped;
    if (line.isValid()) {
        // Setting the width is what lays the line out, so it has to come before its glyphs and
        // cursor positions are read.
        line.setLineWidth(kUnbounded);
        const qsizetype length = blanksToo ? text.size() : paintedLength(text, 0, text.size());
        shaped = {placedGlyphs(line, 0, length), paintedAdvance(line, 0, length)};
    }
    layout.endLayout();
    return shaped;
}

} // namespace

// What the texts of one thread share while the cache lives. Nothing is dropped before the cache
// itself goes. The keys leave out the device, so one cache must serve devices whose font metrics
// agree.
struct PdfLayoutCache::Data
{
    // All that changes the shaped lines. Colour and alignment are left out because paint applies
    // them later, so the same words in red and in black share one layout.
    struct Key
    {
        QString text;
        qreal size;
        qreal lineHeight;
        qreal width;
        int maxLines;
        bool bold;
        bool wrap;
        // Sizes and widths are compared exactly: a width of 100 and one of 100.001 are two
        // entries. A field added here must go into Hash as well.
        bool operator==(const Key &) const = default;
    };
    struct Hash
    {
        size_t operator()(const Key &key) const
        {
            return qHashMulti(
                0, key.text, key.size, key.lineHeight, key.width, key.maxLines, key.bold, key.wrap);
        }
    };
    // Shared and constant: a text that took a layout keeps its own pointer to it, so the layout
    // can outlive the cache but must not be changed.
    std::unordered_map<Key, std::shared_ptr<const PdfTextLayout>, Hash> layouts;
    // Line spacing, ascent and descent of each size and weight.
    std::map<std::pair<qreal, bool>, std::array<qreal, 3>> metrics;
    // Words shaped alone, by text, size and weight (composedLayout).
    struct ShapedWord
    {
        QList<QGlyphRun> runs; // from x 0 on a baseline at y 0
        // How far the pen moves from the word's start to whatever follows, a blank's own width
        // included.
        qreal advance = 0;
    };
    struct TextHash
    {
        size_t operator()(const QString &text) const { return qHash(text); }
    };
    // By size and weight; a node map, so that a word found stays where it is while others go in.
    std::map<std::pair<qreal, bool>, std::unordered_map<QString, ShapedWord, TextHash>> words;
};

namespace {

// One per thread, so documents laid out side by side do not meet here and need no lock.
thread_local PdfLayoutCache *threadLayoutCache = nullptr;

} // namespace

PdfLayoutCache::PdfLayoutCache()
    : m_data(std::make_unique<Data>())
    , m_previous(threadLayoutCache)
{
    // The cache is in use from its construction on. An inner one hides the outer one until it is
    // destroyed.
    threadLayoutCache = this;
}

PdfLayoutCache::~PdfLayoutCache()
{
    // Puts the outer cache back, which holds only if caches are destroyed on their own thread in
    // the reverse order of their making, as local variables are.
    threadLayoutCache = m_previous;
}

// Runs `make` only when no equal text was laid out before at this width. Without a cache on the
// thread it runs every time, and only the text itself keeps the result.
PdfText::LayoutPtr PdfText::_shared(qreal width, const std::function<LayoutPtr()> &make) const
{
    PdfLayoutCache *cache = threadLayoutCache;
    if (!cache)
        return make();
    // Unwrapped, the line limit and wrapping play no part.
    const bool unwrapped = width < 0;
    // Every unwrapped request is brought to the same values, width -1, no limit, wrapping on, so
    // texts that differ only in those share one entry. The line height stays in the key since the
    // layout stores it.
    PdfLayoutCache::Data::Key key{m_text, m_style.size, m_style.lineHeight, unwrapped ? -1 : width,
        unwrapped ? 0 : m_style.maxLines, m_style.bold, unwrapped || m_style.wrap};
    auto found = cache->m_data->layouts.find(key);
    if (found != cache->m_data->layouts.end())
        return found->second;
    LayoutPtr layout = make();
    cache->m_data->layouts.emplace(std::move(key), layout);
    return layout;
}

// Returns a layout with only the line height and the baseline filled in; the callers add the
// lines.
PdfTextLayout PdfText::_metrics(QPaintDevice *device, const QFont &font) const
{
    std::array<qreal, 3> measured; // line spacing, ascent, descent
    PdfLayoutCache *cache = threadLayoutCache;
    // The set line height is not part of this key because it is applied after the lookup, to the
    // font's own measures.
    const auto key = std::make_pair(m_style.size, m_style.bold);
    if (cache && cache->m_data->metrics.count(key)) {
        measured = cache->m_data->metrics[key];
    } else {
        const QFontMetricsF metrics(font, device);
        measured = {metrics.lineSpacing(), metrics.ascent(), metrics.descent()};
        if (cache)
            cache->m_data->metrics[key] = measured;
    }
    const auto [lineSpacing, ascent, descent] = measured;
    PdfTextLayout layout;
    layout.lineHeight = lineSpacing;
    layout.ascent = ascent;
    if (m_style.lineHeight > 0) {
        // The font's own line box, centred in the set height.
        layout.lineHeight = m_style.size * m_style.lineHeight;
        // With size 10, factor 1.5, ascent 9 and descent 3, the line is 15 high and the baseline
        // lies at 9 + (15 - 9 - 3) / 2 = 10.5. A factor too small for the font makes the term
        // negative and moves the baseline up.
        layout.ascent += (layout.lineHeight - ascent - descent) / 2;
    }
    return layout;
}

namespace {

// Whether a text can be set from its words shaped one by one: one paragraph of words parted by
// single blanks, made of the letters, digits and signs between which no line may break (so a
// line breaks at a blank or nowhere, as QTextLayout would break it), in the Latin script. The
// documents' tables repeat their words row after row: shaping each word once per document
// instead of every text whole is most of a long table's layout time.
bool composable(const QString &text)
{
    // With no blank at either end and no two in a row, every word that _composed cuts out has at
    // least one character, and no trailing blank has to be left unpainted.
    if (text.isEmpty() || text.front() == QLatin1Char(' ') || text.back() == QLatin1Char(' '))
        return false;
    QChar previous;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Hyphen, slash and line feed are missing on purpose of the rule above: a line may end at
        // them, so "a/b" goes to QTextLayout. 0xD7 and 0xF7 are the multiplication and division
        // signs among the accented letters.
        const bool allowed = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
            || (u >= 0xC0 && u <= 0xFF && u != 0xD7 && u != 0xF7) || u == 0xAA || u == 0xBA || u == 0xB0
            || u == 0xA0 // the no-break blank of amounts ("R$ 12,50") joins, as its name says
            || QStringView(u".,:;()$%'\"&+*#@").contains(c) || u == ' ';
        if (!allowed || (u == ' ' && previous == QLatin1Char(' ')))
            return false;
        previous = c;
    }
    return true;
}

// The glyphs of one line gathered from its words' runs, each moved to where its word starts;
// consecutive glyphs of one font become one run.
class LineRuns
{
public:
    // `x` is where the word starts on the line. Only x is shifted, since every word was shaped on
    // a baseline at y 0.
    void add(const QList<QGlyphRun> &runs, qreal x)
    {
        for (const QGlyphRun &run : runs) {
            // A run carries one font, so what was gathered is closed before m_font changes, for
            // example when a character comes from a fallback font.
            if (!m_indexes.isEmpty() && run.rawFont() != m_font)
                _flush();
            if (m_indexes.isEmpty())
                m_font = run.rawFont();
            m_indexes.append(run.glyphIndexes());
            for (const QPointF &position : run.positions())
                m_positions.append(QPointF(position.x() + x, position.y()));
        }
    }
    // Closes the open run and leaves the object empty, ready for the next line.
    QList<QGlyphRun> take()
    {
        _flush();
        return std::exchange(m_done, {});
    }

private:
    void _flush()
    {
        // Keeps take() from adding an empty run for a line that has no glyphs pending.
        if (m_indexes.isEmpty())
            return;
        QGlyphRun run;
        run.setRawFont(m_font);
        // Indexes and positions are emptied together: they belong to each other by place in the
        // list.
        run.setGlyphIndexes(std::exchange(m_indexes, {}));
        run.setPositions(std::exchange(m_positions, {}));
        m_done.append(run);
    }

    QList<QGlyphRun> m_done;
    QRawFont m_font;
    QList<quint32> m_indexes;
    QList<QPointF> m_positions;
};

} // namespace

// Fills the lines greedily, word by word, from words already shaped. A null result means that this
// way does not apply and the caller must use the general layout; a negative width asks for one
// unbroken line.
PdfText::LayoutPtr PdfText::_composed(QPaintDevice *device, qreal width) const
{
    PdfLayoutCache *cache = threadLayoutCache;
    // Without a cache the words could not be kept for reuse, and a text that does not wrap has to
    // be elided instead.
    if (!cache || !m_style.wrap || !composable(m_text))
        return nullptr;
    const QFont font = PdfFonts::font(m_style.size, m_style.bold);
    using ShapedWord = PdfLayoutCache::Data::ShapedWord;
    auto &words = cache->m_data->words[{m_style.size, m_style.bold}];
    // A word (or the blank) shaped alone, kept in the thread's cache.
    const auto shaped = [&](const QString &word) -> const ShapedWord & {
        auto found = words.find(word);
        if (found != words.end())
            return found->second;
        // Blanks are kept because the blank itself is shaped here too; trimmed, it would have an
        // advance of 0 and the words would touch.
        auto [runs, advance] = shapedLine(word, font, device, true);
        return words.emplace(word, ShapedWord{std::move(runs), advance}).first->second;
    };
    // Amounts and numbers, different in every row, are set glyph by glyph: Roboto kerns none of
    // the digits, the separators, ":", "R", "$", "%" and the no-break blank against each other, so the
    // glyphs fall where shaping the whole would put them.
    static const QString unkerned = QStringLiteral("0123456789.,:R$%\u00A0");
    std::vector<const ShapedWord *> pieces; // of the word at hand
    const auto piecesOf = [&](const QString &word) {
        pieces.clear();
        // A single character is already its own piece. "1.250,00" becomes eight pieces taken from
        // six stored characters, so a column of different amounts adds no new words to the cache.
        const bool numeric = word.size() > 1
            && std::all_of(word.begin(), word.end(), [](QChar c) { return unkerned.contains(c); });
        if (!numeric) {
            pieces.push_back(&shaped(word));
            return;
        }
        for (const QChar c : word)
            pieces.push_back(&shaped(QString(c)));
    };
    const ShapedWord &blank = shaped(QStringLiteral(" "));
    auto layout = std::make_shared<PdfTextLayout>(_metrics(device, font));
    LineRuns runs;
    qsizetype lineStart = 0;
    qreal x = 0;
    // Stores the line from lineStart up to but not including `end`, with x as its painted width.
    // It resets x but not lineStart, which the caller moves afterwards.
    const auto endLine = [&](qsizetype end) {
        layout->lines << m_text.mid(lineStart, end - lineStart);
        layout->starts.push_back(lineStart);
        layout->glyphs.push_back(runs.take());
        layout->advances.push_back(x);
        x = 0;
    };
    qsizetype start = 0;
    // Each turn takes one word and decides whether it opens a new line before any of its glyphs
    // are added.
    while (start < m_text.size()) {
        qsizetype end = m_text.indexOf(QLatin1Char(' '), start);
        if (end < 0)
            end = m_text.size();
        piecesOf(m_text.mid(start, end - start));
        qreal advance = 0;
        for (const ShapedWord *piece : pieces)
            advance += piece->advance;
        // The first word of a line never breaks before itself, which would leave an empty line. In
        // a width of 100 with x at 60 and a blank of 3, a word of 37 still fits and one of 38 goes
        // to the next line.
        if (width >= 0 && start != lineStart && x + blank.advance + advance > width + kTolerance) {
            endLine(start - 1); // the blank ends the line unpainted
            lineStart = start;
        }
        // After a break the word stands at lineStart, so no blank is painted at the head of a
        // line.
        if (start != lineStart) {
            runs.add(blank.runs, x);
            x += blank.advance;
        }
        if (width >= 0 && start == lineStart && advance > width + kTolerance)
            return nullptr; // a word wider than the line breaks inside it: QTextLayout does that
        for (const ShapedWord *piece : pieces) {
            runs.add(piece->runs, x);
            x += piece->advance;
        }
        // Steps over the blank. After the last word this lands past the end of the text and stops
        // the loop.
        start = end + 1;
    }
    // The last line is still open here, and the text is not empty, so a composed layout has at
    // least one line.
    endLine(m_text.size());
    if (m_style.maxLines > 0 && layout->lines.size() > m_style.maxLines)
        return nullptr; // elided by the general layout
    // Unbounded, the text gave a single line, and a text with line feeds never gets here, so that
    // line is the whole paragraph.
    if (width < 0)
        layout->widestParagraph = layout->advances.front();
    return layout;
}

// Lays each paragraph on one line of its own, however long. This gives the natural width and,
// where nothing needs to wrap, the final lines as well.
PdfText::LayoutPtr PdfText::_unwrappedUncached(QPaintDevice *device) const
{
    if (LayoutPtr composed = _composed(device, -1))
        return composed;
    const QFont font = PdfFonts::font(m_style.size, m_style.bold);
    auto layout = std::make_shared<PdfTextLayout>(_metrics(device, font));
    QString prepared = m_text;
    // QTextLayout ends a line at a line separator, not at a line feed. One character replaces one,
    // so the offsets hold for both strings.
    prepared.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout textLayout(prepared, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    textLayout.setTextOption(option);
    textLayout.beginLayout();
    for (;;) {
        QTextLine line = textLayout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(kUnbounded);
        const qsizetype start = line.textStart();
        const qsizetype length = paintedLength(m_text, start, line.textLength());
        // The paragraph with its trailing blanks, but not the separator that ends it.
        const qsizetype paragraph
            = start + line.textLength() < prepared.size() ? line.textLength() - 1 : line.textLength();
        // For "ab \ncd" the first line has 4 characters: the paragraph measured is the 3 before
        // the separator, while only 2 are painted. Counting the trailing blank keeps the natural
        // width from being narrower than the paragraph.
        layout->widestParagraph = std::max(layout->widestParagraph, paintedAdvance(line, start, paragraph));
        layout->lines << m_text.mid(start, length);
        layout->starts.push_back(start);
        layout->glyphs.push_back(placedGlyphs(line, start, length));
        layout->advances.push_back(paintedAdvance(line, start, length));
    }
    textLayout.endLayout();
    // A text without lines still takes the height of one. The four lists must stay equally long
    // because paint reads the advances by the index of the glyphs.
    if (layout->lines.isEmpty()) {
        layout->lines << QString();
        layout->starts.push_back(0);
        layout->glyphs.emplace_back();
        layout->advances.push_back(0);
    }
    return layout;
}

const PdfTextLayout &PdfText::_unwrapped(QPaintDevice *device) const
{
    // Worked out once for the element's life; a device passed later does not measure it again.
    if (!m_unwrapped)
        m_unwrapped = _shared(-1, [&] { return _unwrappedUncached(device); });
    return *m_unwrapped;
}

// Rounds up to hundredths after adding one: 50 becomes 50.01 and 50.123 becomes 50.14. The gain is
// never under 0.01, which is the tolerance that _layout asks for before it reuses the unwrapped
// lines.
qreal PdfText::naturalWidth(QPaintDevice *device) const
{
    // A hair more than measured, so that the natural width never wraps the text it was taken from.
    return std::ceil(_unwrapped(device).widestParagraph * 100 + 1) / 100;
}

// Tries the cached words first, then sets a text that must not wrap as one elided line, and
// otherwise lets QTextLayout break the lines.
PdfText::LayoutPtr PdfText::_wrapped(QPaintDevice *device, qreal width) const
{
    if (LayoutPtr composed = _composed(device, width))
        return composed;
    const QFont font = PdfFonts::font(m_style.size, m_style.bold);
    auto layout = std::make_shared<PdfTextLayout>(_metrics(device, font));

    if (!m_style.wrap) {
        // Paragraphs are joined by blanks before the cut, so the single line shows as much of the
        // text as its width allows.
        const QString oneLine = QString(m_text).replace(QLatin1Char('\n'), QLatin1Char(' '));
        const QString elided = QFontMetricsF(font, device).elidedText(oneLine, Qt::ElideRight, width);
        // Shaped afresh, since the ellipsis is a character the original text does not have. A text
        // that fits comes back from elidedText unchanged.
        auto [glyphs, advance] = shapedLine(elided, font, device);
        layout->lines << elided;
        layout->starts.push_back(0);
        layout->glyphs.push_back(std::move(glyphs));
        layout->advances.push_back(advance);
        return layout;
    }

    QString prepared = m_text;
    prepared.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout textLayout(prepared, font, device);
    QTextOption option;
    // A word wider than the whole line is broken inside rather than left to run over the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    textLayout.setTextOption(option);
    textLayout.beginLayout();
    for (;;) {
        QTextLine line = textLayout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const qsizetype start = line.textStart();
        // With a limit of 2, this takes effect on the second line when the text goes on after it.
        // A text that ends exactly on its last allowed line is kept whole.
        if (m_style.maxLines > 0 && qsizetype(layout->lines.size()) == m_style.maxLines - 1
            && start + line.textLength() < prepared.size()) {
            // The last line allowed takes the rest of the text, cut with an ellipsis.
            const QString rest = m_text.mid(start).simplified();
            // The rest runs to the end of the text, beyond this line, so it is normally too wide
            // and gets the ellipsis. Its line feeds and repeated blanks were reduced to single
            // blanks first.
            const QString elided = QFontMetricsF(font, device).elidedText(rest, Qt::ElideRight, width);
            auto [glyphs, advance] = shapedLine(elided, font, device);
            layout->lines << elided;
            layout->starts.push_back(start);
            layout->glyphs.push_back(std::move(glyphs));
            layout->advances.push_back(advance);
            // Leaves only the loop: endLayout below still has to close the layout.
            break;
        }
        const qsizetype length = paintedLength(m_text, start, line.textLength());
        layout->lines << m_text.mid(start, length);
        layout->starts.push_back(start);
        layout->glyphs.push_back(placedGlyphs(line, start, length));
        layout->advances.push_back(paintedAdvance(line, start, length));
    }
    textLayout.endLayout();
    if (layout->lines.isEmpty()) {
        layout->lines << QString();
        layout->starts.push_back(0);
        layout->glyphs.emplace_back();
        layout->advances.push_back(0);
    }
    return layout;
}

// Keeps the layout of the last width asked, as height and paint usually ask for the same one. The
// reference returned is good until the next call with another width.
const PdfTextLayout &PdfText::_layout(QPaintDevice *device, qreal width) const
{
    if (m_layout && m_layoutWidth == width)
        return *m_layout;
    // The shortcut needs wrapping on, because otherwise line feeds turn into blanks, and no more
    // paragraphs than allowed lines, because the last one would need an ellipsis. It uses the
    // unwrapped lines only if something has already measured them.
    if (m_style.wrap && m_unwrapped && m_unwrapped->widestParagraph + kTolerance <= width
        && (m_style.maxLines <= 0 || m_unwrapped->lines.size() <= m_style.maxLines)) {
        // Nothing wraps in a width the widest paragraph fits: the unwrapped lines are the lines.
        m_layout = m_unwrapped;
    } else {
        m_layout = _shared(width, [&] { return _wrapped(device, width); });
    }
    m_layoutWidth = width;
    return *m_layout;
}

QStringList PdfText::lines(QPaintDevice *device, qreal width) const
{
    return _layout(device, width).lines;
}

qreal PdfText::height(QPaintDevice *device, qreal width) const
{
    const PdfTextLayout &layout = _layout(device, width);
    return layout.lineHeight * layout.lines.size();
}

// The width of `rect` must be the one the height was measured with, or the lines may break
// elsewhere and need another height.
void PdfText::paint(QPainter &painter, const QRectF &rect) const
{
    const PdfTextLayout &layout = _layout(painter.device(), rect.width());
    // The text's colour for its glyphs, and the painter's own pen back afterwards: a whole saved
    // state per text costs more than the text (a table row paints several), and most texts are
    // painted in the colour already set.
    const QPen previous = painter.pen();
    // The style is tested as well as the colour, since a pen set to draw nothing can still hold
    // the right colour.
    const bool recolour = previous.style() != Qt::SolidLine || previous.color() != m_style.color;
    if (recolour)
        painter.setPen(m_style.color);
    qreal y = rect.top();
    // A rect of 30 with two lines of 12 leaves 6, so centred text starts 3 lower. In a rect too
    // short the text starts at the top and runs over the bottom.
    const qreal slack = rect.height() - layout.lineHeight * layout.lines.size();
    if (slack > 0 && (m_style.alignment & Qt::AlignVCenter))
        y += slack / 2;
    else if (slack > 0 && (m_style.alignment & Qt::AlignBottom))
        y += slack;
    for (size_t i = 0; i < layout.glyphs.size(); ++i) {
        // Each line is aligned by its own painted width, not by the widest one.
        const qreal x = rect.left() + alignedX(m_style.alignment, rect.width(), layout.advances[i]);
        for (const QGlyphRun &run : layout.glyphs[i])
            PdfCanvas::drawGlyphRun(painter, QPointF(x, y + layout.ascent), run);
        y += layout.lineHeight;
    }
    if (recolour)
        painter.setPen(previous);
}

// Cuts between lines. The head takes the lines that fit in `available`, and the rest starts at the
// first character of the next line.
PdfElement::Split PdfText::split(QPaintDevice *device, qreal width, qreal available, bool atLeastOne) const
{
    // These texts may be shown elided, and an elided line no longer stands for the characters it
    // hides, so the text stays whole.
    if (m_style.maxLines > 0 || !m_style.wrap)
        return {};
    const PdfTextLayout &layout = _layout(device, width);
    // With 40 left and lines of 15, two fit. The tolerance still lets two into 29.995, where a
    // rounding error would otherwise cost a line.
    qsizetype fitting = qsizetype(std::floor((available + kTolerance) / layout.lineHeight));
    // The text already has the page to itself, so one line is taken even if too tall; without it
    // the text would move on without end.
    if (fitting <= 0 && atLeastOne)
        fitting = 1;
    // No line fits or all of them do: in both cases there is nothing to cut.
    if (fitting <= 0 || fitting >= layout.lines.size())
        return {};
    const qsizetype cut = layout.starts[size_t(fitting)];
    QString head = m_text.left(cut);
    // A line feed left at the end of the head would add an empty line below it and could make it
    // too tall for the room it was cut for.
    while (!head.isEmpty() && head.back().isSpace())
        head.chop(1);
    return {std::make_shared<PdfText>(head, m_style), std::make_shared<PdfText>(m_text.mid(cut), m_style)};
}

// ---------------------------------------------------------------------------------------------
// PdfRow

PdfRow::PdfRow(qreal spacing, VerticalAlignment alignment)
    : m_spacing(spacing)
    , m_alignment(alignment)
{ }

PdfRow &PdfRow::add(PdfElementPtr element, PdfSpan span)
{
    // Items stand left to right in the order added. The element must not be null: unlike a column,
    // a row asks every item without a test.
    m_items.push_back({std::move(element), span});
    return *this;
}

// Fixed items take their width first, then those sized by content, and the filling ones share the
// rest. With width 300, spacing 10 and items fixed 50, content 100 and fill, 230 is left after the
// fixed one and the fill gets 130.
std::vector<qreal> PdfRow::widths(QPaintDevice *device, qreal width) const
{
    std::vector<qreal> result(m_items.size(), 0);
    if (m_items.empty())
        return result;
    qreal left = width - m_spacing * qreal(m_items.size() - 1);
    qreal contentTotal = 0;
    qreal fillWeights = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Item &item = m_items[i];
        if (item.span.kind == PdfSpan::Fixed) {
            result[i] = item.span.value;
            left -= item.span.value;
        } else if (item.span.kind == PdfSpan::Content) {
            result[i] = item.element->naturalWidth(device);
            contentTotal += result[i];
        } else {
            fillWeights += item.span.value;
        }
    }
    // Fixed items wider than the row leave nothing for the others, but never a negative width.
    left = std::max<qreal>(left, 0);
    // Items sized by their content shrink together (and wrap) when they do not fit.
    const qreal contentScale = contentTotal > left && contentTotal > 0 ? left / contentTotal : 1;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].span.kind == PdfSpan::Content)
            result[i] *= contentScale;
    }
    // Rounding in the scaling could bring this just under zero. Weights 1 and 2 share a rest of 90
    // as 30 and 60.
    const qreal rest = std::max<qreal>(left - contentTotal * contentScale, 0);
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].span.kind == PdfSpan::Fill)
            result[i] = fillWeights > 0 ? rest * m_items[i].span.value / fillWeights : 0;
    }
    return result;
}

qreal PdfRow::naturalWidth(QPaintDevice *device) const
{
    qreal total = m_items.empty() ? 0 : m_spacing * qreal(m_items.size() - 1);
    // Filling items count with their natural width here, though in a row of given width they get
    // only what is left.
    for (const Item &item : m_items)
        total += item.span.kind == PdfSpan::Fixed ? item.span.value : item.element->naturalWidth(device);
    return total;
}

qreal PdfRow::height(QPaintDevice *device, qreal width) const
{
    // Each item is measured at its own share of the width, since a text's height depends on where
    // it wraps.
    const std::vector<qreal> w = widths(device, width);
    qreal tallest = 0;
    for (size_t i = 0; i < m_items.size(); ++i)
        tallest = std::max(tallest, m_items[i].element->height(device, w[i]));
    return tallest;
}

void PdfRow::paint(QPainter &painter, const QRectF &rect) const
{
    const std::vector<qreal> w = widths(painter.device(), rect.width());
    qreal x = rect.left();
    for (size_t i = 0; i < m_items.size(); ++i) {
        const PdfElement &element = *m_items[i].element;
        // Stretch hands every item the full height, so backgrounds and vertical rules reach the
        // bottom. Otherwise the item gets its own height and is moved inside the row; top
        // alignment needs no move.
        const qreal h = m_alignment == Stretch ? rect.height() : element.height(painter.device(), w[i]);
        qreal y = rect.top();
        if (m_alignment == Center)
            y += (rect.height() - h) / 2;
        else if (m_alignment == Bottom)
            y += rect.height() - h;
        element.paint(painter, QRectF(x, y, w[i], h));
        x += w[i] + m_spacing;
    }
}

// ---------------------------------------------------------------------------------------------
// PdfColumn

PdfColumn::PdfColumn(qreal spacing)
    : m_spacing(spacing)
{ }

PdfColumn &PdfColumn::add(PdfElementPtr element, HorizontalAlignment alignment, qreal fixedWidth)
{
    // A negative fixedWidth means that no width was set.
    m_items.push_back({std::move(element), alignment, fixedWidth});
    return *this;
}

PdfColumn &PdfColumn::addGap(qreal height)
{
    // A gap is an item like any other, so the column's spacing is added on both sides of it.
    return add(std::make_shared<PdfGap>(height));
}

PdfColumn &PdfColumn::addFlexibleSpace()
{
    // The null element marks space that grows. Every loop over the items has to test for it before
    // calling the element.
    m_items.push_back({nullptr, Stretch, -1});
    return *this;
}

PdfColumn &PdfColumn::setKeepFirstWithNext(bool keep)
{
    // Only split reads this. The parts of a cut column are built without it, so it guards the
    // first item of the whole column only.
    m_keepFirstWithNext = keep;
    return *this;
}

// A set width comes before the alignment, and both it and a natural width are capped by the
// column. Height, paint and split all go through the same rule, so they agree on where an item's
// text wraps.
qreal PdfColumn::_itemWidth(QPaintDevice *device, const Item &item, qreal width) const
{
    if (item.fixedWidth >= 0)
        return std::min(item.fixedWidth, width);
    if (!item.element || item.alignment == Stretch)
        return width;
    return std::min(item.element->naturalWidth(device), width);
}

qreal PdfColumn::_itemHeight(QPaintDevice *device, const Item &item, qreal width) const
{
    return item.element ? item.element->height(device, _itemWidth(device, item, width)) : 0;
}

qreal PdfColumn::naturalWidth(QPaintDevice *device) const
{
    qreal widest = 0;
    for (const Item &item : m_items) {
        if (item.element)
            widest = std::max(
                widest, item.fixedWidth >= 0 ? item.fixedWidth : item.element->naturalWidth(device));
    }
    return widest;
}

qreal PdfColumn::height(QPaintDevice *device, qreal width) const
{
    qreal total = 0;
    int counted = 0;
    for (const Item &item : m_items) {
        // Flexible spaces have no height here and bring no spacing; paint follows the same count.
        if (!item.element)
            continue;
        total += _itemHeight(device, item, width);
        ++counted;
    }
    return total + m_spacing * std::max(0, counted - 1);
}

void PdfColumn::paint(QPainter &painter, const QRectF &rect) const
{
    QPaintDevice *device = painter.device();
    // What the column needs without its flexible spaces. In a rect of 200 with 140 needed, two
    // flexible spaces get 30 each; in a rect of just the needed height they get nothing.
    const qreal needed = height(device, rect.width());
    const auto flexible
        = std::count_if(m_items.begin(), m_items.end(), [](const Item &i) { return !i.element; });
    const qreal extra = flexible > 0 ? std::max<qreal>(rect.height() - needed, 0) / qreal(flexible) : 0;
    qreal y = rect.top();
    bool first = true;
    for (const Item &item : m_items) {
        if (!item.element) {
            y += extra;
            continue;
        }
        if (!first)
            y += m_spacing;
        // Spacing stands between elements only, so a flexible space at the top does not cause one
        // before the first element.
        first = false;
        const qreal w = _itemWidth(device, item, rect.width());
        const qreal h = item.element->height(device, w);
        qreal x = rect.left();
        if (item.alignment == Right)
            x += rect.width() - w;
        else if (item.alignment == Center)
            x += (rect.width() - w) / 2;
        item.element->paint(painter, QRectF(x, y, w, h));
        y += h;
    }
}

// Walks down the items that fit, then cuts the first that does not, or cuts just before it. The
// items are shared by pointer with the two new columns, and this column stays as it is.
PdfElement::Split PdfColumn::split(QPaintDevice *device, qreal width, qreal available, bool atLeastOne) const
{
    qreal used = 0;
    bool first = true;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Item &item = m_items[i];
        if (!item.element)
            continue;
        const qreal spacing = first ? 0 : m_spacing;
        const qreal h = _itemHeight(device, item, width);
        if (used + spacing + h <= available + kTolerance) {
            used += spacing + h;
            first = false;
            continue;
        }
        // Item i does not fit whole: cut it, or cut the column before it.
        const qreal itemWidth = _itemWidth(device, item, width);
        // Only an item with nothing above it that takes room may be forced to give at least one
        // piece. Further down, the items above already fill part of the page.
        const bool nothingYet = i == 0 || used == 0;
        // With 100 available, two items of 40 and a spacing of 5, 85 are used and the third item
        // is offered 10, its own spacing taken off.
        const Split cut
            = item.element->split(device, itemWidth, available - used - spacing, atLeastOne && nothingYet);
        auto head = std::make_shared<PdfColumn>(m_spacing);
        auto rest = std::make_shared<PdfColumn>(m_spacing);
        // Flexible spaces and gaps above the cut go along into the head, so they keep acting
        // there.
        for (size_t j = 0; j < i; ++j)
            head->m_items.push_back(m_items[j]);
        if (cut.head) {
            // Both halves keep the alignment and set width of the item, so it continues on the
            // next page at the same place.
            head->m_items.push_back({cut.head, item.alignment, item.fixedWidth});
            rest->m_items.push_back({cut.rest, item.alignment, item.fixedWidth});
        } else {
            rest->m_items.push_back(item);
        }
        for (size_t j = i + 1; j < m_items.size(); ++j)
            rest->m_items.push_back(m_items[j]);

        // Gaps and flexible spaces do not count as content: a head made of those alone would be an
        // empty-looking piece.
        const auto headElements = std::count_if(head->m_items.begin(), head->m_items.end(),
            [](const Item &it) { return it.element && !it.element->collapsesAtPageTop(); });
        // The cut falls right after the first item and nothing of the second came along. That is
        // refused unless atLeastOne is set, when the page has to take something.
        const bool onlyTitle = m_keepFirstWithNext && !cut.head && i == 1;
        // Nothing that fits (the page then takes the column whole, or moves it on), or a title that
        // would stay alone at the end of the page.
        if (headElements == 0 || (onlyTitle && !atLeastOne))
            return {};
        // What the next page starts with never opens on a gap.
        while (!rest->m_items.empty() && rest->m_items.front().element
            && rest->m_items.front().element->collapsesAtPageTop())
            rest->m_items.erase(rest->m_items.begin());
        // If only gaps were left, the rest has no items and a height of 0.
        return {head, rest};
    }
    // All items fit, so there is nothing to cut.
    return {};
}

// ---------------------------------------------------------------------------------------------
// PdfKeepTogether

PdfKeepTogether::PdfKeepTogether(PdfElementPtr child)
    : m_child(std::move(child))
{ }

// Measuring and painting go straight to the child; only split behaves differently.
qreal PdfKeepTogether::naturalWidth(QPaintDevice *device) const
{
    return m_child->naturalWidth(device);
}

qreal PdfKeepTogether::height(QPaintDevice *device, qreal width) const
{
    return m_child->height(device, width);
}

void PdfKeepTogether::paint(QPainter &painter, const QRectF &rect) const
{
    m_child->paint(painter, rect);
}

PdfElement::Split PdfKeepTogether::split(
    QPaintDevice *device, qreal width, qreal available, bool atLeastOne) const
{
    // Asked with atLeastOne, the block already opens a page and still does not fit: moving it on
    // would not help. A cut part keeps the rule for what follows it on the next page.
    if (!atLeastOne)
        return {};
    const Split cut = m_child->split(device, width, available, true);
    // Even a forced cut gave nothing, so the block stays whole.
    if (!cut.head)
        return {};
    return {cut.head, std::make_shared<PdfKeepTogether>(cut.rest)};
}

// ---------------------------------------------------------------------------------------------
// PdfFirstFitting

PdfFirstFitting::PdfFirstFitting(Builder build, int count, qreal maxHeight)
    : m_build(std::move(build))
    , m_count(std::max(count, 1))
    , m_maxHeight(maxHeight)
{ }

// Alternatives are built in order when first needed, and each index is built once. A later one is
// never built if an earlier one fits.
const PdfElementPtr &PdfFirstFitting::_alternative(int index) const
{
    while (int(m_built.size()) <= index)
        m_built.push_back(m_build(int(m_built.size())));
    return m_built[size_t(index)];
}

// Takes the first alternative no taller than the limit and remembers it for this width, so height
// and paint choose the same one.
int PdfFirstFitting::chosenIndex(QPaintDevice *device, qreal width) const
{
    if (m_chosenFor == width)
        return m_chosen;
    int index = 0;
    // The last alternative is taken without being measured, even if it is too tall. With limit 100
    // and heights 130 and 95, index 1 is chosen and a third is not built.
    while (index < m_count - 1 && _alternative(index)->height(device, width) > m_maxHeight + kTolerance)
        ++index;
    m_chosenFor = width;
    m_chosen = index;
    return index;
}

qreal PdfFirstFitting::naturalWidth(QPaintDevice *device) const
{
    // No width is known yet to choose by, so the first alternative stands for all.
    return _alternative(0)->naturalWidth(device);
}

qreal PdfFirstFitting::height(QPaintDevice *device, qreal width) const
{
    return _alternative(chosenIndex(device, width))->height(device, width);
}

void PdfFirstFitting::paint(QPainter &painter, const QRectF &rect) const
{
    _alternative(chosenIndex(painter.device(), rect.width()))->paint(painter, rect);
}

// ---------------------------------------------------------------------------------------------
// PdfSized

PdfSized::PdfSized(PdfElementPtr child, qreal width, qreal height)
    : m_child(std::move(child))
    , m_width(width)
    , m_height(height)
{ }

qreal PdfSized::naturalWidth(QPaintDevice *device) const
{
    // A negative width or height means not set, and the child is asked instead.
    return m_width >= 0 ? m_width : m_child->naturalWidth(device);
}

qreal PdfSized::height(QPaintDevice *device, qreal width) const
{
    // A set height is returned without measuring the child. Otherwise the child is measured at the
    // narrower of its set width and the room, as paint does.
    return m_height >= 0 ? m_height
                         : m_child->height(device, m_width >= 0 ? std::min(m_width, width) : width);
}

void PdfSized::paint(QPainter &painter, const QRectF &rect) const
{
    const qreal w = m_width >= 0 ? std::min(m_width, rect.width()) : rect.width();
    // A set height holds even in a taller rect; the child then sits in the top left corner.
    const qreal h = m_height >= 0 ? m_height : rect.height();
    m_child->paint(painter, QRectF(rect.left(), rect.top(), w, h));
}

// ---------------------------------------------------------------------------------------------
// PdfBox

PdfBox::PdfBox(PdfElementPtr child, const PdfBoxStyle &style)
    : m_child(std::move(child))
    , m_style(style)
{ }

qreal PdfBox::naturalWidth(QPaintDevice *device) const
{
    // The border adds nothing to the size: it is painted within the box, so the padding has to be
    // wide enough to keep the content off it.
    return m_child->naturalWidth(device) + m_style.padding.left() + m_style.padding.right();
}

qreal PdfBox::height(QPaintDevice *device, qreal width) const
{
    // Width 100 with 8 of padding on each side leaves 84. Padding wider than the box leaves 0, not
    // a negative width.
    const qreal inner = std::max<qreal>(width - m_style.padding.left() - m_style.padding.right(), 0);
    return m_child->height(device, inner) + m_style.padding.top() + m_style.padding.bottom();
}

void PdfBox::paint(QPainter &painter, const QRectF &rect) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal bw = m_style.borderWidth;
    // Only a complete border can be drawn as one rounded outline. With some edges missing they are
    // straight lines, and the radius shapes the fill alone.
    const bool allEdges = m_style.borders == (Qt::TopEdge | Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);
    // An invalid colour means no fill. The fill goes first so that the border lies over it.
    if (m_style.fill.isValid()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_style.fill);
        painter.drawRoundedRect(rect, m_style.radius, m_style.radius);
    }
    if (bw > 0) {
        QPen pen(m_style.borderColor, bw);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The line lies inside the box, so that boxes side by side do not overlap.
        const QRectF line = rect.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
        if (allEdges) {
            // The line runs half its width inside the box, so its radius shrinks by the same:
            // radius 6 and width 2 draw at 5, and the outer edge of the line comes out at 6.
            painter.drawRoundedRect(line, std::max<qreal>(m_style.radius - bw / 2, 0),
                std::max<qreal>(m_style.radius - bw / 2, 0));
        } else {
            // Each line spans the full rect rather than the inset one, so that two edges that meet
            // also fill their corner.
            if (m_style.borders & Qt::TopEdge)
                painter.drawLine(QPointF(rect.left(), line.top()), QPointF(rect.right(), line.top()));
            if (m_style.borders & Qt::BottomEdge)
                painter.drawLine(QPointF(rect.left(), line.bottom()), QPointF(rect.right(), line.bottom()));
            if (m_style.borders & Qt::LeftEdge)
                painter.drawLine(QPointF(line.left(), rect.top()), QPointF(line.left(), rect.bottom()));
            if (m_style.borders & Qt::RightEdge)
                painter.drawLine(QPointF(line.right(), rect.top()), QPointF(line.right(), rect.bottom()));
        }
    }
    // Restored before the child is painted, so that the border's pen and brush do not reach it.
    painter.restore();
    // The child gets the whole inside: a column spreads its flexible space, a row stretches, a text
    // places itself by its own vertical alignment.
    m_child->paint(painter, rect.marginsRemoved(m_style.padding));
}

// ---------------------------------------------------------------------------------------------
// PdfRule

PdfRule::PdfRule(qreal thickness, const QColor &color, qreal band, Qt::Orientation orientation)
    : m_thickness(thickness)
    , m_color(color)
    , m_band(band)
    , m_orientation(orientation)
{ }

qreal PdfRule::naturalWidth(QPaintDevice *) const
{
    // Along its length a rule asks for nothing and fills what it is given; across it takes the
    // band.
    return m_orientation == Qt::Vertical ? m_band : 0;
}

qreal PdfRule::height(QPaintDevice *, qreal) const
{
    // A vertical rule has no height of its own, so in a row it shows only when the row stretches
    // its items.
    return m_orientation == Qt::Horizontal ? m_band : 0;
}

// The line lies in the middle of the band: a thickness of 1 in a band of 9 leaves 4 free on either
// side.
void PdfRule::paint(QPainter &painter, const QRectF &rect) const
{
    // A filled rectangle rather than a stroked line: exact thickness, no caps past the ends.
    if (m_orientation == Qt::Horizontal)
        painter.fillRect(
            QRectF(rect.left(), rect.center().y() - m_thickness / 2, rect.width(), m_thickness), m_color);
    else
        painter.fillRect(
            QRectF(rect.center().x() - m_thickness / 2, rect.top(), m_thickness, rect.height()), m_color);
}

// ---------------------------------------------------------------------------------------------
// PdfImage

PdfImage::PdfImage(const QImage &image, const QSizeF &box, Qt::Alignment alignment)
    : m_image(image)
    , m_box(box)
    , m_alignment(alignment)
{
    // A photo straight from a camera would make every page megabytes: keep about 300 dpi of the
    // size it is drawn at.
    const QSizeF drawn = fittedSize(image.size(), box);
    // Points to pixels: a picture drawn 144 by 72 points needs 600 by 300.
    const QSize enough = (drawn * (300.0 / 72.0)).toSize();
    // The margin of a fifth avoids resampling for little gain: where 600 pixels are enough, 700
    // stay and 800 are scaled down.
    if (!image.isNull() && (image.width() > enough.width() * 1.2 || image.height() > enough.height() * 1.2))
        m_image = image.scaled(enough, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Scales in both directions: 100 by 50 in a box of 200 by 200 becomes 200 by 100. An empty picture
// or box gives 0 by 0.
QSizeF PdfImage::fittedSize(const QSize &imageSize, const QSizeF &box)
{
    if (imageSize.isEmpty() || box.isEmpty())
        return {0, 0};
    return QSizeF(imageSize).scaled(box, Qt::KeepAspectRatio);
}

qreal PdfImage::naturalWidth(QPaintDevice *) const
{
    // The whole box is claimed whatever the picture's proportions, so the layout around it does
    // not depend on the file.
    return m_box.width();
}

qreal PdfImage::height(QPaintDevice *, qreal) const
{
    return m_box.height();
}

void PdfImage::paint(QPainter &painter, const QRectF &rect) const
{
    // A missing picture leaves its box empty; the height was counted all the same.
    if (m_image.isNull())
        return;
    // In a rect smaller than the box the picture shrinks with it and keeps its proportions.
    const QSizeF box(std::min(m_box.width(), rect.width()), std::min(m_box.height(), rect.height()));
    const QSizeF drawn = fittedSize(m_image.size(), box);
    const qreal x = rect.left() + alignedX(m_alignment, rect.width(), drawn.width());
    qreal y = rect.top();
    // Without a top or bottom flag the picture is centred vertically, whether or not centring was
    // asked for.
    if (m_alignment & Qt::AlignBottom)
        y += rect.height() - drawn.height();
    else if (!(m_alignment & Qt::AlignTop))
        y += (rect.height() - drawn.height()) / 2;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(x, y), drawn), m_image);
    painter.restore();
}

// Nothing is returned when there is no such file, which callers can treat as no picture. A file
// that exists but cannot be read or decoded throws.
std::optional<QImage> PdfImage::loadFile(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Não foi possível ler a imagem %1.").arg(QFileInfo(path).fileName()));
    const QByteArray bytes = file.readAll();
    // The company's logo and signature go into every document: the pictures last decoded are
    // kept, and the same bytes are not decoded again (documents are laid out on several threads).
    static QMutex mutex;
    static std::vector<std::pair<QByteArray, QImage>> decoded; // newest last
    {
        // The lock is released before decoding, so a large picture does not hold up other threads.
        // Two threads may then decode the same bytes and both store them.
        QMutexLocker lock(&mutex);
        for (const auto &[known, picture] : decoded) {
            // The file's content is compared, not its path, so a picture replaced under the same
            // name is decoded again. The returned QImage shares its pixels with the stored one.
            if (known == bytes)
                return picture;
        }
    }
    QImage image = QImage::fromData(bytes);
    if (image.isNull())
        throw AppError(QStringLiteral("A imagem %1 não pôde ser aberta (use PNG, JPEG ou WEBP).")
                           .arg(QFileInfo(path).fileName()));
    QMutexLocker lock(&mutex);
    decoded.emplace_back(bytes, image);
    // Four pictures at most are kept. The one decoded longest ago goes first, since finding a
    // picture does not move it up.
    if (decoded.size() > 4)
        decoded.erase(decoded.begin());
    return image;
}

// ---------------------------------------------------------------------------------------------
// PdfOpacity, PdfLayered, PdfRotated

PdfOpacity::PdfOpacity(PdfElementPtr child, qreal opacity)
    : m_child(std::move(child))
    , m_opacity(opacity)
{ }

qreal PdfOpacity::naturalWidth(QPaintDevice *device) const
{
    return m_child->naturalWidth(device);
}

qreal PdfOpacity::height(QPaintDevice *device, qreal width) const
{
    return m_child->height(device, width);
}

void PdfOpacity::paint(QPainter &painter, const QRectF &rect) const
{
    painter.save();
    // Multiplied, so that nested opacities add up: 0.5 within 0.5 paints at 0.25.
    painter.setOpacity(painter.opacity() * m_opacity);
    m_child->paint(painter, rect);
    painter.restore();
}

PdfLayered::PdfLayered(PdfElementPtr foreground, PdfElementPtr background)
    : m_foreground(std::move(foreground))
    , m_background(std::move(background))
{ }

qreal PdfLayered::naturalWidth(QPaintDevice *device) const
{
    // The foreground alone decides the size; the background takes no part in the layout.
    return m_foreground->naturalWidth(device);
}

qreal PdfLayered::height(QPaintDevice *device, qreal width) const
{
    return m_foreground->height(device, width);
}

void PdfLayered::paint(QPainter &painter, const QRectF &rect) const
{
    // The background keeps its natural size, centred on the rect, and may reach past its edges. It
    // is painted first so that the foreground covers it.
    const qreal w = m_background->naturalWidth(painter.device());
    const qreal h = m_background->height(painter.device(), w);
    m_background->paint(painter, QRectF(rect.center().x() - w / 2, rect.center().y() - h / 2, w, h));
    m_foreground->paint(painter, rect);
}

PdfRotated::PdfRotated(PdfElementPtr child, Turn turn)
    : m_child(std::move(child))
    , m_turn(turn)
{ }

qreal PdfRotated::naturalWidth(QPaintDevice *device) const
{
    // Turned by a quarter, the child's height becomes the width, measured at the child's natural
    // width.
    return m_child->height(device, m_child->naturalWidth(device));
}

qreal PdfRotated::height(QPaintDevice *device, qreal) const
{
    return m_child->naturalWidth(device);
}

void PdfRotated::paint(QPainter &painter, const QRectF &rect) const
{
    // Turned, the child's width runs along the rect's height.
    const qreal length = rect.height();
    // In a rect 20 wide and 100 high, the child is measured and painted 100 wide.
    const qreal across = m_child->height(painter.device(), length);
    painter.save();
    painter.translate(rect.center());
    // The origin is at the rect's centre by now, so the child turns about its own middle. Positive
    // angles turn clockwise because y grows downwards.
    painter.rotate(m_turn == Clockwise ? 90 : -90);
    m_child->paint(painter, QRectF(-length / 2, -across / 2, length, across));
    painter.restore();
}

// ---------------------------------------------------------------------------------------------
// PdfStamp, PdfOverlaid

PdfStamp::PdfStamp(const QString &text, const QColor &color, qreal maxSize, qreal opacity)
    : m_text(text)
    , m_color(color)
    , m_maxSize(maxSize)
    , m_opacity(opacity)
{ }

// A stamp takes no room and is sized by the rect it is painted in. PdfOverlaid must therefore
// place it with Fill; any other placement would measure it as 0 by 0.
qreal PdfStamp::naturalWidth(QPaintDevice *) const
{
    return 0;
}

qreal PdfStamp::height(QPaintDevice *, qreal) const
{
    return 0;
}

qreal PdfStamp::sizeFor(QPaintDevice *device, const QRectF &rect) const
{
    // The word with its frame takes about 70 % of the diagonal; measured at 100 pt.
    constexpr qreal probe = 100;
    const QFontMetricsF metrics(PdfFonts::font(probe, true), device);
    // The 0.6 is the frame's room left and right of the word and has to match the frame in paint.
    // It also keeps the divisor above zero for an empty text.
    const qreal framedWidth = metrics.horizontalAdvance(m_text) + 0.6 * probe;
    const qreal diagonal = std::hypot(rect.width(), rect.height());
    // Text width grows with the size, so one measurement is enough: a framed width of 500 at 100
    // points and a diagonal of 1000 give 140 points, if the maximum allows it.
    return std::min(m_maxSize, probe * 0.7 * diagonal / framedWidth);
}

void PdfStamp::paint(QPainter &painter, const QRectF &rect) const
{
    const qreal size = sizeFor(painter.device(), rect);
    const QFont font = PdfFonts::font(size, true);
    const QFontMetricsF metrics(font, painter.device());
    const qreal textWidth = metrics.horizontalAdvance(m_text);
    // Laid out around the origin, which is moved to the rect's centre below, with 0.3 of the size
    // free at each side and 0.1 above and below.
    const QRectF frame(-textWidth / 2 - 0.3 * size, -metrics.height() / 2 - 0.1 * size,
        textWidth + 0.6 * size, metrics.height() + 0.2 * size);

    painter.save();
    painter.setOpacity(painter.opacity() * m_opacity);
    painter.translate(rect.center());
    // Along the diagonal that rises to the right (y grows downwards on the device).
    painter.rotate(-qRadiansToDegrees(std::atan2(rect.height(), rect.width())));
    // The frame's line grows with the letters, 5 points at size 70, and is never thinner than 1.
    painter.setPen(QPen(m_color, std::max(1.0, size / 14)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, size / 8, size / 8);
    painter.setFont(font);
    painter.drawText(frame, Qt::AlignCenter, m_text);
    painter.restore();
}

PdfOverlaid::PdfOverlaid(PdfElementPtr child, PdfElementPtr overlay, Placement placement)
    : m_child(std::move(child))
    , m_overlay(std::move(overlay))
    , m_placement(placement)
{ }

qreal PdfOverlaid::naturalWidth(QPaintDevice *device) const
{
    return m_child->naturalWidth(device);
}

qreal PdfOverlaid::height(QPaintDevice *device, qreal width) const
{
    return m_child->height(device, width);
}

void PdfOverlaid::paint(QPainter &painter, const QRectF &rect) const
{
    // The child goes first so that the overlay lies on top; its size alone counts in the layout.
    m_child->paint(painter, rect);
    if (m_placement == Fill) {
        m_overlay->paint(painter, rect);
        return;
    }
    // Outside Fill the overlay keeps its natural size about the centre, even if that is larger
    // than the child.
    const qreal width = m_overlay->naturalWidth(painter.device());
    const qreal height = m_overlay->height(painter.device(), width);
    m_overlay->paint(painter, QRectF(rect.center() - QPointF(width / 2, height / 2), QSizeF(width, height)));
}

// ---------------------------------------------------------------------------------------------
// PdfTable

struct PdfTable::Data
{
    // The contents, shared by a table and all the parts cut from it; a part differs only in the
    // range of rows it shows.
    std::vector<PdfSpan> columns;
    qreal padding = 7;
    qreal lineWidth = 1;
    QColor lineColor;
    std::vector<PdfElementPtr> header;
    QColor headerFill;
    // Each row has one cell per column; a null cell is left empty.
    std::vector<std::vector<PdfElementPtr>> rows;
    // Column widths for the last width asked (every part of a split table asks the same).
    qreal widthsFor = -1;
    std::vector<qreal> widths;
};

PdfTable::PdfTable(std::vector<PdfSpan> columns, qreal cellPadding, qreal lineWidth, const QColor &lineColor)
    : m_data(std::make_shared<Data>())
{
    m_data->columns = std::move(columns);
    m_data->padding = cellPadding;
    m_data->lineWidth = lineWidth;
    m_data->lineColor = lineColor;
}

PdfTable::PdfTable(std::shared_ptr<Data> data, size_t first, size_t last)
    : m_data(std::move(data))
    , m_first(first)
    , m_last(last)
{ }

PdfTable &PdfTable::setHeader(std::vector<PdfElementPtr> cells, const QColor &fill)
{
    // Makes the cells match the columns: missing ones become null and extra ones are dropped, so
    // later loops can use one index for cells and widths.
    cells.resize(m_data->columns.size());
    m_data->header = std::move(cells);
    m_data->headerFill = fill;
    return *this;
}

PdfTable &PdfTable::addRow(std::vector<PdfElementPtr> cells)
{
    // Add all rows before the first measuring: the widths kept are looked up by table width alone
    // and do not notice new rows.
    cells.resize(m_data->columns.size());
    m_data->rows.push_back(std::move(cells));
    // Extends the range shown to the row just added, which is what makes it count in height and
    // paint.
    m_last = m_data->rows.size();
    return *this;
}

// Gives the cells' widths with their padding. Fixed columns come first, then those sized by
// content, then those that fill.
std::vector<qreal> PdfTable::columnWidths(QPaintDevice *device, qreal width) const
{
    Data &d = *m_data;
    if (d.widthsFor == width)
        return d.widths;
    const size_t n = d.columns.size();
    const qreal inner = width - d.lineWidth; // lines sit on the cell edges, half inside the table
    std::vector<qreal> natural(n, 0);
    auto measure = [&](const std::vector<PdfElementPtr> &cells) {
        for (size_t c = 0; c < n; ++c) {
            // Only content columns are measured; for the others it would be wasted shaping.
            if (cells[c] && d.columns[c].kind == PdfSpan::Content)
                natural[c] = std::max(natural[c], cells[c]->naturalWidth(device) + 2 * d.padding);
        }
    };
    if (!d.header.empty())
        measure(d.header);
    // All rows count, not just those of this part, so the columns line up from page to page.
    for (const auto &row : d.rows)
        measure(row);

    std::vector<qreal> widths(n, 0);
    qreal left = inner;
    qreal contentTotal = 0;
    qreal fillWeights = 0;
    for (size_t c = 0; c < n; ++c) {
        if (d.columns[c].kind == PdfSpan::Fixed) {
            widths[c] = d.columns[c].value;
            left -= widths[c];
        } else if (d.columns[c].kind == PdfSpan::Content) {
            widths[c] = natural[c];
            contentTotal += natural[c];
        } else {
            fillWeights += d.columns[c].value;
        }
    }
    // Columns that fill keep at least a third of the room; content columns wrap beyond that.
    const qreal fillFloor = fillWeights > 0 ? left / 3 : 0;
    // With 300 left and a filling column, the content columns get at most 200: wanting 400, they
    // are all halved. Fixed columns wider than the table leave them 0.
    const qreal forContent = std::max<qreal>(left - fillFloor, 0);
    const qreal scale = contentTotal > forContent && contentTotal > 0 ? forContent / contentTotal : 1;
    qreal rest = left;
    for (size_t c = 0; c < n; ++c) {
        if (d.columns[c].kind == PdfSpan::Content) {
            widths[c] *= scale;
            rest -= widths[c];
        }
    }
    rest = std::max<qreal>(rest, 0);
    if (fillWeights > 0) {
        for (size_t c = 0; c < n; ++c) {
            if (d.columns[c].kind == PdfSpan::Fill)
                widths[c] = rest * d.columns[c].value / fillWeights;
        }
    } else if (contentTotal > 0 && rest > 0) {
        // No column fills: the content columns share what is left, so the table spans the width.
        for (size_t c = 0; c < n; ++c) {
            // The divisor is the content columns' present total, so they grow in proportion:
            // widths 100 and 200 with 60 over become 120 and 240. A table of fixed columns alone
            // is left narrower than its room.
            if (d.columns[c].kind == PdfSpan::Content)
                widths[c] += rest * widths[c] / (contentTotal * scale);
        }
    }
    d.widthsFor = width;
    d.widths = widths;
    return widths;
}

qreal PdfTable::_rowHeight(
    QPaintDevice *device, const std::vector<PdfElementPtr> &cells, const std::vector<qreal> &widths) const
{
    qreal tallest = 0;
    for (size_t c = 0; c < cells.size(); ++c) {
        // An empty cell adds nothing, so a row of empty cells is just its padding high.
        if (cells[c])
            tallest = std::max(
                tallest, cells[c]->height(device, std::max<qreal>(widths[c] - 2 * m_data->padding, 0)));
    }
    return tallest + 2 * m_data->padding;
}

qreal PdfTable::_headerHeight(QPaintDevice *device, const std::vector<qreal> &widths) const
{
    return m_data->header.empty() ? 0 : _rowHeight(device, m_data->header, widths);
}

qreal PdfTable::naturalWidth(QPaintDevice *device) const
{
    qreal total = m_data->lineWidth;
    // Columns that fill or follow their content spread over the width asked, so such a table wants
    // all the room there is; fixed columns alone give their sum. The call also replaces the widths
    // kept, and the next one for the page's width measures again.
    for (qreal w : columnWidths(device, 1e6))
        total += w;
    return std::min<qreal>(total, 1e6);
}

qreal PdfTable::height(QPaintDevice *device, qreal width) const
{
    const std::vector<qreal> widths = columnWidths(device, width);
    // One line width in total: half of it lies above the first row and half below the last. Each
    // part of a cut table counts the header again because each one paints it.
    qreal total = m_data->lineWidth + _headerHeight(device, widths);
    for (size_t r = m_first; r < m_last; ++r)
        total += _rowHeight(device, m_data->rows[r], widths);
    return total;
}

void PdfTable::_paintRow(QPainter &painter, const std::vector<PdfElementPtr> &cells,
    const std::vector<qreal> &widths, const QRectF &rowRect, const QColor &fill) const
{
    const Data &d = *m_data;
    if (fill.isValid())
        painter.fillRect(rowRect, fill);
    qreal x = rowRect.left();
    for (size_t c = 0; c < cells.size(); ++c) {
        if (cells[c]) {
            const QRectF inner(x + d.padding, rowRect.top() + d.padding,
                std::max<qreal>(widths[c] - 2 * d.padding, 0), rowRect.height() - 2 * d.padding);
            // The cell gets its own height, not the row's, so shorter contents stay at the top of
            // the row.
            const qreal h = cells[c]->height(painter.device(), inner.width());
            cells[c]->paint(painter, QRectF(inner.left(), inner.top(), inner.width(), h));
        }
        // Moves on for empty cells as well, or the following ones would slip to the left.
        x += widths[c];
    }
    if (d.lineWidth <= 0)
        return;
    // The lines after the contents, in one painter state: the row's cells share it.
    QPen pen(d.lineColor, d.lineWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    x = rowRect.left();
    for (size_t c = 0; c < cells.size(); ++c) {
        // Neighbouring cells draw their shared edge at the same place, so it stays one line thick.
        painter.drawRect(QRectF(x, rowRect.top(), widths[c], rowRect.height()));
        x += widths[c];
    }
    painter.restore();
}

void PdfTable::paint(QPainter &painter, const QRectF &rect) const
{
    QPaintDevice *device = painter.device();
    const std::vector<qreal> widths = columnWidths(device, rect.width());
    // The lines are centred on the cell edges; moving in by half a line keeps the outermost ones
    // inside the rect.
    const qreal half = m_data->lineWidth / 2;
    qreal y = rect.top() + half;
    const qreal left = rect.left() + half;
    qreal tableWidth = 0;
    for (qreal w : widths)
        tableWidth += w;
    if (!m_data->header.empty()) {
        const qreal h = _headerHeight(device, widths);
        _paintRow(painter, m_data->header, widths, QRectF(left, y, tableWidth, h), m_data->headerFill);
        y += h;
    }
    for (size_t r = m_first; r < m_last; ++r) {
        const qreal h = _rowHeight(device, m_data->rows[r], widths);
        _paintRow(painter, m_data->rows[r], widths, QRectF(left, y, tableWidth, h), QColor());
        y += h;
    }
}

// Cuts between rows, never inside one. Both parts repeat the header and share the contents, so
// cutting a long table copies no cells.
PdfElement::Split PdfTable::split(QPaintDevice *device, qreal width, qreal available, bool atLeastOne) const
{
    const std::vector<qreal> widths = columnWidths(device, width);
    // With 200 available, a line of 1 and a header and rows of 26 each, 27 are used at the start
    // and six rows bring it to 183; a seventh would need 209.
    qreal used = m_data->lineWidth + _headerHeight(device, widths);
    size_t end = m_first;
    while (end < m_last) {
        const qreal h = _rowHeight(device, m_data->rows[end], widths);
        if (used + h > available + kTolerance)
            break;
        used += h;
        ++end;
    }
    // A row taller than a whole page is placed alone and runs over, so that the table still moves
    // forward.
    if (end == m_first && atLeastOne)
        end = m_first + 1;
    // Either no row fits or none is left over. A table without rows ends here too, even when one
    // was forced.
    if (end == m_first || end >= m_last)
        return {};
    return {std::shared_ptr<PdfTable>(new PdfTable(m_data, m_first, end)),
        std::shared_ptr<PdfTable>(new PdfTable(m_data, end, m_last))};
}

// ---------------------------------------------------------------------------------------------
// Pdf

std::shared_ptr<PdfText> Pdf::text(const QString &text, const PdfTextStyle &style)
{
    return std::make_shared<PdfText>(text, style);
}

std::shared_ptr<PdfGap> Pdf::gap(qreal height)
{
    return std::make_shared<PdfGap>(height);
}

std::shared_ptr<PdfRule> Pdf::rule(qreal thickness, const QColor &color, qreal band)
{
    // The orientation is left to PdfRule's default; for another one, build the PdfRule directly.
    return std::make_shared<PdfRule>(thickness, color, band);
}

std::shared_ptr<PdfBox> Pdf::box(PdfElementPtr child, const PdfBoxStyle &style)
{
    return std::make_shared<PdfBox>(std::move(child), style);
}

std::shared_ptr<PdfRow> Pdf::row(qreal spacing, PdfRow::VerticalAlignment alignment)
{
    return std::make_shared<PdfRow>(spacing, alignment);
}

std::shared_ptr<PdfColumn> Pdf::column(qreal spacing)
{
    return std::make_shared<PdfColumn>(spacing);
}

std::shared_ptr<PdfImage> Pdf::image(const QImage &image, const QSizeF &box, Qt::Alignment alignment)
{
    return std::make_shared<PdfImage>(image, box, alignment);
}

std::shared_ptr<PdfSized> Pdf::sized(PdfElementPtr child, qreal width, qreal height)
{
    return std::make_shared<PdfSized>(std::move(child), width, height);
}

std::shared_ptr<PdfKeepTogether> Pdf::keepTogether(PdfElementPtr child)
{
    return std::make_shared<PdfKeepTogether>(std::move(child));
}

std::shared_ptr<PdfStamp> Pdf::stamp(const QString &text, qreal maxSize)
{
    // The red is fixed here and the opacity is PdfStamp's default; other values need the class
    // itself.
    return std::make_shared<PdfStamp>(text, QColor(0xC6, 0x28, 0x28), maxSize);
}
