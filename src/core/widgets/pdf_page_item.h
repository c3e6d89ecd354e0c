#pragma once

#include "pdf_preview_controller.h"

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// One page of a preview controller's document, drawn at the item's size on screen. The picture is
// drawn by the controller's renderer on its own thread; until it arrives the item shows nothing
// (or the previous picture, scaled, after a resize).
class PdfPageItem : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PdfPreviewController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY pageChanged)
    // Height over width of the page (A4 portrait when unknown).
    Q_PROPERTY(qreal aspectRatio READ aspectRatio NOTIFY aspectRatioChanged)
    // Whether the item holds a picture of its page.
    Q_PROPERTY(bool rendered READ rendered NOTIFY renderedChanged)

public:
    explicit PdfPageItem(QQuickItem *parent = nullptr);
    ~PdfPageItem() override;

    PdfPreviewController *controller() const { return m_controller; }
    void setController(PdfPreviewController *controller);
    int page() const { return m_page; }
    void setPage(int page);
    qreal aspectRatio() const;
    bool rendered() const { return !m_image.isNull(); }

signals:
    void controllerChanged();
    void pageChanged();
    void aspectRatioChanged();
    void renderedChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void updatePolish() override;
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *data) override;

private:
    // Forgets the picture and what was asked for it (the document or the page changed).
    void _reset();
    void _withdraw();
    void _received(int page, const QSize &pixels, const QImage &image);
    QSize _pixels() const;

    QPointer<PdfPreviewController> m_controller;
    int m_page = 0;
    QImage m_image;
    bool m_imageChanged = false;
    QSize m_requested; // asked of the renderer and not received yet
};
