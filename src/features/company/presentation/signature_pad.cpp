#include "features/company/presentation/signature_pad.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kBaseline(0xD5, 0xDC, 0xE5);
const QColor kInk(0x08, 0x2B, 0x5C);

// A curve through the points: straight to the first midpoint, then quadratic segments from
// midpoint to midpoint with each point as the control, then straight to the last point. It passes
// close to every point without the corners a polyline shows where the pointer sampled slowly.
QPainterPath _smoothPath(const QList<QPointF> &points)
{
    QPainterPath path(points.front());
    if (points.size() == 2) {
        path.lineTo(points[1]);
        return path;
    }
    path.lineTo((points[0] + points[1]) / 2);
    for (qsizetype i = 1; i + 1 < points.size(); ++i)
        path.quadTo(points[i], (points[i] + points[i + 1]) / 2);
    path.lineTo(points.back());
    return path;
}

} // namespace

SignaturePad::SignaturePad(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
    setAntialiasing(true);
    setFillColor(Qt::white);
}

void SignaturePad::beginStroke(qreal x, qreal y)
{
    m_strokes.append(QList<QPointF>{QPointF(x, y)});
    emit strokesChanged();
    update();
}

void SignaturePad::extendStroke(qreal x, qreal y)
{
    if (m_strokes.isEmpty())
        return beginStroke(x, y);
    QList<QPointF> &stroke = m_strokes.last();
    const QPointF last = stroke.last();
    const QPointF delta = QPointF(x, y) - last;
    // The pointer reports whole pixels: following each reading draws a staircase along slow
    // diagonals. Each point moves half-way towards the reading instead, and readings closer than a
    // unit wait for the next one; endStroke() reaches where the pointer let go.
    if (QPointF::dotProduct(delta, delta) < 1)
        return;
    stroke.append(last + delta * smoothing);
    update();
}

void SignaturePad::endStroke(qreal x, qreal y)
{
    if (m_strokes.isEmpty())
        return;
    QList<QPointF> &stroke = m_strokes.last();
    if (stroke.size() < 2 || stroke.last() == QPointF(x, y))
        return; // a click stays a one-point stroke
    stroke.append(QPointF(x, y));
    update();
}

void SignaturePad::clear()
{
    if (m_strokes.isEmpty())
        return;
    m_strokes.clear();
    emit strokesChanged();
    update();
}

void SignaturePad::_paintArea(QPainter &painter, qreal width, qreal height) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kBaseline, 1));
    painter.drawLine(QPointF(24, height - 36), QPointF(width - 24, height - 36));
    painter.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    for (const QList<QPointF> &stroke : m_strokes) {
        if (stroke.size() >= 2)
            painter.drawPath(_smoothPath(stroke));
    }
}

void SignaturePad::paint(QPainter *painter)
{
    _paintArea(*painter, width(), height());
}

QImage SignaturePad::render(qreal scale) const
{
    const QSize size(qRound(width() * scale), qRound(height() * scale));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    painter.setClipRect(QRectF(0, 0, width(), height()));
    _paintArea(painter, width(), height());
    return image;
}

QByteArray SignaturePad::exportPng() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!render(exportScale).save(&buffer, "PNG"))
        return {};
    return bytes;
}

void SignaturePad::mousePressEvent(QMouseEvent *event)
{
    // A drag inside a dialog or a scrolling page stays a stroke.
    setKeepMouseGrab(true);
    beginStroke(event->position().x(), event->position().y());
    event->accept();
}

void SignaturePad::mouseMoveEvent(QMouseEvent *event)
{
    extendStroke(event->position().x(), event->position().y());
    event->accept();
}

void SignaturePad::mouseReleaseEvent(QMouseEvent *event)
{
    endStroke(event->position().x(), event->position().y());
    setKeepMouseGrab(false);
    event->accept();
}

void SignaturePad::touchEvent(QTouchEvent *event)
{
    // One finger signs; further fingers are ignored.
    if (event->points().isEmpty())
        return;
    const QEventPoint &point = event->points().front();
    setKeepTouchGrab(point.state() != QEventPoint::Released);
    if (point.state() == QEventPoint::Pressed)
        beginStroke(point.position().x(), point.position().y());
    else if (point.state() == QEventPoint::Updated)
        extendStroke(point.position().x(), point.position().y());
    else if (point.state() == QEventPoint::Released)
        endStroke(point.position().x(), point.position().y());
    event->accept();
}
