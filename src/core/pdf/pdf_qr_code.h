#pragma once

#include "core/pdf/pdf_elements.h"

#include <QByteArray>
#include <vector>

// The modules of a QR code: `size` rows of `size` dark (true) or light cells, without the quiet
// zone. Empty when the text does not fit in any version.
struct QrMatrix
{
    int size = 0;
    std::vector<bool> dark; // row by row

    bool isDark(int row, int column) const { return dark[size_t(row) * size_t(size) + size_t(column)]; }
    bool isEmpty() const { return size == 0; }

    // Error correction level M (about 15% of the code may be lost), the smallest version that
    // holds the text, its bytes encoded as they are (8-bit mode).
    static QrMatrix encode(const QByteArray &text);
};

// A QR code drawn as squares (vector shapes, sharp at any zoom), `side` points wide and high, the
// quiet zone of four modules the standard asks for included, dark on white. Nothing is painted
// when the text cannot be encoded.
class PdfQrCode : public PdfElement
{
public:
    PdfQrCode(const QByteArray &text, qreal side);

    static constexpr int quietZone = 4;

    qreal naturalWidth(QPaintDevice *device) const override;
    qreal height(QPaintDevice *device, qreal width) const override;
    void paint(QPainter &painter, const QRectF &rect) const override;

    const QrMatrix &matrix() const { return m_matrix; }

private:
    QrMatrix m_matrix;
    qreal m_side;
};
