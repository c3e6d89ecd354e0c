/*
 * Turns a queue of elements into pages of placed rectangles, then paints them into one PDF.
 * render() loads the fonts, starts the painter, measures header and footer, lets _paginate() place
 * everything, and paints last, because the decorations take the final page count. Measuring uses
 * the painter's own device, so begin() has to come before pagination. All coordinates are points
 * from the top left corner of the page.
 */
#include "core/pdf/pdf_flow.h"

#include "core/errors.h"
#include "core/pdf/pdf_canvas.h"
#include "core/pdf/pdf_fonts.h"

#include <QPainter>
#include <deque>

namespace {

// Slack for summed heights: an element ending at 796.004 still fits a bottom of 796, so rounding
// does not push it to the next page.
constexpr qreal kTolerance = 0.01;

} // namespace

PdfFlow::PdfFlow(const QPageSize &pageSize, const QMarginsF &margins)
    : m_pageSize(pageSize)
    , m_margins(margins)
{ }

void PdfFlow::add(PdfElementPtr element)
{
    // A null from a caller is dropped, since in the queue it would read as a page break.
    if (element)
        m_elements.push_back(std::move(element));
}

void PdfFlow::addPageBreak()
{
    m_elements.push_back(nullptr);
}

QSizeF PdfFlow::pageSize() const
{
    return m_pageSize.size(QPageSize::Point);
}

QSizeF PdfFlow::contentSize() const
{
    const QSizeF page = pageSize();
    return {page.width() - m_margins.left() - m_margins.right(),
        page.height() - m_margins.top() - m_margins.bottom()};
}

QString PdfFlow::pageLabel(int page, int pageCount)
{
    return QStringLiteral("Página %1 de %2").arg(page).arg(pageCount);
}

PdfFlow::Decoration PdfFlow::pageNumbers(const PdfTextStyle &style)
{
    return [style](int page, int pageCount) -> PdfElementPtr {
        return std::make_shared<PdfText>(pageLabel(page, pageCount), style);
    };
}

std::vector<PdfFlow::Page> PdfFlow::_paginate(
    QPaintDevice *device, qreal headerHeight, qreal footerHeight) const
{
    // On A4 (595 x 842) with margins of 36, a header of 20 and a footer of 10, content runs from y
    // = 56 to y = 796.
    const qreal width = contentSize().width();
    const qreal top = m_margins.top() + headerHeight;
    const qreal bottom = pageSize().height() - m_margins.bottom() - footerHeight;

    std::vector<Page> pages(1);
    qreal y = top;
    // True until something is placed on the current page; it prevents blank pages and endless
    // retries.
    bool fresh = true;
    auto newPage = [&] {
        pages.emplace_back();
        y = top;
        fresh = true;
    };
    auto place = [&](const PdfElementPtr &element, qreal height) {
        pages.back().push_back({element, QRectF(m_margins.left(), y, width, height)});
        y += height;
        fresh = false;
    };

    std::deque<PdfElementPtr> queue(m_elements.begin(), m_elements.end());
    while (!queue.empty()) {
        PdfElementPtr element = queue.front();
        queue.pop_front();
        if (!element) {
            // Repeated or leading breaks leave no blank page.
            if (!fresh && !m_singlePage)
                newPage();
            continue;
        }
        if (fresh && element->collapsesAtPageTop())
            continue;
        const qreal height = element->height(device, width);
        // In single-page mode y may run past the bottom; the clip in render() cuts the excess.
        if (y + height <= bottom + kTolerance || m_singlePage) {
            place(element, height);
            continue;
        }
        const PdfElement::Split cut = element->split(device, width, bottom - y, fresh);
        if (cut.head) {
            place(cut.head, cut.head->height(device, width));
            // The rest goes back to the front, so it continues on the new page before later
            // elements and may be split again.
            queue.push_front(cut.rest);
            newPage();
        } else if (fresh) {
            // Taller than a page and indivisible: the page cuts it.
            place(element, height);
        } else {
            // Retried on an empty page, where `fresh` guarantees that it is placed, split or
            // collapsed, so the loop ends.
            queue.push_front(element);
            newPage();
        }
    }
    // A closing break, or a gap that collapsed on a new page, leaves an empty last page. A
    // document without elements still keeps one page.
    if (pages.size() > 1 && pages.back().empty())
        pages.pop_back();
    return pages;
}

QByteArray PdfFlow::render() const
{
    PdfFonts::load();
    // The same titles, labels and amounts come back on many pages: each is shaped once.
    const PdfLayoutCache layouts;
    PdfCanvas canvas(QSizeF(m_pageSize.sizePoints())); // one device unit is one point
    QPainter painter;
    if (!painter.begin(&canvas))
        throw AppError(QStringLiteral("Não foi possível gerar o PDF."));
    QPaintDevice *device = painter.device();
    const qreal width = contentSize().width();
    const qreal headerHeight = m_header ? m_header(1, 1)->height(device, width) : 0;
    const qreal footerHeight = m_footer ? m_footer(1, 1)->height(device, width) : 0;
    const std::vector<Page> pages = _paginate(device, headerHeight, footerHeight);
    const int count = int(pages.size());
    const QRectF body(m_margins.left(), m_margins.top() + headerHeight, width,
        pageSize().height() - m_margins.top() - m_margins.bottom() - headerHeight - footerHeight);

    for (int index = 0; index < count; ++index) {
        if (index > 0)
            canvas.newPage();
        if (m_header)
            m_header(index + 1, count)
                ->paint(painter, QRectF(m_margins.left(), m_margins.top(), width, headerHeight));
        if (m_footer)
            m_footer(index + 1, count)
                ->paint(painter, QRectF(m_margins.left(), body.bottom(), width, footerHeight));
        // The saved state keeps the clip away from the overlay and from the next page's header and
        // footer. The clip is widened sideways, so only the top and bottom edges of the body cut.
        painter.save();
        // Whatever is taller than the page stops at the margin instead of running over the footer.
        painter.setClipRect(body.adjusted(-m_margins.left(), 0, m_margins.right(), 0));
        for (const Placed &placed : pages[size_t(index)])
            placed.element->paint(painter, placed.rect);
        painter.restore();
        if (m_overlay) {
            if (const PdfElementPtr overlay = m_overlay(index + 1, count))
                overlay->paint(painter, body);
        }
    }
    if (!painter.end())
        throw AppError(QStringLiteral("Não foi possível gerar o PDF."));
    return canvas.data();
}
