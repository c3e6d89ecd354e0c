#include "features/promissory_notes/presentation/promissory_note_form_controller.h"

#include "core/errors.h"
#include "core/format/formats.h"

#include <QCoroFuture>
#include <cmath>

namespace {

// Status values and their labels, in the order the form offers them.
const QStringList &statusValues()
{
    static const QStringList values{
        QStringLiteral("pendente"), QStringLiteral("quitada"), QStringLiteral("cancelada")};
    return values;
}

} // namespace

PromissoryInstallmentsModel::PromissoryInstallmentsModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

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

int PromissoryInstallmentsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_plan.size());
}

QVariant PromissoryInstallmentsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_plan.size())
        return {};
    const PromissoryInstallmentPlan &installment = m_plan.at(index.row());
    switch (role) {
    case NumberTextRole:
        return QStringLiteral("%1/%2").arg(installment.number).arg(m_plan.size());
    case DueDateTextRole:
        return Formats::date(installment.dueDate);
    case AmountTextRole:
        return Formats::money(installment.valueCents);
    default:
        return {};
    }
}

QHash<int, QByteArray> PromissoryInstallmentsModel::roleNames() const
{
    return {{NumberTextRole, "numberText"}, {DueDateTextRole, "dueDateText"}, {AmountTextRole, "amountText"}};
}

PromissoryNoteFormController::PromissoryNoteFormController(QObject *parent)
    : PromissoryNoteFormController(nullptr, 0, {}, parent)
{ }

PromissoryNoteFormController::PromissoryNoteFormController(
    PromissoryNotesList *list, qint64 noteId, Clock clock, QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_noteId(noteId)
    , m_clock(clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); })
    , m_installments(new PromissoryInstallmentsModel(this))
{
    // Thirty days ahead, time of day included, as a new note starts.
    m_firstDueDate = m_clock().addSecs(2592000);
    _updateInstallments();
}

void PromissoryNoteFormController::setList(PromissoryNotesList *list)
{
    if (list == m_list)
        return;
    m_list = list;
    emit listChanged();
}

void PromissoryNoteFormController::setNoteId(qint64 id)
{
    if (id == m_noteId)
        return;
    m_noteId = id;
    emit noteIdChanged();
}

QString PromissoryNoteFormController::title() const
{
    return editing() ? QStringLiteral("Editar promissória") : QStringLiteral("Nova promissória");
}

QString PromissoryNoteFormController::saveLabel() const
{
    return m_saving ? QStringLiteral("Salvando...") : QStringLiteral("Salvar promissória");
}

QStringList PromissoryNoteFormController::clientNames() const
{
    QStringList names;
    names.reserve(m_clients.size());
    for (const ClientChoice &client : m_clients)
        names << client.name;
    return names;
}

int PromissoryNoteFormController::clientIndex() const
{
    if (!m_clientId)
        return -1;
    for (int i = 0; i < m_clients.size(); ++i) {
        if (m_clients.at(i).id == *m_clientId)
            return i;
    }
    return -1;
}

void PromissoryNoteFormController::setClientIndex(int index)
{
    // Only a client of the list can be chosen; the stored client of an edited note stays until then.
    if (index < 0 || index >= m_clients.size() || m_clientId == m_clients.at(index).id)
        return;
    m_clientId = m_clients.at(index).id;
    emit clientChanged();
    _updateDirty();
}

void PromissoryNoteFormController::setAmountText(const QString &text)
{
    if (text == m_amountText)
        return;
    m_amountText = text;
    emit amountTextChanged();
    _updateInstallments();
    _updateDirty();
}

void PromissoryNoteFormController::setInstallmentCountText(const QString &text)
{
    if (text == m_installmentCountText)
        return;
    m_installmentCountText = text;
    emit installmentCountTextChanged();
    _updateInstallments();
    _updateDirty();
}

void PromissoryNoteFormController::setFirstDueDate(const QDateTime &date)
{
    if (date == m_firstDueDate || !date.isValid())
        return;
    m_firstDueDate = date;
    emit firstDueDateChanged();
    _updateInstallments();
    _updateDirty();
}

QString PromissoryNoteFormController::firstDueDateText() const
{
    return Formats::date(m_firstDueDate);
}

int PromissoryNoteFormController::pickerFirstDay() const
{
    const QDate first = m_clock().date().addDays(-365);
    return first.year() * 10000 + first.month() * 100 + first.day();
}

QDate PromissoryNoteFormController::_pickerDate() const
{
    // A stored date older than the first day the picker offers opens the picker on that first day:
    // from there every day shown can be chosen.
    const QDate first = m_clock().date().addDays(-365);
    const QDate last(2100, 1, 1);
    return std::clamp(m_firstDueDate.date(), first, last);
}

void PromissoryNoteFormController::pickDate(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        return;
    setFirstDueDate(date.startOfDay());
}

QStringList PromissoryNoteFormController::statusOptions() const
{
    return {QStringLiteral("Pendente"), QStringLiteral("Quitada"), QStringLiteral("Cancelada")};
}

int PromissoryNoteFormController::statusIndex() const
{
    return int(statusValues().indexOf(m_status));
}

void PromissoryNoteFormController::setStatusIndex(int index)
{
    if (index < 0 || index >= statusValues().size() || statusValues().at(index) == m_status)
        return;
    m_status = statusValues().at(index);
    emit statusChanged();
    _updateDirty();
}

void PromissoryNoteFormController::setReference(const QString &text)
{
    if (text == m_reference)
        return;
    m_reference = text;
    emit referenceChanged();
    _updateDirty();
}

void PromissoryNoteFormController::setNotes(const QString &text)
{
    if (text == m_notes)
        return;
    m_notes = text;
    emit notesChanged();
    _updateDirty();
}

QString PromissoryNoteFormController::installmentsSummary() const
{
    const QList<PromissoryInstallmentPlan> &plan = m_installments->plan();
    if (plan.isEmpty())
        return QStringLiteral("Informe o valor total e a quantidade de parcelas para ver as parcelas.");
    return QStringLiteral("%1 parcela(s) • %2").arg(plan.size()).arg(Formats::money(_cents(m_amountText)));
}

void PromissoryNoteFormController::_updateInstallments()
{
    // The same split and dates the repository will store, or nothing while a value is not valid.
    const double amount = _number(m_amountText);
    const qint64 count = _count(m_installmentCountText);
    QList<PromissoryInstallmentPlan> plan;
    if (std::isfinite(amount) && amount > 0 && count >= 1
        && count <= PromissoryNoteRules::maximumInstallments)
        plan = PromissoryNoteRules::installments(_cents(m_amountText), count, m_firstDueDate);
    if (plan == m_installments->plan())
        return;
    m_installments->setPlan(plan);
    emit installmentsChanged();
}

double PromissoryNoteFormController::_number(const QString &text)
{
    QString plain = text.trimmed();
    plain.remove(QLatin1Char('.'));
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    return ok ? value : 0;
}

qint64 PromissoryNoteFormController::_cents(const QString &text)
{
    const double cents = std::round(_number(text) * 100); // halves away from zero
    return std::isfinite(cents) && std::abs(cents) < 9e18 ? qint64(cents) : 0;
}

qint64 PromissoryNoteFormController::_count(const QString &text)
{
    bool ok = false;
    const qint64 count = text.trimmed().toLongLong(&ok);
    return ok ? count : 0;
}

QString PromissoryNoteFormController::_amountText(qint64 cents)
{
    return Formats::plainMoney(cents);
}

void PromissoryNoteFormController::classBegin()
{
    m_completing = true;
}

void PromissoryNoteFormController::componentComplete()
{
    m_completing = false;
    load();
}

void PromissoryNoteFormController::load()
{
    if (m_completing || m_loadStarted)
        return;
    m_loadStarted = true;
    _load(m_noteId);
}

QCoro::Task<> PromissoryNoteFormController::_load(qint64 noteId)
{
    QPointer<PromissoryNoteFormController> self(this);
    QString failure;
    std::vector<Cliente> clients;
    std::optional<NotasPromissoria> note;
    std::vector<NotaPromissoriaParcela> installments;
    try {
        if (!m_list || !m_list->repository())
            throw StateException(QStringLiteral("O banco ainda não foi inicializado."));
        PromissoryNotesRepository *repository = m_list->repository();
        auto readingClients = repository->activeClients();
        clients = co_await readingClients;
        if (self && noteId > 0) {
            auto finding = repository->find(noteId);
            note = co_await finding;
            if (self && note) {
                auto readingInstallments = repository->installments(noteId);
                installments = co_await readingInstallments;
            }
        }
    } catch (...) {
        failure = failureMessage(
            std::current_exception(), QStringLiteral("Não foi possível carregar a promissória"));
    }
    if (!self)
        co_return;

    m_clients.clear();
    for (const Cliente &client : clients)
        m_clients.append({client.id, client.nome});
    emit clientsChanged();
    if (note) {
        m_clientId = note->clienteId;
        m_amountText = _amountText(note->valorTotalCentavos);
        m_installmentCountText = QString::number(note->quantidadeParcelas);
        const PromissoryNoteText text = PromissoryNoteText::decode(note->observacoes.value_or(QString()));
        m_reference = text.reference;
        m_notes = text.notes;
        m_status = note->status;
        if (!installments.empty())
            m_firstDueDate = installments.front().vencimento;
        emit amountTextChanged();
        emit installmentCountTextChanged();
        emit referenceChanged();
        emit notesChanged();
        emit statusChanged();
        emit firstDueDateChanged();
        _updateInstallments();
    }
    emit clientChanged();
    m_initialValues = _values();
    _updateDirty();
    _setLoading(false);
    if (!failure.isEmpty())
        emit message(failure);
}

bool PromissoryNoteFormController::_validate()
{
    m_clientError = m_clientId ? QString() : QStringLiteral("Selecione o cliente.");
    const double amount = _number(m_amountText);
    m_amountError
        = std::isfinite(amount) && amount > 0 ? QString() : QStringLiteral("Informe um valor válido.");
    const qint64 count = _count(m_installmentCountText);
    m_installmentCountError = count >= 1 && count <= PromissoryNoteRules::maximumInstallments
        ? QString()
        : QStringLiteral("Informe de 1 a 60 parcelas.");
    emit errorsChanged();
    if (!m_clientError.isEmpty())
        emit invalid(QStringLiteral("client"));
    else if (!m_amountError.isEmpty())
        emit invalid(QStringLiteral("amount"));
    else if (!m_installmentCountError.isEmpty())
        emit invalid(QStringLiteral("installmentCount"));
    else
        return true;
    return false;
}

PromissoryNoteDraft PromissoryNoteFormController::draft() const
{
    PromissoryNoteDraft draft;
    if (m_noteId > 0)
        draft.id = m_noteId;
    draft.clientId = m_clientId.value_or(0);
    draft.totalCents = _cents(m_amountText);
    draft.installmentCount = _count(m_installmentCountText);
    draft.firstDueDate = m_firstDueDate;
    draft.reference = m_reference;
    draft.notes = m_notes;
    draft.status = m_status;
    return draft;
}

void PromissoryNoteFormController::save()
{
    if (m_saving || m_loading || !_validate())
        return;
    _setSaving(true);
    _save(draft());
}

QCoro::Task<> PromissoryNoteFormController::_save(PromissoryNoteDraft draft)
{
    QPointer<PromissoryNoteFormController> self(this);
    bool stored = false;
    QString failure;
    try {
        if (!m_list || !m_list->repository())
            throw StateException(QStringLiteral("O banco ainda não foi inicializado."));
        auto saving = m_list->repository()->save(draft);
        co_await saving;
        stored = true;
    } catch (...) {
        failure = failureMessage(
            std::current_exception(), QStringLiteral("Não foi possível salvar a promissória"));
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

void PromissoryNoteFormController::_setLoading(bool on)
{
    if (m_loading == on)
        return;
    m_loading = on;
    emit loadingChanged();
}

void PromissoryNoteFormController::_setSaving(bool on)
{
    if (m_saving == on)
        return;
    m_saving = on;
    emit savingChanged();
}

QStringList PromissoryNoteFormController::_values() const
{
    return {m_clientId ? QString::number(*m_clientId) : QString(), m_amountText, m_installmentCountText,
        QString::number(m_firstDueDate.toMSecsSinceEpoch()), m_status, m_reference, m_notes};
}

void PromissoryNoteFormController::_updateDirty()
{
    // Nothing counts as edited before the form has its opening values.
    const bool dirty = !m_loading && _values() != m_initialValues;
    if (dirty == m_dirty)
        return;
    m_dirty = dirty;
    emit dirtyChanged();
}
