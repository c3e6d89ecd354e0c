/*
 * Feeds the receipts list from live queries on the repository. The current search text, status
 * filter and row limit go into the list query, and the getters given to m_rows turn each receipt
 * into the values QML reads by role name.
 */
#include "features/receipts/presentation/receipts_list.h"

#include "core/errors.h"

// The status has no role here: ReceiptCardsModel takes it from rows() instead.
ReceiptsList::ReceiptsList(ReceiptsRepository *repository, QObject *parent)
    : SearchStatusListModel(parent)
    , m_repository(repository)
    , m_rows({{"id", [](const ReceiptListItem &r) { return QVariant(r.id); }},
          {"number", [](const ReceiptListItem &r) { return QVariant(r.number); }},
          {"amountCents", [](const ReceiptListItem &r) { return QVariant(r.amountCents); }},
          {"clientName", [](const ReceiptListItem &r) { return QVariant(r.clientName); }},
          {"description", [](const ReceiptListItem &r) { return QVariant(r.description); }},
          {"issueDate", [](const ReceiptListItem &r) { return QVariant(r.issueDate); }}})
{
    _setPaged();
}

std::unique_ptr<LiveQueryWatch> ReceiptsList::_watch()
{
    if (!m_repository)
        throw NoDatabaseException();
    return m_repository->watch(search(), status(), _limit());
}

std::unique_ptr<LiveQueryWatch> ReceiptsList::_watchAny()
{
    if (!m_repository)
        throw NoDatabaseException();
    // Unlike _watch(), this ignores the search text and the status filter.
    return RepositorySupport::watchAny(m_repository->database(), QStringLiteral("recibos"));
}
