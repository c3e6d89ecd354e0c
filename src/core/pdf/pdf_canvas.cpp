/*
 * Implements a paint device whose engine turns QPainter calls into a PDF held in memory. Drawing
 * operators for the current page gather in m_content, while finished objects such as pictures and
 * opacity states go straight into file. Ending a page writes its content and resource list; ending
 * the painting writes the fonts, whose glyph sets are only then complete, followed by the page
 * tree, catalogue and offset table. Consecutive glyph runs share one open text block, which has to
 * be closed before anything else is drawn or the clip changes.
 */
#include "core/pdf/pdf_canvas.h"

#include "core/pdf/pdf_font_program.h"

#include <QBuffer>
#include <QGlyphRun>
#include <QHash>
#include <QImageWriter>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <climits>
#include <cmath>
#include <map>
#include <vector>

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// A number as the file writes it: at most three decimals, no trailing zeros, then a blank.
void appendNumber(QByteArray &out, qreal value)
{
    // Rounding to thousandths comes before the sign test, so -0.0004 is written as "0" and not
    // "-0". For -12.5 the value is -12500: a minus, then 12, then the fraction 500, which loses
    // its zeros and gives "-12.5".
    qint64 thousandths = qRound64(value * 1000);
    if (thousandths < 0) {
        out += '-';
        thousandths = -thousandths;
    }
    char digits[24];
    int length = 0;
    qint64 whole = thousandths / 1000;
    do {
        digits[length++] = char('0' + whole % 10);
        whole /= 10;
    } while (whole);
    while (length)
        out += digits[--length];
    if (const int fraction = int(thousandths % 1000)) {
        char decimals[4]
            = {'.', char('0' + fraction / 100), char('0' + fraction / 10 % 10), char('0' + fraction % 10)};
        int kept = 4;
        // The fraction is not zero here, so a non-zero digit stops the loop before it reaches the
        // point.
        while (decimals[kept - 1] == '0')
            --kept;
        out.append(decimals, kept);
    }
    out += ' ';
}

// Writes the low 16 bits as four digits, so 0x1A3 gives "01A3"; anything above them is dropped,
// and larger characters have to be split by the caller.
void appendHex16(QByteArray &out, quint32 value)
{
    const char digits[4]
        = {kHex[(value >> 12) & 0xf], kHex[(value >> 8) & 0xf], kHex[(value >> 4) & 0xf], kHex[value & 0xf]};
    out.append(digits, 4);
}

void appendColor(QByteArray &out, const QColor &color, const char *op)
{
    appendNumber(out, color.redF());
    appendNumber(out, color.greenF());
    appendNumber(out, color.blueF());
    out += op;
    out += '\n';
}

void appendMatrix(QByteArray &out, const QTransform &m)
{
    for (const qreal v : {m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()})
        appendNumber(out, v);
    out += "cm\n";
}

// The path's segments: moves, lines and cubic curves; a subpath that ends where it began is closed.
void appendPath(QByteArray &out, const QPainterPath &path)
{
    QPointF start;
    int points = 0;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            // points is still 0 at the first element, so the element before it is never asked for.
            // A move and a single line make 2 points and stay open; a triangle drawn back to its
            // start makes 4 and is closed, which gives its last corner a proper join.
            if (points > 2 && path.elementAt(i - 1) == start)
                out += "h\n";
            start = QPointF(e.x, e.y);
            points = 1;
            appendNumber(out, e.x);
            appendNumber(out, e.y);
            out += "m\n";
            break;
        case QPainterPath::LineToElement:
            ++points;
            appendNumber(out, e.x);
            appendNumber(out, e.y);
            out += "l\n";
            break;
        case QPainterPath::CurveToElement:
            // One curve takes three elements: this one holds the first control point, and the two
            // data elements after it hold the second control point and the end. Both are skipped
            // once written.
            if (i + 2 < path.elementCount()) {
                const QPainterPath::Element c2 = path.elementAt(i + 1);
                const QPainterPath::Element end = path.elementAt(i + 2);
                for (const qreal v : {e.x, e.y, c2.x, c2.y, end.x, end.y})
                    appendNumber(out, v);
                out += "c\n";
                i += 2;
                ++points;
            }
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    if (points > 2 && path.elementCount() > 0 && QPointF(path.elementAt(path.elementCount() - 1)) == start)
        out += "h\n";
}

QByteArray deflated(const QByteArray &data)
{
    // qCompress puts the length in front of a zlib stream, which is what FlateDecode reads.
    return qCompress(data, 1).mid(4);
}

} // namespace

// The engine behind PdfCanvas. Objects are appended to file one after another and cannot nest, so
// whatever an object refers to is either written before it is begun or only reserved by number.
// Page drawing never touches an open object, because it goes to m_content until _finishPage.
class PdfCanvasEngine : public QPaintEngine
{
public:
    explicit PdfCanvasEngine(const QSizeF &pageSize);

    bool begin(QPaintDevice *device) override;
    bool end() override;
    void updateState(const QPaintEngineState &state) override;
    void drawPath(const QPainterPath &path) override;
    void drawRects(const QRectF *rects, int count) override;
    void drawLines(const QLineF *lines, int count) override;
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override;
    void drawPixmap(const QRectF &r, const QPixmap &pixmap, const QRectF &sr) override;
    void drawImage(
        const QRectF &r, const QImage &image, const QRectF &sr, Qt::ImageConversionFlags flags) override;
    void drawTextItem(const QPointF &p, const QTextItem &textItem) override;
    Type type() const override { return User; }

    void drawGlyphRun(const QPointF &origin, const QGlyphRun &run);
    void newPage();

    // The document written so far; it can be read as a PDF only once end has added the offset
    // table and trailer.
    QByteArray file;

private:
    struct Font
    {
        std::shared_ptr<const PdfFontProgram> program;
        // Reserved at the font's first use, so that pages can refer to it, and written by
        // _writeFont at the end.
        int object = 0;
        QByteArray name;
        std::vector<quint16> ids; // original glyph -> its code in this document (0: not used yet)
        std::vector<quint32> used; // original glyphs in the order of their codes (1, 2, ...)
    };

    int _reserve();
    void _beginObject(int object);
    int _writeStream(QByteArray dictionary, const QByteArray &data, bool compress, int object = 0);
    void _startPage();
    void _finishPage();
    void _writeFont(Font &font);
    QByteArray _alphaState(qreal fill, qreal stroke);
    // Saves the graphics state and sets the painter's transform and the given opacities.
    void _beginGroup(qreal fillAlpha, qreal strokeAlpha);
    Font &_font(const std::shared_ptr<const PdfFontProgram> &program);
    QByteArray _image(const QImage &image);

    void _sync();
    void _drawPath(const QPainterPath &path);
    void _closeText();
    void _applyClip();
    void _fillAndStroke(const QByteArray &pathData, bool allowFill, Qt::FillRule rule);
    void _glyphPaths(const QPointF &origin, const QGlyphRun &run);

    // Kept for drawTextItem, which lays text out against the metrics of this device.
    QPaintDevice *m_device = nullptr;
    QSizeF m_pageSize;
    std::vector<qsizetype> m_offsets; // of each object, by number - 1
    std::vector<int> m_pages;
    QByteArray m_content;
    bool m_inPage = false;

    // The painter's state as the engine last heard it.
    QTransform m_transform;
    QPen m_pen;
    QBrush m_brush;
    qreal m_opacity = 1;
    bool m_clipEnabled = false;
    std::vector<QPainterPath> m_clips; // device coordinates; the clip is their intersection

    // The text object being written: drawn in one block while the transform and opacity stay.
    bool m_textOpen = false;
    QTransform m_textTransform;
    qreal m_textAlpha = 1;
    // Null means that no font is set in the open text block, so the next run has to write one.
    const Font *m_textFont = nullptr;
    qreal m_textSize = 0;
    QRgb m_textColor = 0;

    // Entries of a std::map do not move when others are added, which m_textFont and the references
    // returned by _font depend on.
    std::map<const PdfFontProgram *, Font> m_fonts;
    // The map is sorted by address, so this list is what gives the fonts a steady order, that of
    // their first use.
    std::vector<const PdfFontProgram *> m_fontOrder;
    QHash<qint64, QByteArray> m_images; // picture's cache key -> its resource name
    std::map<std::pair<int, int>, QByteArray> m_alphaStates; // (fill, stroke) thousandths -> name
    // Fonts, pictures and opacity states share this map; the prefixes F, Im and GS keep their
    // names apart.
    QHash<QByteArray, int> m_resourceObjects; // resource name -> object
    // What the page being drawn uses.
    std::vector<QByteArray> m_pageFonts, m_pageImages, m_pageStates;
};

namespace {

// Keeps the order of first use and drops repeats, since a name may stand only once in a page's
// resource dictionary. The lists are per page and short, so a linear search will do.
void noteUse(std::vector<QByteArray> &names, const QByteArray &name)
{
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

} // namespace

// PrimitiveTransform tells QPainter to pass coordinates as the caller gave them, so the transform
// has to be written into the page by _beginGroup.
PdfCanvasEngine::PdfCanvasEngine(const QSizeF &pageSize)
    : QPaintEngine(PrimitiveTransform | PatternTransform | PixmapTransform | PainterPaths | Antialiasing
        | BrushStroke | ConstantOpacity | MaskedBrush | AlphaBlend)
    , m_pageSize(pageSize)
{ }

int PdfCanvasEngine::_reserve()
{
    // The offset stays -1 until _beginObject fills it in. Every number reserved must be written
    // before end builds the offset table, which has an entry for each of them. The first call
    // returns 1, stored at index 0.
    m_offsets.push_back(-1);
    return int(m_offsets.size());
}

void PdfCanvasEngine::_beginObject(int object)
{
    // The offset table must point at the first byte of the object's header, so the position is
    // taken before anything is appended.
    m_offsets[size_t(object - 1)] = file.size();
    file += QByteArray::number(object);
    file += " 0 obj\n";
}

// Writes a whole stream object and returns its number, reserving one when object is 0. Entries in
// dictionary bring their own leading blank. Data that already carries a /Filter entry, as JPEG
// does, must come with compress false, or the dictionary would hold that key twice.
int PdfCanvasEngine::_writeStream(QByteArray dictionary, const QByteArray &data, bool compress, int object)
{
    if (!object)
        object = _reserve();
    const QByteArray body = compress ? deflated(data) : data;
    _beginObject(object);
    file += "<<";
    file += dictionary;
    if (compress)
        file += " /Filter /FlateDecode";
    file += " /Length ";
    // The length counts the bytes as stored, after compression.
    file += QByteArray::number(body.size());
    file += " >>\nstream\n";
    file += body;
    file += "\nendstream\nendobj\n";
    return object;
}

bool PdfCanvasEngine::begin(QPaintDevice *device)
{
    m_device = device;
    // The bytes above 127 in the second line tell other programs that the file is binary and not
    // text.
    file = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    m_offsets.clear();
    m_pages.clear();
    // These must be the first two reservations: pages name their parent as object 2 and the
    // trailer names the catalogue as object 1, both as fixed text.
    _reserve(); // 1: the catalogue
    _reserve(); // 2: the page tree
    _startPage();
    setActive(true);
    return true;
}

void PdfCanvasEngine::_startPage()
{
    m_content.clear();
    // Qt's coordinates: the origin at the top left corner, y growing downwards.
    m_content += "1 0 0 -1 0 ";
    appendNumber(m_content, m_pageSize.height());
    // On a page 842 high, the matrix turns y = 10 into 832. The level opened by q holds nothing
    // but the clip, so updateState can drop the clip by closing that level without losing the flip
    // outside it.
    m_content += "cm\nq\n";
    m_inPage = true;
    m_pageFonts.clear();
    m_pageImages.clear();
    m_pageStates.clear();
    // Graphics state does not carry over from one page to the next, so a clip that is still on is
    // written again.
    if (m_clipEnabled)
        _applyClip();
}

void PdfCanvasEngine::_finishPage()
{
    if (!m_inPage)
        return;
    _closeText();
    m_content += "Q\n";
    // The content stream is written before the page object is begun, because one object cannot lie
    // inside another; the page then refers to it by number.
    const int contents = _writeStream({}, m_content, true);
    const int page = _reserve();
    _beginObject(page);
    file += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    appendNumber(file, m_pageSize.width());
    appendNumber(file, m_pageSize.height());
    file += "] /Contents ";
    file += QByteArray::number(contents);
    file += " 0 R /Resources <<";
    // Writes one kind of resource, turning each name that the page's content uses into a reference
    // to its object. A kind the page did not use is left out.
    const auto resources = [&](const char *kind, const std::vector<QByteArray> &names) {
        if (names.empty())
            return;
        file += " /";
        file += kind;
        file += " <<";
        for (const QByteArray &name : names) {
            file += " /";
            file += name;
            file += ' ';
            file += QByteArray::number(m_resourceObjects.value(name));
            file += " 0 R";
        }
        file += " >>";
    };
    resources("Font", m_pageFonts);
    resources("XObject", m_pageImages);
    resources("ExtGState", m_pageStates);
    file += " >> >>\nendobj\n";
    m_pages.push_back(page);
    m_inPage = false;
}

void PdfCanvasEngine::newPage()
{
    // The painter's state is untouched by the page change: the clip is written again by _startPage
    // and the rest is read as each drawing starts.
    _finishPage();
    _startPage();
}

bool PdfCanvasEngine::end()
{
    // The order matters: the last page may still bring in glyphs, so it is finished before the
    // fonts are written. The page tree needs the number of every page, and the offset table needs
    // the position of every object, so they follow.
    _finishPage();
    for (const PdfFontProgram *program : m_fontOrder)
        _writeFont(m_fonts[program]);

    _beginObject(2);
    file += "<< /Type /Pages /Count ";
    file += QByteArray::number(qsizetype(m_pages.size()));
    file += " /Kids [";
    for (const int page : m_pages) {
        file += QByteArray::number(page);
        file += " 0 R ";
    }
    file += "] >>\nendobj\n";
    _beginObject(1);
    file += "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";

    const qsizetype xref = file.size();
    file += "xref\n0 ";
    // The size is one more than the number of objects, as entry 0 is the head of the list of free
    // numbers.
    file += QByteArray::number(qsizetype(m_offsets.size() + 1));
    file += "\n0000000000 65535 f \n";
    for (const qsizetype offset : m_offsets) {
        // Each entry must take exactly 20 bytes, line end included, because readers find entries
        // by multiplication. An offset of 15 gives "0000000015 00000 n", a blank and a newline.
        file += QByteArray::number(offset).rightJustified(10, '0');
        file += " 00000 n \n";
    }
    file += "trailer\n<< /Size ";
    file += QByteArray::number(qsizetype(m_offsets.size() + 1));
    file += " /Root 1 0 R >>\nstartxref\n";
    file += QByteArray::number(xref);
    file += "\n%%EOF\n";
    setActive(false);
    return true;
}

void PdfCanvasEngine::updateState(const QPaintEngineState &changed)
{
    // Pen, brush, transform and opacity are read from the painter's state as each drawing starts
    // (_sync): a restored state does not always say which of them it changed. The clip is
    // followed here, as the painter replays it.
    const DirtyFlags flags = changed.state();
    bool clipChanged = false;
    const auto replaceClip = [&](const QPainterPath &path, Qt::ClipOperation operation) {
        // Mapped with the transform in force when the clip is set, so that later transforms do not
        // move it. _applyClip can then write it outside any group matrix.
        const QPainterPath mapped = changed.transform().map(path);
        if (operation == Qt::NoClip) {
            m_clips.clear();
            m_clipEnabled = false;
        } else if (operation == Qt::IntersectClip) {
            // The paths are kept side by side rather than merged; writing them one after another
            // gives their intersection.
            m_clips.push_back(mapped);
            m_clipEnabled = true;
        } else {
            m_clips = {mapped};
            m_clipEnabled = true;
        }
        clipChanged = true;
    };
    if (flags & DirtyClipPath) {
        replaceClip(changed.clipPath(), changed.clipOperation());
    } else if (flags & DirtyClipRegion) {
        QPainterPath path;
        for (const QRect &rect : changed.clipRegion())
            path.addRect(rect);
        replaceClip(path, changed.clipOperation());
    } else if (flags & DirtyClipEnabled) {
        // Switching the clip off leaves m_clips as it is, so switching it on again brings the same
        // clip back.
        m_clipEnabled = changed.isClipEnabled();
        clipChanged = true;
    }
    if (clipChanged && m_inPage) {
        // A clip in PDF can only shrink within a graphics level, so the level opened by _startPage
        // is closed and a new one opened before the present clip is written. The text block sits
        // inside that level and has to be closed first, or the Q would end the wrong one.
        _closeText();
        m_content += "Q\nq\n";
        if (m_clipEnabled)
            _applyClip();
    }
}

void PdfCanvasEngine::_sync()
{
    // Each public drawing method that reads these members runs this first; drawPixmap gets it
    // through drawImage. Private helpers leave it out, so that _glyphPaths can put a pen and brush
    // of its own in place.
    m_transform = state->transform();
    m_pen = state->pen();
    m_brush = state->brush();
    m_opacity = state->opacity();
}

void PdfCanvasEngine::_applyClip()
{
    for (const QPainterPath &clip : m_clips) {
        appendPath(m_content, clip);
        // W narrows the present clip by the path just written, and n ends the path without
        // painting it.
        m_content += clip.fillRule() == Qt::OddEvenFill ? "W* n\n" : "W n\n";
    }
}

void PdfCanvasEngine::_closeText()
{
    if (!m_textOpen)
        return;
    // Ends the text and the group that _beginGroup opened for it. Path, picture and clip operators
    // are not allowed inside a text block, so each of their writers calls this first.
    m_content += "ET\nQ\n";
    m_textOpen = false;
    m_textFont = nullptr;
}

QByteArray PdfCanvasEngine::_alphaState(qreal fill, qreal stroke)
{
    // Opacities are compared in whole thousandths, so tiny differences between doubles share one
    // object. A fill of 0.5 with an opaque stroke has the key (500, 1000).
    const std::pair<int, int> key{qRound(fill * 1000), qRound(stroke * 1000)};
    auto found = m_alphaStates.find(key);
    if (found == m_alphaStates.end()) {
        const QByteArray name = "GS" + QByteArray::number(qsizetype(m_alphaStates.size() + 1));
        const int object = _reserve();
        // Written to file in the middle of a page, which works because the page's own drawing is
        // still in m_content and no object is open.
        _beginObject(object);
        file += "<< /Type /ExtGState /ca ";
        appendNumber(file, key.first / 1000.0);
        file += "/CA ";
        appendNumber(file, key.second / 1000.0);
        file += ">>\nendobj\n";
        m_resourceObjects.insert(name, object);
        found = m_alphaStates.emplace(key, name).first;
    }
    noteUse(m_pageStates, found->second);
    return found->second;
}

void PdfCanvasEngine::_beginGroup(qreal fillAlpha, qreal strokeAlpha)
{
    QByteArray &out = m_content;
    // This level is left open: the caller writes the matching Q, at once for shapes and pictures,
    // or through _closeText for text.
    out += "q\n";
    if (!m_transform.isIdentity())
        appendMatrix(out, m_transform);
    // From 0.9995 up an opacity rounds to 1000 thousandths, which is the opaque state a page
    // starts with, so no state object is needed.
    if (fillAlpha < 0.9995 || strokeAlpha < 0.9995) {
        out += '/';
        out += _alphaState(fillAlpha, strokeAlpha);
        out += " gs\n";
    }
}

// Paints a path, given in untransformed coordinates, with the pen and brush last read. The colour
// and line settings go in before the path, since no such operator may stand between a path and the
// operator that paints it. With nothing visible to paint, it returns without closing an open text
// block.
void PdfCanvasEngine::_fillAndStroke(const QByteArray &pathData, bool allowFill, Qt::FillRule rule)
{
    const bool fill = allowFill && m_brush.style() != Qt::NoBrush && m_brush.color().alpha() > 0;
    const bool stroke = m_pen.style() != Qt::NoPen && m_pen.color().alpha() > 0;
    if (!fill && !stroke)
        return;
    _closeText();
    // A part that is not painted counts as opaque, so a fill alone gives the same state whatever
    // the pen's colour is.
    _beginGroup(
        fill ? m_brush.color().alphaF() * m_opacity : 1, stroke ? m_pen.color().alphaF() * m_opacity : 1);
    QByteArray &out = m_content;
    if (fill)
        appendColor(out, m_brush.color(), "rg");
    if (stroke) {
        appendColor(out, m_pen.color(), "RG");
        const qreal width = m_pen.widthF();
        appendNumber(out, width);
        out += "w\n";
        out += m_pen.capStyle() == Qt::RoundCap ? "1 J\n"
            : m_pen.capStyle() == Qt::SquareCap ? "2 J\n"
                                                : "0 J\n";
        out += m_pen.joinStyle() == Qt::RoundJoin ? "1 j\n"
            : m_pen.joinStyle() == Qt::BevelJoin  ? "2 j\n"
                                                  : "0 j\n";
        if (m_pen.style() != Qt::SolidLine) {
            out += '[';
            // Qt counts dashes in pen widths and PDF in units of the page: a pen 2 wide with the
            // pattern 4, 2 is written as 8, 4. A pen of width 0 would shrink the dashes to
            // nothing, so it counts as 1 here.
            const qreal unit = width > 0 ? width : 1;
            for (const qreal dash : m_pen.dashPattern())
                appendNumber(out, dash * unit);
            out += "] ";
            appendNumber(out, m_pen.dashOffset() * unit);
            out += "d\n";
        }
    }
    out += pathData;
    const bool evenOdd = rule == Qt::OddEvenFill;
    // B fills and strokes, f only fills and S only strokes; the star picks the even-odd rule in
    // place of the winding rule.
    out += fill && stroke ? (evenOdd ? "B*\n" : "B\n") : fill ? (evenOdd ? "f*\n" : "f\n") : "S\n";
    out += "Q\n";
}

void PdfCanvasEngine::drawPath(const QPainterPath &path)
{
    _sync();
    _drawPath(path);
}

void PdfCanvasEngine::_drawPath(const QPainterPath &path)
{
    QByteArray data;
    appendPath(data, path);
    _fillAndStroke(data, true, path.fillRule());
}

void PdfCanvasEngine::drawRects(const QRectF *rects, int count)
{
    _sync();
    QByteArray data;
    for (int i = 0; i < count; ++i) {
        const QRectF &r = rects[i];
        for (const qreal v : {r.x(), r.y(), r.width(), r.height()})
            appendNumber(data, v);
        data += "re\n";
    }
    // All rectangles form one path that is painted once, so translucent ones do not grow darker
    // where they overlap.
    _fillAndStroke(data, true, Qt::WindingFill);
}

void PdfCanvasEngine::drawLines(const QLineF *lines, int count)
{
    _sync();
    QByteArray data;
    for (int i = 0; i < count; ++i) {
        appendNumber(data, lines[i].x1());
        appendNumber(data, lines[i].y1());
        data += "m\n";
        appendNumber(data, lines[i].x2());
        appendNumber(data, lines[i].y2());
        data += "l\n";
    }
    // Lines enclose no area, so the brush is kept out even when the painter has one set.
    _fillAndStroke(data, false, Qt::WindingFill);
}

void PdfCanvasEngine::drawPolygon(const QPointF *points, int count, PolygonDrawMode mode)
{
    if (count <= 0)
        return;
    _sync();
    QPainterPath path(points[0]);
    for (int i = 1; i < count; ++i)
        path.lineTo(points[i]);
    // Closing adds a line back to the first point, by which appendPath recognises the closed
    // shape. A polyline is neither closed nor filled.
    if (mode != PolylineMode)
        path.closeSubpath();
    path.setFillRule(mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
    QByteArray data;
    appendPath(data, path);
    _fillAndStroke(data, mode != PolylineMode, path.fillRule());
}

void PdfCanvasEngine::drawPixmap(const QRectF &r, const QPixmap &pixmap, const QRectF &sr)
{
    drawImage(r, pixmap.toImage(), sr, Qt::AutoColor);
}

QByteArray PdfCanvasEngine::_image(const QImage &source)
{
    // Images that share their pixel data share this key, so a logo repeated on every page is
    // stored once and only referred to again.
    const qint64 key = source.cacheKey();
    if (const auto found = m_images.constFind(key); found != m_images.constEnd())
        return *found;
    // This format holds colours not multiplied by their alpha and a known pixel layout, which the
    // direct reads of each line below depend on.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();
    bool translucent = false;
    for (int y = 0; y < h && !translucent; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (qAlpha(line[x]) != 255) {
                translucent = true;
                break;
            }
        }
    }
    QByteArray dictionary = " /Type /XObject /Subtype /Image /Width " + QByteArray::number(w) + " /Height "
        + QByteArray::number(h) + " /ColorSpace /DeviceRGB /BitsPerComponent 8";
    if (translucent) {
        // The coverage as a soft mask; the colours kept exactly.
        QByteArray alpha(qsizetype(w) * h, Qt::Uninitialized);
        char *out = alpha.data();
        for (int y = 0; y < h; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < w; ++x)
                *out++ = char(qAlpha(line[x]));
        }
        // The mask is a whole object of its own, so it is written before the picture that refers
        // to it is begun.
        const int mask = _writeStream(" /Type /XObject /Subtype /Image /Width " + QByteArray::number(w)
                + " /Height " + QByteArray::number(h) + " /ColorSpace /DeviceGray /BitsPerComponent 8",
            alpha, true);
        dictionary += " /SMask " + QByteArray::number(mask) + " 0 R";
    }
    int object = 0;
    if (!translucent) {
        // A photograph is many times smaller as JPEG, at a quality no print shows.
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(94);
        // If the JPEG writer fails, object stays 0 and the picture is stored as plain RGB below,
        // as a translucent one is.
        if (writer.write(image.convertToFormat(QImage::Format_RGB32)))
            object = _writeStream(dictionary + " /Filter /DCTDecode", jpeg, false);
    }
    if (!object) {
        // The width is widened before multiplying, so the byte count of a large picture does not
        // overflow an int.
        QByteArray rgb(qsizetype(w) * h * 3, Qt::Uninitialized);
        char *out = rgb.data();
        for (int y = 0; y < h; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                *out++ = char(qRed(line[x]));
                *out++ = char(qGreen(line[x]));
                *out++ = char(qBlue(line[x]));
            }
        }
        object = _writeStream(dictionary, rgb, true);
    }
    const QByteArray name = "Im" + QByteArray::number(m_images.size() + 1);
    m_resourceObjects.insert(name, object);
    m_images.insert(key, name);
    return name;
}

void PdfCanvasEngine::drawImage(
    const QRectF &r, const QImage &image, const QRectF &sr, Qt::ImageConversionFlags)
{
    if (image.isNull() || r.isEmpty())
        return;
    _sync();
    // The source rectangle grows outwards to whole pixels and is then held within the image.
    const QRect part = sr.toAlignedRect().intersected(image.rect());
    const QImage drawn = part == image.rect() ? image : image.copy(part);
    _closeText();
    const QByteArray name = _image(drawn);
    noteUse(m_pageImages, name);
    // A picture has both opacities set to the painter's own; neither pen nor brush plays a part.
    _beginGroup(m_opacity, m_opacity);
    // For r at (10, 20), 100 wide and 50 high, the matrix is 100 0 0 -50 10 70. PDF keeps a
    // picture's first row at y = 1 of the unit square, and that maps to 20, the top of r.
    QByteArray &out = m_content;
    // The picture's unit square, its first row at the top of `r`.
    appendMatrix(out, QTransform(r.width(), 0, 0, -r.height(), r.x(), r.y() + r.height()));
    out += '/';
    out += name;
    out += " Do\nQ\n";
}

void PdfCanvasEngine::drawTextItem(const QPointF &p, const QTextItem &textItem)
{
    // Text the painter laid out itself (QPainter::drawText): shaped again here into glyph runs.
    QTextLayout layout(textItem.text(), textItem.font(), m_device);
    QTextOption option;
    // Without wrapping and with a very wide line, the whole text lands in the single line created
    // below.
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(1e6);
    layout.endLayout();
    if (!line.isValid())
        return;
    // Glyph positions count from the top left corner of the layout, while p lies on the baseline.
    // With an ascent of 9, a glyph at (5, 9) becomes (5, 0) and is drawn 5 to the right of p.
    const QPointF baseline(line.x(), line.y() + line.ascent());
    for (QGlyphRun run : line.glyphRuns()) {
        QList<QPointF> positions = run.positions();
        for (QPointF &position : positions)
            position -= baseline;
        run.setPositions(positions);
        drawGlyphRun(p, run);
    }
}

// Finds the document's entry for a face or makes one. The object number and the name are fixed
// here, long before the font is written, and the table of codes starts with 0 for every glyph,
// meaning not used yet.
PdfCanvasEngine::Font &PdfCanvasEngine::_font(const std::shared_ptr<const PdfFontProgram> &program)
{
    auto found = m_fonts.find(program.get());
    if (found != m_fonts.end())
        return found->second;
    Font font;
    font.program = program;
    font.object = _reserve();
    font.name = "F" + QByteArray::number(qsizetype(m_fonts.size() + 1));
    font.ids.assign(size_t(program->glyphCount()), 0);
    m_resourceObjects.insert(font.name, font.object);
    m_fontOrder.push_back(program.get());
    return m_fonts.emplace(program.get(), std::move(font)).first->second;
}

void PdfCanvasEngine::_glyphPaths(const QPointF &origin, const QGlyphRun &run)
{
    // A face without TrueType outlines is drawn as shapes.
    const QRawFont font = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    QPainterPath path;
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i)
        path.addPath(font.pathForGlyph(glyphs[i]).translated(origin + positions[i]));
    // Text takes its colour from the pen, while shapes are filled with the brush. The pen's brush
    // therefore stands in for the brush, with no outline, until the shapes are drawn; both are put
    // back afterwards.
    const QPen pen = m_pen;
    const QBrush brush = m_brush;
    m_brush = pen.brush();
    m_pen = Qt::NoPen;
    // drawPath would read the painter's state again and undo the exchange above, so the inner
    // method is called.
    _drawPath(path);
    m_pen = pen;
    m_brush = brush;
}

// Writes a run as text, or as shapes when its face has no font program. It joins the open text
// block if transform and opacity still fit, sets colour and font only where they changed, and then
// writes the glyphs line by line, giving each glyph new to the document its code on the way.
void PdfCanvasEngine::drawGlyphRun(const QPointF &origin, const QGlyphRun &run)
{
    _sync();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    if (glyphs.isEmpty() || positions.size() < glyphs.size() || m_pen.style() == Qt::NoPen)
        return;
    const QRawFont rawFont = run.rawFont();
    const std::shared_ptr<const PdfFontProgram> program = PdfFontProgram::of(rawFont);
    if (!program) {
        _glyphPaths(origin, run);
        return;
    }
    Font &font = _font(program);
    const QColor color = m_pen.color();
    const qreal alpha = color.alphaF() * m_opacity;
    if (alpha <= 0)
        return;
    const qreal size = rawFont.pixelSize();
    QByteArray &out = m_content;
    // Both the matrix and the opacity belong to the group around the text block, so a change in
    // either needs a new block. Colour and font can change inside one.
    if (m_textOpen && (m_textTransform != m_transform || std::abs(m_textAlpha - alpha) > 0.0005))
        _closeText();
    if (!m_textOpen) {
        _beginGroup(alpha, alpha);
        out += "BT\n";
        m_textOpen = true;
        m_textTransform = m_transform;
        m_textAlpha = alpha;
        // A new block knows neither font nor colour. The colours compared below have their alpha
        // bits set, so 0 equals none of them and the first run writes its colour.
        m_textFont = nullptr;
        m_textColor = 0;
    }
    const QRgb rgb = color.rgb() | 0xff000000u;
    if (m_textColor != rgb) {
        appendColor(out, color, "rg");
        m_textColor = rgb;
    }
    if (m_textFont != &font || m_textSize != size) {
        out += '/';
        out += font.name;
        out += ' ';
        appendNumber(out, size);
        out += "Tf\n";
        m_textFont = &font;
        m_textSize = size;
        noteUse(m_pageFonts, font.name);
    }
    // Turns the face's units into page units: at size 12 with 2048 units to the em, an advance of
    // 1024 is 6.
    const qreal toPoints = size / program->unitsPerEm();
    const int glyphCount = program->glyphCount();
    qsizetype i = 0;
    while (i < glyphs.size()) {
        // A line from its first glyph; a glyph off its baseline starts another.
        const QPointF start = origin + positions[i];
        // The page is already flipped, so the text matrix flips y once more; without it the
        // letters would stand upside down.
        out += "1 0 0 -1 ";
        appendNumber(out, start.x());
        appendNumber(out, start.y());
        out += "Tm\n[<";
        // Where a reader would put the next glyph, measured from the start of the line: the
        // advances so far plus the adjustments written.
        qreal pen = 0;
        for (; i < glyphs.size(); ++i) {
            const QPointF at = origin + positions[i];
            // The first glyph of a line lies at start itself, so it passes this test and the outer
            // loop moves on each time.
            if (std::abs(at.y() - start.y()) > 0.001)
                break;
            const qreal delta = (at.x() - start.x()) - pen;
            // The faces' own advances place the glyphs to within a twentieth of a point; kerning
            // and anything else that moves a glyph further is written as an adjustment.
            if (std::abs(delta) > 0.05) {
                // TJ subtracts its numbers, in thousandths of the font size. A glyph 0.6 too far
                // left at size 12 gives -50. The pen then moves by the rounded number, 0.6 here,
                // as the reader's will, so rounding errors do not add up along the line.
                const qreal units = std::round(-delta * 1000 / size);
                out += "> ";
                appendNumber(out, units);
                out += '<';
                pen -= units * size / 1000;
            }
            quint32 glyph = glyphs[i];
            // An index outside the face falls back to glyph 0, the face's missing-glyph shape,
            // which always has the code 0.
            if (int(glyph) >= glyphCount)
                glyph = 0;
            quint16 &code = font.ids[glyph];
            // Codes follow the order of first use: glyphs 70, 12, 70 get 1, 2, 1. A code is thus
            // the glyph's place in used plus one, which _writeFont relies on.
            if (code == 0 && glyph != 0) {
                font.used.push_back(glyph);
                code = quint16(font.used.size());
            }
            appendHex16(out, code);
            pen += program->advance(glyph) * toPoints;
        }
        out += ">] TJ\n";
    }
}

// Writes the objects behind one font: the subset of its outlines, a descriptor, the table back to
// characters, the widths and finally the font itself. The codes in the text serve directly as
// glyph indexes in the subset, so the subset has to keep the order of the list it is given, after
// glyph 0.
void PdfCanvasEngine::_writeFont(Font &font)
{
    const PdfFontProgram &program = *font.program;
    // Counted before subset receives the list, because only the glyphs that text has drawn need a
    // way back to a character, even if the list comes back longer.
    const size_t drawn = font.used.size();
    std::vector<quint32> glyphs = font.used;
    const QByteArray subset = program.subset(glyphs);

    // A subset's name begins with six capitals of its own.
    uint hash
        = qHash(QByteArray(reinterpret_cast<const char *>(glyphs.data()), qsizetype(glyphs.size() * 4)));
    QByteArray tag;
    // Each turn takes one letter from the remainder by 26: a hash of 27 gives "BBAAAA".
    for (int k = 0; k < 6; ++k, hash /= 26)
        tag += char('A' + hash % 26);
    const QByteArray baseName = tag + '+' + program.name().toLatin1();

    // /Length1 is the size of the font before compression; _writeStream adds the stored length
    // itself.
    const int fontFile = _writeStream(" /Length1 " + QByteArray::number(subset.size()), subset, true);
    const int descriptor = _reserve();
    _beginObject(descriptor);
    file += "<< /Type /FontDescriptor /FontName /" + baseName + " /Flags 4 /FontBBox [";
    for (int k = 0; k < 4; ++k)
        appendNumber(file, program.boundingBox()[k]);
    file += "] /ItalicAngle 0 /Ascent ";
    appendNumber(file, program.ascent());
    file += "/Descent ";
    appendNumber(file, program.descent());
    file += "/CapHeight ";
    appendNumber(file, program.capHeight());
    file += "/StemV 80 /FontFile2 " + QByteArray::number(fontFile) + " 0 R >>\nendobj\n";

    // Each code back to its character, for copying and searching (one range per code, as plain
    // text for any reader).
    QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<std::pair<quint32, char32_t>> mapped;
    for (size_t k = 0; k < drawn; ++k) {
        // A glyph without a known character is left out of the table; it is still drawn but cannot
        // be copied as text.
        if (const char32_t character = program.character(glyphs[k]))
            mapped.emplace_back(quint32(k + 1), character);
    }
    // A block may hold at most 100 entries, so 250 characters go into blocks of 100, 100 and 50.
    for (size_t from = 0; from < mapped.size(); from += 100) {
        const size_t to = std::min(mapped.size(), from + 100);
        cmap += QByteArray::number(qsizetype(to - from)) + " beginbfrange\n";
        for (size_t k = from; k < to; ++k) {
            cmap += '<';
            appendHex16(cmap, mapped[k].first);
            cmap += "> <";
            appendHex16(cmap, mapped[k].first);
            cmap += "> <";
            const char32_t c = mapped[k].second;
            // Characters above 0xFFFF are written as a UTF-16 surrogate pair: 0x1F600 becomes D83D
            // DE00.
            if (c > 0xFFFF) {
                appendHex16(cmap, 0xD800 + ((c - 0x10000) >> 10));
                appendHex16(cmap, 0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                appendHex16(cmap, c);
            }
            cmap += ">\n";
        }
        cmap += "endbfrange\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    const int toUnicode = _writeStream({}, cmap, false);

    const int descendant = _reserve();
    _beginObject(descendant);
    file += "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + baseName
        + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor "
        + QByteArray::number(descriptor) + " 0 R /CIDToGIDMap /Identity /DW ";
    // The default width is that of glyph 0; the list after it starts at code 1 and follows the
    // order of the codes.
    appendNumber(file, program.advanceThousandths(0));
    file += "/W [1 [";
    for (const quint32 glyph : glyphs)
        appendNumber(file, program.advanceThousandths(glyph));
    file += "]] >>\nendobj\n";

    // Fills the number reserved by _font, to which the finished pages already refer.
    _beginObject(font.object);
    file += "<< /Type /Font /Subtype /Type0 /BaseFont /" + baseName
        + " /Encoding /Identity-H /DescendantFonts [" + QByteArray::number(descendant) + " 0 R] /ToUnicode "
        + QByteArray::number(toUnicode) + " 0 R >>\nendobj\n";
}

// ---------------------------------------------------------------------------------------------

PdfCanvas::PdfCanvas(const QSizeF &pageSize)
    : m_pageSize(pageSize)
    , m_engine(std::make_unique<PdfCanvasEngine>(pageSize))
{ }

// Defined here because deleting the engine needs its full class, which is declared in this file.
PdfCanvas::~PdfCanvas() = default;

QPaintEngine *PdfCanvas::paintEngine() const
{
    return m_engine.get();
}

void PdfCanvas::newPage()
{
    m_engine->newPage();
}

QByteArray PdfCanvas::data() const
{
    // Complete only after the painter has ended, since the fonts and the offset table are written
    // then.
    return m_engine->file;
}

int PdfCanvas::metric(PaintDeviceMetric metric) const
{
    // At 72 dots per inch one unit is one point, so sizes in points and in pixels agree. A page
    // 595 points wide reports 595 * 25.4 / 72, rounded to 210 mm.
    switch (metric) {
    case PdmWidth:
        return qRound(m_pageSize.width());
    case PdmHeight:
        return qRound(m_pageSize.height());
    case PdmWidthMM:
        return qRound(m_pageSize.width() * 25.4 / 72);
    case PdmHeightMM:
        return qRound(m_pageSize.height() * 25.4 / 72);
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 72;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(metric);
    }
}

void PdfCanvas::drawGlyphRun(QPainter &painter, const QPointF &origin, const QGlyphRun &run)
{
    auto *canvas = dynamic_cast<PdfCanvas *>(painter.device());
    // On another device, or when the painter draws through a different engine, the run goes the
    // painter's usual way, so the same drawing code serves any target.
    if (!canvas || !painter.isActive() || painter.paintEngine() != canvas->m_engine.get()) {
        painter.drawGlyphRun(origin, run);
        return;
    }
    // The painter hands its latest state (pen, transform, clip) to the engine on its own only
    // before drawing through it.
    canvas->m_engine->syncState();
    canvas->m_engine->drawGlyphRun(origin, run);
}
