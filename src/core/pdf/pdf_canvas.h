#pragma once

#include <QByteArray>
#include <QPaintDevice>
#include <QPointF>
#include <QSizeF>
#include <memory>

class QGlyphRun;
class QPainter;
class PdfCanvasEngine;

// A PDF file drawn with QPainter: pages of a fixed size in points (72 dpi: a device unit is a
// point), with paths, pictures, opacity and clipping. Text drawn from shaped glyph runs
// (drawGlyphRun) is written a line at a time, the faces' own advances placing the glyphs wherever
// they agree with the layout, where QPdfWriter writes a position and a showing operator for every
// glyph. The faces are embedded as TrueType subsets, with the map back to their characters that
// copying and searching read. The file carries no title, author or creator.
class PdfCanvas : public QPaintDevice
{
public:
    explicit PdfCanvas(const QSizeF &pageSize);
    ~PdfCanvas() override;

    QPaintEngine *paintEngine() const override;

    // Ends the page being drawn; what follows goes on a new one.
    void newPage();
    // The file, complete once the painter has ended.
    QByteArray data() const;

    // Draws `run` (its positions relative to `origin`, its baseline start) in the painter's pen colour.
    // On a PdfCanvas the glyphs go straight into the page; on another device, through the painter.
    static void drawGlyphRun(QPainter &painter, const QPointF &origin, const QGlyphRun &run);

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSizeF m_pageSize;
    std::unique_ptr<PdfCanvasEngine> m_engine;
};
