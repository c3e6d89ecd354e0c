#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>

class QPdfDocument;
class QPrinter;

// The system facilities a finished document goes to: the print dialog, a save-as dialog (sharing
// on the desktop) and the file manager showing the folder it was saved in.
namespace DocumentOutput {

// Whether this build can print at all.
bool printingAvailable();

// The system print dialog over `printer`; true when the user confirmed.
bool printDialog(QPrinter &printer);

// A save-as dialog for a PDF proposing `proposedPath`; the chosen path, or empty when cancelled.
QString saveAsDialog(const QString &proposedPath);

// Where a copy of a document went: the chosen path (empty when the user cancelled), or the error
// for the user when it could not be written.
struct SavedCopy
{
    QString path;
    QString error;
};

// Sharing on the desktop: offers `dialog` (saveAsDialog in the application) with `fileName`
// proposed in the documents folder and writes `bytes` to the chosen path, whole or not at all.
SavedCopy saveCopy(const QByteArray &bytes, const QString &fileName,
    const std::function<QString(const QString &proposedPath)> &dialog);

// "O arquivo x.pdf foi salvo na pasta y.", for a copy saved at `path`.
QString savedMessage(const QString &path);
// A save-as dialog titled `title` for the files of `filter` ("Arquivos ZIP (*.zip)"), proposing
// `proposedPath`; the chosen path, or empty when cancelled. The proposed file may already exist
// (it is the file being offered): keeping it is not a replacement and is not asked about; any
// other existing file is replaced only once the user agreed.
QString saveFileDialog(const QString &proposedPath, const QString &title, const QString &filter);

// Opens a folder in the system's file manager; false when it could not.
bool openFolder(const QUrl &folder);

// Draws every page of `document` on `printer`, one sheet each, scaled to fit and centred.
// False when the printer cannot be painted on.
bool printPages(QPdfDocument &document, QPrinter &printer);

} // namespace DocumentOutput
