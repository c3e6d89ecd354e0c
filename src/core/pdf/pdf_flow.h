#pragma once

#include "core/pdf/pdf_elements.h"

#include <QByteArray>
#include <QMarginsF>
#include <QPageSize>
#include <functional>
#include <vector>

// A document whose content flows down pages between a header and a footer. Elements go on a page
// while they fit; a taller one is cut where it allows (a table between rows, a text between lines)
// or moves to the next page; a gap never opens a page. Pages are laid out first, then painted, so
// headers and footers know the page count ("Página 1 de 3").
class PdfFlow
{
public:
    // Header and footer of page `page` (1-based) of `pageCount`. They are measured once, so their
    // height must not depend on the numbers. Elements are immutable: one that does not depend on
    // the numbers can be returned for every page, laid out (and its pictures embedded) once.
    using Decoration = std::function<PdfElementPtr(int page, int pageCount)>;

    explicit PdfFlow(const QPageSize &pageSize = QPageSize(QPageSize::A4),
        const QMarginsF &margins = QMarginsF(36, 36, 36, 36));

    void setHeader(Decoration header) { m_header = std::move(header); }
    void setFooter(Decoration footer) { m_footer = std::move(footer); }
    // Painted over each page's content, across the area between header and footer (a stamp); a
    // null element paints nothing on that page.
    void setOverlay(Decoration overlay) { m_overlay = std::move(overlay); }
    // Everything on one page; what does not fit is cut at the bottom margin.
    void setSinglePage(bool single) { m_singlePage = single; }

    void add(PdfElementPtr element);
    // The next element starts a new page (unless the current one is still empty).
    void addPageBreak();

    // The page size in points and the area between the margins.
    QSizeF pageSize() const;
    QSizeF contentSize() const;

    // The PDF file: fonts embedded, no title, author or creator. Throws AppError when the fonts cannot
    // be loaded or the PDF cannot be written.
    QByteArray render() const;

    // "Página 2 de 5".
    static QString pageLabel(int page, int pageCount);
    // A footer (or header) line with the page label in `style`.
    static Decoration pageNumbers(const PdfTextStyle &style);

private:
    struct Placed
    {
        PdfElementPtr element;
        QRectF rect;
    };
    using Page = std::vector<Placed>;
    std::vector<Page> _paginate(QPaintDevice *device, qreal headerHeight, qreal footerHeight) const;

    QPageSize m_pageSize;
    QMarginsF m_margins;
    Decoration m_header;
    Decoration m_footer;
    Decoration m_overlay;
    bool m_singlePage = false;
    std::vector<PdfElementPtr> m_elements; // null marks a page break
};
