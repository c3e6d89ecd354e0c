/*
 * Takes a form from its first read to a stored record, calling the derived class's hooks at fixed
 * points. load() runs _read() and then _markOpened(), whose snapshot is what later edits are
 * compared with. save() passes the busy flags, the field checks and the whole-form refusal, in
 * that order, before _write() starts. The loading, saving and dirty flags go through setters that
 * signal only a real change. Date picking works on yyyymmdd numbers and reaches the fields through
 * _date() and _setDate().
 */
#include "core/state/form_controller.h"

#include "core/errors.h"

#include <QPointer>
#include <algorithm>

FormController::FormController(Texts texts, QObject *parent)
    : QObject(parent)
    , m_texts(std::move(texts))
{ }

// ---- loading ----

void FormController::load()
{
    if (m_loadStarted)
        return;
    m_loadStarted = true;
    _load();
}

void FormController::retry()
{
    // m_loading starts out true, so alone it does not tell that a read is running; together with
    // m_loadStarted it does.
    if (m_loading && m_loadStarted)
        return;
    _beforeRetry();
    m_loadStarted = false;
    m_loadFailed = false;
    _setLoading(true);
    load();
}

QCoro::Task<> FormController::_load()
{
    QPointer<FormController> self(this);
    QString failure;
    try {
        auto reading = _read();
        co_await reading;
    } catch (...) {
        failure = failureMessage(std::current_exception(), m_texts.loadFailure);
    }
    if (!self)
        co_return;
    // _loaded() runs before the snapshot is taken, so the state it derives does not count as an
    // edit.
    if (failure.isEmpty())
        _loaded();
    // Whatever was read is what the form opened with; a failed read leaves the initial values.
    _markOpened();
    // Set before _setLoading(), whose loadingChanged is also the signal on which QML reads
    // loadFailed again.
    m_loadFailed = !failure.isEmpty();
    _setLoading(false);
    if (!failure.isEmpty())
        _loadFailed(failure);
}

void FormController::_loadFailed(const QString &failure)
{
    emit message(failure);
}

void FormController::_markOpened()
{
    m_opened = _snapshot();
    _updateDirty();
}

// ---- saving ----

void FormController::save()
{
    if (m_saving || m_loading || !_validate())
        return;
    if (const std::optional<Refusal> refusal = _refusal()) {
        if (!refusal->message.isEmpty())
            emit message(refusal->message);
        if (!refusal->field.isEmpty())
            emit invalid(refusal->field);
        return;
    }
    _setSaving(true);
    _save();
}

bool FormController::_validate()
{
    QVariantMap errors;
    QString first;
    for (const QString &field : _fields()) {
        const QString text = _check(field);
        if (text.isEmpty())
            continue;
        errors.insert(field, text);
        if (first.isEmpty())
            first = field;
    }
    // Only the messages are compared: invalid() below goes out even when they are unchanged, so
    // saving again points to the field again.
    if (errors != m_errors) {
        m_errors = errors;
        emit errorsChanged();
    }
    if (!first.isEmpty())
        emit invalid(first);
    return first.isEmpty();
}

QCoro::Task<> FormController::_save()
{
    QPointer<FormController> self(this);
    // Kept apart from `failure`, because an override of _saveFailure() may return an empty text:
    // the save then ends with neither message() nor saved().
    bool stored = false;
    QString failure;
    try {
        auto writing = _write();
        co_await writing;
        stored = true;
    } catch (...) {
        // Read while the form still exists: the page may have closed meanwhile.
        if (self)
            failure = _saveFailure(std::current_exception());
    }
    if (!self)
        co_return;
    _setSaving(false);
    // A failure keeps the form and everything typed in it; the user reads why.
    if (!failure.isEmpty())
        emit message(failure);
    if (stored) {
        _stored();
        emit saved();
    }
}

QString FormController::_saveFailure(const std::exception_ptr &failure) const
{
    return failureMessage(failure, m_texts.saveFailure);
}

// ---- fields and messages ----

void FormController::_edited(const QString &field)
{
    // A message stays only while the value still deserves it.
    if (!field.isEmpty() && m_errors.contains(field) && _check(field).isEmpty())
        _setError(field, {});
    _updateDirty();
}

void FormController::_setError(const QString &field, const QString &message)
{
    // Nothing to do when the field is already in the wanted state: no entry for an empty message,
    // or the same text for another.
    if (message.isEmpty() ? !m_errors.contains(field) : m_errors.value(field).toString() == message)
        return;
    if (message.isEmpty())
        m_errors.remove(field);
    else
        m_errors.insert(field, message);
    emit errorsChanged();
}

void FormController::_clearErrors(const QStringList &fields)
{
    bool changed = false;
    // remove() stands left of the ||, since the other way round the first hit would short-circuit
    // and leave the remaining messages in place.
    for (const QString &field : fields)
        changed = m_errors.remove(field) > 0 || changed;
    if (changed)
        emit errorsChanged();
}

void FormController::_setEditing(bool editing)
{
    if (m_editing == editing)
        return;
    m_editing = editing;
    emit editingChanged();
}

void FormController::_updateDirty()
{
    // Never dirty while loading, when _read() is filling the fields; _setLoading() calls this
    // again when the flag changes.
    const bool dirty = !m_loading && _snapshot() != m_opened;
    if (dirty == m_dirty)
        return;
    m_dirty = dirty;
    emit dirtyChanged();
}

void FormController::_setLoading(bool on)
{
    if (m_loading == on)
        return;
    m_loading = on;
    emit loadingChanged();
    _updateDirty();
}

void FormController::_setSaving(bool on)
{
    if (m_saving == on)
        return;
    m_saving = on;
    emit savingChanged();
}

// ---- dates ----

int FormController::dayNumber(const QDate &date)
{
    // 5 March 2025 gives 20250000 + 300 + 5 = 20250305; an invalid date gives 0.
    return date.isValid() ? date.year() * 10000 + date.month() * 100 + date.day() : 0;
}

QDate FormController::dayFromNumber(int day)
{
    // 20250305 splits into 2025, 202503 % 100 = 3 and 5. Both 0 and 20250230 give an invalid date,
    // which pickDay() turns away.
    return QDate(day / 10000, day / 100 % 100, day % 100);
}

int FormController::dayOf(const QString &field) const
{
    // An unset date sorts before valid ones, so the clamp turns it into the first day, 20200101
    // with the default range. Overrides must keep the first day no later than the last, as
    // std::clamp requires.
    const QDate first = _firstPickableDay(field);
    const QDate last = _lastPickableDay(field);
    // The picker opens on a day it offers, also for a stored date outside its range.
    const QDate day = std::clamp(_date(field).date(), first, last);
    return dayNumber(day);
}

int FormController::firstPickableDay(const QString &field) const
{
    return dayNumber(_firstPickableDay(field));
}

int FormController::lastPickableDay(const QString &field) const
{
    return dayNumber(_lastPickableDay(field));
}

void FormController::pickDay(const QString &field, int day)
{
    const QDate picked = dayFromNumber(day);
    if (!picked.isValid() || picked < _firstPickableDay(field) || picked > _lastPickableDay(field))
        return;
    // startOfDay: where midnight falls in a daylight-saving gap, the day's first valid instant.
    _setDate(field, picked.startOfDay());
}

QDateTime FormController::_date(const QString &) const
{
    return {};
}

void FormController::_setDate(const QString &, const QDateTime &) { }

QDate FormController::_firstPickableDay(const QString &) const
{
    return {2020, 1, 1};
}

QDate FormController::_lastPickableDay(const QString &) const
{
    return {2100, 1, 1};
}
