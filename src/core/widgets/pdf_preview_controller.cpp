/*
 * Runs a document source in a coroutine, keeps the PDF bytes it yields and hands them to the page
 * renderer, the print dialog and the save dialog. Setting a source, or completing the QML
 * component, leads to _load, which clears the former document, then to _run, which awaits the
 * bytes and opens them. m_document reads through m_buffer, which points at m_bytes, so they are
 * taken down in that order. A generation number lets a superseded run end without changing the
 * state.
 */
#include "core/widgets/pdf_preview_controller.h"

#include "core/errors.h"
#include "core/platform/document_output.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPdfDocument>
#include <QUrl>
#include <QtPrintSupport/qtprintsupportglobal.h>

#if QT_CONFIG(printer)
#include <QPrinter>
#endif

PdfPreviewController::PdfPreviewController(QObject *parent)
    : QObject(parent)
    , m_printAvailable(DocumentOutput::printingAvailable())
    , m_document(new QPdfDocument(this))
    , m_renderer(new PdfPageRenderer(this))
    , m_saveDialog(DocumentOutput::saveAsDialog)
    , m_printDialog(DocumentOutput::printDialog)
    , m_folderOpener(DocumentOutput::openFolder)
{ }

// m_document is a child object, deleted by the QObject base only after m_bytes is gone, so closing
// cannot be left to that deletion.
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

// Emits even when neither flag changed, because pageCount shares this signal and depends on the
// document too.
void PdfPreviewController::_setState(bool loading, bool failed)
{
    m_loading = loading;
    m_failed = failed;
    emit stateChanged();
}

void PdfPreviewController::setSource(DocumentSource *source)
{
    // Setting the same source again once its run has ended is let through and runs it again, which
    // serves as a retry.
    if (source == m_source && (m_loading || m_completing))
        return;
    m_source = source;
    emit sourceChanged();
    if (!m_completing)
        _load();
}

void PdfPreviewController::classBegin()
{
    m_completing = true;
}

void PdfPreviewController::componentComplete()
{
    m_completing = false;
    _load();
}

void PdfPreviewController::_load()
{
    // With run 1 still waiting, a new source makes this 2; run 1 then finds 1 != 2 and drops its
    // result.
    const int generation = ++m_generation;
    m_document->close();
    delete m_buffer;
    m_buffer = nullptr;
    m_bytes.clear();
    m_pageSizes.clear();
    m_renderer->setDocument({});
    // Set before _run starts, since a source that completes at once would have its final state
    // overwritten otherwise.
    _setState(true, false);
    if (!m_source) {
        _setState(false, true);
        return;
    }
    _run(m_source, generation);
}

QCoro::Task<> PdfPreviewController::_run(QPointer<DocumentSource> source, int generation)
{
    QPointer<PdfPreviewController> self(this);
    QByteArray bytes;
    bool ok = true;
    QString failure;
    try {
        auto task = source->generate();
        bytes = co_await std::move(task);
    } catch (...) {
        ok = false;
        failure = failureMessage(std::current_exception(), QStringLiteral("Não foi possível gerar o PDF"));
    }
    // The controller may have been destroyed during the wait, so self is tested before
    // m_generation, a member, is read.
    if (!self || generation != m_generation)
        co_return;
    if (ok) {
        m_bytes = bytes;
        m_buffer = new QBuffer(&m_bytes, this);
        m_buffer->open(QIODevice::ReadOnly);
        m_document->load(m_buffer);
        // A PDF that opens but has no pages counts as a failure.
        ok = m_document->status() == QPdfDocument::Status::Ready && m_document->pageCount() > 0;
        if (!ok) {
            m_document->close();
            failure = QStringLiteral("Não foi possível abrir o PDF gerado.");
        } else {
            // Read here once: the page items size themselves while the renderer's thread holds
            // the PDF library, and must not wait for it.
            for (int page = 0; page < m_document->pageCount(); ++page)
                m_pageSizes << m_document->pagePointSize(page);
            m_renderer->setDocument(m_bytes);
        }
    }
    // Comes after the page sizes and the renderer are filled, so handlers of stateChanged find
    // them ready.
    _setState(false, !ok);
    // Besides the error indication in place of the pages, the user reads why.
    if (!ok)
        emit actionFailed(failure);
}

void PdfPreviewController::printDocument()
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
    if (!DocumentOutput::printPages(*m_document, printer))
        emit actionFailed(QStringLiteral("Não foi possível imprimir o documento."));
#endif
}

void PdfPreviewController::share()
{
    if (m_loading || m_failed || !m_saveDialog)
        return;
    const DocumentOutput::SavedCopy copy = DocumentOutput::saveCopy(m_bytes, m_fileName, m_saveDialog);
    // An empty path means the dialog was cancelled, which is not reported; a path with an error is
    // a failed write.
    if (copy.path.isEmpty())
        return;
    if (!copy.error.isEmpty()) {
        emit actionFailed(copy.error);
        return;
    }
    // Stored before the signal, because saved is also what notifies readers of savedFolder.
    m_savedFolder = QFileInfo(copy.path).absolutePath();
    emit saved(copy.path);
}

void PdfPreviewController::openSavedFolder()
{
    if (!m_savedFolder.isEmpty() && m_folderOpener && !m_folderOpener(QUrl::fromLocalFile(m_savedFolder)))
        emit actionFailed(QStringLiteral("Não foi possível abrir a pasta."));
}
