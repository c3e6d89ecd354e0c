#pragma once

#include "core/widgets/document_source.h"
#include "features/receipts/data/receipt_pdf_service.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

// A stored receipt as the preview screen's document: ReceiptPdfSource { receiptId: 7; service: ... }.
class ReceiptPdfSource : public DocumentSource
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 receiptId READ receiptId WRITE setReceiptId NOTIFY receiptIdChanged)
    Q_PROPERTY(ReceiptPdfService *service READ service WRITE setService NOTIFY serviceChanged)

public:
    explicit ReceiptPdfSource(QObject *parent = nullptr);
    ReceiptPdfSource(ReceiptPdfService *service, qint64 receiptId, QObject *parent = nullptr);

    qint64 receiptId() const { return m_receiptId; }
    void setReceiptId(qint64 id);
    ReceiptPdfService *service() const { return m_service; }
    void setService(ReceiptPdfService *service);

    // Fails when no service was given, and as ReceiptPdfService::generate does.
    QCoro::Task<QByteArray> generate() override;

signals:
    void receiptIdChanged();
    void serviceChanged();

private:
    QPointer<ReceiptPdfService> m_service;
    qint64 m_receiptId = 0;
};
