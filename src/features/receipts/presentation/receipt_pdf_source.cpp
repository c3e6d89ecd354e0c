/*
 * Holds a receipt id and a service, both settable in any order, and turns them into PDF bytes when
 * generate() is called. Until then nothing is read from either, so a source without a service can
 * exist and fails only on use.
 */
#include "features/receipts/presentation/receipt_pdf_source.h"

#include "core/errors.h"
#include "features/receipts/data/receipt_pdf_service.h"

ReceiptPdfSource::ReceiptPdfSource(QObject *parent)
    : DocumentSource(parent)
{ }

ReceiptPdfSource::ReceiptPdfSource(ReceiptPdfService *service, qint64 receiptId, QObject *parent)
    : DocumentSource(parent)
    , m_service(service)
    , m_receiptId(receiptId)
{ }

void ReceiptPdfSource::setReceiptId(qint64 id)
{
    // Setting the same id again emits nothing, so bindings on it are not re-evaluated.
    if (id == m_receiptId)
        return;
    m_receiptId = id;
    emit receiptIdChanged();
}

void ReceiptPdfSource::setService(ReceiptPdfService *service)
{
    if (service == m_service)
        return;
    m_service = service;
    emit serviceChanged();
}

QCoro::Task<QByteArray> ReceiptPdfSource::generate()
{
    // Everything needed is taken before the first suspension: the source may go with its screen.
    QPointer<ReceiptPdfService> service = m_service;
    const qint64 id = m_receiptId;
    if (!service)
        throw StateException(QStringLiteral("O serviço de PDF não foi informado."));
    auto task = service->generate(id);
    co_return co_await std::move(task);
}
