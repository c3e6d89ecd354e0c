#pragma once

#include "core/widgets/document_source.h"
#include "features/quotes/data/quote_pdf_service.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

// A stored quote as the preview screen's document: QuotePdfSource { quoteId: 27; service: ... }.
class QuotePdfSource : public DocumentSource
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 quoteId READ quoteId WRITE setQuoteId NOTIFY quoteIdChanged)
    Q_PROPERTY(QuotePdfService *service READ service WRITE setService NOTIFY serviceChanged)

public:
    explicit QuotePdfSource(QObject *parent = nullptr);
    QuotePdfSource(QuotePdfService *service, qint64 quoteId, QObject *parent = nullptr);

    qint64 quoteId() const { return m_quoteId; }
    void setQuoteId(qint64 id);
    QuotePdfService *service() const { return m_service; }
    void setService(QuotePdfService *service);

    // Fails when no service was given, and as QuotePdfService::generate does.
    QCoro::Task<QByteArray> generate() override;

signals:
    void quoteIdChanged();
    void serviceChanged();

private:
    QPointer<QuotePdfService> m_service;
    qint64 m_quoteId = 0;
};
