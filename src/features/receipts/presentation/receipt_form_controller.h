#pragma once

#include "core/database/tables.h"
#include "core/state/form_controller.h"
#include "core/state/search_picker_model.h"
#include "core/state/source_quote_choice.h"
#include "features/receipts/domain/receipt_draft.h"
#include "features/receipts/presentation/receipts_list.h"

#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class ReceiptsRepository;

// The receipt form: the approved quote a receipt can start from, the client (a searchable picker),
// the amount with its words shown as it is typed, the description, the issue date, the status and
// the notes. Field keys: "orcamento", "cliente", "valor", "descricao", "emissao", "status",
// "observacoes".
class ReceiptFormController : public FormController
{
    Q_OBJECT
    QML_ELEMENT
    // The receipts list state, whose repository reads and saves (ServiceRegistry.receiptsProvider).
    Q_PROPERTY(ReceiptsList *receipts READ receipts WRITE setReceipts NOTIFY receiptsChanged)
    // The receipt to edit; 0 for a new receipt. An int for QML, which has no 64-bit integer type.
    Q_PROPERTY(int receiptId READ receiptIdForQml WRITE setReceiptId NOTIFY receiptIdChanged)
    // What a new receipt starts with when another screen opens it for a payment (the paid
    // instalment of a promissory note): the client, the amount as typed ("150,00") and the
    // description. Read once, when the form loads.
    Q_PROPERTY(int fillClientId MEMBER m_fillClientId NOTIFY fillChanged)
    Q_PROPERTY(QString fillAmountText MEMBER m_fillAmountText NOTIFY fillChanged)
    Q_PROPERTY(QString fillDescription MEMBER m_fillDescription NOTIFY fillChanged)

    // "Criar a partir do orçamento aprovado": the approved quotes, each saying when a receipt
    // already records its money; choosing one fills client, value and "Referente a".
    Q_PROPERTY(SourceQuoteChoice *quoteChoice READ quoteChoice CONSTANT)

    // "Cliente *": the active clients (and the receipt's own), searched as the user types.
    Q_PROPERTY(SearchPickerModel *clientPicker READ clientPicker CONSTANT)

    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY amountChanged)
    // The typed amount in words ("Mil, duzentos e trinta e quatro reais e cinquenta centavos");
    // empty while the field does not read as an amount above zero.
    Q_PROPERTY(QString amountInWords READ amountInWords NOTIFY amountChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY notesChanged)
    Q_PROPERTY(QString issueDateText READ issueDateText NOTIFY issueDateChanged)

    // "Emitido", "Cancelado"; the held status.
    Q_PROPERTY(QStringList statusOptions READ statusOptions CONSTANT)
    Q_PROPERTY(int statusIndex READ statusIndex WRITE setStatusIndex NOTIFY statusChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY statusChanged)

public:
    using Clock = std::function<QDateTime()>;

    explicit ReceiptFormController(QObject *parent = nullptr);
    ReceiptFormController(ReceiptsList *receipts, qint64 receiptId, Clock clock, QObject *parent = nullptr);

    ReceiptsList *receipts() const { return m_receipts; }
    void setReceipts(ReceiptsList *receipts);
    qint64 receiptId() const { return m_receiptId; }
    int receiptIdForQml() const { return int(m_receiptId); }
    void setReceiptId(qint64 id);

    SourceQuoteChoice *quoteChoice() const { return m_quoteChoice; }
    std::optional<qint64> sourceQuoteId() const { return m_quoteChoice->sourceId(); }

    SearchPickerModel *clientPicker() const { return m_clientPicker; }
    std::optional<qint64> clientId() const { return m_clientPicker->chosenId(); }

    QString amountText() const { return m_amountText; }
    void setAmountText(const QString &text);
    QString amountInWords() const;
    // The typed amount in centavos (0 when it does not read as a number).
    qint64 amountCents() const;

    QString description() const { return m_description; }
    void setDescription(const QString &text);
    QString notes() const { return m_notes; }
    void setNotes(const QString &text);

    QDateTime issueDate() const { return m_issueDate; }
    QString issueDateText() const;

    QStringList statusOptions() const;
    int statusIndex() const;
    void setStatusIndex(int index);
    QString status() const { return m_status; }
    // The status's label; another stored status shows as stored.
    QString statusLabel() const;

    // What save() hands to the repository (the amount read from its field, the texts as typed).
    ReceiptDraft draft() const;

    // The most characters a stored description has (the recibos table's rule).
    static constexpr int descriptionMaxLength = 1000;

signals:
    void receiptsChanged();
    void receiptIdChanged();
    void fillChanged();
    void amountChanged();
    void descriptionChanged();
    void notesChanged();
    void issueDateChanged();
    void statusChanged();

protected:
    QCoro::Task<> _read() override;
    QCoro::Task<> _write() override;
    QStringList _fields() const override;
    QString _check(const QString &field) const override;
    QVariantList _snapshot() const override;
    QDateTime _date(const QString &field) const override;
    void _setDate(const QString &field, const QDateTime &date) override;

private:
    ReceiptsRepository *_repository() const;
    // A chosen quote's client, total and reference replace what the three fields held.
    void _fillFromQuote(const Orcamento &quote, const QString &items);

    QPointer<ReceiptsList> m_receipts;
    qint64 m_receiptId = 0;
    Clock m_clock;
    SearchPickerModel *m_clientPicker;
    // The stored record's own client: offered by the picker even when no longer active.
    std::optional<qint64> m_ownClientId;

    SourceQuoteChoice *m_quoteChoice;
    QString m_amountText;
    QString m_description;
    QString m_notes;
    QDateTime m_issueDate;
    QString m_status = QStringLiteral("emitido");
    int m_fillClientId = 0;
    QString m_fillAmountText;
    QString m_fillDescription;
};
