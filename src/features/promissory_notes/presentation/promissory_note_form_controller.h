#pragma once

#include "core/state/form_controller.h"
#include "core/state/search_picker_model.h"
#include "core/state/source_quote_choice.h"
#include "features/promissory_notes/domain/promissory_note_draft.h"
#include "features/promissory_notes/domain/promissory_note_rules.h"
#include "features/promissory_notes/presentation/promissory_notes_list.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QPointer>
#include <QStringList>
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

// The promissory note form: the approved quote a note can start from, the client (a searchable picker; a
// stored client that is no longer active stays chosen), the typed total and instalment count, the first due
// date, the status and the two texts; the instalments recomputed as the user types. Field keys: "cliente",
// "valor", "parcelas", "vencimento", "status", "referente", "observacoes".
class PromissoryNoteFormController : public FormController
{
    Q_OBJECT
    QML_ELEMENT
    // The notes list state; its repository loads and saves (ServiceRegistry.promissoryNotesProvider).
    Q_PROPERTY(PromissoryNotesList *list READ list WRITE setList NOTIFY listChanged)
    // The note to edit; 0 for a new note. An int for QML, whose tools know no 64-bit integer.
    Q_PROPERTY(int noteId READ noteId WRITE setNoteId NOTIFY noteIdChanged)

    // "Criar a partir do orçamento aprovado": the approved quotes, each saying when a note already
    // records its money; choosing one fills client, total and "Referente a".
    Q_PROPERTY(SourceQuoteChoice *quoteChoice READ quoteChoice CONSTANT)
    Q_PROPERTY(SearchPickerModel *clientPicker READ clientPicker CONSTANT)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY amountTextChanged)
    Q_PROPERTY(QString installmentCountText READ installmentCountText WRITE setInstallmentCountText NOTIFY
            installmentCountTextChanged)
    // The first due date as shown ("dd/MM/yyyy").
    Q_PROPERTY(QString firstDueDateText READ firstDueDateText NOTIFY firstDueDateChanged)
    // "Pendente", "Quitada", "Cancelada", and the chosen one.
    Q_PROPERTY(QStringList statusOptions READ statusOptions CONSTANT)
    Q_PROPERTY(int statusIndex READ statusIndex WRITE setStatusIndex NOTIFY statusChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY referenceChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY notesChanged)

    // The instalments as they will be stored; empty while the total or the count is not valid.
    Q_PROPERTY(PromissoryInstallmentsModel *installments READ installments CONSTANT)
    // "3 parcelas • R$ 100,00" over the instalments, or what is missing to show them.
    Q_PROPERTY(QString installmentsSummary READ installmentsSummary NOTIFY installmentsChanged)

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

    SourceQuoteChoice *quoteChoice() const { return m_quoteChoice; }
    std::optional<qint64> sourceQuoteId() const { return m_quoteChoice->sourceId(); }
    SearchPickerModel *clientPicker() const { return m_clientPicker; }
    qint64 clientId() const { return m_clientPicker->chosenId().value_or(0); }
    QString amountText() const { return m_amountText; }
    void setAmountText(const QString &text);
    QString installmentCountText() const { return m_installmentCountText; }
    void setInstallmentCountText(const QString &text);
    QDateTime firstDueDate() const { return m_firstDueDate; }
    void setFirstDueDate(const QDateTime &date);
    QString firstDueDateText() const;
    QStringList statusOptions() const;
    int statusIndex() const;
    void setStatusIndex(int index);
    QString status() const { return m_status; }
    QString reference() const { return m_reference; }
    void setReference(const QString &text);
    QString notes() const { return m_notes; }
    void setNotes(const QString &text);

    PromissoryInstallmentsModel *installments() const { return m_installments; }
    QString installmentsSummary() const;

    // What save() hands to the repository.
    PromissoryNoteDraft draft() const;

    // The longest reference a quote fills in: the note prints it on two lines at most.
    static constexpr int referenceMaxLength = 200;

    // The typed instalment count; what is not a whole number is 0.
    static qint64 _count(const QString &text);

signals:
    void listChanged();
    void noteIdChanged();
    void amountTextChanged();
    void installmentCountTextChanged();
    void firstDueDateChanged();
    void statusChanged();
    void referenceChanged();
    void notesChanged();
    void installmentsChanged();

protected:
    QCoro::Task<> _read() override;
    QCoro::Task<> _write() override;
    QStringList _fields() const override;
    QString _check(const QString &field) const override;
    QVariantList _snapshot() const override;
    QDateTime _date(const QString &field) const override;
    void _setDate(const QString &field, const QDateTime &date) override;
    // A year back from today, so a note written late can still start where it did.
    QDate _firstPickableDay(const QString &field) const override;

private:
    void _updateInstallments();
    // A chosen quote's client, total and reference replace what the three fields held.
    void _fillFromQuote(const Orcamento &quote, const QString &items);

    QPointer<PromissoryNotesList> m_list;
    qint64 m_noteId = 0;
    Clock m_clock;
    SearchPickerModel *m_clientPicker;
    SourceQuoteChoice *m_quoteChoice;
    // The stored record's own client: offered by the picker even when no longer active.
    std::optional<qint64> m_ownClientId;

    QString m_amountText;
    QString m_installmentCountText = QStringLiteral("1");
    QDateTime m_firstDueDate;
    QString m_status = QStringLiteral("pendente");
    QString m_reference;
    QString m_notes;

    PromissoryInstallmentsModel *m_installments;
};
