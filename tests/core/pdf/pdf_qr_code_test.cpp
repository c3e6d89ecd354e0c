#include "core/format/pix_payload.h"
#include "core/pdf/pdf_flow.h"
#include "core/pdf/pdf_qr_code.h"
#include "support/pdf_reading.h"
#include "support/qr_reading.h"

#include <QPageSize>
#include <gtest/gtest.h>

namespace {

const QString payload = PixPayload::build(
    {QStringLiteral("123e4567-e12b-12d1-a456-426655440000"), QStringLiteral("Padaria Pão de Açúcar"),
        QStringLiteral("São Paulo"), 123456, QStringLiteral("ORC000123")});

} // namespace

TEST(PdfQrCodeTest, ThePrintedCodeReadsBackAsExactlyItsTextAtScreenAndPrintSizes)
{
    ASSERT_FALSE(payload.isEmpty());
    PdfFlow flow(QPageSize(QPageSize::A4), QMarginsF(40, 40, 40, 40));
    flow.add(std::make_shared<PdfQrCode>(payload.toLatin1(), 96));
    ReadPdf read(flow.render());
    ASSERT_TRUE(read.loaded());
    // 100 dpi, as a page seen on a screen; 300 dpi, as printed.
    for (const qreal scale : {100.0 / 72, 300.0 / 72}) {
        SCOPED_TRACE(scale);
        EXPECT_EQ(readQrCodes(read.render(0, scale)), QStringList{payload});
    }
}

TEST(PdfQrCodeTest, TheCodeIsDrawnWithLevelMAndAQuietZoneOfFourModules)
{
    const QrMatrix matrix = QrMatrix::encode(payload.toLatin1());
    ASSERT_FALSE(matrix.isEmpty());
    // The format information next to the top-left finder: its two level bits, masked with
    // 101010000010010, are 00 for level M.
    int format = 0;
    for (int column = 0; column <= 5; ++column)
        format = (format << 1) | int(matrix.isDark(8, column));
    format = (format << 1) | int(matrix.isDark(8, 7));
    EXPECT_EQ(((format >> 5) ^ 0b10), 0b00) << "level bits of the format information";

    PdfFlow flow(QPageSize(QPageSize::A4), QMarginsF(40, 40, 40, 40));
    const qreal side = 120;
    flow.add(std::make_shared<PdfQrCode>(payload.toLatin1(), side));
    ReadPdf read(flow.render());
    const qreal scale = 4;
    const QRect ink = darkBounds(read.render(0, scale));
    const qreal module = side / (matrix.size + 2 * PdfQrCode::quietZone);
    // The finder patterns sit in the corners of the code, four modules in from the drawn square.
    EXPECT_NEAR(ink.left() / scale, 40 + 4 * module, 0.5);
    EXPECT_NEAR(ink.top() / scale, 40 + 4 * module, 0.5);
    EXPECT_NEAR((ink.right() + 1) / scale, 40 + side - 4 * module, 0.5);
    EXPECT_NEAR((ink.bottom() + 1) / scale, 40 + side - 4 * module, 0.5);
}

TEST(PdfQrCodeTest, NothingIsDrawnForAnEmptyText)
{
    EXPECT_TRUE(QrMatrix::encode({}).isEmpty());
    PdfFlow flow(QPageSize(QPageSize::A4), QMarginsF(40, 40, 40, 40));
    flow.add(std::make_shared<PdfQrCode>(QByteArray(), 96));
    ReadPdf read(flow.render());
    EXPECT_TRUE(darkBounds(read.render(0)).isEmpty());
}
