/*
 * Turns one stored note, or a list of them, into PDF bytes by passing the ids to the PDF service.
 * One flag, m_batch, picks the path: the list constructor and setNoteIds turn it on and nothing
 * turns it off, so from then on noteId no longer affects what is generated. The setters only store
 * values and signal; no PDF is made until generate is called.
 */
#include "features/promissory_notes/presentation/promissory_note_pdf_source.h"

#include "core/errors.h"

PromissoryNotePdfSource::PromissoryNotePdfSource(QObject *parent)
    : DocumentSource(parent)
{ }

PromissoryNotePdfSource::PromissoryNotePdfSource(
    PromissoryNotePdfService *service, qint64 noteId, QObject *parent)
    : DocumentSource(parent)
    , m_service(service)
    , m_noteId(noteId)
{ }

PromissoryNotePdfSource::PromissoryNotePdfSource(
    PromissoryNotePdfService *service, const QList<qint64> &noteIds, QObject *parent)
    : DocumentSource(parent)
    , m_service(service)
    , m_noteIds(noteIds)
    , m_batch(true)
{ }

void PromissoryNotePdfSource::setNoteId(qint64 id)
{
    if (id == m_noteId)
        return;
    m_noteId = id;
    emit noteIdChanged();
}

QVariantList PromissoryNotePdfSource::noteIds() const
{
    QVariantList ids;
    ids.reserve(m_noteIds.size());
    for (const qint64 id : m_noteIds)
        ids << id;
    return ids;
}

void PromissoryNotePdfSource::setNoteIds(const QVariantList &ids)
{
    QList<qint64> values;
    values.reserve(ids.size());
    for (const QVariant &id : ids)
        values << id.toLongLong();
    // Without the m_batch test, setting an empty list on a new source would equal the initial
    // m_noteIds and return early, leaving it in single-note mode.
    if (m_batch && values == m_noteIds)
        return;
    m_noteIds = values;
    m_batch = true;
    emit noteIdsChanged();
}

void PromissoryNotePdfSource::setService(PromissoryNotePdfService *service)
{
    if (service == m_service)
        return;
    m_service = service;
    emit serviceChanged();
}

QCoro::Task<QByteArray> PromissoryNotePdfSource::generate()
{
    // Everything needed is taken before the first suspension: the source may go with its screen.
    QPointer<PromissoryNotePdfService> service = m_service;
    const bool batch = m_batch;
    const qint64 id = m_noteId;
    const QList<qint64> ids = m_noteIds;
    // The pointer is null both when no service was set and when the service has since been
    // destroyed, so both cases end in this exception.
    if (!service)
        throw StateException(QStringLiteral("O serviço de PDF não foi informado."));
    auto task = batch ? service->generateBatch(ids) : service->generate(id);
    co_return co_await std::move(task);
}
