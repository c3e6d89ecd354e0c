#pragma once

#include "features/promissory_notes/domain/promissory_note_draft.h"
#include "features/promissory_notes/domain/promissory_note_rules.h"
#include "features/promissory_notes/presentation/promissory_notes_list.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

// The instalments a note will be stored with, as the form shows them under its fields: "1/3",
// the due date and the amount of each.
class PromissoryInstallmentsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the promissory note form controller")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role { NumberTextRole = Qt::UserRole + 1, DueDateTextRole, AmountTextRole };

    explicit PromissoryInstallmentsModel(QObject *parent = nullptr);

    const QList<PromissoryInstallmentPlan> &plan() const { return m_plan; }
    void setPlan(const QList<PromissoryInstallmentPlan> &plan);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<PromissoryInstallmentPlan> m_plan;
};

// State and actions of the promissory note form: the client choice (a stored client that is no
// longer active stays chosen), the typed total and instalment count, the first due date, the
// status and the two texts; the instalments recomputed as the user types; validation and the save.
class PromissoryNoteFormController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The notes list state; its repository loads and saves (ServiceRegistry.promissoryNotesProvider).
    Q_PROPERTY(PromissoryNotesList *list READ list WRITE setList NOTIFY listChanged)
    // The note to edit; 0 for a new note. An int for QML, whose tools know no 64-bit integer.
    Q_PROPERTY(int noteId READ noteId WRITE setNoteId NOTIFY noteIdChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY noteIdChanged)
    Q_PROPERTY(QString title READ title NOTIFY noteIdChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY savingChanged)

    // The active clients by name; the chosen one's place, -1 when none is chosen or the chosen
    // client is not among them (a note of a client since made inactive).
    Q_PROPERTY(QStringList clientNames READ clientNames NOTIFY clientsChanged)
    Q_PROPERTY(int clientIndex READ clientIndex WRITE setClientIndex NOTIFY clientChanged)
    Q_PROPERTY(qint64 clientId READ clientId NOTIFY clientChanged)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY amountTextChanged)
    Q_PROPERTY(QString installmentCountText READ installmentCountText WRITE setInstallmentCountText NOTIFY
            installmentCountTextChanged)
    // The first due date as shown ("dd/MM/yyyy"), and the day the date picker opens on.
    Q_PROPERTY(QString firstDueDateText READ firstDueDateText NOTIFY firstDueDateChanged)
    Q_PROPERTY(int pickerYear READ pickerYear NOTIFY firstDueDateChanged)
    Q_PROPERTY(int pickerMonth READ pickerMonth NOTIFY firstDueDateChanged)
    Q_PROPERTY(int pickerDay READ pickerDay NOTIFY firstDueDateChanged)
    // The first and last days the picker offers, as yyyymmdd: a year back from today, 01/01/2100.
    Q_PROPERTY(int pickerFirstDay READ pickerFirstDay NOTIFY firstDueDateChanged)
    Q_PROPERTY(int pickerLastDay READ pickerLastDay CONSTANT)
    // "Pendente", "Quitada", "Cancelada", and the chosen one.
    Q_PROPERTY(QStringList statusOptions READ statusOptions CONSTANT)
    Q_PROPERTY(int statusIndex READ statusIndex WRITE setStatusIndex NOTIFY statusChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY referenceChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY notesChanged)

    Q_PROPERTY(QString clientError READ clientError NOTIFY errorsChanged)
    Q_PROPERTY(QString amountError READ amountError NOTIFY errorsChanged)
    Q_PROPERTY(QString installmentCountError READ installmentCountError NOTIFY errorsChanged)

    // The instalments as they will be stored; empty while the total or the count is not valid.
    Q_PROPERTY(PromissoryInstallmentsModel *installments READ installments CONSTANT)
    // "3 parcelas • R$ 100,00" over the instalments, or what is missing to show them.
    Q_PROPERTY(QString installmentsSummary READ installmentsSummary NOTIFY installmentsChanged)

    // Some value differs from what the form opened with: leaving then asks first.
    Q_PROPERTY(bool dirty READ dirty NOTIFY dirtyChanged)

public:
    using Clock = std::function<QDateTime()>;

    explicit PromissoryNoteFormController(QObject *parent = nullptr);
    // For tests: the list state, the note (0 for a new one) and a clock of their own. load() is
    // then called by the test.
    PromissoryNoteFormController(
        PromissoryNotesList *list, qint64 noteId, Clock clock = {}, QObject *parent = nullptr);

    PromissoryNotesList *list() const { return m_list; }
    void setList(PromissoryNotesList *list);
    qint64 noteId() const { return m_noteId; }
    void setNoteId(qint64 id);
    bool editing() const { return m_noteId > 0; }
    QString title() const;
    bool loading() const { return m_loading; }
    bool saving() const { return m_saving; }
    QString saveLabel() const;

    QStringList clientNames() const;
    int clientIndex() const;
    void setClientIndex(int index);
    qint64 clientId() const { return m_clientId.value_or(0); }
    QString amountText() const { return m_amountText; }
    void setAmountText(const QString &text);
    QString installmentCountText() const { return m_installmentCountText; }
    void setInstallmentCountText(const QString &text);
    QDateTime firstDueDate() const { return m_firstDueDate; }
    void setFirstDueDate(const QDateTime &date);
    QString firstDueDateText() const;
    int pickerYear() const { return _pickerDate().year(); }
    int pickerMonth() const { return _pickerDate().month(); }
    int pickerDay() const { return _pickerDate().day(); }
    int pickerFirstDay() const;
    int pickerLastDay() const { return 21000101; }
    QStringList statusOptions() const;
    int statusIndex() const;
    void setStatusIndex(int index);
    QString status() const { return m_status; }
    QString reference() const { return m_reference; }
    void setReference(const QString &text);
    QString notes() const { return m_notes; }
    void setNotes(const QString &text);

    QString clientError() const { return m_clientError; }
    QString amountError() const { return m_amountError; }
    QString installmentCountError() const { return m_installmentCountError; }
    PromissoryInstallmentsModel *installments() const { return m_installments; }
    QString installmentsSummary() const;
    bool dirty() const { return m_dirty; }

    void classBegin() override;
    void componentComplete() override;

    // Reads the active clients and, when editing, the note and its first instalment's due date.
    // Runs once by itself inside QML, when every property of the page is set.
    Q_INVOKABLE void load();
    // A day chosen in the date picker (month 1-12) becomes the first due date, at 00:00.
    Q_INVOKABLE void pickDate(int year, int month, int day);
    // Validates every field; when all pass, stores the note and emits saved(). A refused field
    // emits invalid() with the first field that has a message; a failed save emits message() and
    // the form keeps every value.
    Q_INVOKABLE void save();

    // What save() hands to the repository.
    PromissoryNoteDraft draft() const;

    // A typed amount as a number: every "." is a thousands separator and is dropped, "," is the
    // decimal comma ("1.234,56" is 1234.56, "1234.56" is 123456); what is not a number is 0.
    static double _number(const QString &text);
    // The typed amount in centavos, halves away from zero ("0,125" is 13).
    static qint64 _cents(const QString &text);
    // The typed instalment count; what is not a whole number is 0.
    static qint64 _count(const QString &text);
    // A stored total as the amount field shows it: two decimals, a comma, no grouping (1234,50).
    static QString _amountText(qint64 cents);

signals:
    void listChanged();
    void noteIdChanged();
    void loadingChanged();
    void savingChanged();
    void clientsChanged();
    void clientChanged();
    void amountTextChanged();
    void installmentCountTextChanged();
    void firstDueDateChanged();
    void statusChanged();
    void referenceChanged();
    void notesChanged();
    void errorsChanged();
    void installmentsChanged();
    void dirtyChanged();
    // A snack-bar message.
    void message(const QString &text);
    // The note was stored: the screen closes.
    void saved();
    // Save refused by validation; `field` is the first one with a message, in the form's order:
    // "client", "amount" or "installmentCount".
    void invalid(const QString &field);

private:
    struct ClientChoice
    {
        qint64 id;
        QString name;
    };

    QCoro::Task<> _load(qint64 noteId);
    QCoro::Task<> _save(PromissoryNoteDraft draft);
    bool _validate();
    void _updateInstallments();
    void _setLoading(bool on);
    void _setSaving(bool on);
    // The values that make the form "edited", in one list.
    QStringList _values() const;
    void _updateDirty();
    QDate _pickerDate() const;

    QPointer<PromissoryNotesList> m_list;
    qint64 m_noteId = 0;
    Clock m_clock;
    bool m_completing = false;
    bool m_loadStarted = false;
    bool m_loading = true;
    bool m_saving = false;

    QList<ClientChoice> m_clients;
    std::optional<qint64> m_clientId;
    QString m_amountText;
    QString m_installmentCountText = QStringLiteral("1");
    QDateTime m_firstDueDate;
    QString m_status = QStringLiteral("pendente");
    QString m_reference;
    QString m_notes;

    QString m_clientError, m_amountError, m_installmentCountError;
    PromissoryInstallmentsModel *m_installments;
    QStringList m_initialValues;
    bool m_dirty = false;
};
