/*
 * Shows one document page as a scene-graph texture. A polish leads to updatePolish, which asks the
 * renderer for the page at the item's pixel size; _received stores the answer and calls update,
 * and updatePaintNode uploads it. m_requested holds the outstanding size, which prevents repeated
 * requests and filters out stale answers.
 */
#include "core/widgets/pdf_page_item.h"

#include <QQuickWindow>
#include <QSGImageNode>

PdfPageItem::PdfPageItem(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

PdfPageItem::~PdfPageItem()
{
    // Scrolled out of the list: the renderer need not draw a page nobody will see.
    _withdraw();
}

void PdfPageItem::setController(PdfPreviewController *controller)
{
    if (controller == m_controller)
        return;
    _withdraw();
    if (m_controller) {
        disconnect(m_controller, nullptr, this, nullptr);
        disconnect(m_controller->renderer(), nullptr, this, nullptr);
    }
    m_controller = controller;
    if (m_controller) {
        connect(m_controller, &PdfPreviewController::stateChanged, this, [this] {
            _reset();
            emit aspectRatioChanged();
        });
        connect(m_controller->renderer(), &PdfPageRenderer::rendered, this, &PdfPageItem::_received);
    }
    _reset();
    emit controllerChanged();
    emit aspectRatioChanged();
}

void PdfPageItem::setPage(int page)
{
    if (page == m_page)
        return;
    // Must come before m_page changes, since _withdraw cancels by the current page number.
    _withdraw();
    m_page = page;
    _reset();
    emit pageChanged();
    emit aspectRatioChanged();
}

qreal PdfPageItem::aspectRatio() const
{
    if (m_controller) {
        const QSizeF points = m_controller->pagePointSize(m_page);
        if (points.width() > 0)
            return points.height() / points.width();
    }
    return 841.89 / 595.28;
}

void PdfPageItem::_withdraw()
{
    if (m_controller && m_requested.isValid())
        m_controller->renderer()->withdraw(m_page);
    m_requested = QSize();
}

void PdfPageItem::_reset()
{
    const bool had = rendered();
    m_image = QImage();
    m_imageChanged = true;
    m_requested = QSize();
    polish();
    update();
    if (had)
        emit renderedChanged();
}

QSize PdfPageItem::_pixels() const
{
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Device pixels: 300 by 400 at a ratio of 1.5 asks for 450 by 600.
    return (size() * ratio).toSize();
}

void PdfPageItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        // The picture at the old size stands in, scaled, until the new one arrives.
        polish();
        update();
    }
}

void PdfPageItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange)
        polish();
}

// Asks for the picture at the item's size; the renderer's thread draws it.
void PdfPageItem::updatePolish()
{
    if (!m_controller || !window() || m_page < 0 || m_page >= m_controller->pageCount())
        return;
    const QSize pixels = _pixels();
    // A matching picture is enough only with nothing outstanding. If the item grows from 100 to
    // 200 wide and shrinks back before the answer, the request for 100 goes out again and replaces
    // the one for 200, if still queued.
    if (pixels.isEmpty() || (m_image.size() == pixels && !m_requested.isValid()) || m_requested == pixels)
        return;
    m_requested = pixels;
    m_controller->renderer()->request(m_page, pixels);
}

void PdfPageItem::_received(int page, const QSize &pixels, const QImage &image)
{
    // An answer for an earlier page or size can still arrive after a change; it is dropped here.
    if (page != m_page || pixels != m_requested)
        return;
    m_requested = QSize();
    if (image.isNull())
        return;
    const bool had = rendered();
    m_image = image;
    m_imageChanged = true;
    update();
    if (!had)
        emit renderedChanged();
}

QSGNode *PdfPageItem::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(oldNode);
    if (m_image.isNull()) {
        // Returning null leaves the item without a node, so the old one has to be deleted here.
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        // The node frees its old texture when given a new one.
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        // A new node has no texture, even when the picture itself has not changed.
        m_imageChanged = true;
    }
    if (m_imageChanged) {
        node->setTexture(window()->createTextureFromImage(m_image));
        m_imageChanged = false;
    }
    node->setRect(boundingRect());
    return node;
}
