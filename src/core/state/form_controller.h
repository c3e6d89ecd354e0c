#pragma once

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <exception>
#include <optional>

// What every form screen shares: loading once the page is complete, the save with its refusal and
// failure paths, dirty tracking against what the form opened with, field messages keyed by field,
// and the date picking of its date fields. A form's own controller derives from it and keeps only
// its fields, its rules and three hooks: _read (fill the fields), _check (a field's message) and
// _write (store what the form holds).
//
// Every continuation after an await checks that the controller still exists: a page closed while
// it loads or saves changes nothing.
class FormController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    QML_UNCREATABLE("A form's own controller derives from it")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // The last load failed; retry() loads again.
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY loadingChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    // Something differs from what the form opened with: leaving asks first.
    Q_PROPERTY(bool dirty READ dirty NOTIFY dirtyChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY editingChanged)
    Q_PROPERTY(QString title READ title NOTIFY editingChanged)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY savingChanged)
    // The message under each field that has one, by the field's key ("nome", "valor", ...). A map
    // handed to QML as a plain value, whose keys each form chooses.
    Q_PROPERTY(QVariant errors READ errorsValue NOTIFY errorsChanged)

public:
    // The texts that differ from form to form.
    struct Texts
    {
        QString newTitle; // "Novo cliente"
        QString editTitle; // "Editar cliente"
        QString saveLabel; // "Salvar cliente"
        // What failed, for a failure that carries no message of its own: "Não foi possível salvar o cliente".
        QString saveFailure;
        // What failed when reading: "Não foi possível carregar o formulário".
        QString loadFailure = QStringLiteral("Não foi possível carregar o formulário");
    };

    bool loading() const { return m_loading; }
    bool loadFailed() const { return m_loadFailed; }
    bool saving() const { return m_saving; }
    bool dirty() const { return m_dirty; }
    bool editing() const { return m_editing; }
    QString title() const { return m_editing ? m_texts.editTitle : m_texts.newTitle; }
    QString saveLabel() const { return m_saving ? QStringLiteral("Salvando...") : m_texts.saveLabel; }
    QVariantMap errors() const { return m_errors; }
    QVariant errorsValue() const { return m_errors; }
    // The message under a field; empty when it has none.
    QString error(const QString &field) const { return m_errors.value(field).toString(); }

    // Reads what the form shows; runs once (by itself when the page is complete). Loading ends
    // when the fields are filled, or with a message when reading failed.
    Q_INVOKABLE void load();
    // Reads again ("Tentar novamente"); nothing while a load runs.
    Q_INVOKABLE void retry();
    // Checks every field; when all pass and the form's own rules allow it, stores what the form
    // holds and emits saved(). A refused field emits invalid() with the first field (in the form's
    // order) that has a message; a failed save emits message() and keeps everything typed.
    Q_INVOKABLE void save();

    // Date fields, by their key: the day each holds and the days the picker offers, as yyyymmdd
    // (20250305); pickDay writes the chosen day, at 00:00 local time, into the field.
    Q_INVOKABLE int dayOf(const QString &field) const;
    Q_INVOKABLE int firstPickableDay(const QString &field) const;
    Q_INVOKABLE int lastPickableDay(const QString &field) const;
    Q_INVOKABLE void pickDay(const QString &field, int day);

    // yyyymmdd of a date, and back (an invalid date for a number that is not a day).
    static int dayNumber(const QDate &date);
    static QDate dayFromNumber(int day);

    void classBegin() override { }
    void componentComplete() override { load(); }

signals:
    void loadingChanged();
    void savingChanged();
    void dirtyChanged();
    void editingChanged();
    void errorsChanged();
    // A snack-bar message.
    void message(const QString &text);
    // What the form held was stored: the screen closes.
    void saved();
    // A save was refused; `field` is where the user should look.
    void invalid(const QString &field);

protected:
    explicit FormController(Texts texts, QObject *parent = nullptr);

    // A refusal of the whole form after its fields passed ("Adicione pelo menos um item."): the
    // message is shown as a snack-bar message and the field gets the focus.
    struct Refusal
    {
        QString field;
        QString message;
    };

    // ---- hooks ----
    // Fills the fields from storage; throws what went wrong. Runs on load(), once.
    virtual QCoro::Task<> _read() = 0;
    // Stores what the form holds; throws what went wrong. Builds what it stores before its first
    // await, while the form is sure to exist.
    virtual QCoro::Task<> _write() = 0;
    // The keys of the fields that can carry a message, in the form's order.
    virtual QStringList _fields() const = 0;
    // The message a field deserves with its present value; empty when it is valid.
    virtual QString _check(const QString &field) const = 0;
    // A refusal of the whole form once every field passed; nothing by default.
    virtual std::optional<Refusal> _refusal() const { return std::nullopt; }
    // The text shown for a failed save; by default the failure's own message (see failureMessage).
    virtual QString _saveFailure(const std::exception_ptr &failure) const;
    // The values that make the form "edited", compared with what it held when loading ended.
    virtual QVariantList _snapshot() const = 0;
    // Date fields: the held date, a picked one, and the days the picker offers.
    virtual QDateTime _date(const QString &field) const;
    virtual void _setDate(const QString &field, const QDateTime &date);
    virtual QDate _firstPickableDay(const QString &field) const;
    virtual QDate _lastPickableDay(const QString &field) const;
    // After a successful _read, before the form counts as opened; for derived state.
    virtual void _loaded() { }
    // A failed read: a snack-bar message by default; the form keeps its initial values.
    virtual void _loadFailed(const QString &failure);
    // Before retry() reads again (a cached read to drop).
    virtual void _beforeRetry() { }
    // After a successful _write, before saved(): what the form does with what it stored.
    virtual void _stored() { }

    // ---- for the derived forms ----
    // A field's value changed: the form may be dirty now, and a message the field carries goes
    // as soon as the value is valid.
    void _edited(const QString &field = {});
    // Sets a member and notifies when it changes; then _edited(field).
    template <typename Form, typename Value>
    bool _set(Value &member, const Value &value, void (Form::*changed)(), const QString &field)
    {
        if (member == value)
            return false;
        member = value;
        emit(static_cast<Form *>(this)->*changed)();
        _edited(field);
        return true;
    }
    void _setError(const QString &field, const QString &message);
    // Drops the messages of these fields (a quote chosen fills them anew).
    void _clearErrors(const QStringList &fields);
    void _setEditing(bool editing);
    // The form holds again what it opened with (a reload after a save).
    void _markOpened();
    bool _loadStarted() const { return m_loadStarted; }

private:
    QCoro::Task<> _load();
    QCoro::Task<> _save();
    bool _validate();
    void _setLoading(bool on);
    void _setSaving(bool on);
    void _updateDirty();

    Texts m_texts;
    bool m_loading = true;
    bool m_loadStarted = false;
    bool m_loadFailed = false;
    bool m_saving = false;
    bool m_dirty = false;
    bool m_editing = false;
    QVariantMap m_errors;
    QVariantList m_opened;
};
