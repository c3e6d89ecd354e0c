#pragma once

#include "core/state/form_controller.h"
#include "core/state/search_picker_model.h"
#include "features/quotes/domain/quote_draft.h"
#include "features/quotes/presentation/quote_item_editor.h"
#include "features/quotes/presentation/quote_items_model.h"
#include "features/quotes/presentation/quotes_list.h"

#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

class QuotesRepository;

// The quote form: the client (a searchable picker), the issue and validity dates, the status, the
// items (added, edited, removed and reordered through the item dialog), discount and surcharge,
// the payment texts and the observations, with the total as QuoteDraft computes it. Field keys:
// "cliente", "emissao", "validade", "status", "itens", "desconto", "acrescimo", "formaPagamento",
// "condicaoPagamento", "observacoes".
class QuoteFormController : public FormController
{
    Q_OBJECT
    QML_ELEMENT
    // The quotes list state, whose repository reads and saves (ServiceRegistry.quotesProvider).
    Q_PROPERTY(QuotesList *quotes READ quotes WRITE setQuotes NOTIFY quotesChanged)
    // The quote to edit; 0 for a new quote. An int, as the page hands it from a card's role.
    Q_PROPERTY(int quoteId READ quoteIdValue WRITE setQuoteIdValue NOTIFY quoteIdChanged)

    // "Cliente *": the active clients (and the quote's own), searched as the user types.
    Q_PROPERTY(SearchPickerModel *clientPicker READ clientPicker CONSTANT)
    // No active client exists: a quote cannot be saved yet.
    Q_PROPERTY(bool noClients READ noClients NOTIFY clientsKnown)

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
    // "O desconto é maior que o subtotal dos itens." while the discount exceeds the items (the
    // total then stays at R$ 0,00); empty otherwise.
    Q_PROPERTY(QString discountWarning READ discountWarning NOTIFY totalsChanged)

    Q_PROPERTY(QString paymentMethod READ paymentMethod WRITE setPaymentMethod NOTIFY textsChanged)
    Q_PROPERTY(QString paymentTerms READ paymentTerms WRITE setPaymentTerms NOTIFY textsChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY textsChanged)

    Q_PROPERTY(QuoteItemsModel *items READ items CONSTANT)
    Q_PROPERTY(QuoteItemEditor *itemEditor READ itemEditor CONSTANT)

    Q_PROPERTY(qint64 totalCents READ totalCents NOTIFY totalsChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY totalsChanged)
    // "Subtotal R$ … • Desconto -R$ … • Acréscimo R$ …" while an adjustment counts; empty otherwise.
    Q_PROPERTY(QString breakdownText READ breakdownText NOTIFY totalsChanged)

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

    SearchPickerModel *clientPicker() const { return m_clientPicker; }
    std::optional<qint64> clientId() const { return m_clientPicker->chosenId(); }
    bool noClients() const { return !loading() && !m_hasActiveClients; }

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
    QString discountWarning() const;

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

    // The item dialog: empty for a new item, or filled with the item at `row`.
    Q_INVOKABLE void beginNewItem();
    Q_INVOKABLE void beginEditItem(int row);
    // Validates the dialog; when it passes, appends the item (or replaces the edited one) and
    // gives true: the dialog closes.
    Q_INVOKABLE bool commitItem();
    Q_INVOKABLE void removeItem(int row);
    Q_INVOKABLE void moveItem(int from, int to);

    // What save() hands to the repository; nothing while no client is chosen.
    std::optional<QuoteDraft> draft() const;

    // The quote form's status choices, in order.
    static const QStringList &formStatuses();

signals:
    void quotesChanged();
    void quoteIdChanged();
    void clientsKnown();
    void datesChanged();
    void statusChanged();
    void adjustmentsChanged();
    void textsChanged();
    void totalsChanged();

protected:
    QCoro::Task<> _read() override;
    QCoro::Task<> _write() override;
    QStringList _fields() const override;
    QString _check(const QString &field) const override;
    std::optional<Refusal> _refusal() const override;
    QVariantList _snapshot() const override;
    QDateTime _date(const QString &field) const override;
    void _setDate(const QString &field, const QDateTime &date) override;

private:
    QuotesRepository *_repository() const;
    void _fill(const QuotesRepository::FormData &data);

    QPointer<QuotesList> m_quotes;
    qint64 m_quoteId = 0;
    Clock m_clock;
    QuoteItemsModel *m_items;
    QuoteItemEditor *m_editor;
    SearchPickerModel *m_clientPicker;
    // The stored record's own client: offered by the picker even when no longer active.
    std::optional<qint64> m_ownClientId;

    bool m_hasActiveClients = false;
    QDateTime m_issueDate;
    QDateTime m_validUntil;
    QString m_status = QStringLiteral("rascunho");
    QString m_discountType = QStringLiteral("valor");
    QString m_surchargeType = QStringLiteral("valor");
    QString m_discountText = QStringLiteral("0");
    QString m_surchargeText = QStringLiteral("0");
    QString m_paymentMethod, m_paymentTerms, m_notes;
};
