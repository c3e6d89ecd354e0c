#pragma once

#include "document_source.h"
#include "pdf_page_renderer.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QPdfDocument;
class QPrinter;

// State and actions of the document preview screens: runs the document source once, keeps the
// PDF it gives for the page items, prints it through the system print dialog and "shares" it with
// a save-as dialog in the documents folder, after which the folder can be opened.
class PdfPreviewController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY fileNameChanged)
    Q_PROPERTY(DocumentSource *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY stateChanged)
    Q_PROPERTY(bool printAvailable READ printAvailable NOTIFY printAvailableChanged)
    Q_PROPERTY(QString savedFolder READ savedFolder NOTIFY saved)

public:
    // The save-as dialog: given the proposed path, the chosen path or empty when cancelled.
    using SaveDialog = std::function<QString(const QString &proposedPath)>;
    // The print dialog: sets up the printer; true when the user confirmed.
    using PrintDialog = std::function<bool(QPrinter &printer)>;
    // Opens a folder with the system's file manager.
    using FolderOpener = std::function<bool(const QUrl &folder)>;

    explicit PdfPreviewController(QObject *parent = nullptr);
    ~PdfPreviewController() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName);
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    int pageCount() const;
    bool printAvailable() const { return m_printAvailable; }
    QString savedFolder() const { return m_savedFolder; }

    // The loaded document; empty (no pages) while loading and after a failure.
    QPdfDocument *document() const { return m_document; }
    // The size of `page` in points, read once when the document is loaded (empty when there is no
    // such page).
    QSizeF pagePointSize(int page) const { return m_pageSizes.value(page); }
    // Draws the pages for the page items, off the window's thread.
    PdfPageRenderer *renderer() const { return m_renderer; }
    // The PDF bytes as the source gave them.
    QByteArray bytes() const { return m_bytes; }

    DocumentSource *source() const { return m_source; }
    // Runs `source` once (from QML, once the page is complete); the pages are shown when it
    // completes. A later source replaces an earlier one that has not completed yet. No source
    // shows the error indication.
    void setSource(DocumentSource *source);

    void classBegin() override;
    void componentComplete() override;

    // The system print dialog, then every page at the printer's resolution under the file name.
    // Not named print(): qmllint takes that name for the JavaScript global and cannot see it.
    Q_INVOKABLE void printDocument();
    // A save-as dialog proposing the file name in the documents folder; the bytes are written to
    // the chosen path and `saved` is emitted.
    Q_INVOKABLE void share();
    // The folder of the last saved copy, in the system's file manager.
    Q_INVOKABLE void openSavedFolder();

    // For tests and platforms without a print system.
    void setPrintAvailable(bool available);
    void setSaveDialog(SaveDialog dialog) { m_saveDialog = std::move(dialog); }
    void setPrintDialog(PrintDialog dialog) { m_printDialog = std::move(dialog); }
    void setFolderOpener(FolderOpener opener) { m_folderOpener = std::move(opener); }

signals:
    void titleChanged();
    void fileNameChanged();
    void sourceChanged();
    void stateChanged();
    void printAvailableChanged();
    // A copy was written to `path`.
    void saved(const QString &path);
    // The document could not be made, or print or save could not be carried out; `text` is for
    // the user.
    void actionFailed(const QString &text);

private:
    void _load();
    QCoro::Task<> _run(QPointer<DocumentSource> source, int generation);
    void _setState(bool loading, bool failed);

    QString m_title;
    QString m_fileName;
    QPointer<DocumentSource> m_source;
    // Inside QML the source runs once every property of the page is set.
    bool m_completing = false;
    bool m_loading = false;
    bool m_failed = false;
    bool m_printAvailable;
    QString m_savedFolder;
    QByteArray m_bytes;
    QPdfDocument *m_document;
    class QBuffer *m_buffer = nullptr;
    QList<QSizeF> m_pageSizes;
    PdfPageRenderer *m_renderer;
    int m_generation = 0;
    SaveDialog m_saveDialog;
    PrintDialog m_printDialog;
    FolderOpener m_folderOpener;
};
