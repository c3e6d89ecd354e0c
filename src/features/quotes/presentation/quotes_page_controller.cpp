/*
 * Turns the rows of a QuotesList into texts for cards and runs the list's two actions, sharing a
 * PDF and copying the Pix text. The controller owns the card model and hands it the same list it
 * follows itself, so cards and filters work on one source. Status text, tone and the expired flag
 * all rest on isExpired, fed by the card model's clock. Both actions are asynchronous and hold the
 * PDF service through a guarded pointer, because it may be destroyed before they use it.
 */
#include "features/quotes/presentation/quotes_page_controller.h"

#include "core/errors.h"
#include "core/format/formats.h"

#include <QClipboard>
#include <QGuiApplication>

// ---- cards ----

QuoteCardsModel::QuoteCardsModel(Clock clock, QObject *parent)
    : QIdentityProxyModel(parent)
    , m_clock(clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); })
{ }

// The proxy keeps the source's row numbers, so the index's row can be used directly on the source
// list's vector. The result points into that vector and must not be kept once the rows may have
// changed. It is null when the source is unset or not a QuotesList, and for an invalid or outdated
// index.
const QuoteListItem *QuoteCardsModel::_item(const QModelIndex &index) const
{
    const auto *list = qobject_cast<const QuotesList *>(sourceModel());
    if (!list || !index.isValid() || index.row() >= int(list->rows().size()))
        return nullptr;
    return &list->rows()[size_t(index.row())];
}

QVariant QuoteCardsModel::data(const QModelIndex &index, int role) const
{
    // Roles below QuoteIdRole belong to the source model and pass through the proxy unchanged.
    if (role < QuoteIdRole)
        return QIdentityProxyModel::data(index, role);
    const QuoteListItem *quote = _item(index);
    if (!quote)
        return {};
    switch (role) {
    case QuoteIdRole:
        return quote->id;
    case NumberValueRole:
        return quote->number;
    case NumberTextRole:
        return QStringLiteral("#") + QString::number(quote->number);
    case ClientNameRole:
        return quote->clientName;
    case DatesTextRole:
        return QStringLiteral("Emissão ") + Formats::date(quote->issueDate) + QStringLiteral(" • Validade ")
            + Formats::date(quote->validUntil);
    case SummaryTextRole:
        return Formats::money(quote->totalCents);
    case StatusTextRole:
        // Expiry is worked out from the clock at each read and stored nowhere, so a card turns to
        // "Vencido" only when its data is read again.
        return QuotesPageController::statusText(*quote, m_clock());
    case StatusToneRole:
        // Expiry is tested before the stored status, so an "enviado" quote past its validity is
        // negative, not neutral. An approved quote never counts as expired and so still reaches
        // the positive case below.
        if (QuotesPageController::isExpired(*quote, m_clock()) || quote->status == QLatin1String("recusado")
            || quote->status == QLatin1String("cancelado"))
            return QStringLiteral("negative");
        return quote->status == QLatin1String("aprovado") ? QStringLiteral("positive")
                                                          : QStringLiteral("neutral");
    case ExpiredRole:
        return QuotesPageController::isExpired(*quote, m_clock());
    default:
        return {};
    }
}

QHash<int, QByteArray> QuoteCardsModel::roleNames() const
{
    // Starting from the inherited names keeps the source's own roles usable in QML beside the ones
    // added here.
    QHash<int, QByteArray> names = QIdentityProxyModel::roleNames();
    names.insert(QuoteIdRole, "quoteId");
    names.insert(NumberValueRole, "numberValue");
    names.insert(NumberTextRole, "numberText");
    names.insert(ClientNameRole, "client");
    names.insert(DatesTextRole, "datesText");
    names.insert(SummaryTextRole, "summaryText");
    names.insert(StatusTextRole, "statusText");
    names.insert(StatusToneRole, "statusTone");
    names.insert(ExpiredRole, "expired");
    return names;
}

// ---- controller ----

QuotesPageController::QuotesPageController(QObject *parent)
    : QuotesPageController(nullptr, nullptr, {}, parent)
{ }

QuotesPageController::QuotesPageController(
    QuotesList *list, QuotePdfService *pdfService, Clock clock, QObject *parent)
    : DocumentListController(filterKeys(), _filterLabels(), parent)
    , m_pdfService(pdfService)
    , m_cards(new QuoteCardsModel(std::move(clock), this))
{
    // Goes through the setter so that the source model and the followed list are set in one place.
    // It needs m_cards, which the initialiser list has already created. A null list equals the
    // initial m_list and returns early without a signal.
    setList(list);
}

void QuotesPageController::setList(QuotesList *list)
{
    if (list == m_list)
        return;
    // The pointer, the card model's source and the followed list all change before the signal, so
    // a handler that reads quotes or cards already finds the new list.
    m_list = list;
    m_cards->setSourceModel(list);
    _follow(list);
    emit listChanged();
}

void QuotesPageController::setPdfService(QuotePdfService *service)
{
    if (service == m_pdfService)
        return;
    m_pdfService = service;
    emit pdfServiceChanged();
}

const QStringList &QuotesPageController::filterKeys()
{
    static const QStringList keys{QStringLiteral("todos"), QStringLiteral("pendente"),
        QStringLiteral("rascunho"), QStringLiteral("enviado"), QStringLiteral("vencido"),
        QStringLiteral("aprovado"), QStringLiteral("recusado")};
    return keys;
}

QStringList QuotesPageController::_filterLabels()
{
    QStringList labels;
    // Labels are derived from the keys, so both lists keep the same length and order: the third
    // key, "rascunho", gives the third label, "Rascunhos".
    for (const QString &key : filterKeys())
        labels << _status(key);
    return labels;
}

QString QuotesPageController::_status(const QString &status)
{
    static const QHash<QString, QString> labels{{QStringLiteral("todos"), QStringLiteral("Todos")},
        {QStringLiteral("pendente"), QStringLiteral("Pendentes")},
        {QStringLiteral("rascunho"), QStringLiteral("Rascunhos")},
        {QStringLiteral("enviado"), QStringLiteral("Enviados")},
        {QStringLiteral("vencido"), QStringLiteral("Vencidos")},
        {QStringLiteral("aprovado"), QStringLiteral("Aprovados")},
        {QStringLiteral("recusado"), QStringLiteral("Recusados")}};
    // A key without an entry comes back as it is: "cancelado" is not in the table and is shown as
    // "cancelado".
    return labels.value(status, status);
}

bool QuotesPageController::isExpired(const QuoteListItem &quote, const QDateTime &now)
{
    // The comparison is strict: a quote valid until 12:00:00 is not yet expired at 12:00:00, but
    // is one second later.
    return quote.validUntil < now && quote.status != QLatin1String("aprovado")
        && quote.status != QLatin1String("recusado");
}

QString QuotesPageController::statusText(const QuoteListItem &quote, const QDateTime &now)
{
    return isExpired(quote, now) ? QStringLiteral("Vencido") : _status(quote.status);
}

QString QuotesPageController::previewFileName(qint64 number) const
{
    return Formats::quoteFileName(number);
}

void QuotesPageController::copyPix(qint64 id)
{
    // The returned task is dropped and the coroutine runs on by itself. Nobody awaits it, so it
    // has to report its own failures.
    _copyPix(id);
}

QCoro::Task<> QuotesPageController::_copyPix(qint64 id)
{
    // Either object can be destroyed while the text is being read, and these pointers then turn
    // null instead of dangling.
    QPointer<QuotesPageController> self(this);
    QPointer<QuotePdfService> service(m_pdfService);
    QString text;
    QString failure;
    try {
        if (!service)
            throw StateException(QStringLiteral("O serviço de PDF não foi informado."));
        QCoro::Task<QString> reading = service->pixText(id);
        text = co_await std::move(reading);
    } catch (...) {
        failure = failureMessage(std::current_exception(), QStringLiteral("Não foi possível copiar o Pix"));
    }
    // After the wait the controller may be gone. The clipboard writer and the signal both belong
    // to it, so nothing below may run without this check.
    if (!self)
        co_return;
    // An empty failure text stands for success. On failure the clipboard keeps its earlier
    // content.
    if (!failure.isEmpty()) {
        emit message(failure);
        co_return;
    }
    if (m_clipboard)
        m_clipboard(text);
    else
        QGuiApplication::clipboard()->setText(text);
    emit message(QStringLiteral("Pix copia e cola copiado."));
}

void QuotesPageController::share(qint64 id, qint64 number)
{
    // The lambda captures a guarded pointer to the service and tests it when it is run, not when
    // share is called. It is a plain function that returns a task, so a missing service throws at
    // the call itself and not at the await.
    _share(
        [service = QPointer<QuotePdfService>(m_pdfService), id, number]() -> QCoro::Task<PdfFile> {
            if (!service)
                throw StateException(QStringLiteral("O serviço de PDF não foi informado."));
            return service->share(id, number);
        },
        QStringLiteral("Não foi possível gerar o PDF do orçamento"));
}
