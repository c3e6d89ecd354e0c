#include "core/widgets/pdf_preview_controller.h"

#include "app/service_registry.h"
#include "core/platform/app_paths.h"
#include "features/quotes/data/quote_pdf_service.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPdfDocument>
#include <QSaveFile>
#include <QUrl>
#include <QtPrintSupport/qtprintsupportglobal.h>
#include <algorithm>
#include <stdexcept>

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

bool _systemPrintDialog([[maybe_unused]] QPrinter &printer)
{
#if QT_CONFIG(printdialog)
    QPrintDialog dialog(&printer);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    return dialog.exec() == QDialog::Accepted;
#else
    return false;
#endif
}

QString _systemSaveDialog(const QString &proposedPath)
{
    return QFileDialog::getSaveFileName(
        nullptr, QStringLiteral("Salvar documento"), proposedPath, QStringLiteral("Documentos PDF (*.pdf)"));
}

} // namespace

PdfPreviewController::PdfPreviewController(QObject *parent)
    : QObject(parent)
#if QT_CONFIG(printer) && QT_CONFIG(printdialog)
    , m_printAvailable(true)
#else
    , m_printAvailable(false)
#endif
    , m_document(new QPdfDocument(this))
    , m_saveDialog(_systemSaveDialog)
    , m_printDialog(_systemPrintDialog)
    , m_folderOpener([](const QUrl &folder) { return QDesktopServices::openUrl(folder); })
{ }

PdfPreviewController::~PdfPreviewController()
{
    // The document reads from the buffer until it is closed.
    m_document->close();
}

void PdfPreviewController::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged();
}

void PdfPreviewController::setFileName(const QString &fileName)
{
    if (fileName == m_fileName)
        return;
    m_fileName = fileName;
    emit fileNameChanged();
}

int PdfPreviewController::pageCount() const
{
    return m_loading || m_failed ? 0 : m_document->pageCount();
}

void PdfPreviewController::setPrintAvailable(bool available)
{
    if (available == m_printAvailable)
        return;
    m_printAvailable = available;
    emit printAvailableChanged();
}

void PdfPreviewController::_setState(bool loading, bool failed)
{
    m_loading = loading;
    m_failed = failed;
    emit stateChanged();
}

void PdfPreviewController::setSource(Source source)
{
    const int generation = ++m_generation;
    m_document->close();
    delete m_buffer;
    m_buffer = nullptr;
    m_bytes.clear();
    _setState(true, false);
    if (!source) {
        _setState(false, true);
        return;
    }
    _run(std::move(source), generation);
}

QCoro::Task<> PdfPreviewController::_run(Source source, int generation)
{
    QPointer<PdfPreviewController> self(this);
    QByteArray bytes;
    bool ok = true;
    try {
        auto task = source();
        bytes = co_await std::move(task);
    } catch (...) {
        ok = false;
    }
    if (!self || generation != m_generation)
        co_return;
    if (ok) {
        m_bytes = bytes;
        m_buffer = new QBuffer(&m_bytes, this);
        m_buffer->open(QIODevice::ReadOnly);
        m_document->load(m_buffer);
        ok = m_document->status() == QPdfDocument::Status::Ready && m_document->pageCount() > 0;
        if (!ok)
            m_document->close();
    }
    _setState(false, !ok);
}

void PdfPreviewController::loadQuote(qint64 id)
{
    setSource([id]() -> QCoro::Task<QByteArray> {
        auto *registry = ServiceRegistry::instance();
        if (!registry)
            throw std::runtime_error("no registry");
        auto task = registry->quotePdfServiceProvider().generate(id);
        co_return co_await std::move(task);
    });
}

QString PdfPreviewController::documentFileName(const QString &prefix, qint64 number)
{
    return QStringLiteral("%1-%2.pdf").arg(prefix).arg(number, 6, 10, QLatin1Char('0'));
}

bool PdfPreviewController::_printPages(
    [[maybe_unused]] QPdfDocument &document, [[maybe_unused]] QPrinter &printer)
{
#if QT_CONFIG(printer)
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRect target = painter.viewport();
    const qreal dpi = std::min<qreal>(printer.resolution(), kMaxPrintDpi);
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0 && !printer.newPage())
            return false;
        const QSizeF points = document.pagePointSize(page);
        const QSize pixels = (points * dpi / 72.0).toSize();
        QPdfDocumentRenderOptions options;
        options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
        QImage image = document.render(page, pixels, options);
        // Transparent areas are the paper.
        QImage sheet(image.size(), QImage::Format_RGB32);
        sheet.fill(Qt::white);
        QPainter(&sheet).drawImage(0, 0, image);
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

void PdfPreviewController::print()
{
#if QT_CONFIG(printer)
    if (!m_printAvailable || m_loading || m_failed || !m_printDialog)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_fileName);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFullPage(true);
    if (!m_printDialog(printer))
        return;
    if (!_printPages(*m_document, printer))
        emit actionFailed(QStringLiteral("Não foi possível imprimir o documento."));
#endif
}

void PdfPreviewController::share()
{
    if (m_loading || m_failed || !m_saveDialog)
        return;
    const QString proposed = QDir(AppPaths::documentsDir()).filePath(m_fileName);
    const QString path = m_saveDialog(proposed);
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_bytes) != m_bytes.size() || !file.commit()) {
        emit actionFailed(
            QStringLiteral("Não foi possível salvar o arquivo em %1.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    m_savedFolder = QFileInfo(path).absolutePath();
    emit saved(path);
}

void PdfPreviewController::openSavedFolder()
{
    if (!m_savedFolder.isEmpty() && m_folderOpener && !m_folderOpener(QUrl::fromLocalFile(m_savedFolder)))
        emit actionFailed(QStringLiteral("Não foi possível abrir a pasta."));
}
