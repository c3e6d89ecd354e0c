#pragma once

#include "core/database/repository_support.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

// "Criar a partir do orçamento aprovado" of the receipt and promissory note forms. Each entry names
// an approved quote ("Nº 12 — Ana") and says when a document of the form's kind already records its
// money ("Nº 12 — Ana · Recibo nº 000002 já emitido"). Choosing a quote fills the form (`filled`);
// choosing one that already has a document asks first (`question`), and only confirm() fills.
class SourceQuoteChoice : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a form controller")
    Q_PROPERTY(QStringList options READ options NOTIFY quotesChanged)
    // Where the source quote is among the entries (-1: none); what the choice shows.
    Q_PROPERTY(int index READ index NOTIFY chosenChanged)
    Q_PROPERTY(QString label READ label NOTIFY chosenChanged)
    // Under the choice: "Recibo nº 000002 já emitido" when the source quote already has a document.
    Q_PROPERTY(QString hint READ hint NOTIFY chosenChanged)
    // While a quote that already has a document waits for confirmation, the question; empty otherwise.
    Q_PROPERTY(QString question READ question NOTIFY questionChanged)

public:
    // How the form's kind of document is spoken of, %1 and %2 being padded numbers.
    struct Texts
    {
        QString made; // "Recibo nº %1 já emitido"
        QString question; // "O orçamento nº %1 já tem o recibo nº %2. …"
    };
    explicit SourceQuoteChoice(Texts texts, QObject *parent = nullptr);

    void setQuotes(std::vector<SourceQuote> quotes);
    // The stored document's source, shown as chosen without filling anything.
    void setSourceId(std::optional<qint64> id);
    std::optional<qint64> sourceId() const { return m_sourceId; }

    QStringList options() const;
    int index() const;
    QString label() const;
    QString hint() const;
    QString question() const;

    // The entry at `index` becomes the source and fills the form, or waits for confirm() when a
    // document already records its money.
    Q_INVOKABLE void choose(int index);
    Q_INVOKABLE void confirm();
    // The waiting quote is dropped; the choice shows the source held before.
    Q_INVOKABLE void cancel();

    // "Orçamento nº 000012 — Troca de óleo, Filtro": what a document made from a quote refers to,
    // read after its label ("Referente a: …"); at most `maxLength` characters.
    static QString reference(qint64 quoteNumber, const QString &items, int maxLength);

signals:
    void quotesChanged();
    void chosenChanged();
    void questionChanged();
    // The form takes the quote's client, total and reference.
    void filled(const Orcamento &quote, const QString &items);

private:
    // "Recibo nº 000002 já emitido"; empty when nothing was made from the quote.
    QString _madeText(const SourceQuote &quote) const;
    const SourceQuote *_source() const;
    void _fill(int index);

    Texts m_texts;
    std::vector<SourceQuote> m_quotes;
    std::optional<qint64> m_sourceId;
    int m_pending = -1;
};
