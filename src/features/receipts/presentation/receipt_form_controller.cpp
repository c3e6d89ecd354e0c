#include "features/receipts/presentation/receipt_form_controller.h"

#include "core/errors.h"
#include "core/format/formats.h"
#include "features/quotes/domain/quote_draft.h"
#include "features/receipts/domain/amount_in_words.h"

#include <QCoroFuture>
#include <algorithm>

namespace {

const QStringList kStatuses{QStringLiteral("emitido"), QStringLiteral("cancelado")};

QVariant optionalId(const std::optional<qint64> &id)
{
    return id ? QVariant(*id) : QVariant();
}

} // namespace

ReceiptFormController::ReceiptFormController(QObject *parent)
    : ReceiptFormController(nullptr, 0, {}, parent)
{ }

ReceiptFormController::ReceiptFormController(
    ReceiptsList *receipts, qint64 receiptId, Clock clock, QObject *parent)
    : QObject(parent)
    , m_receipts(receipts)
    , m_receiptId(receiptId)
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
    , m_issueDate(m_clock())
{
    for (auto changed : {&ReceiptFormController::quoteChanged, &ReceiptFormController::clientChanged,
             &ReceiptFormController::amountChanged, &ReceiptFormController::descriptionChanged,
             &ReceiptFormController::notesChanged, &ReceiptFormController::issueDateChanged,
             &ReceiptFormController::statusChanged})
        connect(this, changed, this, &ReceiptFormController::_updateDirty);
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
    emit receiptIdChanged();
}

QString ReceiptFormController::title() const
{
    return m_receiptId > 0 ? QStringLiteral("Editar recibo") : QStringLiteral("Novo recibo");
}

QString ReceiptFormController::saveLabel() const
{
    return m_saving ? QStringLiteral("Salvando...") : QStringLiteral("Salvar recibo");
}

ReceiptsRepository *ReceiptFormController::_repository() const
{
    return m_receipts ? m_receipts->repository() : nullptr;
}

// ---- loading ----

void ReceiptFormController::load()
{
    if (m_loadStarted)
        return;
    m_loadStarted = true;
    _load(m_receiptId > 0 ? std::optional<qint64>(m_receiptId) : std::nullopt);
}

QCoro::Task<> ReceiptFormController::_load(std::optional<qint64> receiptId)
{
    QPointer<ReceiptFormController> self(this);
    std::optional<ReceiptsRepository::FormData> data;
    QString failure;
    try {
        ReceiptsRepository *repository = _repository();
        if (!repository)
            throw StateException(QStringLiteral("O banco ainda não foi inicializado."));
        auto loading = repository->loadForm(receiptId);
        data = co_await loading;
    } catch (...) {
        failure = failureMessage(
            std::current_exception(), QStringLiteral("Não foi possível carregar o formulário"));
    }
    if (!self)
        co_return;
    if (data)
        _fill(*data);
    // Whatever was read is what the form opened with; a failed read leaves the initial values.
    m_initial = _snapshot();
    _setLoading(false);
    _updateDirty();
    if (!failure.isEmpty())
        emit message(failure);
}

void ReceiptFormController::_fill(const ReceiptsRepository::FormData &data)
{
    m_clients = data.clients;
    m_quotes = data.approvedQuotes;
    if (data.receipt) {
        const Recibo &receipt = *data.receipt;
        m_clientId = receipt.clienteId;
        m_sourceQuoteId = receipt.orcamentoOrigemId;
        m_issueDate = receipt.dataEmissao;
        m_status = receipt.status;
        m_amountText = Formats::plainMoney(receipt.valorCentavos);
        m_description = receipt.descricao;
        m_notes = receipt.observacoes.value_or(QString());
    }
    emit choicesChanged();
    emit quoteChanged();
    emit clientChanged();
    emit amountChanged();
    emit descriptionChanged();
    emit notesChanged();
    emit issueDateChanged();
    emit statusChanged();
}

// ---- choices ----

QStringList ReceiptFormController::quoteOptions() const
{
    QStringList options;
    for (const Orcamento &quote : m_quotes)
        options << QStringLiteral("Nº %1 — %2").arg(quote.numero).arg(quote.clienteNome.value_or(QString()));
    return options;
}

int ReceiptFormController::quoteIndex() const
{
    if (!m_sourceQuoteId)
        return -1;
    const auto at = std::find_if(m_quotes.begin(), m_quotes.end(),
        [this](const Orcamento &quote) { return quote.id == *m_sourceQuoteId; });
    return at == m_quotes.end() ? -1 : int(at - m_quotes.begin());
}

QString ReceiptFormController::quoteLabel() const
{
    const int index = quoteIndex();
    if (index >= 0)
        return quoteOptions().at(index);
    if (m_sourceQuoteId)
        return QStringLiteral("Orçamento de origem mantido");
    return m_quotes.empty() ? QStringLiteral("Nenhum orçamento aprovado")
                            : QStringLiteral("Nenhum (preenchimento manual)");
}

void ReceiptFormController::chooseQuote(int index)
{
    if (index < 0 || index >= int(m_quotes.size()))
        return;
    const Orcamento &quote = m_quotes[size_t(index)];
    m_sourceQuoteId = quote.id;
    m_clientId = quote.clienteId;
    m_amountText = Formats::plainMoney(quote.totalCentavos);
    m_description = QStringLiteral("Referente ao orçamento nº %1").arg(quote.numero);
    // The filled fields are valid now, or will say so again at the next save.
    m_clientError.clear();
    m_amountError.clear();
    m_descriptionError.clear();
    emit errorsChanged();
    emit quoteChanged();
    emit clientChanged();
    emit amountChanged();
    emit descriptionChanged();
}

QStringList ReceiptFormController::clientOptions() const
{
    QStringList options;
    for (const Cliente &client : m_clients)
        options << client.nome;
    return options;
}

int ReceiptFormController::clientIndex() const
{
    if (!m_clientId)
        return -1;
    const auto at = std::find_if(m_clients.begin(), m_clients.end(),
        [this](const Cliente &client) { return client.id == *m_clientId; });
    return at == m_clients.end() ? -1 : int(at - m_clients.begin());
}

void ReceiptFormController::setClientIndex(int index)
{
    if (index < 0 || index >= int(m_clients.size()) || m_clients[size_t(index)].id == m_clientId)
        return;
    m_clientId = m_clients[size_t(index)].id;
    if (!m_clientError.isEmpty()) {
        m_clientError.clear();
        emit errorsChanged();
    }
    emit clientChanged();
}

QString ReceiptFormController::clientLabel() const
{
    const int index = clientIndex();
    if (index >= 0)
        return m_clients[size_t(index)].nome;
    if (m_clientId)
        return QStringLiteral("Cliente não disponível");
    return m_clients.empty() && !m_loading ? QStringLiteral("Nenhum cliente ativo")
                                           : QStringLiteral("Escolha o cliente");
}

// ---- fields ----

void ReceiptFormController::setAmountText(const QString &text)
{
    if (text == m_amountText)
        return;
    m_amountText = text;
    emit amountChanged();
}

qint64 ReceiptFormController::amountCents() const
{
    return QuoteFormText::_round(QuoteFormText::_number(m_amountText) * 100.0);
}

QString ReceiptFormController::amountInWords() const
{
    const qint64 cents = amountCents();
    if (cents <= 0)
        return {};
    QString words = AmountInWords::_moneyInWords(cents);
    if (!words.isEmpty())
        words[0] = words[0].toUpper();
    return words;
}

void ReceiptFormController::setDescription(const QString &text)
{
    if (text == m_description)
        return;
    m_description = text;
    emit descriptionChanged();
}

void ReceiptFormController::setNotes(const QString &text)
{
    if (text == m_notes)
        return;
    m_notes = text;
    emit notesChanged();
}

QString ReceiptFormController::issueDateText() const
{
    return Formats::date(m_issueDate);
}

QList<int> ReceiptFormController::issueDay() const
{
    const QDate day = m_issueDate.date();
    return {day.year(), day.month(), day.day()};
}

void ReceiptFormController::pickIssueDay(int year, int month, int day)
{
    const QDate picked(year, month, day);
    if (!picked.isValid() || picked < firstPickableDay || picked > lastPickableDay)
        return;
    const QDateTime issueDate = picked.startOfDay();
    if (issueDate == m_issueDate)
        return;
    m_issueDate = issueDate;
    emit issueDateChanged();
}

QStringList ReceiptFormController::statusOptions() const
{
    return {QStringLiteral("Emitido"), QStringLiteral("Cancelado")};
}

int ReceiptFormController::statusIndex() const
{
    return int(kStatuses.indexOf(m_status));
}

QString ReceiptFormController::statusLabel() const
{
    const int index = statusIndex();
    return index >= 0 ? statusOptions().at(index) : m_status;
}

void ReceiptFormController::setStatusIndex(int index)
{
    if (index < 0 || index >= kStatuses.size() || kStatuses.at(index) == m_status)
        return;
    m_status = kStatuses.at(index);
    emit statusChanged();
}

// ---- dirty ----

QVariantList ReceiptFormController::_snapshot() const
{
    return {optionalId(m_clientId), optionalId(m_sourceQuoteId), m_amountText, m_description, m_notes,
        m_issueDate, m_status};
}

void ReceiptFormController::_updateDirty()
{
    const bool dirty = !m_loading && _snapshot() != m_initial;
    if (dirty == m_dirty)
        return;
    m_dirty = dirty;
    emit dirtyChanged();
}

// ---- save ----

bool ReceiptFormController::_validate()
{
    m_clientError = m_clientId ? QString() : QStringLiteral("Selecione o cliente.");
    m_amountError = amountCents() > 0 ? QString() : QStringLiteral("Informe um valor válido.");
    // Stored trimmed, so that is what must fit.
    const qsizetype length = m_description.trimmed().size();
    m_descriptionError = length == 0 ? QStringLiteral("Informe a descrição.")
        : length > descriptionMaxLength
        ? QStringLiteral("A descrição pode ter no máximo %1 caracteres (tem %2).")
              .arg(descriptionMaxLength)
              .arg(length)
        : QString();
    emit errorsChanged();
    const QString firstInvalid = !m_clientError.isEmpty() ? QStringLiteral("cliente")
        : !m_amountError.isEmpty()                        ? QStringLiteral("valor")
        : !m_descriptionError.isEmpty()                   ? QStringLiteral("descricao")
                                                          : QString();
    if (!firstInvalid.isEmpty())
        emit invalid(firstInvalid);
    return firstInvalid.isEmpty();
}

ReceiptDraft ReceiptFormController::draft() const
{
    ReceiptDraft draft;
    if (m_receiptId > 0)
        draft.id = m_receiptId;
    draft.sourceQuoteId = m_sourceQuoteId;
    draft.clientId = m_clientId.value_or(0);
    draft.amountCents = amountCents();
    draft.description = m_description;
    draft.notes = m_notes;
    draft.status = m_status;
    draft.issueDate = m_issueDate;
    return draft;
}

void ReceiptFormController::save()
{
    if (m_saving || m_loading || !_validate())
        return;
    _setSaving(true);
    _save(draft());
}

QCoro::Task<> ReceiptFormController::_save(ReceiptDraft draft)
{
    QPointer<ReceiptFormController> self(this);
    bool stored = false;
    QString failure;
    try {
        ReceiptsRepository *repository = _repository();
        if (!repository)
            throw StateException(QStringLiteral("O banco ainda não foi inicializado."));
        auto saving = repository->save(draft);
        co_await saving;
        stored = true;
    } catch (...) {
        failure
            = failureMessage(std::current_exception(), QStringLiteral("Não foi possível salvar o recibo"));
    }
    if (!self)
        co_return;
    _setSaving(false);
    // A failure keeps the form and everything typed in it; the user reads why.
    if (!failure.isEmpty())
        emit message(failure);
    if (stored)
        emit saved();
}

void ReceiptFormController::_setLoading(bool on)
{
    if (m_loading == on)
        return;
    m_loading = on;
    emit loadingChanged();
    emit clientChanged(); // the empty choice's text depends on it
}

void ReceiptFormController::_setSaving(bool on)
{
    if (m_saving == on)
        return;
    m_saving = on;
    emit savingChanged();
}
