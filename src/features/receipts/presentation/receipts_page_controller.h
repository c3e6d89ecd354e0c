#pragma once

#include "core/pdf/pdf_file.h"
#include "core/state/document_list_controller.h"
#include "features/receipts/data/receipt_pdf_service.h"
#include "features/receipts/data/thermal_receipt_service.h"
#include "features/receipts/presentation/receipts_list.h"

#include <QCoroTask>
#include <QIdentityProxyModel>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>

// The receipts list as its cards show it: the list's rows plus the texts of each card.
class ReceiptCardsModel : public QIdentityProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the receipts page")

public:
    // "numberText" is "#7"; "detailText" the issue date and the amount: "05/03/2025 • R$ 1.234,56".
    enum Role {
        ReceiptIdRole = Qt::UserRole + 100,
        NumberValueRole,
        NumberTextRole,
        DetailTextRole,
        StatusTextRole, // "Emitido", "Cancelado"
        StatusToneRole // the badge's tone: "positive", "negative"
    };

    explicit ReceiptCardsModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    const ReceiptListItem *_item(const QModelIndex &index) const;
};

// State and actions of the receipts list screen. The search text and the status filter live in
// the list state the page hands in (ServiceRegistry.receiptsProvider), so they outlast the screen
// and the home screen can set the filter before opening it.
class ReceiptsPageController : public DocumentListController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ReceiptsList *list READ list WRITE setList NOTIFY listChanged)
    Q_PROPERTY(LiveListModel *receipts READ receipts NOTIFY listChanged)
    Q_PROPERTY(ReceiptCardsModel *cards READ cards CONSTANT)
    // What "Compartilhar" and "Imprimir na térmica" use (ServiceRegistry.receiptPdfServiceProvider,
    // ServiceRegistry.thermalReceiptServiceProvider).
    Q_PROPERTY(ReceiptPdfService *pdfService READ pdfService WRITE setPdfService NOTIFY servicesChanged)
    Q_PROPERTY(ThermalReceiptService *thermalService READ thermalService WRITE setThermalService NOTIFY
            servicesChanged)
    // A receipt is on its way to the thermal printer ("sharing": a PDF is being made).
    Q_PROPERTY(bool printing READ printing NOTIFY busyChanged)

public:
    // Makes the PDF of receipt `id` under its file name (ReceiptPdfService::share).
    using PdfSharer = std::function<QCoro::Task<PdfFile>(qint64 id, qint64 number)>;
    // Sends receipt `id` to the default thermal printer (ThermalReceiptService::printReceipt).
    using ThermalPrinter = std::function<QCoro::Task<void>(qint64 id)>;

    explicit ReceiptsPageController(QObject *parent = nullptr);
    explicit ReceiptsPageController(ReceiptsList *list, QObject *parent = nullptr);

    ReceiptsList *list() const { return m_list; }
    void setList(ReceiptsList *list);
    LiveListModel *receipts() const { return m_list; }
    ReceiptCardsModel *cards() const { return m_cards; }

    bool printing() const { return m_printing; }

    ReceiptPdfService *pdfService() const { return m_pdfService; }
    void setPdfService(ReceiptPdfService *service);
    ThermalReceiptService *thermalService() const { return m_thermalService; }
    void setThermalService(ThermalReceiptService *service);
    // In place of the services (tests).
    void setPdfSharer(PdfSharer sharer) { m_share = std::move(sharer); }
    void setThermalPrinter(ThermalPrinter printer) { m_print = std::move(printer); }

    // The preview's and the shared copy's file name: "recibo-000007.pdf".
    Q_INVOKABLE QString fileName(qint64 number) const;
    // Makes the PDF and offers it in a save-as dialog under its file name; the outcome and any
    // failure are told in message().
    Q_INVOKABLE void share(qint64 id, qint64 number);
    // Prints the receipt on the default thermal printer; success shows nothing, a failure shows
    // its own text alone in message().
    Q_INVOKABLE void printThermal(qint64 id);
    // The filter keys in display order.
    static const QStringList &filterKeys();
    // Their chip labels, in the same order.
    static QStringList _filterLabels();

signals:
    void listChanged();
    void servicesChanged();
    void busyChanged();

private:
    QCoro::Task<> _printThermal(qint64 id);

    QPointer<ReceiptsList> m_list;
    ReceiptCardsModel *m_cards;
    QPointer<ReceiptPdfService> m_pdfService;
    QPointer<ThermalReceiptService> m_thermalService;
    PdfSharer m_share;
    ThermalPrinter m_print;
    bool m_printing = false;
};
