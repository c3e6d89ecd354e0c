#pragma once

#include "core/pdf/pdf_file.h"
#include "core/state/live_list_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>

// What the document list screens (quotes, receipts, notes) share: the search text and the status
// chips, read from and written to the list state the page hands in, so that they outlast the
// screen and the home screen can set them before opening it; and "Compartilhar", which on the
// desktop saves a copy of a document where the user chooses.
class DocumentListController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The base of the document list screens")
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY filtersChanged)
    // The status filter chips, by label, in display order; the chosen one (-1 for an unknown key
    // or before there is a list).
    Q_PROPERTY(QStringList filterLabels READ filterLabels CONSTANT)
    Q_PROPERTY(int filterIndex READ filterIndex WRITE setFilterIndex NOTIFY filtersChanged)
    // A document is being made for sharing.
    Q_PROPERTY(bool sharing READ sharing NOTIFY sharingChanged)

public:
    // The save-as dialog: given the proposed path, the chosen path or empty when cancelled.
    using SaveDialog = std::function<QString(const QString &proposedPath)>;
    // Makes the document to share; may throw.
    using DocumentMaker = std::function<QCoro::Task<PdfFile>()>;

    // The chips: the list's status keys ("todos", ...) and their labels, in display order.
    DocumentListController(QStringList filterKeys, QStringList filterLabels, QObject *parent = nullptr);

    QString searchText() const;
    void setSearchText(const QString &text);
    QStringList filterLabels() const { return m_filterLabels; }
    int filterIndex() const;
    void setFilterIndex(int index);
    bool sharing() const { return m_sharing; }
    // In place of the system's save-as dialog (tests).
    void setSaveDialog(SaveDialog dialog) { m_saveDialog = std::move(dialog); }

    // Discards the list and runs its query again (pull to refresh).
    Q_INVOKABLE void refresh();
    // A document was just written from this screen: no earlier search or chip hides it.
    Q_INVOKABLE void showAll();

signals:
    void filtersChanged();
    void sharingChanged();
    // A snack-bar message.
    void message(const QString &text);

protected:
    // Follows `list` (null for none) from now on: its first read starts, its filter changes are
    // told. Every connection from the list followed before to this controller is dropped.
    void _follow(SearchStatusListModel *list);
    // Makes a document with `make` and offers it in the save-as dialog under its file name, in the
    // documents folder; the copy saved or the failure is told in message(), a failure after
    // `failureContext` ("Não foi possível gerar o PDF do recibo") unless it speaks for itself.
    // One at a time: asked again while sharing, it does nothing.
    void _share(DocumentMaker make, const QString &failureContext);

private:
    QCoro::Task<> _shareAndSave(DocumentMaker make, QString failureContext);
    void _setSharing(bool on);

    QPointer<SearchStatusListModel> m_followed;
    QStringList m_filterKeys;
    QStringList m_filterLabels;
    SaveDialog m_saveDialog;
    bool m_sharing = false;
};
