#pragma once

#include "features/quotes/data/quotes_repository.h"
#include "features/quotes/domain/quote_draft.h"
#include "features/quotes/presentation/quotes_list.h"

#include <QAbstractListModel>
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

// The items of the quote being written, in display order, as the form's cards show them.
class QuoteItemsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the quote form")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        DescriptionRole = Qt::UserRole + 1,
        // "2,500 × R$ 10,00"
        DetailRole,
        SubtotalTextRole
    };

    explicit QuoteItemsModel(QObject *parent = nullptr);

    const QList<QuoteItemDraft> &items() const { return m_items; }
    void reset(const QList<QuoteItemDraft> &items);
    void append(const QuoteItemDraft &item);
    void replace(int row, const QuoteItemDraft &item);
    void remove(int row);
    // Moves the item at `from` to the position `to`; false when either is out of range.
    bool move(int from, int to);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    // Any change of the list.
    void changed();

private:
    QList<QuoteItemDraft> m_items;
};

// The item dialog's three fields, their messages and the item they make.
class QuoteItemEditor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the quote form")
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY fieldsChanged)
    Q_PROPERTY(QString quantity READ quantity WRITE setQuantity NOTIFY fieldsChanged)
    Q_PROPERTY(QString unitPrice READ unitPrice WRITE setUnitPrice NOTIFY fieldsChanged)
    Q_PROPERTY(QString descriptionError READ descriptionError NOTIFY errorsChanged)
    Q_PROPERTY(QString quantityError READ quantityError NOTIFY errorsChanged)
    Q_PROPERTY(QString unitPriceError READ unitPriceError NOTIFY errorsChanged)
    // Editing an item already in the list rather than adding one.
    Q_PROPERTY(bool editing READ editing NOTIFY editingChanged)
    Q_PROPERTY(QString title READ title NOTIFY editingChanged)
    Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY editingChanged)
    // The item's subtotal while the fields read as an item; empty otherwise.
    Q_PROPERTY(QString subtotalText READ subtotalText NOTIFY fieldsChanged)

public:
    explicit QuoteItemEditor(QObject *parent = nullptr);

    QString description() const { return m_description; }
    void setDescription(const QString &text);
    QString quantity() const { return m_quantity; }
    void setQuantity(const QString &text);
    QString unitPrice() const { return m_unitPrice; }
    void setUnitPrice(const QString &text);
    QString descriptionError() const { return m_descriptionError; }
    QString quantityError() const { return m_quantityError; }
    QString unitPriceError() const { return m_unitPriceError; }
    bool editing() const { return m_row >= 0; }
    int row() const { return m_row; }
    QString title() const;
    QString confirmLabel() const;
    QString subtotalText() const;

    // Empty fields (quantity "1") for a new item.
    void startNew();
    // The item's own texts, for editing the item at `row`.
    void startEdit(int row, const QuoteItemDraft &item);
    // Checks the three fields and sets their messages; the item when all pass.
    std::optional<QuoteItemDraft> validate();
    // The key of the first field with a message ("descricao", "quantidade", "valor"), or empty.
    Q_INVOKABLE QString firstInvalid() const;

    // The most characters a stored item description has.
    static constexpr int descriptionMaxLength = 500;

signals:
    void fieldsChanged();
    void errorsChanged();
    void editingChanged();

private:
    void _setRow(int row);
    void _clearErrors();

    QString m_description;
    QString m_quantity = QStringLiteral("1");
    QString m_unitPrice;
    QString m_descriptionError, m_quantityError, m_unitPriceError;
    int m_row = -1;
};

// State and actions of the quote form: loads the client choices, the document preferences and the
// quote being edited; holds what the user chose and typed; shows the total as QuoteDraft computes
// it; validates and saves through the quotes repository.
class QuoteFormController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The quotes list state, whose repository reads and saves (ServiceRegistry.quotesProvider).
    Q_PROPERTY(QuotesList *quotes READ quotes WRITE setQuotes NOTIFY quotesChanged)
    // The quote to edit; 0 for a new quote. An int, as the page hands it from a card's role.
    Q_PROPERTY(int quoteId READ quoteIdValue WRITE setQuoteIdValue NOTIFY quoteIdChanged)
    Q_PROPERTY(QString title READ title NOTIFY quoteIdChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY savingChanged)

    // The client choice: the names shown, and where the chosen client is among them (-1: none).
    Q_PROPERTY(QStringList clientOptions READ clientOptions NOTIFY clientOptionsChanged)
    Q_PROPERTY(bool noClients READ noClients NOTIFY clientOptionsChanged)
    Q_PROPERTY(int clientIndex READ clientIndex WRITE setClientIndex NOTIFY clientChanged)
    Q_PROPERTY(QString clientError READ clientError NOTIFY errorsChanged)

    Q_PROPERTY(QDateTime issueDate READ issueDate NOTIFY datesChanged)
    Q_PROPERTY(QDateTime validUntil READ validUntil NOTIFY datesChanged)
    Q_PROPERTY(QString issueDateText READ issueDateText NOTIFY datesChanged)
    Q_PROPERTY(QString validUntilText READ validUntilText NOTIFY datesChanged)

    // The four statuses the form offers, by their labels; the held status may be another one
    // ("pendente"), which then shows by its own label with no entry chosen.
    Q_PROPERTY(QStringList statusOptions READ statusOptions CONSTANT)
    Q_PROPERTY(int statusIndex READ statusIndex WRITE setStatusIndex NOTIFY statusChanged)
    Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY statusChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)

    // "valor" or "percentual", and the typed amounts.
    Q_PROPERTY(QString discountType READ discountType WRITE setDiscountType NOTIFY adjustmentsChanged)
    Q_PROPERTY(QString surchargeType READ surchargeType WRITE setSurchargeType NOTIFY adjustmentsChanged)
    Q_PROPERTY(QString discountText READ discountText WRITE setDiscountText NOTIFY adjustmentsChanged)
    Q_PROPERTY(QString surchargeText READ surchargeText WRITE setSurchargeText NOTIFY adjustmentsChanged)

    Q_PROPERTY(QString paymentMethod READ paymentMethod WRITE setPaymentMethod NOTIFY textsChanged)
    Q_PROPERTY(QString paymentTerms READ paymentTerms WRITE setPaymentTerms NOTIFY textsChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY textsChanged)

    Q_PROPERTY(QuoteItemsModel *items READ items CONSTANT)
    Q_PROPERTY(QuoteItemEditor *itemEditor READ itemEditor CONSTANT)

    Q_PROPERTY(qint64 totalCents READ totalCents NOTIFY totalsChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY totalsChanged)
    // "Subtotal R$ … • Desconto -R$ … • Acréscimo R$ …" while an adjustment counts; empty otherwise.
    Q_PROPERTY(QString breakdownText READ breakdownText NOTIFY totalsChanged)

    // Something differs from what the form opened with: leaving asks first.
    Q_PROPERTY(bool dirty READ dirty NOTIFY dirtyChanged)

public:
    using Clock = std::function<QDateTime()>;

    explicit QuoteFormController(QObject *parent = nullptr);
    QuoteFormController(QuotesList *quotes, qint64 quoteId, Clock clock, QObject *parent = nullptr);

    QuotesList *quotes() const { return m_quotes; }
    void setQuotes(QuotesList *quotes);
    qint64 quoteId() const { return m_quoteId; }
    void setQuoteId(qint64 id);
    int quoteIdValue() const { return int(m_quoteId); }
    void setQuoteIdValue(int id) { setQuoteId(id); }
    QString title() const;
    bool loading() const { return m_loading; }
    bool saving() const { return m_saving; }
    QString saveLabel() const;

    QStringList clientOptions() const;
    bool noClients() const { return !m_loading && m_clients.empty(); }
    int clientIndex() const;
    void setClientIndex(int index);
    std::optional<qint64> clientId() const { return m_clientId; }
    QString clientError() const { return m_clientError; }

    QDateTime issueDate() const { return m_issueDate; }
    QDateTime validUntil() const { return m_validUntil; }
    QString issueDateText() const;
    QString validUntilText() const;

    QStringList statusOptions() const;
    int statusIndex() const;
    void setStatusIndex(int index);
    QString statusLabel() const;
    QString status() const { return m_status; }

    QString discountType() const { return m_discountType; }
    void setDiscountType(const QString &kind);
    QString surchargeType() const { return m_surchargeType; }
    void setSurchargeType(const QString &kind);
    QString discountText() const { return m_discountText; }
    void setDiscountText(const QString &text);
    QString surchargeText() const { return m_surchargeText; }
    void setSurchargeText(const QString &text);

    QString paymentMethod() const { return m_paymentMethod; }
    void setPaymentMethod(const QString &text);
    QString paymentTerms() const { return m_paymentTerms; }
    void setPaymentTerms(const QString &text);
    QString notes() const { return m_notes; }
    void setNotes(const QString &text);

    QuoteItemsModel *items() const { return m_items; }
    QuoteItemEditor *itemEditor() const { return m_editor; }

    qint64 totalCents() const;
    QString totalText() const;
    QString breakdownText() const;
    bool dirty() const { return m_dirty; }

    // Reads the client choices, the preferences and the quote; loading ends when they are in.
    Q_INVOKABLE void load();

    // The day of a date field ("emissao" or "validade") as {year, month, day}, for the date picker.
    Q_INVOKABLE QList<int> dayOf(const QString &field) const;
    // The picked day at 00:00 local time into that field. The other date does not move.
    Q_INVOKABLE void pickDay(const QString &field, int year, int month, int day);

    // The item dialog: empty for a new item, or filled with the item at `row`.
    Q_INVOKABLE void beginNewItem();
    Q_INVOKABLE void beginEditItem(int row);
    // Validates the dialog; when it passes, appends the item (or replaces the edited one) and
    // gives true: the dialog closes.
    Q_INVOKABLE bool commitItem();
    Q_INVOKABLE void removeItem(int row);
    Q_INVOKABLE void moveItem(int from, int to);

    // Validates; when it passes, saves through the repository and emits saved(). A refusal emits
    // invalid() with where the user should look; a failure emits message() and keeps everything.
    Q_INVOKABLE void save();

    // What save() hands to the repository; nothing while no client is chosen.
    std::optional<QuoteDraft> draft() const;

    // The quote form's status choices, in order.
    static const QStringList &formStatuses();

    static inline const QDate firstPickableDay{2020, 1, 1};
    static inline const QDate lastPickableDay{2100, 1, 1};

signals:
    void quotesChanged();
    void quoteIdChanged();
    void loadingChanged();
    void savingChanged();
    void clientOptionsChanged();
    void clientChanged();
    void errorsChanged();
    void datesChanged();
    void statusChanged();
    void adjustmentsChanged();
    void textsChanged();
    void totalsChanged();
    void dirtyChanged();
    // A snack-bar message.
    void message(const QString &text);
    // The quote was stored: the screen closes.
    void saved();
    // A save was refused; `field` is where the user should look: "cliente", "itens" or "validade".
    void invalid(const QString &field);

private:
    QCoro::Task<> _load(std::optional<qint64> quoteId);
    QCoro::Task<> _save(QuoteDraft draft);
    void _fill(const QuotesRepository::FormData &data);
    void _setLoading(bool on);
    void _setSaving(bool on);
    void _changed();
    QVariantList _snapshot() const;
    QuotesRepository *_repository() const;

    QPointer<QuotesList> m_quotes;
    qint64 m_quoteId = 0;
    Clock m_clock;
    QuoteItemsModel *m_items;
    QuoteItemEditor *m_editor;

    std::vector<Cliente> m_clients;
    std::optional<qint64> m_clientId;
    QString m_clientError;
    QDateTime m_issueDate;
    QDateTime m_validUntil;
    QString m_status = QStringLiteral("rascunho");
    QString m_discountType = QStringLiteral("valor");
    QString m_surchargeType = QStringLiteral("valor");
    QString m_discountText = QStringLiteral("0");
    QString m_surchargeText = QStringLiteral("0");
    QString m_paymentMethod, m_paymentTerms, m_notes;

    bool m_loading = true;
    bool m_loadStarted = false;
    bool m_saving = false;
    bool m_dirty = false;
    QVariantList m_initial;
};
