/*
 * Builds the live queries behind the notes list from the current search, status and limit, and
 * holds the selection beside them. Selected ids and selection mode share one signal, sent only
 * when either changes.
 */
#include "features/promissory_notes/presentation/promissory_notes_list.h"

#include "core/errors.h"

PromissoryNotesList::PromissoryNotesList(PromissoryNotesRepository *repository, QObject *parent)
    : SearchStatusListModel(parent)
    , m_repository(repository)
    , m_rows({{"id", [](const PromissoryNoteListItem &n) { return QVariant(n.id); }},
          {"number", [](const PromissoryNoteListItem &n) { return QVariant(n.number); }},
          {"clientName", [](const PromissoryNoteListItem &n) { return QVariant(n.clientName); }},
          {"totalCents", [](const PromissoryNoteListItem &n) { return QVariant(n.totalCents); }},
          {"installmentCount", [](const PromissoryNoteListItem &n) { return QVariant(n.installmentCount); }},
          {"nextDueDate", [](const PromissoryNoteListItem &n) {
               // A note without a next due date gives an invalid QVariant, so the role has no
               // value rather than a made-up date.
               return n.nextDueDate ? QVariant(*n.nextDueDate) : QVariant();
           }}})
{
    _setPaged();
}

std::unique_ptr<LiveQueryWatch> PromissoryNotesList::_watch()
{
    // The repository is tested when a query is asked for, so the list can be built without one.
    if (!m_repository)
        throw NoDatabaseException();
    return m_repository->watch(search(), status(), _limit());
}

std::unique_ptr<LiveQueryWatch> PromissoryNotesList::_watchAny()
{
    if (!m_repository)
        throw NoDatabaseException();
    return RepositorySupport::watchAny(m_repository->database(), QStringLiteral("notas_promissorias"));
}

void PromissoryNotesList::setSelectedIds(const QVariantList &ids)
{
    if (ids == m_selectedIds)
        return;
    m_selectedIds = ids;
    emit selectionChanged();
}

void PromissoryNotesList::setSelectionMode(bool on)
{
    // Every way out of selection mode also empties the selection.
    const bool clears = !on && !m_selectedIds.isEmpty();
    // With the mode already off but 3 and 5 selected, clears is true, so the call still empties
    // the selection and signals.
    if (on == m_selectionMode && !clears)
        return;
    m_selectionMode = on;
    if (clears)
        m_selectedIds.clear();
    emit selectionChanged();
}
