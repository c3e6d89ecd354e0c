#pragma once

// The building blocks of a document page. Every size is in points: the kit paints on a 72 dpi
// device, so one device unit is one point. Elements are immutable once built and measured against
// the device they will be painted on (text metrics come from the PDF device itself).

#include <QColor>
#include <QGlyphRun>
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QPaintDevice;

class PdfElement;
using PdfElementPtr = std::shared_ptr<const PdfElement>;

// How much of a row's or a table's width an item takes: what its content needs, a fixed width, or a
// share of what is left.
struct PdfSpan
{
    enum Kind { Content, Fixed, Fill };
    Kind kind = Content;
    qreal value = 0;

    static PdfSpan content() { return {Content, 0}; }
    static PdfSpan fixed(qreal points) { return {Fixed, points}; }
    static PdfSpan fill(qreal weight = 1) { return {Fill, weight}; }
};

class PdfElement
{
public:
    virtual ~PdfElement() = default;

    // The width the element needs without wrapping anything.
    virtual qreal naturalWidth(QPaintDevice *device) const = 0;
    // The height it takes when given `width`.
    virtual qreal height(QPaintDevice *device, qreal width) const = 0;
    // Paints into `rect` (its width is the one measured; its height may be larger when a row
    // stretches it).
    virtual void paint(QPainter &painter, const QRectF &rect) const = 0;

    // Cutting at the end of a page: `head` fits into `available`, `rest` goes on. Both empty when the
    // element cannot be cut there. With `atLeastOne` the head holds at least one unit (one table row,
    // one line) even if it does not fit: a unit taller than a page is cut by the page, not dropped.
    struct Split
    {
        PdfElementPtr head;
        PdfElementPtr rest;
    };
    virtual Split split(QPaintDevice *device, qreal width, qreal available, bool atLeastOne) const;

    // A spacing that is dropped when it would open a page.
    virtual bool collapsesAtPageTop() const { return false; }
};

// ---------------------------------------------------------------------------------------------
// Text.

struct PdfTextStyle
{
    qreal size = 12;
    bool bold = false;
    QColor color = Qt::black;
    // AlignLeft, AlignHCenter or AlignRight; with AlignVCenter or AlignBottom, a text painted taller
    // than its lines (in a stretched row or box) moves down.
    Qt::Alignment alignment = Qt::AlignLeft;
    // At most this many lines, the last one elided with "…"; 0 for as many as the text needs.
    int maxLines = 0;
    // false: one line, elided with "…" when too long.
    bool wrap = true;
    // The distance between baselines as a multiple of the size (1.2: 12 pt lines for 10 pt text), the
    // glyphs centred in the line; 0 for the font's own line spacing (about 1.4 for Roboto).
    qreal lineHeight = 0;

    PdfTextStyle withSize(qreal points) const;
    PdfTextStyle withBold(bool value = true) const;
    PdfTextStyle withColor(const QColor &value) const;
    PdfTextStyle withAlignment(Qt::Alignment value) const;
    PdfTextStyle withMaxLines(int value) const;
    PdfTextStyle withLineHeight(qreal value) const;
};

// How a text is laid out at one width: its lines and the glyphs each one paints. The text is
// shaped once per layout: the glyphs found then are the ones painted.
struct PdfTextLayout
{
    QStringList lines;
    std::vector<qsizetype> starts; // where each line begins in the text
    std::vector<QList<QGlyphRun>> glyphs; // each line's, from x 0 on a baseline at y 0
    std::vector<qreal> advances; // each painted line's width
    qreal lineHeight = 0;
    qreal ascent = 0;
    // Laid out without wrapping (one line per paragraph): the widest paragraph, trailing blanks
    // included.
    qreal widestParagraph = 0;
};

// A text wrapped at word boundaries (anywhere when a word is wider than the line); "\n" starts a new
// line. An empty text still takes one line. Without a line limit it splits between lines across pages.
class PdfText : public PdfElement
{
public:
    PdfText(const QString &text, const PdfTextStyle &style = {});

    qreal naturalWidth(QPaintDevice *device) const override;
    qreal height(QPaintDevice *device, qreal width) const override;
    void paint(QPainter &painter, const QRectF &rect) const override;
    Split split(QPaintDevice *device, qreal width, qreal available, bool atLeastOne) const override;

    // The lines as they are painted at `width` (the last one elided when the limit cut the text).
    QStringList lines(QPaintDevice *device, qreal width) const;

private:
    using LayoutPtr = std::shared_ptr<const PdfTextLayout>;
    const PdfTextLayout &_layout(QPaintDevice *device, qreal width) const;
    // The text laid out without wrapping; its natural width comes from it, and a width it fits in
    // lays it out the same.
    const PdfTextLayout &_unwrapped(QPaintDevice *device) const;
    LayoutPtr _wrapped(QPaintDevice *device, qreal width) const;
    LayoutPtr _unwrappedUncached(QPaintDevice *device) const;
    // The layout set from the words shaped one by one (a PdfLayoutCache keeps them), for a text
    // whose lines can only break at its blanks; null for any other text, which QTextLayout sets.
    // A negative width: unwrapped.
    LayoutPtr _composed(QPaintDevice *device, qreal width) const;
    // The layout at `width` (negative: unwrapped) that the thread's PdfLayoutCache holds for an
    // equal text, or `make`'s.
    LayoutPtr _shared(qreal width, const std::function<LayoutPtr()> &make) const;
    // Line height and ascent of the style, no lines yet.
    PdfTextLayout _metrics(QPaintDevice *device, const QFont &font) const;

    QString m_text;
    PdfTextStyle m_style;
    mutable qreal m_layoutWidth = -1;
    mutable LayoutPtr m_layout; // at m_layoutWidth
    mutable LayoutPtr m_unwrapped;
};

// While one lives, the texts laid out on its thread share the layout of an equal text (same text,
// style and width) instead of shaping it again: a document repeats its titles, labels, dates and
// amounts on many pages and blocks. Texts must be laid out against one device meanwhile.
// PdfFlow::render keeps one for the document it renders; they nest.
class PdfLayoutCache
{
public:
    PdfLayoutCache();
    ~PdfLayoutCache();
    PdfLayoutCache(const PdfLayoutCache &) = delete;
    PdfLayoutCache &operator=(const PdfLayoutCache &) = delete;

private:
    friend class PdfText;
    struct Data;
    std::unique_ptr<Data> m_data;
    PdfLayoutCache *m_previous;
};

// ---------------------------------------------------------------------------------------------
// Arrangement.

// Items side by side, with `spacing` between them.
class PdfRow : public PdfElement
{
public:
    enum VerticalAlignment { Top, Center, Bottom, Stretch };
    explicit PdfRow(qreal spacing = 0, VerticalAlignment alignment = Top);

    PdfRow &add(PdfElementPtr element, PdfSpan span = PdfSpan::content());

    qreal naturalWidth(QPaintDevice *device) const override;
    qreal height(QPaintDevice *device, qreal width) const override;
    void paint(QPainter &painter, const QRectF &rect) const override;

    // The width each item gets out of `width`.
    std::vector<qreal> widths(QPaintDevice *device, qreal width) const;

private:
    struct Item
    {
        PdfElementPtr element;
        PdfSpan span;
    };
    qreal m_spacing;
    VerticalAlignment m_alignment;
    std::vector<Item> m_items;
};

// Items one above the other, with `spacing` between them. An item stretches across the width or
// keeps its natural (or a fixed) width on the left, centre or right.
class PdfColumn : public PdfElement
{
public:
    enum HorizontalAlignment { Stretch, Left, Center, Right };
    explicit PdfColumn(qreal spacing = 0);

    PdfColumn &add(PdfElementPtr element, HorizontalAlignment alignment = Stretch, qreal fixedWidth = -1);
    PdfColumn &addGap(qreal height);
    // Takes the height left over when the column is painted taller than it needs (pushes what
    // follows to the bottom).
    PdfColumn &addFlexibleSpace();
    // A column that starts with a title never leaves the title alone at the end of a page.
    PdfColumn &setKeepFirstWithNext(bool keep = true);

    qreal naturalWidth(QPaintDevice *device) const override;
    qreal height(QPaintDevice *device, qreal width) const override;
    void paint(QPainter &painter, const QRectF &rect) const override;
    Split split(QPaintDevice *device, qreal width, qreal available, bool atLeastOne) const override;

private:
    struct Item
    {
        PdfElementPtr element; // null for flexible space
        HorizontalAlignment alignment = Stretch;
        qreal fixedWidth = -1;
    };
    qreal _itemWidth(QPaintDevice *device, const Item &item, qreal width) const;
    qreal _itemHeight(QPaintDevice *device, const Item &item, qreal width) const;

    qreal m_spacing;
    bool m_keepFirstWithNext = false;
    std::vector<Item> m_items;
};

// Vertical space; dropped at the top of a page.
class PdfGap : public PdfElement
{
public:
    explicit PdfGap(qreal height)
        : m_height(height)
    { }
    qreal naturalWidth(QPaintDevice *) const override { return 0; }
    qreal height(QPaintDevice *, qreal) const override { return m_height; }
    void paint(QPainter &, const QRectF &) const override { }
    bool collapsesAtPageTop() const override { return true; }

private:
    qreal m_height;
};

// A block that a page break never cuts (a totals block, a signature with its name line): when it
// does not fit in what is left of a page it moves whole to the next one. Only a block taller than
// a whole page is cut, as its child allows, rather than run off the page.
class PdfKeepTogether : public PdfElement
{
public:
    explicit PdfKeepTogether(PdfElementPtr child);
    qreal naturalWidth(QPaintDevice *device) const override;
    qreal height(QPaintDevice *device, qreal width) const override;
    void paint(QPainter &painter, const QRectF &rect) const override;
    Split split(QPaintDevice *device, qreal width, qreal available, bool atLeastOne) const override;

private:
    PdfElementPtr m_child;
};

// A child held to a fixed width and/or height (negative: the child's own).
class PdfSized : public PdfElement
{
public:
    PdfSized(PdfElementPtr child, qreal width, qreal height);
    qreal naturalWidth(QPaintDevice *device) const override;
    qreal height(QPaintDevice *device, qreal width) const override;
    void paint(QPainter &painter, const QRectF &rect) const override;

private:
    PdfElementPtr m_child;
    qreal m_width;
    qreal m_height;
};

// The first of several alternatives whose height at the width it is given is at most `maxHeight`,
// or the last one when none is: the same content in smaller and smaller type, for a document that
// must stay on one page. Alternatives are built on demand, in order, and kept.
class PdfFirstFitting : public PdfElement
{
public:
    using Builder = std::function<PdfElementPtr(int index)>;
    PdfFirstFitting(Builder build, int count, qreal maxHeight);

    qreal naturalWidth(QPaintDevice *device) const override;
    qreal height(QPaintDevice *device, qreal width) const override;
    void paint(QPainter &painter, const QRectF &rect) const override;

    // Which alternative is taken at `width` (0-based).
    int chosenIndex(QPaintDevice *device, qreal width) const;

private:
    const PdfElementPtr &_alternative(int index) const;

    Builder m_build;
    int m_count;
    qreal m_maxHeight;
    mutable std::vector<PdfElementPtr> m_built;
    mutable qreal m_chosenFor = -1;
    mutable int m_chosen = 0;
};

// ---------------------------------------------------------------------------------------------
// Decoration.

struct PdfBoxStyle
{
    QMarginsF padding;
    qreal borderWidth = 0; // 0: no border
    QColor borderColor = Qt::black;
    Qt::Edges borders = Qt::TopEdge | Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge;
    qreal radius = 0; // rounded corners (fill, and the border when it runs all around)
    QColor fill; // invalid: no fill
};

// A child inside padding, optionally framed, shaded and rounded. A box painted taller than its
// content gives the child the whole inside.
class PdfBox : public PdfElement
{
public:
    PdfBox(PdfElementPtr child, const PdfBoxStyle &style);
    qreal naturalWidth(QPaintDevice *device) const override;
    qreal height(QPaintDevice *device, qreal width) const override;
    void paint(QPainter &painter, const QRectF &rect) const override;

private:
    PdfElementPtr m_child;
    PdfBoxStyle m_style;
};

// A line of `thickness` centred in a band: across the width (horizontal, band is the height) or
// down the height it is painted with (vertical, band is the width; give it a Stretch row).
class PdfRule : public PdfElement
{
public:
    explicit PdfRule(qreal thickness = 1, const QColor &color = Qt::black, qreal band = 16,
        Qt::Orientation orientation = Qt::Horizontal);
    qreal naturalWidth(QPaintDevice *device) const override;
    qreal height(QPaintDevice *device, qreal width) const override;
    void paint(QPainter &painter, const QRectF &rect) const override;

private:
    qreal m_thickness;
    QColor m_color;
    qreal m_band;
    Qt::Orientation m_orientation;
};

// A picture fitted inside a box, keeping its proportions (scaled up or down to touch the box),
// placed in the box by `alignment`.
class PdfImage : public PdfElement
{
public:
    PdfImage(const QImage &image, const QSizeF &box, Qt::Alignment alignment = Qt::AlignCenter);
    qreal naturalWidth(QPaintDevice *device) const override;
    qreal height(QPaintDevice *device, qreal width) const override;
    void paint(QPainter &painter, const QRectF &rect) const override;

    // The size the picture is drawn at inside `box`.
    static QSizeF fittedSize(const QSize &imageSize, const QSizeF &box);

    // Reads and decodes a PNG, JPEG or WEBP file. Nothing when no file is there; AppError when
    // the file exists but cannot be read or decoded.
    static std::optional<QImage> loadFile(const QString &path);

private:
    QImage m_image;
    QSizeF m_box;
    Qt::Alignment m_alignment;
};

// A child painted at a fraction of its opacity (a watermark).
class PdfOpacity : public PdfElement
{
public:
    PdfOpacity(PdfElementPtr child, qreal opacity);
    qreal naturalWidth(QPaintDevice *device) const override;
    qreal height(QPaintDevice *device, qreal width) const override;
    void paint(QPainter &painter, const QRectF &rect) const override;

private:
    PdfElementPtr m_child;
    qreal m_opacity;
};

// A foreground with a background painted behind it at the background's natural size, centred on
// the foreground (it may overflow it). The foreground alone decides the size.
class PdfLayered : public PdfElement
{
public:
    PdfLayered(PdfElementPtr foreground, PdfElementPtr background);
    qreal naturalWidth(QPaintDevice *device) const override;
    qreal height(QPaintDevice *device, qreal width) const override;
    void paint(QPainter &painter, const QRectF &rect) const override;

private:
    PdfElementPtr m_foreground;
    PdfElementPtr m_background;
};

// A child turned by a quarter: Clockwise reads from top to bottom (−90° in the PDF's upward y axis),
// CounterClockwise from bottom to top. The child is laid out along the height of the painted rect
// and centred across its width.
class PdfRotated : public PdfElement
{
public:
    enum Turn { Clockwise, CounterClockwise };
    PdfRotated(PdfElementPtr child, Turn turn);
    qreal naturalWidth(QPaintDevice *device) const override;
    qreal height(QPaintDevice *device, qreal width) const override;
    void paint(QPainter &painter, const QRectF &rect) const override;

private:
    PdfElementPtr m_child;
    Turn m_turn;
};

// A word stamped across the rect it is painted in, along the diagonal that rises to the right, in a
// frame: "CANCELADO" over a cancelled document. Its type grows until the word spans most of the
// diagonal, up to `maxSize` points. It takes no room of its own: it goes over something else (a
// page overlay, PdfOverlaid).
class PdfStamp : public PdfElement
{
public:
    PdfStamp(const QString &text, const QColor &color, qreal maxSize, qreal opacity = 0.3);
    qreal naturalWidth(QPaintDevice *device) const override;
    qreal height(QPaintDevice *device, qreal width) const override;
    void paint(QPainter &painter, const QRectF &rect) const override;

    // The type size the word is set in over `rect` on `device`.
    qreal sizeFor(QPaintDevice *device, const QRectF &rect) const;

private:
    QString m_text;
    QColor m_color;
    qreal m_maxSize;
    qreal m_opacity;
};

// A child with another element painted over it (a stamp over one block): in the same rect, or
// centred at the overlay's natural size (a framed mark). The child alone decides the size.
class PdfOverlaid : public PdfElement
{
public:
    enum Placement { Fill, Centered };
    PdfOverlaid(PdfElementPtr child, PdfElementPtr overlay, Placement placement = Fill);
    qreal naturalWidth(QPaintDevice *device) const override;
    qreal height(QPaintDevice *device, qreal width) const override;
    void paint(QPainter &painter, const QRectF &rect) const override;

private:
    PdfElementPtr m_child;
    PdfElementPtr m_overlay;
    Placement m_placement;
};

// ---------------------------------------------------------------------------------------------
// Tables.

// A grid of cells with a line around every cell and an inner margin. Column widths come from all
// rows, so every page of a split table has the same columns. It splits between rows, repeating
// the header row on each part.
class PdfTable : public PdfElement
{
public:
    explicit PdfTable(std::vector<PdfSpan> columns, qreal cellPadding = 7, qreal lineWidth = 1,
        const QColor &lineColor = Qt::black);

    PdfTable &setHeader(std::vector<PdfElementPtr> cells, const QColor &fill = QColor());
    PdfTable &addRow(std::vector<PdfElementPtr> cells);

    qreal naturalWidth(QPaintDevice *device) const override;
    qreal height(QPaintDevice *device, qreal width) const override;
    void paint(QPainter &painter, const QRectF &rect) const override;
    Split split(QPaintDevice *device, qreal width, qreal available, bool atLeastOne) const override;

    int rowCount() const { return int(m_last - m_first); }
    std::vector<qreal> columnWidths(QPaintDevice *device, qreal width) const;

private:
    struct Data;
    PdfTable(std::shared_ptr<Data> data, size_t first, size_t last);
    qreal _rowHeight(QPaintDevice *device, const std::vector<PdfElementPtr> &cells,
        const std::vector<qreal> &widths) const;
    qreal _headerHeight(QPaintDevice *device, const std::vector<qreal> &widths) const;
    void _paintRow(QPainter &painter, const std::vector<PdfElementPtr> &cells,
        const std::vector<qreal> &widths, const QRectF &rowRect, const QColor &fill) const;

    std::shared_ptr<Data> m_data;
    size_t m_first = 0;
    size_t m_last = 0; // rows [m_first, m_last) of the data; m_last is updated by addRow
};

// Short-hands for building pages.
class Pdf
{
public:
    static std::shared_ptr<PdfText> text(const QString &text, const PdfTextStyle &style = {});
    static std::shared_ptr<PdfGap> gap(qreal height);
    static std::shared_ptr<PdfRule> rule(
        qreal thickness = 1, const QColor &color = Qt::black, qreal band = 16);
    static std::shared_ptr<PdfBox> box(PdfElementPtr child, const PdfBoxStyle &style);
    static std::shared_ptr<PdfRow> row(qreal spacing = 0, PdfRow::VerticalAlignment alignment = PdfRow::Top);
    static std::shared_ptr<PdfColumn> column(qreal spacing = 0);
    static std::shared_ptr<PdfImage> image(
        const QImage &image, const QSizeF &box, Qt::Alignment alignment = Qt::AlignCenter);
    static std::shared_ptr<PdfSized> sized(PdfElementPtr child, qreal width, qreal height = -1);
    static std::shared_ptr<PdfKeepTogether> keepTogether(PdfElementPtr child);
    // The mark of a document that no longer holds ("CANCELADO"): red, across what it covers.
    static std::shared_ptr<PdfStamp> stamp(const QString &text, qreal maxSize = 110);
};
