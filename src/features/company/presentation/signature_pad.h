#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The white drawing area of the signature dialog. The mouse, a pen or a finger draws strokes; each
// stroke is painted as a smooth curve near its points (as a hand moves, not as a polyline), over
// a grey baseline 36 units above the bottom. A single click makes a one-point stroke that paints
// nothing. exportPng() renders the area as shown at 3 pixels per unit.
class SignaturePad : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool empty READ empty NOTIFY strokesChanged)
    Q_PROPERTY(int strokeCount READ strokeCount NOTIFY strokesChanged)

public:
    static constexpr qreal exportScale = 3;
    // How far each new point moves towards the pointer's reading (1: all the way).
    static constexpr qreal smoothing = 0.5;

    explicit SignaturePad(QQuickItem *parent = nullptr);

    bool empty() const { return m_strokes.isEmpty(); }
    int strokeCount() const { return int(m_strokes.size()); }

    // A stroke starts at a point and follows the pointer; points outside the area are kept (the
    // export shows only what lies inside).
    Q_INVOKABLE void beginStroke(qreal x, qreal y);
    Q_INVOKABLE void extendStroke(qreal x, qreal y);
    // Where the pointer let go; a stroke of one point (a click) stays one point.
    Q_INVOKABLE void endStroke(qreal x, qreal y);
    Q_INVOKABLE void clear();

    // The area as displayed, `exportScale` pixels per unit, opaque white background.
    QImage render(qreal scale) const;
    Q_INVOKABLE QByteArray exportPng() const;

    void paint(QPainter *painter) override;

signals:
    void strokesChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void touchEvent(QTouchEvent *event) override;

private:
    void _paintArea(QPainter &painter, qreal width, qreal height) const;

    QList<QList<QPointF>> m_strokes;
};
