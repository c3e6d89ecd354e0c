#pragma once

// Reading generated PDFs back: pages, their text and their pixels.

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

// A PDF file loaded with Qt PDF.
class ReadPdf
{
public:
    explicit ReadPdf(const QByteArray &bytes)
    {
        // Loading from a file is synchronous; a QIODevice is read in the background.
        const QString path = m_dir.filePath(QStringLiteral("read.pdf"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        file.close();
        m_error = m_document.load(path);
        // For looking at what a test produced: VELMORA_PDF_DUMP_DIR keeps a copy of every PDF read.
        const QString dump = qEnvironmentVariable("VELMORA_PDF_DUMP_DIR");
        if (!dump.isEmpty()) {
            static int counter = 0;
            const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
            const QString name
                = QStringLiteral("%1/%2-%3.pdf")
                      .arg(dump, test ? QString::fromLatin1(test->name()) : QStringLiteral("pdf"))
                      .arg(++counter);
            QFile::copy(path, name);
        }
    }

    bool loaded() const { return m_error == QPdfDocument::Error::None; }
    int pageCount() const { return m_document.pageCount(); }

    // The text of a page (0-based), with no-break spaces and line ends as plain spaces.
    QString text(int page)
    {
        QString text = m_document.getAllText(page).text();
        text.replace(QChar(0x00A0), QLatin1Char(' '));
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return text;
    }

    // The text of a page without any blank: for text that Qt PDF reads in odd pieces (a page with
    // rotated text is read in columns).
    QString compactText(int page)
    {
        QString text = this->text(page);
        text.remove(QRegularExpression(QStringLiteral("\\s")));
        return text;
    }

    QString allText()
    {
        QStringList pages;
        for (int page = 0; page < pageCount(); ++page)
            pages << text(page);
        return pages.join(QLatin1Char('\n'));
    }

    // The page at `scale` pixels per point (A4 at 1: 595 x 842), on white paper.
    QImage render(int page, qreal scale = 1)
    {
        const QSizeF points = m_document.pagePointSize(page);
        const QImage rendered = m_document.render(page, (points * scale).toSize());
        QImage paper(rendered.size(), QImage::Format_RGB32);
        paper.fill(Qt::white);
        QPainter painter(&paper);
        painter.drawImage(0, 0, rendered);
        painter.end();
        return paper;
    }

    QString metaData(QPdfDocument::MetaDataField field) const
    {
        return m_document.metaData(field).toString();
    }

private:
    QTemporaryDir m_dir;
    QPdfDocument m_document;
    QPdfDocument::Error m_error = QPdfDocument::Error::Unknown;
};

// Pixels of `image` inside `area` (whole image when null) whose colour is within `tolerance` of
// `colour` on every channel.
inline int countPixels(const QImage &image, const QColor &colour, int tolerance = 8, QRect area = {})
{
    if (area.isNull())
        area = image.rect();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) <= tolerance
                && std::abs(pixel.green() - colour.green()) <= tolerance
                && std::abs(pixel.blue() - colour.blue()) <= tolerance)
                ++count;
        }
    }
    return count;
}

// The smallest rectangle holding the pixels darker than `threshold` (grey level) inside `area`.
inline QRect darkBounds(const QImage &image, QRect area = {}, int threshold = 128)
{
    if (area.isNull())
        area = image.rect();
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) < threshold)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// How often `needle` occurs in `text`.
inline int occurrences(const QString &text, const QString &needle)
{
    return int(text.count(needle));
}

// The fonts are embedded as TrueType programs (FontFile2) under their own names.
inline bool embedsRoboto(const QByteArray &pdf)
{
    return pdf.contains("/FontFile2") && pdf.contains("Roboto");
}
