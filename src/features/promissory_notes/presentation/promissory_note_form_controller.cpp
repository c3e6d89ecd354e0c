/*
 * Backs the promissory note form: it keeps the typed values, derives the instalment rows from
 * them, and loads, saves and records payments through the list's repository. Each change to the
 * total, count or first due date recomputes a plan, which the rows model shows and matches against
 * the stored instalments to decide which rows can be paid or undone. Loading fills the picker, the
 * texts and the stored instalments before that plan is recomputed, so unchanged rows find their
 * payments again. Saving sends a draft of the fields, while payments are written on their own and
 * then read back. Those operations are coroutines, and the ones that touch the form after waiting
 * check first that it still exists.
 */
#include "features/promissory_notes/presentation/promissory_note_form_controller.h"

#include "core/errors.h"
#include "core/format/formats.h"
#include "core/input/brazilian_masks.h"
#include "features/clients/data/clients_repository.h"
#include "features/promissory_notes/data/promissory_notes_repository.h"

#include <QCoroFuture>
#include <cmath>

namespace {

// Status values and their labels, in the order the form offers them.
const QStringList &statusValues()
{
    // Positions are shared with statusOptions(): index 1 is "quitada" here and "Quitada" there. A
    // status added or moved in one list must be added or moved in the other, or the form stores a
    // different status from the one it shows.
    static const QStringList values{
        QStringLiteral("pendente"), QStringLiteral("quitada"), QStringLiteral("cancelada")};
    return values;
}

// A free function because the result goes to the base constructor, before any member of the
// controller exists. The strings are positional, so their order has to follow the fields of
// FormController::Texts.
FormController::Texts texts()
{
    return {QStringLiteral("Nova promissória"), QStringLiteral("Editar promissória"),
        QStringLiteral("Salvar promissória"), QStringLiteral("Não foi possível salvar a promissória"),
        QStringLiteral("Não foi possível carregar a promissória")};
}

} // namespace

PromissoryInstallmentsModel::PromissoryInstallmentsModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

// An equal plan returns early, so typing that changes no row does not reset the view. countChanged
// waits until the reset has ended, when rowCount() already gives the new size.
void PromissoryInstallmentsModel::setPlan(const QList<PromissoryInstallmentPlan> &plan)
{
    if (plan == m_plan)
        return;
    const bool countChanges = plan.size() != m_plan.size();
    beginResetModel();
    m_plan = plan;
    endResetModel();
    if (countChanges)
        emit countChanged();
}

// Changes what the rows say, not how many there are: rowCount() depends on the plan alone, so
// countChanged is not emitted. Replacing m_stored invalidates pointers obtained earlier from
// storedAt().
void PromissoryInstallmentsModel::setStored(
    const std::vector<NotaPromissoriaParcela> &stored, bool payable, const QDateTime &now)
{
    beginResetModel();
    m_stored = stored;
    m_payable = payable;
    m_now = now;
    endResetModel();
}

// Pairs a row with its stored instalment by number, then demands the same due date and cents. If
// number 2 is stored with 10000 cents and the typed total now plans 11000 for it, the result is
// null and the row offers no payment. The pointer leads into m_stored and lasts only until the
// next setStored().
const NotaPromissoriaParcela *PromissoryInstallmentsModel::storedAt(int row) const
{
    // The lower bound matters too: m_paymentRow is -1 until a payment is begun.
    if (row < 0 || row >= m_plan.size())
        return nullptr;
    const PromissoryInstallmentPlan &planned = m_plan.at(row);
    for (const NotaPromissoriaParcela &installment : m_stored) {
        if (installment.numeroParcela == planned.number)
            return installment.vencimento == planned.dueDate
                    && installment.valorCentavos == planned.valueCents
                ? &installment
                : nullptr;
    }
    return nullptr;
}

int PromissoryInstallmentsModel::rowCount(const QModelIndex &parent) const
{
    // Qt asks a list model for the children of its rows as well; a valid parent has none.
    return parent.isValid() ? 0 : int(m_plan.size());
}

QVariant PromissoryInstallmentsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_plan.size())
        return {};
    const PromissoryInstallmentPlan &installment = m_plan.at(index.row());
    const NotaPromissoriaParcela *stored = storedAt(index.row());
    const bool paid = stored && stored->status == PromissoryNoteRules::paidInstallment;
    // The planned row has no status of its own, so the pending one is passed in and paid rows are
    // ruled out beforehand. The result counts only together with a stored instalment: a row not
    // yet saved shows "Pendente" even when its date has passed.
    const bool overdue = !paid
        && PromissoryNoteRules::isOverdue(
            installment.dueDate, PromissoryNoteRules::pendingInstallment, m_now);
    switch (role) {
    case NumberTextRole:
        return QStringLiteral("%1/%2").arg(installment.number).arg(m_plan.size());
    case DueDateTextRole:
        return Formats::date(installment.dueDate);
    case AmountTextRole:
        return Formats::money(installment.valueCents);
    case StatusTextRole:
        // A paid instalment may lack its payment date, so the optional is tested before it is
        // read.
        if (paid)
            return stored->pagoEm ? QStringLiteral("Paga em ") + Formats::date(*stored->pagoEm)
                                  : QStringLiteral("Paga");
        return overdue && stored ? QStringLiteral("Vencida") : QStringLiteral("Pendente");
    case PaidRole:
        return paid;
    case OverdueRole:
        return overdue && stored != nullptr;
    case CanPayRole:
        return stored && !paid && m_payable;
    case CanUndoRole:
        // Unlike CanPayRole this does not look at m_payable, so a paid instalment of a cancelled
        // note still offers its undoing.
        return paid;
    default:
        return {};
    }
}

QHash<int, QByteArray> PromissoryInstallmentsModel::roleNames() const
{
    return {{NumberTextRole, "numberText"}, {DueDateTextRole, "dueDateText"}, {AmountTextRole, "amountText"},
        {StatusTextRole, "statusText"}, {PaidRole, "paid"}, {OverdueRole, "overdue"}, {CanPayRole, "canPay"},
        {CanUndoRole, "canUndo"}};
}

// The form QML creates: it starts as a new note with no list, and receives both through the list
// and noteId properties. The empty clock selects the system time.
PromissoryNoteFormController::PromissoryNoteFormController(QObject *parent)
    : PromissoryNoteFormController(nullptr, 0, {}, parent)
{ }

// An empty std::function tests false, which is how a missing clock falls back to the current time.
// The picker, quote choice and rows model are children of the controller, so Qt deletes them with
// it.
PromissoryNoteFormController::PromissoryNoteFormController(
    PromissoryNotesList *list, qint64 noteId, Clock clock, QObject *parent)
    : FormController(texts(), parent)
    , m_list(list)
    , m_noteId(noteId)
    , m_clock(clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); })
    , m_clientPicker(new SearchPickerModel(this))
    , m_quoteChoice(
          new SourceQuoteChoice({QStringLiteral("Nota promissória nº %1 já emitida"),
                                    QStringLiteral("O orçamento nº %1 já tem a nota promissória nº %2. "
                                                   "Criar outra nota para o mesmo orçamento registra o "
                                                   "mesmo valor de novo.")},
              this))
    , m_installments(new PromissoryInstallmentsModel(this))
{
    _setEditing(m_noteId > 0);
    // Thirty days ahead, time of day included, as a new note starts.
    m_firstDueDate = m_clock().addSecs(2592000);
    _updateInstallments();
    // m_ownClientId is read at each search, not when the loader is installed, so the client that
    // _read() finds later is taken into account.
    m_clientPicker->setLoader([this](const QString &search, int offset, int limit) {
        if (!m_list || !m_list->repository())
            throw NoDatabaseException();
        return ClientsRepository(m_list->repository()->database())
            .choices(search, m_ownClientId, offset, limit)
            .then(&SearchPickerModel::entries<ClientChoice>);
    });
    connect(m_quoteChoice, &SourceQuoteChoice::filled, this, &PromissoryNoteFormController::_fillFromQuote);
    connect(m_clientPicker, &SearchPickerModel::chosenChanged, this,
        [this] { _edited(QStringLiteral("cliente")); });
}

void PromissoryNoteFormController::setList(PromissoryNotesList *list)
{
    if (list == m_list)
        return;
    m_list = list;
    emit listChanged();
}

// Switches the id and the editing flag only; the fields keep their values until _read() runs for
// the new note.
void PromissoryNoteFormController::setNoteId(qint64 id)
{
    if (id == m_noteId)
        return;
    m_noteId = id;
    _setEditing(m_noteId > 0);
    emit noteIdChanged();
}

void PromissoryNoteFormController::setAmountText(const QString &text)
{
    if (_set(m_amountText, text, &PromissoryNoteFormController::amountTextChanged, QStringLiteral("valor")))
        _updateInstallments();
}

void PromissoryNoteFormController::setInstallmentCountText(const QString &text)
{
    if (_set(m_installmentCountText, text, &PromissoryNoteFormController::installmentCountTextChanged,
            QStringLiteral("parcelas")))
        _updateInstallments();
}

// An invalid date is ignored and the previous one kept, because the plan's due dates start from
// this value.
void PromissoryNoteFormController::setFirstDueDate(const QDateTime &date)
{
    if (!date.isValid())
        return;
    if (_set(m_firstDueDate, date, &PromissoryNoteFormController::firstDueDateChanged,
            QStringLiteral("vencimento")))
        _updateInstallments();
}

QString PromissoryNoteFormController::firstDueDateText() const
{
    return Formats::date(m_firstDueDate);
}

// Any key other than "pagamento" means the first due date, the same split _setDate() makes.
QDateTime PromissoryNoteFormController::_date(const QString &field) const
{
    return field == QLatin1String("pagamento") ? m_paymentDate : m_firstDueDate;
}

void PromissoryNoteFormController::_setDate(const QString &field, const QDateTime &date)
{
    if (field != QLatin1String("pagamento")) {
        setFirstDueDate(date);
        return;
    }
    // The payment's day is no part of the note: the form does not become edited.
    if (date.isValid() && date != m_paymentDate) {
        m_paymentDate = date;
        emit paymentChanged();
    }
}

// Counted from the controller's clock: if today is 10/05/2025, a first due date can go back to
// 10/05/2024, and a payment about ten years.
QDate PromissoryNoteFormController::_firstPickableDay(const QString &field) const
{
    // A payment can be recorded late, a note written late can still start where it did.
    return m_clock().date().addDays(field == QLatin1String("pagamento") ? -3650 : -365);
}

QDate PromissoryNoteFormController::_lastPickableDay(const QString &field) const
{
    return field == QLatin1String("pagamento") ? m_clock().date() : FormController::_lastPickableDay(field);
}

QStringList PromissoryNoteFormController::statusOptions() const
{
    return {QStringLiteral("Pendente"), QStringLiteral("Quitada"), QStringLiteral("Cancelada")};
}

// A status outside the three known values gives -1, so no option is selected, and the text itself
// stays in m_status until the user picks another.
int PromissoryNoteFormController::statusIndex() const
{
    return int(statusValues().indexOf(m_status));
}

// An index outside the list, such as the -1 of an empty selection, leaves the status as it is.
void PromissoryNoteFormController::setStatusIndex(int index)
{
    if (index < 0 || index >= statusValues().size())
        return;
    _set(m_status, statusValues().at(index), &PromissoryNoteFormController::statusChanged,
        QStringLiteral("status"));
}

void PromissoryNoteFormController::setReference(const QString &text)
{
    _set(m_reference, text, &PromissoryNoteFormController::referenceChanged, QStringLiteral("referente"));
}

void PromissoryNoteFormController::setNotes(const QString &text)
{
    _set(m_notes, text, &PromissoryNoteFormController::notesChanged, QStringLiteral("observacoes"));
}

// The amount shown is the whole typed total, not that of one instalment. A plan with rows implies
// the total parsed, so it can be read here without another check.
QString PromissoryNoteFormController::installmentsSummary() const
{
    const QList<PromissoryInstallmentPlan> &plan = m_installments->plan();
    if (plan.isEmpty())
        return QStringLiteral("Informe o valor total e a quantidade de parcelas para ver as parcelas.");
    return QStringLiteral("%1 parcela(s) • %2")
        .arg(plan.size())
        .arg(Formats::money(Formats::parseMoney(m_amountText)));
}

void PromissoryNoteFormController::_updateInstallments()
{
    // The same split and dates the repository will store, or nothing while a value is not valid.
    const std::optional<double> amount = Formats::parseNumber(m_amountText);
    // Text that is not a whole number comes back as 0 and fails the lower bound below, so it needs
    // no separate test.
    const qint64 count = _count(m_installmentCountText);
    QList<PromissoryInstallmentPlan> plan;
    // These conditions mirror _check(), so valid total and count fields also have a plan to show.
    // The upper bound also keeps a huge typed count from producing that many rows.
    if (amount && std::isfinite(*amount) && *amount > 0 && count >= 1
        && count <= PromissoryNoteRules::maximumInstallments)
        plan = PromissoryNoteRules::installments(Formats::parseMoney(m_amountText), count, m_firstDueDate);
    if (plan == m_installments->plan())
        return;
    m_installments->setPlan(plan);
    emit installmentsChanged();
}

// Spaces around the number are allowed: " 3 " gives 3, while "", "abc" or a number too large for
// 64 bits give 0. A negative number is returned as it is, and callers reject it by requiring at
// least 1.
qint64 PromissoryNoteFormController::_count(const QString &text)
{
    bool ok = false;
    const qint64 count = text.trimmed().toLongLong(&ok);
    return ok ? count : 0;
}

void PromissoryNoteFormController::_fillFromQuote(const Orcamento &quote, const QString &items)
{
    // The name and document the quote was written with.
    m_clientPicker->setChosen(PickerEntry{quote.clienteId, quote.clienteNome.value_or(QString()),
        BrazilianMasks::document(quote.clienteDocumento.value_or(QString()))});
    // The members are written directly, not through the setters, so total and reference are both
    // in place before any signal goes out and the rows are recomputed once. Count, due date and
    // status keep what the user entered.
    m_amountText = Formats::plainMoney(quote.totalCentavos);
    // Read after its label: "Referente a: Orçamento nº 000012 — …".
    m_reference = SourceQuoteChoice::reference(quote.numero, items, referenceMaxLength);
    _clearErrors({QStringLiteral("cliente"), QStringLiteral("valor")});
    emit amountTextChanged();
    emit referenceChanged();
    _updateInstallments();
    _edited();
}

// ---- loading ----

QCoro::Task<> PromissoryNoteFormController::_read()
{
    // Thrown rather than returned, so that a missing database counts as a failed load and not as
    // an empty form.
    if (!m_list || !m_list->repository())
        throw NoDatabaseException();
    PromissoryNotesRepository *repository = m_list->repository();
    // The form can be closed while a query is pending. After each wait this pointer tells whether
    // the members may still be touched.
    QPointer<PromissoryNoteFormController> self(this);
    std::optional<NotasPromissoria> note;
    if (m_noteId > 0) {
        auto finding = repository->find(m_noteId);
        note = co_await finding;
        if (!self)
            co_return;
    }
    auto readingQuotes
        = repository->sourceQuotes(m_noteId > 0 ? std::optional<qint64>(m_noteId) : std::nullopt,
            note ? note->orcamentoOrigemId : std::nullopt);
    std::vector<SourceQuote> quotes = co_await readingQuotes;
    if (!self)
        co_return;
    m_quoteChoice->setQuotes(std::move(quotes));
    // A new note needs nothing beyond the quotes and keeps its default values.
    if (!note)
        co_return;
    m_quoteChoice->setSourceId(note->orcamentoOrigemId);
    auto readingInstallments = repository->installments(m_noteId);
    const std::vector<NotaPromissoriaParcela> installments = co_await readingInstallments;
    if (!self)
        co_return;
    // The note's own client, also when it is no longer active.
    auto readingClient = ClientsRepository(repository->database()).choice(note->clienteId);
    const std::optional<ClientChoice> client = co_await readingClient;
    if (!self)
        co_return;

    // When the client cannot be found its id is still chosen under a placeholder name, so the
    // required client check passes and saving keeps the link.
    const PickerEntry chosen = client
        ? PickerEntry{client->id, client->title(), client->detail()}
        : PickerEntry{note->clienteId, QStringLiteral("Cliente não disponível"), {}};
    m_clientPicker->setChosen(chosen);
    m_ownClientId = chosen.id;
    m_amountText = Formats::plainMoney(note->valorTotalCentavos);
    m_installmentCountText = QString::number(note->quantidadeParcelas);
    // One stored text column carries both the reference and the notes; decoding splits it into the
    // two fields.
    const PromissoryNoteText text = PromissoryNoteText::decode(note->observacoes.value_or(QString()));
    m_reference = text.reference;
    m_notes = text.notes;
    m_status = note->status;
    // Taking the stored date, not the thirty-day default, lets the recomputed rows equal the
    // stored ones, which storedAt() requires. It relies on the repository returning the first
    // instalment at the front.
    if (!installments.empty())
        m_firstDueDate = installments.front().vencimento;
    m_storedNote = note;
    m_installments->setStored(installments, note->status != QLatin1String("cancelada"), m_clock());
    // Signals start only after all fields are filled, so a handler that reads several of them does
    // not see a mix of old and new. The plan comes last because it is built from the total, count
    // and first date.
    emit amountTextChanged();
    emit installmentCountTextChanged();
    emit referenceChanged();
    emit notesChanged();
    emit statusChanged();
    emit firstDueDateChanged();
    _updateInstallments();
}

// ---- save ----

QStringList PromissoryNoteFormController::_fields() const
{
    // The fields that _check() has a rule for. The others always hold an acceptable value or are
    // optional.
    return {QStringLiteral("cliente"), QStringLiteral("valor"), QStringLiteral("parcelas")};
}

// An empty result means the field is valid. The instalment message spells out the limit that the
// test takes from maximumInstallments, so the two must change together.
QString PromissoryNoteFormController::_check(const QString &field) const
{
    if (field == QLatin1String("cliente"))
        return m_clientPicker->hasChosen() ? QString() : QStringLiteral("Selecione o cliente.");
    if (field == QLatin1String("valor")) {
        const std::optional<double> amount = Formats::parseNumber(m_amountText);
        return amount && std::isfinite(*amount) && *amount > 0 ? QString()
                                                               : QStringLiteral("Informe um valor válido.");
    }
    if (field == QLatin1String("parcelas")) {
        const qint64 count = _count(m_installmentCountText);
        return count >= 1 && count <= PromissoryNoteRules::maximumInstallments
            ? QString()
            : QStringLiteral("Informe de 1 a 60 parcelas.");
    }
    return {};
}

// The id is filled in only for a stored note, which distinguishes an update from a new record. The
// values are taken as typed, so an invalid total or count has to be stopped by _check()
// beforehand.
PromissoryNoteDraft PromissoryNoteFormController::draft() const
{
    PromissoryNoteDraft draft;
    if (m_noteId > 0)
        draft.id = m_noteId;
    draft.clientId = clientId();
    draft.sourceQuoteId = sourceQuoteId();
    draft.totalCents = Formats::parseMoney(m_amountText);
    draft.installmentCount = _count(m_installmentCountText);
    draft.firstDueDate = m_firstDueDate;
    draft.reference = m_reference;
    draft.notes = m_notes;
    draft.status = m_status;
    return draft;
}

QCoro::Task<> PromissoryNoteFormController::_write()
{
    if (!m_list || !m_list->repository())
        throw NoDatabaseException();
    // The draft is built before the save starts, so typing while it is pending does not alter what
    // is written. No member is used after the wait, hence no check that the form still exists.
    auto saving = m_list->repository()->save(draft());
    co_await saving;
}

// The values that make up the note. An unchosen client or quote becomes an invalid QVariant,
// distinct from any id. The payment date is left out because it does not belong to the note.
QVariantList PromissoryNoteFormController::_snapshot() const
{
    const std::optional<qint64> client = m_clientPicker->chosenId();
    const std::optional<qint64> quote = sourceQuoteId();
    return {client ? QVariant(*client) : QVariant(), quote ? QVariant(*quote) : QVariant(), m_amountText,
        m_installmentCountText, m_firstDueDate, m_status, m_reference, m_notes};
}

// ---- payments ----

void PromissoryNoteFormController::setPages(PageRegistry *pages)
{
    if (pages == m_pages)
        return;
    m_pages = pages;
    emit pagesChanged();
}

QString PromissoryNoteFormController::paymentTitle() const
{
    if (m_paymentRow < 0 || m_paymentRow >= m_installments->plan().size())
        return {};
    const PromissoryInstallmentPlan &installment = m_installments->plan().at(m_paymentRow);
    // The last two values go in with a single arg() call, so a percent sign inside one of them
    // could not be taken for a placeholder.
    return QStringLiteral("Parcela %1/%2 • %3 • vence em %4")
        .arg(installment.number)
        .arg(m_installments->plan().size())
        .arg(Formats::money(installment.valueCents), Formats::date(installment.dueDate));
}

QString PromissoryNoteFormController::paymentDateText() const
{
    return Formats::date(m_paymentDate);
}

// Asks the model's own CanPayRole, so the method accepts exactly the rows that offer the payment.
// A row out of range yields an invalid index, whose data is empty and reads as false.
bool PromissoryNoteFormController::beginPayment(int row)
{
    const QModelIndex index = m_installments->index(row, 0);
    if (m_paying || !m_installments->data(index, PromissoryInstallmentsModel::CanPayRole).toBool())
        return false;
    m_paymentRow = row;
    m_paymentDate = QDateTime(m_clock().date(), QTime(0, 0));
    emit paymentChanged();
    return true;
}

void PromissoryNoteFormController::confirmPayment()
{
    // The row is looked up again because the fields may have changed since the payment was begun;
    // if it no longer equals a stored instalment, nothing is written.
    const NotaPromissoriaParcela *installment = m_installments->storedAt(m_paymentRow);
    if (m_paying || !installment)
        return;
    // The id and the message are copied out now, since the stored list is replaced after the write
    // and this pointer would then dangle. The task is not awaited: it runs on and reports through
    // message().
    _changePayment(installment->id, m_paymentDate,
        QStringLiteral("Parcela %1/%2 marcada como paga.")
            .arg(installment->numeroParcela)
            .arg(m_installments->plan().size()));
}

void PromissoryNoteFormController::undoPayment(int row)
{
    const NotaPromissoriaParcela *installment = m_installments->storedAt(row);
    if (m_paying || !installment || installment->status != PromissoryNoteRules::paidInstallment)
        return;
    // No date means undoing: the same routine handles both directions.
    _changePayment(installment->id, std::nullopt,
        QStringLiteral("Pagamento da parcela %1/%2 desfeito.")
            .arg(installment->numeroParcela)
            .arg(m_installments->plan().size()));
}

// An empty map means the row has no receipt to issue. Number and instalment count come from the
// stored note, so unsaved edits do not reach the receipt. The id is narrowed to int for QML.
QVariantMap PromissoryNoteFormController::receiptFill(int row) const
{
    const NotaPromissoriaParcela *installment = m_installments->storedAt(row);
    if (!installment || installment->status != PromissoryNoteRules::paidInstallment || !m_storedNote)
        return {};
    // The note's stored client, whatever the picker holds now.
    return {{QStringLiteral("fillClientId"), int(m_storedNote->clienteId)},
        {QStringLiteral("fillAmountText"), Formats::plainMoney(installment->valorCentavos)},
        {QStringLiteral("fillDescription"),
            PromissoryNoteRules::receiptDescription(
                installment->numeroParcela, m_storedNote->quantidadeParcelas, m_storedNote->numero)}};
}

void PromissoryNoteFormController::issueReceipt(int row)
{
    const QVariantMap fill = receiptFill(row);
    if (fill.isEmpty() || !m_pages)
        return;
    m_pages->open(QStringLiteral("ReceiptFormPage"), fill);
}

// The parameters are taken by value because the coroutine outlives the call that starts it;
// references to the caller's temporaries would dangle after the first wait.
QCoro::Task<> PromissoryNoteFormController::_changePayment(
    qint64 installmentId, std::optional<QDateTime> paidOn, QString done)
{
    if (!m_list || !m_list->repository())
        co_return;
    PromissoryNotesRepository *repository = m_list->repository();
    // Copied before waiting, so the reads below concern the note whose payment is written, even if
    // the form closes or moves to another note meanwhile.
    const qint64 noteId = m_noteId;
    QPointer<PromissoryNoteFormController> self(this);
    // Raised before the first wait, so a second click cannot start another write: beginPayment(),
    // confirmPayment() and undoPayment() all refuse while it is set.
    m_paying = true;
    emit payingChanged();
    QString failure;
    try {
        QFuture<void> writing
            = paidOn ? repository->markPaid(installmentId, *paidOn) : repository->undoPayment(installmentId);
        co_await writing;
        // Read back instead of adjusted locally, because the payment can change the note's status
        // as well as the instalment.
        auto finding = repository->find(noteId);
        const std::optional<NotasPromissoria> note = co_await finding;
        auto reading = repository->installments(noteId);
        std::vector<NotaPromissoriaParcela> installments = co_await reading;
        if (self && note)
            _takeStored(*note, std::move(installments));
    } catch (...) {
        // Catching everything lets the code below run after a failure too; otherwise m_paying
        // would stay set and block further payments.
        failure = failureMessage(std::current_exception(),
            paidOn ? QStringLiteral("Não foi possível registrar o pagamento")
                   : QStringLiteral("Não foi possível desfazer o pagamento"));
    }
    if (!self)
        co_return;
    m_paying = false;
    emit payingChanged();
    emit message(failure.isEmpty() ? done : failure);
}

void PromissoryNoteFormController::_takeStored(
    const NotasPromissoria &note, std::vector<NotaPromissoriaParcela> installments)
{
    // The note settles or reopens with its payments: the status field follows, unless the user
    // already chose another one, and a form without other edits stays unedited.
    const bool clean = !dirty();
    // Must run before m_storedNote is replaced, as it compares with the old stored status. With
    // "pendente" stored and shown, a last payment that makes the note "quitada" moves the field
    // along; if the user had already picked "cancelada", that choice stays.
    if (m_storedNote && m_status == m_storedNote->status && m_status != note.status) {
        m_status = note.status;
        emit statusChanged();
    }
    m_storedNote = note;
    m_installments->setStored(installments, note.status != QLatin1String("cancelada"), m_clock());
    // The followed status becomes part of the unedited state. With other edits pending this is
    // skipped, since it would make them count as already saved.
    if (clean)
        _markOpened();
}
