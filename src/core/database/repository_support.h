#pragma once

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/database/live_query.h"
#include "core/errors.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

// The present local time as a repository sees it. Repositories take one so that the boundaries
// of their date filters ("vencido", "mes", the next seven days) can be tested at a fixed instant.
using NowFunction = std::function<QDateTime()>;

// A statement and the values bound to its placeholders, in order: what a live list runs. The
// repositories build them with static functions, so tools and benchmarks can run the very same
// statement elsewhere.
struct BoundQuery
{
    QString sql;
    QVariantList params;
};

struct IndexedSearch;

// One page of a list whose search is looked up in the search index. SQLite reads it one of two
// ways: the matching rows by their ids, sorted afterwards (the statement as it stands: best when few
// rows match), or the list in its order, keeping the matching rows until the page is full (walk():
// best when many match, as a common name does). Both give the same rows. `probe` counts the
// matches up to walkFrom (a search the index cannot look up, shorter than its trigrams and not
// plain ASCII: estimates them from the share among the first texts); its sql is empty when there
// is no search.
struct PageQuery : BoundQuery
{
    QString walkSql; // empty: read one way only
    QVariantList walkParams; // the values walkSql binds
    BoundQuery probe;

    // Matches from which the list is read in its order.
    static constexpr int walkFrom = 1500;

    // `query` holds search.condition, whose values start at search.paramsAt; the walk form holds
    // search.walkCondition and its values in their place.
    static PageQuery of(const BoundQuery &query, const IndexedSearch &search);
    // The statement read in the list's order.
    BoundQuery walk() const;
    // The form to run now: walk() when the probe counts walkFrom matches.
    BoundQuery chosen(Connection &connection) const;
};

// A list search looked up in the search index (RepositorySupport::indexedSearch).
struct IndexedSearch
{
    QString condition; // the matching ids looked up in the index; empty for a blank search
    qsizetype paramsAt = 0; // where the condition's values start among the statement's
    qsizetype paramCount = 0; // how many there are
    QString walkCondition; // the same matches, each row tested as the list is read in its order
    QVariantList walkParams; // the values of walkCondition
    BoundQuery probe; // counts the index's matches, up to PageQuery::walkFrom
};

// An approved quote a receipt or a promissory note can be made from, with what its form needs.
struct SourceQuote
{
    Orcamento quote;
    QString items; // its items' descriptions in their order, joined by ", "
    // The number of the newest document of the same kind already made from it that still holds
    // (not cancelled, not deleted, not the one being edited); absent when none.
    std::optional<qint64> madeNumber;
};

// How repositories turn what the user typed into stored values, and search text into patterns.
class RepositorySupport
{
public:
    // The given clock, or the computer's local clock when none is given.
    static NowFunction clockOrSystem(NowFunction now);

    // Surrounding blanks removed; NULL when nothing is left.
    static std::optional<QString> trimmedOrNull(const QString &text);
    // Only the digits 0-9; NULL when there are none.
    static std::optional<QString> digitsOrNull(const QString &text);
    // A CPF or CNPJ in its stored form (BrazilianMasks::storedDocument): the digits, or the
    // upper-case letters and digits of an alphanumeric CNPJ; NULL when nothing is left.
    static std::optional<QString> documentOrNull(const QString &text);
    // Trimmed, then in lower case (e-mail) or upper case (UF); NULL when nothing is left.
    static std::optional<QString> lowerOrNull(const QString &text);
    static std::optional<QString> upperOrNull(const QString &text);

    // A contains-pattern for "LIKE ? ESCAPE '\'": "%" + text + "%", where "%", "_" and "\" typed by
    // the user match themselves instead of acting as wildcards.
    static QString containsPattern(const QString &text);
    static inline const QString likeEscape = QStringLiteral(" ESCAPE '\\'");

    // The condition a list search adds, with its values appended to params; empty for a blank search.
    // Each of textColumns (SQL expressions) may contain the trimmed search, compared without accents
    // or case ("joao" finds "João"). When the search has digits and no letters (a CPF, CNPJ,
    // telephone or number typed with its punctuation, "(11) 98765-4321"), each of digitColumns and
    // documentColumns may also contain its digits. A search with letters ("Rua 12") is otherwise a
    // text search: its digits alone would match numbers that have nothing to do with what was typed.
    // The one exception is a piece of an alphanumeric CNPJ, typed with or without its mask and in
    // any case ("12.abc.345"): ASCII letters, at least one digit and only the mask's punctuation.
    // Each of documentColumns (stored documents) may contain its letters and digits.
    static QString searchCondition(const QString &search, const QStringList &textColumns,
        const QStringList &digitColumns, QVariantList &params, const QStringList &documentColumns = {});

    // A column of the search index (DatabaseSchema: the *_pesquisa tables) that a list's search looks
    // in: its FTS table, the SQL expression of the listed row whose id is the index's rowid, the
    // index column, and what it holds.
    struct IndexedColumn
    {
        enum Kind { Text, Digits, Document };
        QString table;
        QString rowId;
        QString column;
        Kind kind;
    };
    // The condition of searchCondition over the same columns, with the same matches, looked up in
    // the search index: a piece of three characters or more by its trigrams; one or two printable
    // ASCII characters by the trigrams that begin with them (every indexed text ends with two marks,
    // so each of its characters begins one); any other short piece compared with the index's
    // folded texts. Its values are appended to params. What was typed is bound as a value, always
    // inside a quoted phrase, a pattern or a range of the index's terms.
    static IndexedSearch indexedSearch(
        const QString &search, const std::vector<IndexedColumn> &columns, QVariantList &params);
    // The index's query for a phrase in one column: {column} : "text", with " doubled.
    static QString indexPhrase(const QString &column, const QString &text);

    // Refuses a date that is not set (it would be stored as 1970-01-01) with a ValidationException
    // naming the field, before anything is written.
    // The ORDER BY terms that sort a name column as a Portuguese reader expects: without regard to
    // case or accents ("Thiago da Silva" before "Thiago Souza", "Álvaro" among the A's), and the
    // exact text after that so the order is always the same.
    static QString nameOrder(const QString &column);

    // Live: whether `table` holds any record that is not deleted, whatever a list's filters (an
    // empty list then says "nothing matches" rather than "nothing stored").
    static std::unique_ptr<LiveQueryWatch> watchAny(AppDatabase &database, const QString &table);

    static void requireDate(const QDateTime &date, const QString &field);

    // The first day of the month of `now`, at 00:00 local time.
    static QDateTime startOfMonth(const QDateTime &now);

    // The client a document is saved for, inside the save's transaction.
    static Cliente requireClient(Connection &connection, qint64 clientId)
    {
        const auto clients = connection.select<Cliente>(QStringLiteral("id = ?"), {clientId});
        if (clients.empty())
            throw StateException(QStringLiteral("Cliente não encontrado."));
        return clients.front();
    }

    // The first row, not marked deleted, of a table that holds one (the company profile, the
    // document preferences); nothing before the user has filled it in.
    template <typename Row> static std::optional<Row> firstActive(Connection &connection)
    {
        auto rows = connection.select<Row>(
            QStringLiteral("excluido_em IS NULL"), {}, QStringLiteral("id ASC LIMIT 1"));
        if (rows.empty())
            return std::nullopt;
        return std::move(rows.front());
    }

    // The quotes a document of `table` (recibos, notas_promissorias, both with orcamento_origem_id)
    // can be made from: the approved ones, newest number first, and `ownQuoteId` (the edited
    // document's source) in its place among them whatever its status. A document whose status is
    // `cancelledStatus` records no money; `editedId` is the document being edited.
    static std::vector<SourceQuote> sourceQuotes(Connection &connection, const QString &table,
        const QString &cancelledStatus, std::optional<qint64> editedId, std::optional<qint64> ownQuoteId);

    // The number a save gives its document: the stored one when editing (a saved document is
    // never renumbered), the kind's next number when creating. Inside the save's transaction.
    template <typename Row>
    static qint64 numberForSave(Connection &connection, const std::optional<qint64> &id, const QString &kind,
        const QString &notFoundMessage)
    {
        if (!id)
            return connection.nextNumber(kind);
        const auto stored = connection.select<Row>(QStringLiteral("id = ?"), {*id});
        if (stored.empty())
            throw StateException(notFoundMessage);
        return stored.front().numero;
    }
};
