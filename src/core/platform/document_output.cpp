/*
 * Takes a finished PDF out of the application: to a file the user picks, to the file manager, or
 * to a printer. Saving asks for a path first and then writes the bytes; printing expects a printer
 * already set up, for instance by printDialog, and rasterises each page before drawing it. Builds
 * without Qt's print support keep the same functions, which then answer false.
 */
#include "core/platform/document_output.h"

#include "core/platform/app_paths.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPdfDocument>
#include <QSaveFile>
#include <QtPrintSupport/qtprintsupportglobal.h>
#include <algorithm>

#if QT_CONFIG(printer)
#include <QPrinter>
#endif
#if QT_CONFIG(printdialog)
#include <QPrintDialog>
#endif

namespace {

// Pages are rendered for the printer at this resolution at most: enough for text and lines, and an
// A4 page stays around 35 MB of pixels.
constexpr qreal kMaxPrintDpi = 300;

} // namespace

namespace DocumentOutput {

bool printingAvailable()
{
#if QT_CONFIG(printer) && QT_CONFIG(printdialog)
    return true;
#else
    return false;
#endif
}

bool printDialog([[maybe_unused]] QPrinter &printer)
{
#if QT_CONFIG(printdialog)
    QPrintDialog dialog(&printer);
    // printPages draws the whole document, so a page range chosen here would have no effect.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    return dialog.exec() == QDialog::Accepted;
#else
    return false;
#endif
}

QString saveAsDialog(const QString &proposedPath)
{
    return QFileDialog::getSaveFileName(
        nullptr, QStringLiteral("Salvar documento"), proposedPath, QStringLiteral("Documentos PDF (*.pdf)"));
}

// Both texts empty means cancelled, or no dialog given. A failed write fills in the path as well
// as the error, so callers must check the error before treating the path as saved.
SavedCopy saveCopy(const QByteArray &bytes, const QString &fileName,
    const std::function<QString(const QString &proposedPath)> &dialog)
{
    if (!dialog)
        return {};
    const QString path = dialog(QDir(AppPaths::documentsDir()).filePath(fileName));
    if (path.isEmpty())
        return {};
    QSaveFile file(path);
    // Bytes go to a temporary file that replaces the target only on commit; leaving early discards
    // it and keeps any older file intact.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return {path,
            QStringLiteral("Não foi possível salvar o arquivo em %1.").arg(QDir::toNativeSeparators(path))};
    return {path, {}};
}

QString savedMessage(const QString &path)
{
    const QFileInfo saved(path);
    return QStringLiteral("O arquivo %1 foi salvo na pasta %2.")
        .arg(saved.fileName(), QDir::toNativeSeparators(saved.absolutePath()));
}

QString saveFileDialog(const QString &proposedPath, const QString &title, const QString &filter)
{
    QString start = proposedPath;
    for (;;) {
        // The dialog's own overwrite question is off because it would also ask about the proposed
        // file; the check below asks instead.
        const QString path = QFileDialog::getSaveFileName(
            nullptr, title, start, filter, nullptr, QFileDialog::DontConfirmOverwrite);
        if (path.isEmpty() || !QFileInfo::exists(path) || QFileInfo(path) == QFileInfo(proposedPath))
            return path;
        const auto answer = QMessageBox::question(nullptr, title,
            QStringLiteral("O arquivo %1 já existe. Deseja substituí-lo?").arg(QFileInfo(path).fileName()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer == QMessageBox::Yes)
            return path;
        // After a refusal the dialog reopens at the refused path, while the exemption still
        // applies to the original proposal only.
        start = path;
    }
}

bool openFolder(const QUrl &folder)
{
    return QDesktopServices::openUrl(folder);
}

bool printPages([[maybe_unused]] QPdfDocument &document, [[maybe_unused]] QPrinter &printer)
{
#if QT_CONFIG(printer)
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRect target = painter.viewport();
    const qreal dpi = std::min<qreal>(printer.resolution(), kMaxPrintDpi);
    for (int page = 0; page < document.pageCount(); ++page) {
        // Beginning the painter already provides the first sheet; a new page before page 0 would
        // leave it blank.
        if (page > 0 && !printer.newPage())
            return false;
        const QSizeF points = document.pagePointSize(page);
        // A point is 1/72 inch: on a 600 dpi printer the cap gives 300, so a page 595 points wide
        // becomes 2479 pixels.
        const QSize pixels = (points * dpi / 72.0).toSize();
        QPdfDocumentRenderOptions options;
        options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
        QImage image = document.render(page, pixels, options);
        // Transparent areas are the paper.
        QImage sheet(image.size(), QImage::Format_RGB32);
        sheet.fill(Qt::white);
        QPainter(&sheet).drawImage(0, 0, image);
        // Fitting uses the page's proportions, not the rendered pixels, so the resolution cap does
        // not change the printed size. A 100 x 200 page on a 400 x 400 target becomes 200 x 400,
        // starting 100 from the left.
        const QSize fitted = points.scaled(target.size(), Qt::KeepAspectRatio).toSize();
        const QRect box(target.x() + (target.width() - fitted.width()) / 2,
            target.y() + (target.height() - fitted.height()) / 2, fitted.width(), fitted.height());
        painter.drawImage(box, sheet);
    }
    return painter.end();
#else
    return false;
#endif
}

} // namespace DocumentOutput
