#include "core/pdf/pdf_qr_code.h"

#include <QPainter>
#include <QPainterPath>
#include <qrencode.h>

QrMatrix QrMatrix::encode(const QByteArray &text)
{
    QrMatrix matrix;
    if (text.isEmpty())
        return matrix;
    // Version 0: the smallest that holds the data. 8-bit data, case kept.
    QRcode *code = QRcode_encodeData(
        int(text.size()), reinterpret_cast<const unsigned char *>(text.constData()), 0, QR_ECLEVEL_M);
    if (!code)
        return matrix;
    matrix.size = code->width;
    matrix.dark.resize(size_t(code->width) * size_t(code->width));
    for (size_t i = 0; i < matrix.dark.size(); ++i)
        matrix.dark[i] = (code->data[i] & 1) != 0; // the lowest bit: dark module
    QRcode_free(code);
    return matrix;
}

PdfQrCode::PdfQrCode(const QByteArray &text, qreal side)
    : m_matrix(QrMatrix::encode(text))
    , m_side(side)
{ }

qreal PdfQrCode::naturalWidth(QPaintDevice *) const
{
    return m_side;
}

qreal PdfQrCode::height(QPaintDevice *, qreal) const
{
    return m_side;
}

void PdfQrCode::paint(QPainter &painter, const QRectF &rect) const
{
    if (m_matrix.isEmpty())
        return;
    const QRectF square(rect.topLeft(), QSizeF(m_side, m_side));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(square, Qt::white);
    const qreal module = m_side / (m_matrix.size + 2 * quietZone);
    const QPointF origin = square.topLeft() + QPointF(quietZone * module, quietZone * module);
    // One rectangle per horizontal run of dark modules, all in one path: a few hundred shapes
    // instead of a square per module, and no hairline gaps between neighbours.
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (int row = 0; row < m_matrix.size; ++row) {
        int column = 0;
        while (column < m_matrix.size) {
            if (!m_matrix.isDark(row, column)) {
                ++column;
                continue;
            }
            const int start = column;
            while (column < m_matrix.size && m_matrix.isDark(row, column))
                ++column;
            path.addRect(QRectF(
                origin.x() + start * module, origin.y() + row * module, (column - start) * module, module));
        }
    }
    painter.fillPath(path, Qt::black);
    painter.restore();
}
