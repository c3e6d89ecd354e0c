/*
 * Holds the editable state of the form for one receipt and moves it between the screen and the
 * repository. _read loads the quotes and, for an id above zero, the stored receipt; it sets the
 * fields directly and then announces them together. Later edits go through the setters or through
 * a chosen quote, which fills several fields at once. _check judges the required fields, and draft
 * gathers the current values for _write to save. The repository is looked up through the receipts
 * list at the time of use, so reading or writing without one throws NoDatabaseException.
 */
#include "features/receipts/presentation/receipt_form_controller.h"

#include "core/errors.h"
#include "core/format/amount_in_words.h"
#include "core/format/formats.h"
#include "core/input/brazilian_masks.h"
#include "features/clients/data/clients_repository.h"
#include "features/receipts/data/receipts_repository.h"

#include <QCoroFuture>
#include <algorithm>

namespace {

// Stored values, in the same order as the labels of statusOptions(). The index is what links the
// two lists, so a status must be added to both at the same position.
const QStringList kStatuses{QStringLiteral("emitido"), QStringLiteral("cancelado")};

// An absent id becomes an invalid QVariant, which keeps "none" distinct from an id of 0 in the
// snapshot.
QVariant optionalId(const std::optional<qint64> &id)
{
    return id ? QVariant(*id) : QVariant();
}

// The texts are given by position, so their order must follow the fields of FormController::Texts.
FormController::Texts texts()
{
    return {QStringLiteral("Novo recibo"), QStringLiteral("Editar recibo"), QStringLiteral("Salvar recibo"),
        QStringLiteral("Não foi possível salvar o recibo")};
}

} // namespace

// Starts as a new receipt without a list; setReceipts and setReceiptId supply the rest later.
ReceiptFormController::ReceiptFormController(QObject *parent)
    : ReceiptFormController(nullptr, 0, {}, parent)
{ }

// An empty clock falls back to the system time. The first issue date is taken from m_clock during
// initialisation, so m_clock has to be declared before m_issueDate in the class.
ReceiptFormController::ReceiptFormController(
    ReceiptsList *receipts, qint64 receiptId, Clock clock, QObject *parent)
    : FormController(texts(), parent)
    , m_receipts(receipts)
    , m_receiptId(receiptId)
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
    , m_clientPicker(new SearchPickerModel(this))
    , m_quoteChoice(
          new SourceQuoteChoice({QStringLiteral("Recibo nº %1 já emitido"),
                                    QStringLiteral("O orçamento nº %1 já tem o recibo nº %2. Criar outro "
                                                   "recibo para o mesmo orçamento registra o mesmo valor "
                                                   "de novo.")},
              this))
    , m_issueDate(m_clock())
{
    _setEditing(m_receiptId > 0);
    // The repository is looked up inside the loader, at each search, because the list may be set
    // or replaced after construction.
    m_clientPicker->setLoader([this](const QString &search, int offset, int limit) {
        ReceiptsRepository *repository = _repository();
        if (!repository)
            throw NoDatabaseException();
        return ClientsRepository(repository->database())
            .choices(search, m_ownClientId, offset, limit)
            .then(&SearchPickerModel::entries<ClientChoice>);
    });
    connect(m_clientPicker, &SearchPickerModel::chosenChanged, this,
        [this] { _edited(QStringLiteral("cliente")); });
    // A quote fills the form through this signal, not when the choice is merely given its list of
    // quotes by _read.
    connect(m_quoteChoice, &SourceQuoteChoice::filled, this, &ReceiptFormController::_fillFromQuote);
}

void ReceiptFormController::setReceipts(ReceiptsList *receipts)
{
    if (receipts == m_receipts)
        return;
    m_receipts = receipts;
    emit receiptsChanged();
}

void ReceiptFormController::setReceiptId(qint64 id)
{
    if (id == m_receiptId)
        return;
    m_receiptId = id;
    // The mode changes before the signal, so a listener already finds the form in the right one.
    // An id of zero or less means a new receipt.
    _setEditing(m_receiptId > 0);
    emit receiptIdChanged();
}

ReceiptsRepository *ReceiptFormController::_repository() const
{
    // Null without a list, or when the list has no repository; callers must test it.
    return m_receipts ? m_receipts->repository() : nullptr;
}

// ---- loading ----

QCoro::Task<> ReceiptFormController::_read()
{
    ReceiptsRepository *repository = _repository();
    if (!repository)
        throw NoDatabaseException();
    // The form may be destroyed while the coroutine waits. Its members are touched after a wait
    // only once this pointer has been found still set.
    QPointer<ReceiptFormController> self(this);
    auto loading = repository->loadForm(m_receiptId > 0 ? std::optional<qint64>(m_receiptId) : std::nullopt);
    const ReceiptsRepository::FormData data = co_await loading;
    if (!self)
        co_return;
    std::optional<ClientChoice> client;
    // A new receipt filled for a payment starts with the payer as its client.
    const bool filled = !data.receipt && m_receiptId <= 0 && m_fillClientId > 0;
    if (data.receipt || filled) {
        // The receipt's own client, also when it is no longer active.
        auto reading = ClientsRepository(repository->database())
                           .choice(data.receipt ? data.receipt->clienteId : qint64(m_fillClientId));
        client = co_await reading;
        if (!self)
            co_return;
    }
    if (filled) {
        // If the payer is not found, no client is chosen, but the amount and description are still
        // filled in.
        if (client) {
            m_clientPicker->setChosen(PickerEntry{client->id, client->title(), client->detail()});
            m_ownClientId = client->id;
        }
        m_amountText = m_fillAmountText;
        m_description = m_fillDescription;
    }
    m_quoteChoice->setQuotes(data.quotes);
    if (data.receipt) {
        const Recibo &receipt = *data.receipt;
        // A client since removed still shows by the name the receipt was written with.
        const PickerEntry chosen = client
            ? PickerEntry{client->id, client->title(), client->detail()}
            : PickerEntry{receipt.clienteId, receipt.clienteNome.value_or(QString()), {}};
        m_clientPicker->setChosen(chosen);
        // Kept for the picker's loader, which passes this id with each search for clients.
        m_ownClientId = chosen.id;
        m_quoteChoice->setSourceId(receipt.orcamentoOrigemId);
        m_issueDate = receipt.dataEmissao;
        m_status = receipt.status;
        // The amount is held as text: 123456 cents become "1234,56", which amountCents() parses
        // again when the value is needed.
        m_amountText = Formats::plainMoney(receipt.valorCentavos);
        m_description = receipt.descricao;
        m_notes = receipt.observacoes.value_or(QString());
    }
    // The signals come after all the assignments, so a handler that reads several fields sees the
    // loaded receipt and not a mixture of old and new.
    emit amountChanged();
    emit descriptionChanged();
    emit notesChanged();
    emit issueDateChanged();
    emit statusChanged();
}

// ---- choices ----

void ReceiptFormController::_fillFromQuote(const Orcamento &quote, const QString &items)
{
    // The name and document the quote was written with.
    m_clientPicker->setChosen(PickerEntry{quote.clienteId, quote.clienteNome.value_or(QString()),
        BrazilianMasks::document(quote.clienteDocumento.value_or(QString()))});
    m_amountText = Formats::plainMoney(quote.totalCentavos);
    // Read after its label: "Referente a: Orçamento nº 000012 — …".
    m_description = SourceQuoteChoice::reference(quote.numero, items, descriptionMaxLength);
    // The filled fields are valid now, or will say so again at the next save.
    _clearErrors({QStringLiteral("cliente"), QStringLiteral("valor"), QStringLiteral("descricao")});
    emit amountChanged();
    emit descriptionChanged();
    // Called without a field name because several fields changed together.
    _edited();
}

// ---- fields ----

void ReceiptFormController::setAmountText(const QString &text)
{
    // The key must match the one used in _fields and _check, or the message would belong to a
    // different field than the edit.
    _set(m_amountText, text, &ReceiptFormController::amountChanged, QStringLiteral("valor"));
}

qint64 ReceiptFormController::amountCents() const
{
    return Formats::parseMoney(m_amountText);
}

QString ReceiptFormController::amountInWords() const
{
    const qint64 cents = amountCents();
    if (cents <= 0)
        return {};
    QString words = AmountInWords::_moneyInWords(cents);
    // Indexing the first letter needs a text that is not empty.
    if (!words.isEmpty())
        words[0] = words[0].toUpper();
    return words;
}

void ReceiptFormController::setDescription(const QString &text)
{
    _set(m_description, text, &ReceiptFormController::descriptionChanged, QStringLiteral("descricao"));
}

void ReceiptFormController::setNotes(const QString &text)
{
    _set(m_notes, text, &ReceiptFormController::notesChanged, QStringLiteral("observacoes"));
}

QString ReceiptFormController::issueDateText() const
{
    return Formats::date(m_issueDate);
}

// The form has one date, so the field name is ignored here and in _setDate.
QDateTime ReceiptFormController::_date(const QString &) const
{
    return m_issueDate;
}

void ReceiptFormController::_setDate(const QString &, const QDateTime &date)
{
    _set(m_issueDate, date, &ReceiptFormController::issueDateChanged, QStringLiteral("emissao"));
}

QStringList ReceiptFormController::statusOptions() const
{
    return {QStringLiteral("Emitido"), QStringLiteral("Cancelado")};
}

int ReceiptFormController::statusIndex() const
{
    // Gives -1 for a stored status outside the list; statusLabel then shows that status as it is.
    return int(kStatuses.indexOf(m_status));
}

QString ReceiptFormController::statusLabel() const
{
    const int index = statusIndex();
    return index >= 0 ? statusOptions().at(index) : m_status;
}

void ReceiptFormController::setStatusIndex(int index)
{
    // An index of -1, as for no selection, leaves the status unchanged.
    if (index < 0 || index >= kStatuses.size())
        return;
    _set(m_status, kStatuses.at(index), &ReceiptFormController::statusChanged, QStringLiteral("status"));
}

// ---- save ----

QVariantList ReceiptFormController::_snapshot() const
{
    // Holds the values that draft() takes from the fields, without the receipt's id. A new
    // editable field must be added here as well, or two snapshots would be equal after it changed.
    return {optionalId(clientId()), optionalId(sourceQuoteId()), m_amountText, m_description, m_notes,
        m_issueDate, m_status};
}

QStringList ReceiptFormController::_fields() const
{
    // Notes, date and status are not listed, and _check has no rule for them.
    return {QStringLiteral("cliente"), QStringLiteral("valor"), QStringLiteral("descricao")};
}

QString ReceiptFormController::_check(const QString &field) const
{
    if (field == QLatin1String("cliente"))
        return clientId() ? QString() : QStringLiteral("Selecione o cliente.");
    if (field == QLatin1String("valor"))
        return amountCents() > 0 ? QString() : QStringLiteral("Informe um valor válido.");
    if (field == QLatin1String("descricao")) {
        // Stored trimmed, so that is what must fit.
        const qsizetype length = m_description.trimmed().size();
        // A description of blanks alone trims to length 0 and is refused as missing.
        if (length == 0)
            return QStringLiteral("Informe a descrição.");
        if (length > descriptionMaxLength)
            return QStringLiteral("A descrição pode ter no máximo %1 caracteres (tem %2).")
                .arg(descriptionMaxLength)
                .arg(length);
    }
    return {};
}

ReceiptDraft ReceiptFormController::draft() const
{
    ReceiptDraft draft;
    // Left absent for a new receipt, which is how save() decides between creating and updating.
    if (m_receiptId > 0)
        draft.id = m_receiptId;
    draft.sourceQuoteId = sourceQuoteId();
    // The 0 stands for no client chosen, a state for which _check gives a message.
    draft.clientId = clientId().value_or(0);
    draft.amountCents = amountCents();
    // Passed on as typed; the trimming in _check is for measuring and does not change the field.
    draft.description = m_description;
    draft.notes = m_notes;
    draft.status = m_status;
    draft.issueDate = m_issueDate;
    return draft;
}

QCoro::Task<> ReceiptFormController::_write()
{
    ReceiptsRepository *repository = _repository();
    if (!repository)
        throw NoDatabaseException();
    // The draft is built before the wait, so edits made while saving are not part of this save. No
    // member is used afterwards, and a failed save is rethrown by co_await.
    auto saving = repository->save(draft());
    co_await saving;
}
