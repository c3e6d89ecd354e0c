#include "features/quotes/presentation/quote_form_controller.h"

#include "core/errors.h"
#include "core/format/formats.h"
#include "features/quotes/presentation/quotes_page_controller.h"

#include <QCoroFuture>
#include <algorithm>

namespace {

constexpr qint64 kDefaultValiditySeconds = 7 * 24 * 60 * 60;

QString textOf(const OptText &value)
{
    return value.value_or(QString());
}

} // namespace

// ---- items ----

QuoteItemsModel::QuoteItemsModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

void QuoteItemsModel::reset(const QList<QuoteItemDraft> &items)
{
    beginResetModel();
    m_items = items;
    endResetModel();
    emit countChanged();
    emit changed();
}

void QuoteItemsModel::append(const QuoteItemDraft &item)
{
    const int row = int(m_items.size());
    beginInsertRows({}, row, row);
    m_items.append(item);
    endInsertRows();
    emit countChanged();
    emit changed();
}

void QuoteItemsModel::replace(int row, const QuoteItemDraft &item)
{
    if (row < 0 || row >= m_items.size())
        return;
    m_items[row] = item;
    emit dataChanged(index(row), index(row));
    emit changed();
}

void QuoteItemsModel::remove(int row)
{
    if (row < 0 || row >= m_items.size())
        return;
    beginRemoveRows({}, row, row);
    m_items.removeAt(row);
    endRemoveRows();
    emit countChanged();
    emit changed();
}

bool QuoteItemsModel::move(int from, int to)
{
    if (from < 0 || from >= m_items.size() || to < 0 || to >= m_items.size() || from == to)
        return false;
    // Qt's destination is the row the item goes before, counted before the move.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    m_items.move(from, to);
    endMoveRows();
    emit changed();
    return true;
}

int QuoteItemsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant QuoteItemsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const QuoteItemDraft &item = m_items.at(index.row());
    switch (role) {
    case DescriptionRole:
        return item.description;
    case DetailRole:
        return QuoteFormText::_quantity(item.quantityThousandths) + QStringLiteral(" × ")
            + Formats::money(item.unitCents);
    case SubtotalTextRole:
        return Formats::money(item.subtotalCents());
    default:
        return {};
    }
}

QHash<int, QByteArray> QuoteItemsModel::roleNames() const
{
    return {{DescriptionRole, "description"}, {DetailRole, "detail"}, {SubtotalTextRole, "subtotalText"}};
}

// ---- item dialog ----

QuoteItemEditor::QuoteItemEditor(QObject *parent)
    : QObject(parent)
{ }

void QuoteItemEditor::setDescription(const QString &text)
{
    if (text == m_description)
        return;
    m_description = text;
    emit fieldsChanged();
}

void QuoteItemEditor::setQuantity(const QString &text)
{
    if (text == m_quantity)
        return;
    m_quantity = text;
    emit fieldsChanged();
}

void QuoteItemEditor::setUnitPrice(const QString &text)
{
    if (text == m_unitPrice)
        return;
    m_unitPrice = text;
    emit fieldsChanged();
}

QString QuoteItemEditor::title() const
{
    return editing() ? QStringLiteral("Editar item") : QStringLiteral("Adicionar item");
}

QString QuoteItemEditor::confirmLabel() const
{
    return editing() ? QStringLiteral("Salvar") : QStringLiteral("Adicionar");
}

QString QuoteItemEditor::subtotalText() const
{
    const double quantity = QuoteFormText::_n(m_quantity);
    const double unit = QuoteFormText::_n(m_unitPrice);
    if (quantity <= 0 || unit < 0)
        return {};
    const QuoteItemDraft item{m_description, QuoteFormText::itemQuantityThousandths(m_quantity),
        QuoteFormText::itemUnitCents(m_unitPrice)};
    return Formats::money(item.subtotalCents());
}

void QuoteItemEditor::_setRow(int row)
{
    if (row == m_row)
        return;
    m_row = row;
    emit editingChanged();
}

void QuoteItemEditor::_clearErrors()
{
    m_descriptionError.clear();
    m_quantityError.clear();
    m_unitPriceError.clear();
    emit errorsChanged();
}

void QuoteItemEditor::startNew()
{
    m_description.clear();
    m_quantity = QStringLiteral("1");
    m_unitPrice.clear();
    _setRow(-1);
    _clearErrors();
    emit fieldsChanged();
}

void QuoteItemEditor::startEdit(int row, const QuoteItemDraft &item)
{
    m_description = item.description;
    m_quantity = QuoteFormText::_quantity(item.quantityThousandths);
    m_unitPrice = QuoteFormText::_adjustmentText(item.unitCents); // two decimals, as typed
    _setRow(row);
    _clearErrors();
    emit fieldsChanged();
}

std::optional<QuoteItemDraft> QuoteItemEditor::validate()
{
    const qsizetype length = m_description.trimmed().size();
    m_descriptionError = length == 0 ? QStringLiteral("Informe a descrição.")
        : length > descriptionMaxLength
        ? QStringLiteral("A descrição pode ter no máximo %1 caracteres (tem %2).")
              .arg(descriptionMaxLength)
              .arg(length)
        : QString();
    m_quantityError
        = QuoteFormText::_n(m_quantity) > 0 ? QString() : QStringLiteral("Informe uma quantidade válida.");
    m_unitPriceError
        = QuoteFormText::_n(m_unitPrice) >= 0 ? QString() : QStringLiteral("Informe um valor válido.");
    emit errorsChanged();
    if (!firstInvalid().isEmpty())
        return std::nullopt;
    // The description as typed: it is trimmed only when stored.
    return QuoteItemDraft{m_description, QuoteFormText::itemQuantityThousandths(m_quantity),
        QuoteFormText::itemUnitCents(m_unitPrice)};
}

QString QuoteItemEditor::firstInvalid() const
{
    return !m_descriptionError.isEmpty() ? QStringLiteral("descricao")
        : !m_quantityError.isEmpty()     ? QStringLiteral("quantidade")
        : !m_unitPriceError.isEmpty()    ? QStringLiteral("valor")
                                         : QString();
}

// ---- form ----

QuoteFormController::QuoteFormController(QObject *parent)
    : QuoteFormController(nullptr, 0, {}, parent)
{ }

QuoteFormController::QuoteFormController(QuotesList *quotes, qint64 quoteId, Clock clock, QObject *parent)
    : QObject(parent)
    , m_quotes(quotes)
    , m_quoteId(quoteId)
    , m_clock(clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); })
    , m_items(new QuoteItemsModel(this))
    , m_editor(new QuoteItemEditor(this))
{
    m_issueDate = m_clock();
    m_validUntil = m_issueDate.addSecs(kDefaultValiditySeconds);
    connect(m_items, &QuoteItemsModel::changed, this, &QuoteFormController::_changed);
    for (auto signal : {&QuoteFormController::clientChanged, &QuoteFormController::datesChanged,
             &QuoteFormController::statusChanged, &QuoteFormController::adjustmentsChanged,
             &QuoteFormController::textsChanged})
        connect(this, signal, this, &QuoteFormController::_changed);
    m_initial = _snapshot();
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
    emit quoteIdChanged();
}

QString QuoteFormController::title() const
{
    return m_quoteId > 0 ? QStringLiteral("Editar orçamento") : QStringLiteral("Novo orçamento");
}

QString QuoteFormController::saveLabel() const
{
    return m_saving ? QStringLiteral("Salvando...") : QStringLiteral("Salvar");
}

QuotesRepository *QuoteFormController::_repository() const
{
    return m_quotes ? m_quotes->repository() : nullptr;
}

// ---- loading ----

void QuoteFormController::load()
{
    if (m_loadStarted)
        return;
    m_loadStarted = true;
    _load(m_quoteId > 0 ? std::optional<qint64>(m_quoteId) : std::nullopt);
}

QCoro::Task<> QuoteFormController::_load(std::optional<qint64> quoteId)
{
    QPointer<QuoteFormController> self(this);
    std::optional<QuotesRepository::FormData> data;
    QString failure;
    try {
        QuotesRepository *repository = _repository();
        if (!repository)
            throw StateException(QStringLiteral("O banco ainda não foi inicializado."));
        auto reading = repository->loadForm(quoteId);
        data = co_await reading;
    } catch (...) {
        failure = failureMessage(
            std::current_exception(), QStringLiteral("Não foi possível carregar o orçamento"));
    }
    if (!self)
        co_return;
    if (data)
        _fill(*data);
    // What the form opens with is not an edit.
    m_initial = _snapshot();
    _setLoading(false);
    emit clientOptionsChanged();
    if (!failure.isEmpty())
        emit message(failure);
}

void QuoteFormController::_fill(const QuotesRepository::FormData &data)
{
    m_clients = data.clients;
    if (!data.quote) {
        if (data.preferences) {
            m_validUntil = m_issueDate.addSecs(data.preferences->validadePadraoDias * 24 * 60 * 60);
            m_notes = textOf(data.preferences->observacaoPadrao);
        }
    } else {
        const Orcamento &quote = data.quote->first;
        m_clientId = quote.clienteId;
        m_issueDate = quote.dataEmissao;
        m_validUntil = quote.dataValidade;
        m_status = quote.status;
        m_paymentMethod = textOf(quote.formaPagamento);
        m_paymentTerms = textOf(quote.condicaoPagamento);
        m_notes = textOf(quote.observacoes);
        m_discountType = quote.descontoTipo;
        m_surchargeType = quote.acrescimoTipo;
        m_discountText = QuoteFormText::_adjustmentText(quote.descontoValor);
        m_surchargeText = QuoteFormText::_adjustmentText(quote.acrescimoValor);
        QList<QuoteItemDraft> items;
        for (const OrcamentoIten &row : data.quote->second)
            items.append({row.descricao, row.quantidadeMilesimos, row.valorUnitarioCentavos});
        m_items->reset(items);
    }
    emit clientOptionsChanged();
    emit clientChanged();
    emit datesChanged();
    emit statusChanged();
    emit adjustmentsChanged();
    emit textsChanged();
}

void QuoteFormController::_setLoading(bool on)
{
    if (on == m_loading)
        return;
    m_loading = on;
    emit loadingChanged();
    emit totalsChanged();
}

// ---- fields ----

QStringList QuoteFormController::clientOptions() const
{
    QStringList names;
    names.reserve(qsizetype(m_clients.size()));
    for (const Cliente &client : m_clients)
        names << client.nome;
    return names;
}

int QuoteFormController::clientIndex() const
{
    if (!m_clientId)
        return -1;
    for (size_t i = 0; i < m_clients.size(); ++i) {
        if (m_clients[i].id == *m_clientId)
            return int(i);
    }
    return -1;
}

void QuoteFormController::setClientIndex(int index)
{
    if (index < 0 || index >= int(m_clients.size()) || index == clientIndex())
        return;
    m_clientId = m_clients[size_t(index)].id;
    if (!m_clientError.isEmpty()) {
        m_clientError.clear();
        emit errorsChanged();
    }
    emit clientChanged();
}

QString QuoteFormController::issueDateText() const
{
    return Formats::date(m_issueDate);
}

QString QuoteFormController::validUntilText() const
{
    return Formats::date(m_validUntil);
}

QList<int> QuoteFormController::dayOf(const QString &field) const
{
    const QDate day = (field == QLatin1String("validade") ? m_validUntil : m_issueDate).date();
    return {day.year(), day.month(), day.day()};
}

void QuoteFormController::pickDay(const QString &field, int year, int month, int day)
{
    const QDate picked(year, month, day);
    if (!picked.isValid() || picked < firstPickableDay || picked > lastPickableDay)
        return;
    const QDateTime midnight = picked.startOfDay();
    QDateTime &target = field == QLatin1String("validade") ? m_validUntil : m_issueDate;
    if (target == midnight)
        return;
    target = midnight;
    emit datesChanged();
}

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
    return int(formStatuses().indexOf(m_status));
}

void QuoteFormController::setStatusIndex(int index)
{
    if (index < 0 || index >= formStatuses().size() || formStatuses().at(index) == m_status)
        return;
    m_status = formStatuses().at(index);
    emit statusChanged();
}

QString QuoteFormController::statusLabel() const
{
    return QuotesPageController::_status(m_status);
}

void QuoteFormController::setDiscountType(const QString &kind)
{
    if (kind == m_discountType)
        return;
    m_discountType = kind;
    emit adjustmentsChanged();
}

void QuoteFormController::setSurchargeType(const QString &kind)
{
    if (kind == m_surchargeType)
        return;
    m_surchargeType = kind;
    emit adjustmentsChanged();
}

void QuoteFormController::setDiscountText(const QString &text)
{
    if (text == m_discountText)
        return;
    m_discountText = text;
    emit adjustmentsChanged();
}

void QuoteFormController::setSurchargeText(const QString &text)
{
    if (text == m_surchargeText)
        return;
    m_surchargeText = text;
    emit adjustmentsChanged();
}

void QuoteFormController::setPaymentMethod(const QString &text)
{
    if (text == m_paymentMethod)
        return;
    m_paymentMethod = text;
    emit textsChanged();
}

void QuoteFormController::setPaymentTerms(const QString &text)
{
    if (text == m_paymentTerms)
        return;
    m_paymentTerms = text;
    emit textsChanged();
}

void QuoteFormController::setNotes(const QString &text)
{
    if (text == m_notes)
        return;
    m_notes = text;
    emit textsChanged();
}

// ---- totals ----

std::optional<QuoteDraft> QuoteFormController::draft() const
{
    if (!m_clientId)
        return std::nullopt;
    QuoteDraft draft;
    if (m_quoteId > 0)
        draft.id = m_quoteId;
    draft.clientId = *m_clientId;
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

QString QuoteFormController::breakdownText() const
{
    const std::optional<QuoteDraft> built = draft();
    if (!built)
        return {};
    const qint64 discount = built->adjustment(built->discountValue, built->discountType);
    const qint64 surcharge = built->adjustment(built->surchargeValue, built->surchargeType);
    if (discount == 0 && surcharge == 0)
        return {};
    QStringList parts{QStringLiteral("Subtotal ") + Formats::money(built->subtotalCents())};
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
    if (row < 0 || row >= m_items->rowCount())
        return;
    m_editor->startEdit(row, m_items->items().at(row));
}

bool QuoteFormController::commitItem()
{
    const std::optional<QuoteItemDraft> item = m_editor->validate();
    if (!item)
        return false;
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

// ---- dirty ----

QVariantList QuoteFormController::_snapshot() const
{
    QVariantList items;
    for (const QuoteItemDraft &item : m_items->items())
        items << QVariant(QVariantList{item.description, item.quantityThousandths, item.unitCents});
    return {m_clientId ? QVariant(*m_clientId) : QVariant(), m_issueDate, m_validUntil, m_status,
        m_discountType, m_surchargeType, m_discountText, m_surchargeText, m_paymentMethod, m_paymentTerms,
        m_notes, QVariant(items)};
}

void QuoteFormController::_changed()
{
    emit totalsChanged();
    if (m_loading)
        return;
    const bool dirty = _snapshot() != m_initial;
    if (dirty == m_dirty)
        return;
    m_dirty = dirty;
    emit dirtyChanged();
}

// ---- save ----

void QuoteFormController::save()
{
    if (m_saving || m_loading)
        return;
    m_clientError = m_clientId ? QString() : QStringLiteral("Selecione o cliente.");
    emit errorsChanged();
    if (!m_clientId) {
        emit invalid(QStringLiteral("cliente"));
        return;
    }
    if (m_items->rowCount() == 0) {
        emit message(QStringLiteral("Adicione pelo menos um item."));
        emit invalid(QStringLiteral("itens"));
        return;
    }
    if (m_validUntil < m_issueDate) {
        emit message(QStringLiteral("A validade não pode ser anterior à emissão."));
        emit invalid(QStringLiteral("validade"));
        return;
    }
    _setSaving(true);
    _save(*draft());
}

QCoro::Task<> QuoteFormController::_save(QuoteDraft draft)
{
    QPointer<QuoteFormController> self(this);
    bool stored = false;
    QString failure;
    try {
        QuotesRepository *repository = _repository();
        if (!repository)
            throw StateException(QStringLiteral("O banco ainda não foi inicializado."));
        auto saving = repository->save(draft);
        co_await saving;
        stored = true;
    } catch (...) {
        failure
            = failureMessage(std::current_exception(), QStringLiteral("Não foi possível salvar o orçamento"));
    }
    if (!self)
        co_return;
    _setSaving(false);
    // A failure keeps the form open with everything in it; the user reads why.
    if (!failure.isEmpty())
        emit message(failure);
    if (stored)
        emit saved();
}

void QuoteFormController::_setSaving(bool on)
{
    if (on == m_saving)
        return;
    m_saving = on;
    emit savingChanged();
}
