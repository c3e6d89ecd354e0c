#include "core/widgets/pdf_page_item.h"

#include <QPainter>
#include <QPdfDocument>
#include <QQuickWindow>

PdfPageItem::PdfPageItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setOpaquePainting(true);
    setFillColor(Qt::white);
}

void PdfPageItem::setController(PdfPreviewController *controller)
{
    if (controller == m_controller)
        return;
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    if (m_controller)
        connect(m_controller, &PdfPreviewController::stateChanged, this, [this] {
            _invalidate();
            emit aspectRatioChanged();
        });
    _invalidate();
    emit controllerChanged();
    emit aspectRatioChanged();
}

void PdfPageItem::setPage(int page)
{
    if (page == m_page)
        return;
    m_page = page;
    _invalidate();
    emit pageChanged();
    emit aspectRatioChanged();
}

qreal PdfPageItem::aspectRatio() const
{
    if (m_controller && m_page >= 0 && m_page < m_controller->pageCount()) {
        const QSizeF points = m_controller->document()->pagePointSize(m_page);
        if (points.width() > 0)
            return points.height() / points.width();
    }
    return 841.89 / 595.28;
}

void PdfPageItem::_invalidate()
{
    m_image = QImage();
    polish();
    update();
}

void PdfPageItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        _invalidate();
}

void PdfPageItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged)
        _invalidate();
}

// Rendering happens here, on the interface thread that owns the document; paint() only draws it.
void PdfPageItem::updatePolish()
{
    if (!m_controller || m_page < 0 || m_page >= m_controller->pageCount() || width() <= 0 || height() <= 0)
        return;
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (size() * ratio).toSize();
    if (!m_image.isNull() && m_image.size() == pixels)
        return;
    m_image = m_controller->document()->render(m_page, pixels);
    m_image.setDevicePixelRatio(ratio);
    update();
}

void PdfPageItem::paint(QPainter *painter)
{
    if (!m_image.isNull())
        painter->drawImage(QRectF(QPointF(0, 0), size()), m_image);
}
