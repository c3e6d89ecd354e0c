#include "core/state/document_list_controller.h"

DocumentListController::DocumentListController(
    QStringList filterKeys, QStringList filterLabels, QObject *parent)
    : QObject(parent)
    , m_filterKeys(std::move(filterKeys))
    , m_filterLabels(std::move(filterLabels))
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
    if (m_followed && index >= 0 && index < m_filterKeys.size())
        m_followed->setStatus(m_filterKeys.at(index));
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
    emit filtersChanged();
}
