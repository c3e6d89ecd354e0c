#pragma once

#include "core/state/document_list_controller.h"
#include "features/quotes/data/quote_pdf_service.h"
#include "features/quotes/domain/quote_list_item.h"
#include "features/quotes/presentation/quotes_list.h"

#include <QCoroTask>
#include <QDateTime>
#include <QIdentityProxyModel>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>

// The quotes list's rows as its cards show them: "#27", the dates line, the total with the status
// text (where "Vencido" takes the place of a status the validity has run out on).
class QuoteCardsModel : public QIdentityProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the quotes page controller")

public:
    using Clock = std::function<QDateTime()>;

    enum Role {
        QuoteIdRole = Qt::UserRole + 100,
        NumberValueRole,
        NumberTextRole,
        ClientNameRole,
        DatesTextRole,
        SummaryTextRole,
        StatusTextRole,
        StatusToneRole, // the badge's tone: "positive" (approved), "negative" (expired, refused,
                        // cancelled), "neutral"
        ExpiredRole
    };

    explicit QuoteCardsModel(Clock clock, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    const QuoteListItem *_item(const QModelIndex &index) const;

    Clock m_clock;
};

// State and actions of the quotes list screen. The search text and the status filter live in the
// list state the page hands in (ServiceRegistry.quotesProvider), so they outlast the screen and the
// home screen can set them before opening it.
class QuotesPageController : public DocumentListController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QuotesList *list READ list WRITE setList NOTIFY listChanged)
    // Generates the PDFs shared from the list (ServiceRegistry.quotePdfServiceProvider).
    Q_PROPERTY(QuotePdfService *pdfService READ pdfService WRITE setPdfService NOTIFY pdfServiceChanged)
    Q_PROPERTY(LiveListModel *quotes READ quotes NOTIFY listChanged)
    Q_PROPERTY(QuoteCardsModel *cards READ cards CONSTANT)

public:
    using Clock = QuoteCardsModel::Clock;

    explicit QuotesPageController(QObject *parent = nullptr);
    QuotesPageController(
        QuotesList *list, QuotePdfService *pdfService, Clock clock, QObject *parent = nullptr);

    QuotesList *list() const { return m_list; }
    void setList(QuotesList *list);
    QuotePdfService *pdfService() const { return m_pdfService; }
    void setPdfService(QuotePdfService *service);
    LiveListModel *quotes() const { return m_list; }
    QuoteCardsModel *cards() const { return m_cards; }

    // The preview's file name: "orcamento-000027.pdf".
    Q_INVOKABLE QString previewFileName(qint64 number) const;
    // Generates the PDF and offers it under "orcamento-27.pdf" in a save-as dialog; the outcome
    // and any failure are told in message().
    Q_INVOKABLE void share(qint64 id, qint64 number);
    // Puts the quote's "Pix copia e cola" text on the clipboard; says so, or why there is none, in
    // message().
    Q_INVOKABLE void copyPix(qint64 id);
    // Where the text goes; the system clipboard unless a test sets another.
    void setClipboardWriter(std::function<void(const QString &)> writer) { m_clipboard = std::move(writer); }
    // The filter keys in display order.
    static const QStringList &filterKeys();
    // Their chip labels, in the same order.
    static QStringList _filterLabels();
    // The label of a status or filter key ("enviado" gives "Enviados"); another status as stored.
    static QString _status(const QString &status);
    // Past its validity and neither approved nor refused.
    static bool isExpired(const QuoteListItem &quote, const QDateTime &now);
    // "Vencido" for an expired quote, otherwise the label of its status.
    static QString statusText(const QuoteListItem &quote, const QDateTime &now);

signals:
    void listChanged();
    void pdfServiceChanged();

private:
    QPointer<QuotesList> m_list;
    QPointer<QuotePdfService> m_pdfService;
    QuoteCardsModel *m_cards;
    std::function<void(const QString &)> m_clipboard;

    QCoro::Task<> _copyPix(qint64 id);
};
