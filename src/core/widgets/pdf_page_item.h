#pragma once

#include "pdf_preview_controller.h"

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// One page of a preview controller's document, rendered at the item's size on screen.
class PdfPageItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PdfPreviewController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY pageChanged)
    // Height over width of the page (A4 portrait when unknown).
    Q_PROPERTY(qreal aspectRatio READ aspectRatio NOTIFY aspectRatioChanged)

public:
    explicit PdfPageItem(QQuickItem *parent = nullptr);

    PdfPreviewController *controller() const { return m_controller; }
    void setController(PdfPreviewController *controller);
    int page() const { return m_page; }
    void setPage(int page);
    qreal aspectRatio() const;

    void paint(QPainter *painter) override;

signals:
    void controllerChanged();
    void pageChanged();
    void aspectRatioChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void updatePolish() override;

private:
    void _invalidate();

    QPointer<PdfPreviewController> m_controller;
    int m_page = 0;
    QImage m_image;
};
