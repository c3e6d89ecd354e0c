#pragma once

// Reading QR codes back from rendered pages with ZXing.

#define ZX_USE_UTF8 1
#include <QImage>
#include <QString>
#include <QStringList>
#include <ZXing/ReadBarcode.h>

// The texts of every QR code found in the image, in no particular order.
inline QStringList readQrCodes(const QImage &image)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    const ZXing::ImageView view(
        gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum, int(gray.bytesPerLine()));
    QStringList texts;
    for (const ZXing::Result &result : ZXing::ReadBarcodes(view, hints)) {
        if (result.isValid())
            texts << QString::fromStdString(result.text());
    }
    return texts;
}
