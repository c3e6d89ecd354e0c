/*
 * Produces a quote's PDF bytes by passing the held id to the service. Both properties must be set
 * before generate() runs, and changing them later affects only the next call.
 */
#include "features/quotes/presentation/quote_pdf_source.h"

#include "core/errors.h"
#include "features/quotes/data/quote_pdf_service.h"

QuotePdfSource::QuotePdfSource(QObject *parent)
    : DocumentSource(parent)
{ }

QuotePdfSource::QuotePdfSource(QuotePdfService *service, qint64 quoteId, QObject *parent)
    : DocumentSource(parent)
    , m_service(service)
    , m_quoteId(quoteId)
{ }

void QuotePdfSource::setQuoteId(qint64 id)
{
    if (id == m_quoteId)
        return;
    m_quoteId = id;
    emit quoteIdChanged();
}

void QuotePdfSource::setService(QuotePdfService *service)
{
    if (service == m_service)
        return;
    m_service = service;
    emit serviceChanged();
}

QCoro::Task<QByteArray> QuotePdfSource::generate()
{
    // Everything needed is taken before the first suspension: the source may go with its screen.
    QPointer<QuotePdfService> service = m_service;
    const qint64 id = m_quoteId;
    // Also catches a service destroyed since it was set, because QPointer then reads as null. The
    // exception reaches whoever awaits the task.
    if (!service)
        throw StateException(QStringLiteral("O serviço de PDF não foi informado."));
    // No member is read from here on.
    auto task = service->generate(id);
    co_return co_await std::move(task);
}
