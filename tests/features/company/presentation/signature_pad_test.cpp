/*
 * Draws strokes on a signature pad, exports them as a PNG and reads single pixels back, so ink,
 * paper and baseline are compared as exact colours. Positions are given in pad units and pixels
 * are three times as dense. A stroke runs through beginStroke, extendStroke and endStroke, in that
 * order. The last test passes the same pad to the company controller, which produces an image file
 * from it.
 */
#include "features/company/presentation/company_settings_controller.h"
#include "features/company/presentation/signature_pad.h"

#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kInk = qRgb(0x08, 0x2B, 0x5C);
const QRgb kBaseline = qRgb(0xD5, 0xDC, 0xE5);

// Decodes the exported bytes again. The RGB32 conversion makes pixel() return values with full
// alpha, directly comparable with the qRgb constants above.
QImage exported(const SignaturePad &pad)
{
    return QImage::fromData(pad.exportPng(), "PNG").convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(SignaturePadTest, ExportIsAPngOfTheAreaAtThreePixelsPerUnit)
{
    SignaturePad pad;
    pad.setSize(QSizeF(520, 210));
    pad.beginStroke(100, 100);
    pad.extendStroke(200, 100);
    pad.extendStroke(300, 100);
    // A drag that leaves the area keeps recording; the image holds only what lies inside.
    pad.extendStroke(700, 100);
    pad.endStroke(700, 100);

    const QImage image = exported(pad);
    ASSERT_EQ(image.size(), QSize(1560, 630));
    EXPECT_EQ(image.pixel(450, 300), kInk) << "on the stroke, (150, 100) in units";
    EXPECT_EQ(image.pixel(1559, 300), kInk) << "the stroke runs to the edge";
    EXPECT_EQ(image.pixel(450, 100), kWhite) << "opaque white where nothing was drawn";
    // The baseline lies 36 units above the bottom: 210 - 36 = 174 units, so pixel row 522. Column
    // 780 is the middle of 1560.
    EXPECT_EQ(image.pixel(780, (210 - 36) * 3), kBaseline);
    EXPECT_EQ(image.pixel(30, (210 - 36) * 3), kWhite) << "the baseline stops 24 units from the sides";

    // A narrower area (a narrow window) exports its own width.
    pad.setSize(QSizeF(300, 210));
    EXPECT_EQ(exported(pad).size(), QSize(900, 630));
}

TEST(SignaturePadTest, AOnePointStrokeEnablesUseButPaintsOnlyTheBaseline)
{
    SignaturePad pad;
    pad.setSize(QSizeF(520, 210));
    QSignalSpy changes(&pad, &SignaturePad::strokesChanged);
    EXPECT_TRUE(pad.empty());
    pad.beginStroke(260, 100);
    // The pointer moves 0.4 across and 0.3 down, half a unit in all. The stroke still counts, and
    // strokesChanged has fired once by its end.
    pad.extendStroke(260.4, 100.3); // a hand's tremor is not a movement
    pad.endStroke(260.4, 100.3);
    EXPECT_FALSE(pad.empty());
    EXPECT_EQ(pad.strokeCount(), 1);
    EXPECT_EQ(changes.count(), 1);

    const QImage image = exported(pad);
    // Must hold before the scan: a null image would skip both loops and leave the ink count at 0.
    ASSERT_EQ(image.size(), QSize(1560, 630));
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            inked += image.pixel(x, y) == kInk ? 1 : 0;
    }
    EXPECT_EQ(inked, 0);
    EXPECT_EQ(image.pixel(780, (210 - 36) * 3), kBaseline);

    pad.clear();
    EXPECT_TRUE(pad.empty());
    EXPECT_EQ(changes.count(), 2);
}

TEST(SignaturePadTest, UsingASignatureHandsTheExportToTheCompanyScreen)
{
    SignaturePad pad;
    pad.setSize(QSizeF(520, 210));
    CompanySettingsController controller(nullptr, LookupEndpoints{});
    controller.load();
    // Asked before any stroke exists, so the refusal must also leave the controller without a
    // signature.
    EXPECT_FALSE(controller.useSignatureFrom(&pad)) << "nothing drawn";
    EXPECT_FALSE(controller.hasSignature());

    pad.beginStroke(10, 10);
    pad.extendStroke(50, 60);
    pad.endStroke(50, 60);
    ASSERT_TRUE(controller.useSignatureFrom(&pad));
    EXPECT_TRUE(controller.hasSignature());
    EXPECT_TRUE(controller.dirty());
    const QImage preview(controller.signatureSource().toLocalFile());
    EXPECT_EQ(preview.size(), QSize(1560, 630));
}
