#pragma once

#include "core/database/tables.h"
#include "core/state/form_controller.h"
#include "core/state/search_picker_model.h"
#include "core/state/source_quote_choice.h"
#include "core/widgets/page_registry.h"
#include "features/promissory_notes/domain/promissory_note_draft.h"
#include "features/promissory_notes/domain/promissory_note_rules.h"
#include "features/promissory_notes/presentation/promissory_notes_list.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

// The instalments of the note as the form shows them under its fields: "1/3", the due date, the
// amount and the status of each. Rows follow what the fields would store; a row that is exactly a
// stored instalment (same number, due date and amount) carries that instalment's payment and can be
// paid, put back or receipted.
class PromissoryInstallmentsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the promissory note form controller")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        NumberTextRole = Qt::UserRole + 1,
        DueDateTextRole,
        AmountTextRole,
        // "Pendente", "Vencida" or "Paga em 14/03/2025".
        StatusTextRole,
        PaidRole,
        OverdueRole,
        // "Marcar como paga" is offered: a stored, unpaid instalment of a note that is not cancelled.
        CanPayRole,
        // "Desfazer pagamento" and "Emitir recibo" are offered: a stored, paid instalment.
        CanUndoRole
    };

    explicit PromissoryInstallmentsModel(QObject *parent = nullptr);

    const QList<PromissoryInstallmentPlan> &plan() const { return m_plan; }
    void setPlan(const QList<PromissoryInstallmentPlan> &plan);
    // The stored instalments, whether the note takes payments, and "today" for the overdue mark.
    void setStored(const std::vector<NotaPromissoriaParcela> &stored, bool payable, const QDateTime &now);
    // The stored instalment a row shows, or nothing (a row the fields changed, a new note).
    const NotaPromissoriaParcela *storedAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<PromissoryInstallmentPlan> m_plan;
    std::vector<NotaPromissoriaParcela> m_stored;
    bool m_payable = false;
    QDateTime m_now;
};

// The promissory note form: the approved quote a note can start from, the client (a searchable picker; a
// stored client that is no longer active stays chosen), the typed total and instalment count, the first due
// date, the status and the two texts; the instalments recomputed as the user types. Field keys: "cliente",
// "valor", "parcelas", "vencimento", "status", "referente", "observacoes"; "pagamento" is the date of the
// payment being recorded (not part of the note).
//
// A stored note's instalments are followed up here: each can be marked paid on a day, put back to
// pending, and a paid one receipted (the receipt form opens filled with the note's client, the
// instalment's amount and "Parcela 2/5 da nota promissória nº 000003"). Payments are written at
// once, not by "Salvar".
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

    // Where the receipt form is opened from (the PageRegistry singleton).
    Q_PROPERTY(PageRegistry *pages READ pages WRITE setPages NOTIFY pagesChanged)
    // The payment being recorded: "Parcela 2/3 • R$ 100,00 • vence em 10/05/2025", and its date.
    Q_PROPERTY(QString paymentTitle READ paymentTitle NOTIFY paymentChanged)
    Q_PROPERTY(QString paymentDateText READ paymentDateText NOTIFY paymentChanged)
    // A payment or its undoing is being written.
    Q_PROPERTY(bool paying READ paying NOTIFY payingChanged)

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

    PageRegistry *pages() const { return m_pages; }
    void setPages(PageRegistry *pages);
    QString paymentTitle() const;
    QString paymentDateText() const;
    QDateTime paymentDate() const { return m_paymentDate; }
    bool paying() const { return m_paying; }

    // "Marcar como paga" on a row: the payment dialog opens for it, dated today. False when the row
    // takes no payment.
    Q_INVOKABLE bool beginPayment(int row);
    // The dialog's confirmation: the instalment is stored as paid on the chosen day.
    Q_INVOKABLE void confirmPayment();
    // "Desfazer pagamento": the instalment is pending again.
    Q_INVOKABLE void undoPayment(int row);
    // "Emitir recibo": the receipt form for a paid instalment, filled in.
    Q_INVOKABLE void issueReceipt(int row);
    // What the receipt form is opened with for a row: fillClientId, fillAmountText, fillDescription.
    QVariantMap receiptFill(int row) const;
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
    void pagesChanged();
    void paymentChanged();
    void payingChanged();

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
    // No payment is recorded for a day after today.
    QDate _lastPickableDay(const QString &field) const override;

private:
    void _updateInstallments();
    // Writes a payment (or its undoing), then reads the instalments and the note's status again.
    QCoro::Task<> _changePayment(qint64 installmentId, std::optional<QDateTime> paidOn, QString done);
    // Takes what is stored now: the instalments, and the note's status unless the user changed it.
    void _takeStored(const NotasPromissoria &note, std::vector<NotaPromissoriaParcela> installments);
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

    QPointer<PageRegistry> m_pages;
    // The note as stored: its number, client, status and instalment count (for the receipt's text).
    std::optional<NotasPromissoria> m_storedNote;
    int m_paymentRow = -1;
    QDateTime m_paymentDate;
    bool m_paying = false;
};
