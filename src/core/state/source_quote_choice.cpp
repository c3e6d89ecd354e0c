/*
 * Holds the quotes a form can start from and the id of the one it came from, and derives the texts
 * shown from these two. A choice either fills the form at once or is parked in m_pending until
 * confirm() or cancel(). The source is kept by id, not by position, so it survives a new list of
 * quotes.
 */
#include "core/state/source_quote_choice.h"

#include "core/format/formats.h"

#include <algorithm>

SourceQuoteChoice::SourceQuoteChoice(Texts texts, QObject *parent)
    : QObject(parent)
    , m_texts(std::move(texts))
{ }

void SourceQuoteChoice::setQuotes(std::vector<SourceQuote> quotes)
{
    m_quotes = std::move(quotes);
    // The pending choice is a position in the old list and would point at another quote in the new
    // one.
    m_pending = -1;
    emit quotesChanged();
    emit chosenChanged();
    emit questionChanged();
}

void SourceQuoteChoice::setSourceId(std::optional<qint64> id)
{
    m_sourceId = id;
    emit chosenChanged();
}

QString SourceQuoteChoice::_madeText(const SourceQuote &quote) const
{
    if (!quote.madeNumber)
        return {};
    return m_texts.made.arg(Formats::paddedNumber(*quote.madeNumber));
}

const SourceQuote *SourceQuoteChoice::_source() const
{
    const int at = index();
    return at >= 0 ? &m_quotes[size_t(at)] : nullptr;
}

QStringList SourceQuoteChoice::options() const
{
    QStringList options;
    for (const SourceQuote &quote : m_quotes) {
        QString option = QStringLiteral("Nº %1 — %2")
                             .arg(quote.quote.numero)
                             .arg(quote.quote.clienteNome.value_or(QString()));
        if (const QString made = _madeText(quote); !made.isEmpty())
            option += QStringLiteral(" · ") + made;
        options << option;
    }
    return options;
}

int SourceQuoteChoice::index() const
{
    if (!m_sourceId)
        return -1;
    const auto at = std::find_if(m_quotes.begin(), m_quotes.end(),
        [this](const SourceQuote &quote) { return quote.quote.id == *m_sourceId; });
    return at == m_quotes.end() ? -1 : int(at - m_quotes.begin());
}

QString SourceQuoteChoice::label() const
{
    const int at = index();
    if (at >= 0)
        return options().at(at);
    // The source is set but not among the quotes, so index() is -1; the text says it is kept
    // rather than showing none.
    if (m_sourceId)
        return QStringLiteral("Orçamento de origem mantido");
    return m_quotes.empty() ? QStringLiteral("Nenhum orçamento aprovado")
                            : QStringLiteral("Nenhum (preenchimento manual)");
}

QString SourceQuoteChoice::hint() const
{
    const SourceQuote *source = _source();
    return source ? _madeText(*source) : QString();
}

QString SourceQuoteChoice::question() const
{
    if (m_pending < 0 || m_pending >= int(m_quotes.size()))
        return {};
    // choose() parks only quotes that have a madeNumber, and setQuotes() drops the parked
    // position, so the number can be read below without a check.
    const SourceQuote &quote = m_quotes[size_t(m_pending)];
    return m_texts.question.arg(
        Formats::paddedNumber(quote.quote.numero), Formats::paddedNumber(*quote.madeNumber));
}

void SourceQuoteChoice::choose(int index)
{
    if (index < 0 || index >= int(m_quotes.size()))
        return;
    if (m_quotes[size_t(index)].madeNumber) {
        // Its money was recorded already: nothing is filled before the user says so.
        m_pending = index;
        emit questionChanged();
        return;
    }
    _fill(index);
}

void SourceQuoteChoice::confirm()
{
    const int index = m_pending;
    if (index < 0)
        return;
    // Cleared before filling, so whoever handles filled() already finds the question empty.
    m_pending = -1;
    emit questionChanged();
    _fill(index);
}

void SourceQuoteChoice::cancel()
{
    if (m_pending < 0)
        return;
    m_pending = -1;
    emit questionChanged();
    // The choice goes back to the source held before.
    emit chosenChanged();
}

void SourceQuoteChoice::_fill(int index)
{
    // A copy, because a handler of the signals below may call setQuotes() and replace the vector a
    // reference would point into.
    const SourceQuote quote = m_quotes[size_t(index)];
    m_sourceId = quote.quote.id;
    emit chosenChanged();
    emit filled(quote.quote, quote.items);
}

QString SourceQuoteChoice::reference(qint64 quoteNumber, const QString &items, int maxLength)
{
    QString text = QStringLiteral("Orçamento nº ") + Formats::paddedNumber(quoteNumber);
    if (!items.trimmed().isEmpty())
        text += QStringLiteral(" — ") + items.trimmed();
    // The ellipsis counts towards the limit: with maxLength 20, "Orçamento nº 000012 — Filtro"
    // keeps its first 19 characters, "Orçamento nº 000012", and ends in "…".
    if (text.size() > maxLength)
        text = text.left(maxLength - 1) + QStringLiteral("…");
    return text;
}
