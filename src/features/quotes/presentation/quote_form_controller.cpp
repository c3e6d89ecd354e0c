/*
 * Keeps the state of the form for a new or existing quote. _read gathers the preferences, the
 * clients and the quote, and _fill spreads them over the fields and the item model; the setters
 * then change one field at a time. Totals are not stored: each request builds a fresh draft() from
 * the fields. On the way to the database, _check and _refusal hold the rules a quote must meet,
 * and _write passes the draft to the repository, relying on a client having been chosen.
 */
#include "features/quotes/presentation/quote_form_controller.h"

#include "core/errors.h"
#include "core/format/formats.h"
#include "features/clients/data/clients_repository.h"
#include "features/quotes/data/quotes_repository.h"
#include "features/quotes/presentation/quotes_page_controller.h"

#include <QCoroFuture>

namespace {

// Stands until _fill puts the preferences' number of days in its place, and remains when there is
// no preferences row.
constexpr qint64 kDefaultValiditySeconds = 7 * 24 * 60 * 60;

QString textOf(const OptText &value)
{
    return value.value_or(QString());
}

// Matched by position alone, so the order must follow the fields of FormController::Texts.
FormController::Texts texts()
{
    return {QStringLiteral("Novo orçamento"), QStringLiteral("Editar orçamento"), QStringLiteral("Salvar"),
        QStringLiteral("Não foi possível salvar o orçamento"),
        QStringLiteral("Não foi possível carregar o orçamento")};
}

} // namespace

// Leaves list and id unset, to be supplied through setQuotes and setQuoteId. Without a list,
// _repository gives null and loading ends in NoDatabaseException.
QuoteFormController::QuoteFormController(QObject *parent)
    : QuoteFormController(nullptr, 0, {}, parent)
{ }

QuoteFormController::QuoteFormController(QuotesList *quotes, qint64 quoteId, Clock clock, QObject *parent)
    : FormController(texts(), parent)
    , m_quotes(quotes)
    , m_quoteId(quoteId)
    , m_clock(clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); })
    , m_items(new QuoteItemsModel(this))
    , m_editor(new QuoteItemEditor(this))
    , m_clientPicker(new SearchPickerModel(this))
{
    _setEditing(m_quoteId > 0);
    // Both dates come from one reading of the clock, so the default validity is exactly seven days
    // after the issue.
    m_issueDate = m_clock();
    m_validUntil = m_issueDate.addSecs(kDefaultValiditySeconds);
    // The repository and m_ownClientId are looked up at each call, not captured: setQuotes may
    // replace the list later, and _read sets the client id only once the quote is loaded.
    m_clientPicker->setLoader([this](const QString &search, int offset, int limit) {
        QuotesRepository *repository = _repository();
        if (!repository)
            throw NoDatabaseException();
        return ClientsRepository(repository->database())
            .choices(search, m_ownClientId, offset, limit)
            .then(&SearchPickerModel::entries<ClientChoice>);
    });
    connect(m_clientPicker, &SearchPickerModel::chosenChanged, this, [this] {
        emit totalsChanged(); // the total counts the adjustments once a client is chosen
        _edited(QStringLiteral("cliente"));
    });
    // commitItem, removeItem and moveItem rely on this connection and emit nothing themselves.
    connect(m_items, &QuoteItemsModel::changed, this, [this] {
        emit totalsChanged();
        _edited(QStringLiteral("itens"));
    });
    // _read assigns m_hasActiveClients without a signal of its own; the change of the loading
    // state is what raises clientsKnown.
    connect(this, &FormController::loadingChanged, this, &QuoteFormController::clientsKnown);
    connect(this, &FormController::loadingChanged, this, &QuoteFormController::totalsChanged);
}

void QuoteFormController::setQuotes(QuotesList *quotes)
{
    if (quotes == m_quotes)
        return;
    m_quotes = quotes;
    emit quotesChanged();
}

void QuoteFormController::setQuoteId(qint64 id)
{
    if (id == m_quoteId)
        return;
    m_quoteId = id;
    // An id of 0 or less means a new quote, here as in the constructor, _read and draft().
    _setEditing(m_quoteId > 0);
    emit quoteIdChanged();
}

QuotesRepository *QuoteFormController::_repository() const
{
    // Null without a list and also when the list has no repository; the callers turn both into
    // NoDatabaseException.
    return m_quotes ? m_quotes->repository() : nullptr;
}

// ---- loading ----

QCoro::Task<> QuoteFormController::_read()
{
    QuotesRepository *repository = _repository();
    if (!repository)
        throw NoDatabaseException();
    // The form can be destroyed while a read is awaited. The pointer is tested after each
    // co_await, before a member is touched, or the resumed coroutine would write into a dead
    // object.
    QPointer<QuoteFormController> self(this);
    auto reading = repository->loadForm(m_quoteId > 0 ? std::optional<qint64>(m_quoteId) : std::nullopt);
    const QuotesRepository::FormData data = co_await reading;
    if (!self)
        co_return;
    ClientsRepository clients(repository->database());
    auto anyClient = clients.hasActiveClients();
    const bool hasActiveClients = co_await anyClient;
    if (!self)
        co_return;
    std::optional<ClientChoice> client;
    if (data.quote) {
        // The quote's own client, also when it is no longer active.
        auto own = clients.choice(data.quote->first.clienteId);
        client = co_await own;
        if (!self)
            co_return;
    }
    // The loaded values go into the members only after the last co_await, so a read that fails
    // halfway leaves the form as it was.
    m_hasActiveClients = hasActiveClients;
    _fill(data);
    if (data.quote) {
        // A client since removed still shows by the name the quote was written with.
        const Orcamento &quote = data.quote->first;
        const PickerEntry chosen = client ? PickerEntry{client->id, client->title(), client->detail()}
                                          : PickerEntry{quote.clienteId, textOf(quote.clienteNome), {}};
        // Set after _fill, so that the total announced for the chosen client already counts the
        // loaded items and adjustments.
        m_clientPicker->setChosen(chosen);
        m_ownClientId = chosen.id;
    }
}

void QuoteFormController::_fill(const QuotesRepository::FormData &data)
{
    if (!data.quote) {
        if (data.preferences) {
            // Counted from the issue date already in the form: 15 days add 15 x 86400 = 1296000
            // seconds.
            m_validUntil = m_issueDate.addSecs(data.preferences->validadePadraoDias * 24 * 60 * 60);
            m_notes = textOf(data.preferences->observacaoPadrao);
        }
    } else {
        const Orcamento &quote = data.quote->first;
        // Assigned directly, without the setters and their signal per field; the signals at the
        // end go out once everything is in place.
        m_issueDate = quote.dataEmissao;
        m_validUntil = quote.dataValidade;
        m_status = quote.status;
        m_paymentMethod = textOf(quote.formaPagamento);
        m_paymentTerms = textOf(quote.condicaoPagamento);
        m_notes = textOf(quote.observacoes);
        m_discountType = quote.descontoTipo;
        m_surchargeType = quote.acrescimoTipo;
        // The text reads back to the same setting: 1000 becomes "10,00", and _adjustment gives 10
        // x 100 = 1000 again, so saving an untouched quote keeps its value.
        m_discountText = QuoteFormText::_adjustmentText(quote.descontoValor);
        m_surchargeText = QuoteFormText::_adjustmentText(quote.acrescimoValor);
        QList<QuoteItemDraft> items;
        for (const OrcamentoIten &row : data.quote->second)
            items.append({row.descricao, row.quantidadeMilesimos, row.valorUnitarioCentavos});
        m_items->reset(items);
    }
    emit datesChanged();
    emit statusChanged();
    emit adjustmentsChanged();
    emit textsChanged();
    emit totalsChanged();
}

// ---- fields ----

QString QuoteFormController::issueDateText() const
{
    return Formats::date(m_issueDate);
}

QString QuoteFormController::validUntilText() const
{
    return Formats::date(m_validUntil);
}

QDateTime QuoteFormController::_date(const QString &field) const
{
    // Any name other than "validade" means the issue date, in _setDate too.
    return field == QLatin1String("validade") ? m_validUntil : m_issueDate;
}

void QuoteFormController::_setDate(const QString &field, const QDateTime &date)
{
    // Each date moves alone: a new issue date does not move the validity.
    if (field == QLatin1String("validade"))
        _set(m_validUntil, date, &QuoteFormController::datesChanged, field);
    else
        _set(m_issueDate, date, &QuoteFormController::datesChanged, QStringLiteral("emissao"));
}

// statusOptions, statusIndex and setStatusIndex all speak in positions of this list, so its order
// is changed here alone.
const QStringList &QuoteFormController::formStatuses()
{
    static const QStringList statuses{QStringLiteral("rascunho"), QStringLiteral("enviado"),
        QStringLiteral("aprovado"), QStringLiteral("recusado")};
    return statuses;
}

QStringList QuoteFormController::statusOptions() const
{
    QStringList labels;
    for (const QString &status : formStatuses())
        labels << QuotesPageController::_status(status);
    return labels;
}

int QuoteFormController::statusIndex() const
{
    // Gives -1 for a stored status outside the list, such as "pendente" or "cancelado". m_status
    // keeps that value, and a save writes it back, until another one is picked.
    return int(formStatuses().indexOf(m_status));
}

void QuoteFormController::setStatusIndex(int index)
{
    // An index outside the list, such as the -1 from statusIndex, is ignored and the status stays.
    if (index < 0 || index >= formStatuses().size())
        return;
    _set(m_status, formStatuses().at(index), &QuoteFormController::statusChanged, QStringLiteral("status"));
}

QString QuoteFormController::statusLabel() const
{
    return QuotesPageController::_status(m_status);
}

void QuoteFormController::setDiscountType(const QString &kind)
{
    // Only the meaning of the amount changes, not its text: "10,00" is 10 % as "percentual" and 10
    // reais as "valor", and the setting is 1000 for both.
    if (_set(m_discountType, kind, &QuoteFormController::adjustmentsChanged, QStringLiteral("desconto")))
        emit totalsChanged();
}

void QuoteFormController::setSurchargeType(const QString &kind)
{
    if (_set(m_surchargeType, kind, &QuoteFormController::adjustmentsChanged, QStringLiteral("acrescimo")))
        emit totalsChanged();
}

void QuoteFormController::setDiscountText(const QString &text)
{
    // Kept as typed and read as a number only when an amount is needed; text that is no number
    // then counts as 0.
    if (_set(m_discountText, text, &QuoteFormController::adjustmentsChanged, QStringLiteral("desconto")))
        emit totalsChanged();
}

void QuoteFormController::setSurchargeText(const QString &text)
{
    if (_set(m_surchargeText, text, &QuoteFormController::adjustmentsChanged, QStringLiteral("acrescimo")))
        emit totalsChanged();
}

void QuoteFormController::setPaymentMethod(const QString &text)
{
    _set(m_paymentMethod, text, &QuoteFormController::textsChanged, QStringLiteral("formaPagamento"));
}

void QuoteFormController::setPaymentTerms(const QString &text)
{
    _set(m_paymentTerms, text, &QuoteFormController::textsChanged, QStringLiteral("condicaoPagamento"));
}

void QuoteFormController::setNotes(const QString &text)
{
    _set(m_notes, text, &QuoteFormController::textsChanged, QStringLiteral("observacoes"));
}

// ---- totals ----

std::optional<QuoteDraft> QuoteFormController::draft() const
{
    // The total on screen and the save both go through this draft, so the amount shown is computed
    // the same way as the amount stored. A quote cannot exist without a client, hence the empty
    // result.
    const std::optional<qint64> client = clientId();
    if (!client)
        return std::nullopt;
    QuoteDraft draft;
    // The id decides between update and insert in the repository; without it an edited quote would
    // be stored a second time.
    if (m_quoteId > 0)
        draft.id = m_quoteId;
    draft.clientId = *client;
    draft.issueDate = m_issueDate;
    draft.validUntil = m_validUntil;
    draft.status = m_status;
    draft.paymentMethod = m_paymentMethod;
    draft.paymentTerms = m_paymentTerms;
    draft.notes = m_notes;
    draft.discountType = m_discountType;
    draft.surchargeType = m_surchargeType;
    draft.discountValue = QuoteFormText::_adjustment(m_discountText, m_discountType);
    draft.surchargeValue = QuoteFormText::_adjustment(m_surchargeText, m_surchargeType);
    draft.items = m_items->items();
    return draft;
}

qint64 QuoteFormController::totalCents() const
{
    if (const std::optional<QuoteDraft> built = draft())
        return built->totalCents();
    // No client yet: the items alone, without discount or surcharge.
    QuoteDraft items;
    items.items = m_items->items();
    return items.subtotalCents();
}

QString QuoteFormController::totalText() const
{
    return Formats::money(totalCents());
}

QString QuoteFormController::discountWarning() const
{
    // The same reading as the total's, client chosen or not: the user sees it while typing.
    QuoteDraft built;
    built.items = m_items->items();
    const qint64 discount
        = built.adjustment(QuoteFormText::_adjustment(m_discountText, m_discountType), m_discountType);
    // A discount equal to the subtotal raises no warning. Items of 5000 with a "valor" discount of
    // "60,00" do, as 6000 is more than 5000. This only informs: _refusal does not look at it.
    if (discount <= built.subtotalCents() || built.items.isEmpty())
        return {};
    return QStringLiteral("O desconto é maior que o subtotal dos itens.");
}

QString QuoteFormController::breakdownText() const
{
    const std::optional<QuoteDraft> built = draft();
    if (!built)
        return {};
    const qint64 discount = built->adjustment(built->discountValue, built->discountType);
    const qint64 surcharge = built->adjustment(built->surchargeValue, built->surchargeType);
    // Without adjustments the subtotal is the total, and a breakdown would say nothing new.
    if (discount == 0 && surcharge == 0)
        return {};
    QStringList parts{QStringLiteral("Subtotal ") + Formats::money(built->subtotalCents())};
    // Shown negated, so the parts add up to the total as they are read. A part that is zero is
    // left out.
    if (discount != 0)
        parts << QStringLiteral("Desconto ") + Formats::money(-discount);
    if (surcharge != 0)
        parts << QStringLiteral("Acréscimo ") + Formats::money(surcharge);
    return parts.join(QStringLiteral(" • "));
}

// ---- items ----

void QuoteFormController::beginNewItem()
{
    m_editor->startNew();
}

void QuoteFormController::beginEditItem(int row)
{
    // The item is fetched with at(), which requires a valid index.
    if (row < 0 || row >= m_items->rowCount())
        return;
    m_editor->startEdit(row, m_items->items().at(row));
}

bool QuoteFormController::commitItem()
{
    // When the editor refuses the input the list stays untouched, and false tells the caller so.
    const std::optional<QuoteItemDraft> item = m_editor->validate();
    if (!item)
        return false;
    // The edited item is replaced by its position, so the rows must not be moved or removed
    // between beginEditItem and this call.
    if (m_editor->editing())
        m_items->replace(m_editor->row(), *item);
    else
        m_items->append(*item);
    return true;
}

void QuoteFormController::removeItem(int row)
{
    m_items->remove(row);
}

void QuoteFormController::moveItem(int from, int to)
{
    m_items->move(from, to);
}

// ---- save ----

QVariantList QuoteFormController::_snapshot() const
{
    // Flattens the editable state into plain values that can be compared, which QuoteItemDraft
    // does not offer itself. A new form field belongs here as well as in draft() and _fill, or a
    // change to it would not show in the snapshot.
    QVariantList items;
    // The QVariant around each item keeps it as one nested list; << with a bare QVariantList would
    // append its three values to the outer list.
    for (const QuoteItemDraft &item : m_items->items())
        items << QVariant(QVariantList{item.description, item.quantityThousandths, item.unitCents});
    const std::optional<qint64> client = clientId();
    return {client ? QVariant(*client) : QVariant(), m_issueDate, m_validUntil, m_status, m_discountType,
        m_surchargeType, m_discountText, m_surchargeText, m_paymentMethod, m_paymentTerms, m_notes,
        QVariant(items)};
}

QStringList QuoteFormController::_fields() const
{
    // The client is the one field judged by itself; the rules on the item list and on the two
    // dates together are in _refusal.
    return {QStringLiteral("cliente")};
}

QString QuoteFormController::_check(const QString &field) const
{
    if (field == QLatin1String("cliente") && !clientId())
        return QStringLiteral("Selecione o cliente.");
    return {};
}

std::optional<FormController::Refusal> QuoteFormController::_refusal() const
{
    // The first rule that fails is the one reported: missing items come before the dates.
    if (m_items->rowCount() == 0)
        return Refusal{QStringLiteral("itens"), QStringLiteral("Adicione pelo menos um item.")};
    // Compared down to the time of day, and equal moments pass, so a validity of zero days is
    // accepted.
    if (m_validUntil < m_issueDate)
        return Refusal{
            QStringLiteral("validade"), QStringLiteral("A validade não pode ser anterior à emissão.")};
    return std::nullopt;
}

QCoro::Task<> QuoteFormController::_write()
{
    QuotesRepository *repository = _repository();
    if (!repository)
        throw NoDatabaseException();
    // draft() is empty without a client, so this dereference depends on _check having refused that
    // case before the write starts.
    auto saving = repository->save(*draft());
    // No member is touched after this await, so unlike _read it needs no QPointer.
    co_await saving;
}
