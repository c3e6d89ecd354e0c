/*
 * Maps each quote field to a named row value and supplies the two live queries behind the list:
 * one for the current search, status and limit, the other naming only the table. The repository
 * may be null at construction, so both queries check it when they are asked for and throw
 * NoDatabaseException.
 */
#include "features/quotes/presentation/quotes_list.h"

#include "core/errors.h"

QuotesList::QuotesList(QuotesRepository *repository, QObject *parent)
    : SearchStatusListModel(parent)
    , m_repository(repository)
    , m_rows({{"id", [](const QuoteListItem &q) { return QVariant(q.id); }},
          {"number", [](const QuoteListItem &q) { return QVariant(q.number); }},
          {"totalCents", [](const QuoteListItem &q) { return QVariant(q.totalCents); }},
          {"clientName", [](const QuoteListItem &q) { return QVariant(q.clientName); }},
          {"status", [](const QuoteListItem &q) { return QVariant(q.status); }},
          {"issueDate", [](const QuoteListItem &q) { return QVariant(q.issueDate); }},
          {"validUntil", [](const QuoteListItem &q) { return QVariant(q.validUntil); }}})
{
    _setPaged();
}

std::unique_ptr<LiveQueryWatch> QuotesList::_watch()
{
    if (!m_repository)
        throw NoDatabaseException();
    return m_repository->watch(search(), status(), _limit());
}

std::unique_ptr<LiveQueryWatch> QuotesList::_watchAny()
{
    if (!m_repository)
        throw NoDatabaseException();
    return RepositorySupport::watchAny(m_repository->database(), QStringLiteral("orcamentos"));
}
