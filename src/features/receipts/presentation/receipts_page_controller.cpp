/*
 * Turns receipt rows into card texts and runs the list screen's share and print actions. The cards
 * model passes the list's own roles through and computes its extra ones from the same row. The
 * controller wraps each service in a function when it is set; share() and printThermal() call
 * those functions, so replacements can be put in their place. Failures of printing end as text in
 * message(), while the printing flag keeps a second print from starting.
 */
#include "features/receipts/presentation/receipts_page_controller.h"

#include "core/errors.h"
#include "core/format/formats.h"

// ---- cards ----

ReceiptCardsModel::ReceiptCardsModel(QObject *parent)
    : QIdentityProxyModel(parent)
{ }

// Gives null when the source is not a ReceiptsList, the index is invalid or the row lies past the
// list's end; data() then answers with an empty value. The pointer refers into the list's own
// rows, so it must not be kept after they change.
const ReceiptListItem *ReceiptCardsModel::_item(const QModelIndex &index) const
{
    const auto *list = qobject_cast<const ReceiptsList *>(sourceModel());
    if (!list || !index.isValid() || index.row() >= int(list->rows().size()))
        return nullptr;
    return &list->rows()[size_t(index.row())];
}

QVariant ReceiptCardsModel::data(const QModelIndex &index, int role) const
{
    // The card roles start at Qt::UserRole + 100, and lower ones go to the source list. A role
    // added to the list must stay below that number to be reached.
    if (role < ReceiptIdRole)
        return QIdentityProxyModel::data(index, role);
    const ReceiptListItem *receipt = _item(index);
    if (!receipt)
        return {};
    switch (role) {
    case ReceiptIdRole:
        return receipt->id;
    case NumberValueRole:
        return receipt->number;
    case NumberTextRole:
        return QStringLiteral("#") + QString::number(receipt->number);
    case DetailTextRole:
        return Formats::date(receipt->issueDate) + QStringLiteral(" • ")
            + Formats::money(receipt->amountCents);
    // A status other than the two known ones is shown as stored.
    case StatusTextRole:
        return receipt->status == QLatin1String("cancelado") ? QStringLiteral("Cancelado")
            : receipt->status == QLatin1String("emitido")    ? QStringLiteral("Emitido")
                                                             : receipt->status;
    // Only "cancelado" is negative; an unknown status gets the positive tone.
    case StatusToneRole:
        return receipt->status == QLatin1String("cancelado") ? QStringLiteral("negative")
                                                             : QStringLiteral("positive");
    default:
        return {};
    }
}

QHash<int, QByteArray> ReceiptCardsModel::roleNames() const
{
    QHash<int, QByteArray> names = QIdentityProxyModel::roleNames();
    names.insert(ReceiptIdRole, "receiptId");
    names.insert(NumberValueRole, "numberValue");
    names.insert(NumberTextRole, "numberText");
    names.insert(DetailTextRole, "detailText");
    names.insert(StatusTextRole, "statusText");
    names.insert(StatusToneRole, "statusTone");
    return names;
}

// ---- controller ----

ReceiptsPageController::ReceiptsPageController(QObject *parent)
    : ReceiptsPageController(nullptr, parent)
{ }

// The base is built before any member exists, which works because filterKeys() and _filterLabels()
// are both static.
ReceiptsPageController::ReceiptsPageController(ReceiptsList *list, QObject *parent)
    : DocumentListController(filterKeys(), _filterLabels(), parent)
    , m_cards(new ReceiptCardsModel(this))
{
    // Runs in the body because setList() needs m_cards. A null list equals the initial m_list, so
    // it returns at once and the cards stay without a source.
    setList(list);
}

void ReceiptsPageController::setList(ReceiptsList *list)
{
    if (list == m_list)
        return;
    m_list = list;
    m_cards->setSourceModel(list);
    _follow(list);
    emit listChanged();
}

void ReceiptsPageController::setPdfService(ReceiptPdfService *service)
{
    if (service == m_pdfService)
        return;
    // This replaces any function given earlier through setPdfSharer(). Changing to a null service
    // still stores a callable, which throws when used; m_share is empty only if nothing was ever
    // set.
    m_pdfService = service;
    // The service may go before this screen does: it is looked up again at each use.
    m_share
        = [guarded = QPointer<ReceiptPdfService>(service)](qint64 id, qint64 number) -> QCoro::Task<PdfFile> {
        if (!guarded)
            throw StateException(QStringLiteral("O serviço de PDF não foi informado."));
        auto task = guarded->share(id, number);
        co_return co_await std::move(task);
    };
    emit servicesChanged();
}

void ReceiptsPageController::setThermalService(ThermalReceiptService *service)
{
    if (service == m_thermalService)
        return;
    m_thermalService = service;
    m_print = [guarded = QPointer<ThermalReceiptService>(service)](qint64 id) -> QCoro::Task<void> {
        if (!guarded)
            throw StateException(QStringLiteral("O serviço de impressão térmica não foi informado."));
        auto task = guarded->printReceipt(id);
        co_await std::move(task);
    };
    emit servicesChanged();
}

// Keys and labels are matched by position: index 2 is "recebido_mes" here and "Recebidos no mês"
// in _filterLabels(). Add or move entries in both.
const QStringList &ReceiptsPageController::filterKeys()
{
    static const QStringList keys{QStringLiteral("todos"), QStringLiteral("mes"),
        QStringLiteral("recebido_mes"), QStringLiteral("emitido"), QStringLiteral("cancelado")};
    return keys;
}

QStringList ReceiptsPageController::_filterLabels()
{
    return {QStringLiteral("Todos"), QStringLiteral("Este mês"), QStringLiteral("Recebidos no mês"),
        QStringLiteral("Emitidos"), QStringLiteral("Cancelados")};
}

QString ReceiptsPageController::fileName(qint64 number) const
{
    return Formats::receiptFileName(number);
}

void ReceiptsPageController::share(qint64 id, qint64 number)
{
    // The function is copied into the closure, so a share already requested keeps its service even
    // if setPdfService() is called meanwhile.
    _share(
        [share = m_share, id, number]() -> QCoro::Task<PdfFile> {
            if (!share)
                throw StateException(QStringLiteral("O serviço de PDF não foi informado."));
            return share(id, number);
        },
        QStringLiteral("Não foi possível gerar o PDF do recibo"));
}

void ReceiptsPageController::printThermal(qint64 id)
{
    if (m_printing)
        return;
    // Set before the coroutine starts, so a second tap while a print is pending is dropped by the
    // check above.
    m_printing = true;
    emit busyChanged();
    _printThermal(id);
}

QCoro::Task<> ReceiptsPageController::_printThermal(qint64 id)
{
    QPointer<ReceiptsPageController> self(this);
    // The local copy keeps the function and what it captured alive across the suspension, even if
    // m_print is replaced or the controller is destroyed.
    const ThermalPrinter print = m_print;
    QString failure;
    try {
        if (!print)
            throw StateException(QStringLiteral("O serviço de impressão térmica não foi informado."));
        auto printing = print(id);
        co_await std::move(printing);
    } catch (const std::exception &error) {
        // The failure's own text alone: "Configure uma impressora térmica padrão antes de imprimir."
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("Não foi possível imprimir o recibo.");
    }
    // Once the list is gone, nothing is shown.
    if (!self)
        co_return;
    // Cleared before the message goes out, so whoever handles the failure can already print again.
    m_printing = false;
    emit busyChanged();
    if (!failure.isEmpty())
        emit message(failure);
}
