// The PDF canvas: what is painted on it is read back with Qt PDF, rendered and as text.
#include "core/pdf/pdf_canvas.h"
#include "core/pdf/pdf_fonts.h"
#include "support/pdf_reading.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Renders at one pixel per point.
QColor pixel(const QImage &page, int x, int y)
{
    // Coordinates are page points only while the page was rendered at scale one; the text test
    // renders at scale 2 and scans its pixels itself.
    return page.pixelColor(x, y);
}

// Within `tolerance` on each channel: a JPEG picture and anti-aliased edges are not exact.
::testing::AssertionResult near(const QColor &actual, const QColor &expected, int tolerance = 3)
{
    // Alpha is left out, and each channel is judged on its own: with a tolerance of 3, a red of
    // 252 passes for 255 and 251 does not.
    if (qAbs(actual.red() - expected.red()) <= tolerance
        && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << actual.name().toStdString() << " where " << expected.name().toStdString() << " was drawn";
}

} // namespace

TEST(PdfCanvasTest, ShapesKeepTheirOpacityClipAndTransformAndTheStateIsRestored)
{
    PdfCanvas canvas(QSizeF(200, 100));
    QPainter painter(&canvas);
    painter.fillRect(QRectF(10, 10, 30, 30), Qt::red);

    painter.save();
    painter.setOpacity(0.5);
    painter.fillRect(QRectF(50, 10, 30, 30), Qt::blue);
    painter.restore();

    painter.save();
    // The clip covers x from 90 to 105 while the rectangle reaches 120, so the probe at x 97 must
    // be green and the one at x 112 must stay white.
    painter.setClipRect(QRectF(90, 10, 15, 30));
    painter.fillRect(QRectF(90, 10, 30, 30), Qt::green);
    painter.restore();

    painter.save();
    painter.translate(150, 50);
    // With the origin moved to (150, 50), a quarter turn sends local (x, y) to page (150 - y, 50 +
    // x). The 30 by 10 bar therefore covers x 140 to 150 and y 50 to 80; unturned it would cover
    // (165, 55), which is why that point is checked for white.
    painter.rotate(90); // x along the page's y
    painter.fillRect(QRectF(0, 0, 30, 10), Qt::black);
    painter.restore();

    // Drawn after every restore: no opacity, clip or turn is left over.
    painter.fillRect(QRectF(10, 60, 30, 20), QColor(0, 0, 128));
    // Four points wide around y 70, the line covers y 68 to 72. Its probe at x 112 lies past the
    // earlier clip's edge at 105, and the one at y 60 is clear above it.
    painter.setPen(QPen(Qt::red, 4));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(QPointF(50, 70), QPointF(130, 70));
    painter.end();

    ReadPdf read(canvas.data());
    ASSERT_TRUE(read.loaded());
    ASSERT_EQ(read.pageCount(), 1);
    const QImage page = read.render(0);
    ASSERT_EQ(page.size(), QSize(200, 100));
    EXPECT_TRUE(near(pixel(page, 25, 25), Qt::red));
    // Blue at half opacity over the white page: red and green fall to about 255 * 0.5 = 127 while
    // blue stays at 255.
    EXPECT_TRUE(near(pixel(page, 65, 25), QColor(127, 127, 255)));
    EXPECT_TRUE(near(pixel(page, 97, 25), Qt::green));
    EXPECT_TRUE(near(pixel(page, 112, 25), Qt::white)) << "outside the clip";
    EXPECT_TRUE(near(pixel(page, 145, 65), Qt::black)) << "the turned bar runs down the page";
    EXPECT_TRUE(near(pixel(page, 165, 55), Qt::white));
    EXPECT_TRUE(near(pixel(page, 25, 70), QColor(0, 0, 128)));
    EXPECT_TRUE(near(pixel(page, 112, 70), Qt::red)) << "the line is drawn outside the earlier clip";
    EXPECT_TRUE(near(pixel(page, 112, 60), Qt::white));
}

TEST(PdfCanvasTest, PicturesKeepTheirColoursAndTransparency)
{
    QImage opaque(20, 20, QImage::Format_RGB32);
    opaque.fill(QColor(230, 120, 20));
    QImage halfClear(40, 20, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so this fill is what makes the right half clear;
    // the painter below covers just the left 20 columns.
    halfClear.fill(Qt::transparent);
    {
        QPainter half(&halfClear);
        half.fillRect(QRect(0, 0, 20, 20), QColor(20, 140, 60));
    }

    PdfCanvas canvas(QSizeF(200, 100));
    QPainter painter(&canvas);
    // The black band lies under the half-clear picture, so that a clear half can be told from one
    // flattened onto white.
    painter.fillRect(QRectF(0, 50, 200, 50), Qt::black);
    painter.drawImage(QRectF(10, 10, 40, 40), opaque); // scaled twice
    painter.drawImage(QRectF(100, 60, 40, 20), halfClear);
    painter.drawImage(QRectF(60, 10, 20, 20), opaque); // the same picture again
    painter.end();

    const QByteArray pdf = canvas.data();
    EXPECT_EQ(pdf.count("/Subtype /Image"), 3) << "the opaque picture once, the other with its mask";
    ReadPdf read(pdf);
    ASSERT_TRUE(read.loaded());
    const QImage page = read.render(0);
    EXPECT_TRUE(near(pixel(page, 45, 45), QColor(230, 120, 20), 8));
    EXPECT_TRUE(near(pixel(page, 70, 20), QColor(230, 120, 20), 8));
    EXPECT_TRUE(near(pixel(page, 110, 70), QColor(20, 140, 60)));
    EXPECT_TRUE(near(pixel(page, 130, 70), Qt::black)) << "the clear half shows what is under it";
}

TEST(PdfCanvasTest, TextIsEmbeddedReadableAndOnItsOwnPages)
{
    PdfFonts::load();
    const QString first = QStringLiteral("Orçamento nº 12 – manutenção");
    const QString second = QStringLiteral("Página 2: José Conceição");
    const QString turned = QStringLiteral("PAGO");

    PdfCanvas canvas(QSizeF(300, 200));
    QPainter painter(&canvas);
    painter.setFont(PdfFonts::font(14));
    painter.setPen(Qt::black);
    painter.drawText(QPointF(10, 30), first);
    painter.save();
    painter.translate(150, 150);
    painter.rotate(-30);
    painter.setFont(PdfFonts::font(20, true));
    painter.drawText(QPointF(0, 0), turned);
    painter.restore();
    canvas.newPage();
    painter.setFont(PdfFonts::font(12));
    painter.drawText(QPointF(10, 30), second);
    painter.end();

    const QByteArray pdf = canvas.data();
    EXPECT_TRUE(pdf.contains("/FontFile2")) << "the faces are embedded";
    ReadPdf read(pdf);
    ASSERT_TRUE(read.loaded());
    ASSERT_EQ(read.pageCount(), 2);
    EXPECT_TRUE(read.text(0).contains(first)) << read.text(0).toStdString();
    EXPECT_TRUE(read.compactText(0).contains(turned)) << read.text(0).toStdString();
    EXPECT_EQ(read.text(1).trimmed(), second);

    // The glyphs are where the painter's own layout puts them: the ink of the first line starts
    // at its left edge and ends at the width Qt measures for it.
    const QImage page = read.render(0, 2);
    // Measured against the canvas, the widths come out in its own units and can be added to the 10
    // points where the text starts.
    const QFontMetricsF metrics(PdfFonts::font(14), &canvas);
    // Both start at the wrong end of the page, so the first dark pixel sets them, and a page
    // without ink fails the checks below.
    int left = page.width();
    int right = -1;
    // Rows 15 to 34, in points, enclose the first line with its baseline at 30 and leave out the
    // turned word, which starts at y 150.
    for (int y = 2 * 15; y < 2 * 34; ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (qGray(page.pixel(x, y)) < 128) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
    }
    EXPECT_NEAR(left / 2.0, 10 + metrics.leftBearing(first.front()), 1.5);
    EXPECT_NEAR(right / 2.0, 10 + metrics.horizontalAdvance(first), 2.5);
}

TEST(PdfCanvasTest, AnEmptyCanvasIsOneBlankPage)
{
    PdfCanvas canvas(QSizeF(100, 50));
    QPainter painter(&canvas);
    painter.end();
    ReadPdf read(canvas.data());
    ASSERT_TRUE(read.loaded());
    EXPECT_EQ(read.pageCount(), 1);
    EXPECT_EQ(read.render(0).size(), QSize(100, 50));
}
