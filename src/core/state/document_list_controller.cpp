/*
 * Passes the search text and the chosen chip through to the list in m_followed, keeping no copy,
 * so that without a list they read as empty and -1 and writes do nothing. A share goes from
 * _share(), which lets one run at a time, to the coroutine _shareAndSave(), which makes the file,
 * offers the dialog and reports through message(). The controller may be destroyed while the
 * coroutine waits, so its members are touched only after a check of `self`.
 */
#include "core/state/document_list_controller.h"

#include "core/errors.h"
#include "core/platform/document_output.h"

#include <optional>

DocumentListController::DocumentListController(
    QStringList filterKeys, QStringList filterLabels, QObject *parent)
    : QObject(parent)
    , m_filterKeys(std::move(filterKeys))
    , m_filterLabels(std::move(filterLabels))
    , m_saveDialog(DocumentOutput::saveAsDialog)
{ }

QString DocumentListController::searchText() const
{
    return m_followed ? m_followed->search() : QString();
}

void DocumentListController::setSearchText(const QString &text)
{
    if (m_followed)
        m_followed->setSearch(text);
}

int DocumentListController::filterIndex() const
{
    return m_followed ? int(m_filterKeys.indexOf(m_followed->status())) : -1;
}

void DocumentListController::setFilterIndex(int index)
{
    // Chips and keys pair up by position; an index outside the keys, such as -1, leaves the status
    // as it was.
    if (m_followed && index >= 0 && index < m_filterKeys.size())
        m_followed->setStatus(m_filterKeys.at(index));
}

void DocumentListController::showAll()
{
    setSearchText(QString());
    setFilterIndex(0);
}

void DocumentListController::refresh()
{
    if (m_followed)
        m_followed->refresh();
}

void DocumentListController::_follow(SearchStatusListModel *list)
{
    if (m_followed)
        disconnect(m_followed, nullptr, this, nullptr);
    m_followed = list;
    if (list) {
        list->start(); // the entry's first read
        connect(list, &LiveListModel::filtersChanged, this, &DocumentListController::filtersChanged);
    }
    // The search text and status now come from another list, or from none, so QML must read both
    // again.
    emit filtersChanged();
}

void DocumentListController::_share(DocumentMaker make, const QString &failureContext)
{
    if (m_sharing)
        return;
    // Set before the coroutine starts: it runs at once up to its first suspension, and a document
    // made without waiting would clear the flag before it was set.
    _setSharing(true);
    _shareAndSave(std::move(make), failureContext);
}

QCoro::Task<> DocumentListController::_shareAndSave(DocumentMaker make, QString failureContext)
{
    QPointer<DocumentListController> self(this);
    std::optional<PdfFile> file;
    QString failure;
    try {
        // `make` stays in this frame while its task runs: the task may refer to what it captured.
        QCoro::Task<PdfFile> making = make();
        file = co_await std::move(making);
    } catch (...) {
        failure = failureMessage(std::current_exception(), failureContext);
    }
    if (!self)
        co_return;
    _setSharing(false);
    if (!file) {
        emit message(failure);
        co_return;
    }
    const DocumentOutput::SavedCopy copy
        = DocumentOutput::saveCopy(file->bytes, file->fileName, m_saveDialog);
    // The page may have closed while the dialog was open, hence the second check; an empty path
    // ends without a message.
    if (!self || copy.path.isEmpty())
        co_return;
    emit message(copy.error.isEmpty() ? DocumentOutput::savedMessage(copy.path) : copy.error);
}

void DocumentListController::_setSharing(bool on)
{
    if (m_sharing == on)
        return;
    m_sharing = on;
    emit sharingChanged();
}
