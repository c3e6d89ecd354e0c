#pragma once

#include "features/receipts/data/receipts_repository.h"
#include "features/receipts/domain/receipt_draft.h"
#include "features/receipts/presentation/receipts_list.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <vector>

// State and actions of the receipt form: loads the client and approved-quote choices and the
// receipt being edited; fills client, amount and description from a chosen quote; shows the amount
// in words as it is typed; validates and saves through the receipts repository.
class ReceiptFormController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The receipts list state, whose repository reads and saves (ServiceRegistry.receiptsProvider).
    Q_PROPERTY(ReceiptsList *receipts READ receipts WRITE setReceipts NOTIFY receiptsChanged)
    // The receipt to edit; 0 for a new receipt. An int for QML, which has no 64-bit integer type.
    Q_PROPERTY(int receiptId READ receiptIdForQml WRITE setReceiptId NOTIFY receiptIdChanged)
    Q_PROPERTY(QString title READ title NOTIFY receiptIdChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY savingChanged)

    // "Criar a partir do orçamento aprovado": "Nº 12 — Ana" per quote; where the source quote is
    // among them (-1: none); what the choice shows.
    Q_PROPERTY(QStringList quoteOptions READ quoteOptions NOTIFY choicesChanged)
    Q_PROPERTY(int quoteIndex READ quoteIndex NOTIFY quoteChanged)
    Q_PROPERTY(QString quoteLabel READ quoteLabel NOTIFY quoteChanged)

    // "Cliente *": the names, where the chosen client is among them (-1: none), what the choice shows.
    Q_PROPERTY(QStringList clientOptions READ clientOptions NOTIFY choicesChanged)
    Q_PROPERTY(int clientIndex READ clientIndex WRITE setClientIndex NOTIFY clientChanged)
    Q_PROPERTY(QString clientLabel READ clientLabel NOTIFY clientChanged)
    Q_PROPERTY(QString clientError READ clientError NOTIFY errorsChanged)

    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY amountChanged)
    // The typed amount in words ("Mil, duzentos e trinta e quatro reais e cinquenta centavos");
    // empty while the field does not read as an amount above zero.
    Q_PROPERTY(QString amountInWords READ amountInWords NOTIFY amountChanged)
    Q_PROPERTY(QString amountError READ amountError NOTIFY errorsChanged)

    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged)
    Q_PROPERTY(QString descriptionError READ descriptionError NOTIFY errorsChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY notesChanged)

    Q_PROPERTY(QDateTime issueDate READ issueDate NOTIFY issueDateChanged)
    Q_PROPERTY(QString issueDateText READ issueDateText NOTIFY issueDateChanged)

    // "Emitido", "Cancelado"; the held status.
    Q_PROPERTY(QStringList statusOptions READ statusOptions CONSTANT)
    Q_PROPERTY(int statusIndex READ statusIndex WRITE setStatusIndex NOTIFY statusChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY statusChanged)

    // Something differs from what the form opened with: leaving asks first.
    Q_PROPERTY(bool dirty READ dirty NOTIFY dirtyChanged)

public:
    using Clock = std::function<QDateTime()>;

    explicit ReceiptFormController(QObject *parent = nullptr);
    ReceiptFormController(ReceiptsList *receipts, qint64 receiptId, Clock clock, QObject *parent = nullptr);

    ReceiptsList *receipts() const { return m_receipts; }
    void setReceipts(ReceiptsList *receipts);
    qint64 receiptId() const { return m_receiptId; }
    int receiptIdForQml() const { return int(m_receiptId); }
    void setReceiptId(qint64 id);
    QString title() const;
    bool loading() const { return m_loading; }
    bool saving() const { return m_saving; }
    QString saveLabel() const;

    QStringList quoteOptions() const;
    int quoteIndex() const;
    QString quoteLabel() const;
    std::optional<qint64> sourceQuoteId() const { return m_sourceQuoteId; }

    QStringList clientOptions() const;
    int clientIndex() const;
    void setClientIndex(int index);
    QString clientLabel() const;
    std::optional<qint64> clientId() const { return m_clientId; }
    QString clientError() const { return m_clientError; }

    QString amountText() const { return m_amountText; }
    void setAmountText(const QString &text);
    QString amountInWords() const;
    QString amountError() const { return m_amountError; }
    // The typed amount in centavos (0 when it does not read as a number).
    qint64 amountCents() const;

    QString description() const { return m_description; }
    void setDescription(const QString &text);
    QString descriptionError() const { return m_descriptionError; }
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

    bool dirty() const { return m_dirty; }

    // Reads the choices and the receipt; loading ends when they are in.
    Q_INVOKABLE void load();
    // Runs "select quote" for the entry at `index`: the receipt is made from that quote, and its
    // client, total and "Referente ao orçamento nº …" replace what the three fields held.
    Q_INVOKABLE void chooseQuote(int index);
    // The issue date's day as {year, month, day}, for the date picker.
    Q_INVOKABLE QList<int> issueDay() const;
    // The picked day at 00:00 local time becomes the issue date.
    Q_INVOKABLE void pickIssueDay(int year, int month, int day);
    // Validates; when it passes, saves through the repository and emits saved(). A refusal emits
    // invalid() with the first field in the form's order that has a message; a failed save emits
    // message() with what went wrong and keeps everything typed.
    Q_INVOKABLE void save();

    // What save() hands to the repository (the amount read from its field, the texts as typed).
    ReceiptDraft draft() const;

    // The most characters a stored description has (the recibos table's rule).
    static constexpr int descriptionMaxLength = 1000;
    static inline const QDate firstPickableDay{2020, 1, 1};
    static inline const QDate lastPickableDay{2100, 1, 1};

signals:
    void receiptsChanged();
    void receiptIdChanged();
    void loadingChanged();
    void savingChanged();
    void choicesChanged();
    void quoteChanged();
    void clientChanged();
    void amountChanged();
    void descriptionChanged();
    void notesChanged();
    void issueDateChanged();
    void statusChanged();
    void errorsChanged();
    void dirtyChanged();
    // A snack-bar message.
    void message(const QString &text);
    // The receipt was stored: the screen closes.
    void saved();
    // A save was refused; `field` is the first with a message: "cliente", "valor" or "descricao".
    void invalid(const QString &field);

private:
    QCoro::Task<> _load(std::optional<qint64> receiptId);
    QCoro::Task<> _save(ReceiptDraft draft);
    void _fill(const ReceiptsRepository::FormData &data);
    bool _validate();
    void _setLoading(bool on);
    void _setSaving(bool on);
    void _updateDirty();
    QVariantList _snapshot() const;
    ReceiptsRepository *_repository() const;

    QPointer<ReceiptsList> m_receipts;
    qint64 m_receiptId = 0;
    Clock m_clock;

    std::vector<Cliente> m_clients;
    std::vector<Orcamento> m_quotes;
    std::optional<qint64> m_clientId;
    std::optional<qint64> m_sourceQuoteId;
    QString m_amountText;
    QString m_description;
    QString m_notes;
    QDateTime m_issueDate;
    QString m_status = QStringLiteral("emitido");
    QString m_clientError, m_amountError, m_descriptionError;

    bool m_loading = true;
    bool m_loadStarted = false;
    bool m_saving = false;
    bool m_dirty = false;
    // What the form held when loading ended, in _snapshot() order.
    QVariantList m_initial;
};
