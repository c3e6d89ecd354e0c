#include "core/database/repository_support.h"

#include "core/database/live_query.h"
#include "core/database/search_folding.h"
#include "core/database/search_index.h"
#include "core/errors.h"
#include "core/input/brazilian_masks.h"

#include <QDate>
#include <algorithm>
#include <map>

NowFunction RepositorySupport::clockOrSystem(NowFunction now)
{
    if (now)
        return now;
    return [] { return QDateTime::currentDateTime(); };
}

std::optional<QString> RepositorySupport::trimmedOrNull(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

std::optional<QString> RepositorySupport::digitsOrNull(const QString &text)
{
    const QString digits = BrazilianMasks::digitsOnly(text);
    if (digits.isEmpty())
        return std::nullopt;
    return digits;
}

std::optional<QString> RepositorySupport::documentOrNull(const QString &text)
{
    const QString document = BrazilianMasks::storedDocument(text);
    if (document.isEmpty())
        return std::nullopt;
    return document;
}

std::optional<QString> RepositorySupport::lowerOrNull(const QString &text)
{
    auto value = trimmedOrNull(text);
    return value ? std::optional<QString>(value->toLower()) : std::nullopt;
}

std::optional<QString> RepositorySupport::upperOrNull(const QString &text)
{
    auto value = trimmedOrNull(text);
    return value ? std::optional<QString>(value->toUpper()) : std::nullopt;
}

QString RepositorySupport::containsPattern(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

namespace {

// The letters and digits of a search that can only be a piece of an alphanumeric CNPJ, in upper case
// as stored: ASCII letters and digits, at least one of each, and no other character than the
// mask's "." "/" "-". Empty for any other search.
QString alphanumericDocumentPiece(const QString &search)
{
    QString piece;
    bool letter = false;
    bool digit = false;
    for (const QChar c : search) {
        const char ascii = c.toLatin1();
        if (c.unicode() > 0x7f)
            return {};
        if (ascii >= '0' && ascii <= '9') {
            digit = true;
            piece += c;
        } else if ((ascii >= 'A' && ascii <= 'Z') || (ascii >= 'a' && ascii <= 'z')) {
            letter = true;
            piece += c.toUpper();
        } else if (ascii != '.' && ascii != '/' && ascii != '-') {
            return {};
        }
    }
    return letter && digit ? piece : QString();
}

} // namespace

QString RepositorySupport::searchCondition(const QString &search, const QStringList &textColumns,
    const QStringList &digitColumns, QVariantList &params, const QStringList &documentColumns)
{
    const QString trimmed = search.trimmed();
    if (trimmed.isEmpty())
        return {};
    QStringList matches;
    const QString textPattern = containsPattern(SearchFolding::fold(trimmed));
    for (const QString &column : textColumns) {
        matches << QStringLiteral("%1(%2) LIKE ?%3")
                       .arg(QLatin1String(SearchFolding::sqlFunction), column, likeEscape);
        params << textPattern;
    }
    const QString digits = BrazilianMasks::digitsOnly(trimmed);
    const bool hasLetters = std::any_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isLetter(); });
    if (!digits.isEmpty() && !hasLetters) {
        const QString digitPattern = containsPattern(digits);
        for (const QString &column : digitColumns + documentColumns) {
            matches << QStringLiteral("%1 LIKE ?").arg(column);
            params << digitPattern;
        }
    }
    const QString piece = hasLetters ? alphanumericDocumentPiece(trimmed) : QString();
    if (!piece.isEmpty()) {
        const QString documentPattern = containsPattern(piece);
        for (const QString &column : documentColumns) {
            matches << QStringLiteral("%1 LIKE ?").arg(column);
            params << documentPattern;
        }
    }
    return QLatin1Char('(') + matches.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QString RepositorySupport::indexPhrase(const QString &column, const QString &text)
{
    return QStringLiteral("{%1} : \"%2\"")
        .arg(column, QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")));
}

PageQuery PageQuery::of(const BoundQuery &query, const IndexedSearch &search)
{
    PageQuery page;
    page.sql = query.sql;
    page.params = query.params;
    if (!search.condition.isEmpty() && !search.probe.sql.isEmpty()) {
        page.walkSql = QString(query.sql).replace(search.condition, search.walkCondition);
        page.walkParams = query.params.mid(0, search.paramsAt) + search.walkParams
            + query.params.mid(search.paramsAt + search.paramCount);
        page.probe = search.probe;
    }
    return page;
}

BoundQuery PageQuery::walk() const
{
    return walkSql.isEmpty() ? BoundQuery(*this) : BoundQuery{walkSql, walkParams};
}

BoundQuery PageQuery::chosen(Connection &connection) const
{
    if (probe.sql.isEmpty())
        return *this;
    qint64 matches = 0;
    connection.query(
        probe.sql, probe.params, [&](SQLite::Statement &row) { matches = row.getColumn(0).getInt64(); });
    return matches >= walkFrom ? walk() : BoundQuery(*this);
}

namespace {

// How the index answers for one piece of a search in one column.
enum class Lookup {
    Phrase, // three characters or more: the index's trigrams
    Prefix, // one or two printable ASCII characters: the trigrams that begin with them
    Scan, // anything else: the index's folded texts compared one by one
};

Lookup lookupOf(const QString &piece)
{
    const bool marked = piece.contains(QChar(SearchIndex::endMark));
    if (piece.toUcs4().size() >= 3)
        return marked ? Lookup::Scan : Lookup::Phrase;
    // The index folds the case of ASCII letters, as LIKE compares them; other characters it may
    // fold otherwise. A control character (the end mark among them) is not looked up.
    const bool ascii = std::all_of(
        piece.begin(), piece.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
    return !piece.isEmpty() && ascii ? Lookup::Prefix : Lookup::Scan;
}

} // namespace

IndexedSearch RepositorySupport::indexedSearch(
    const QString &search, const std::vector<IndexedColumn> &columns, QVariantList &params)
{
    IndexedSearch out;
    out.paramsAt = params.size();
    const QString trimmed = search.trimmed();
    if (trimmed.isEmpty())
        return out;
    // The pieces searchCondition compares, each against its kind of column.
    const QString text = SearchFolding::fold(trimmed);
    const bool hasLetters = std::any_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isLetter(); });
    const QString digits = hasLetters ? QString() : BrazilianMasks::digitsOnly(trimmed);
    const QString document = hasLetters ? alphanumericDocumentPiece(trimmed) : digits;
    std::vector<std::pair<const IndexedColumn *, QString>> compared;
    for (const IndexedColumn &column : columns) {
        const QString piece = column.kind == IndexedColumn::Text ? text
            : column.kind == IndexedColumn::Digits               ? digits
                                                                 : document;
        // A text column compares even an empty fold (a search of accents alone), as searchCondition does.
        if (!piece.isEmpty() || column.kind == IndexedColumn::Text)
            compared.emplace_back(&column, piece);
    }
    std::vector<std::pair<QString, QString>> tables; // (table, row id) in first-use order
    for (const auto &[column, piece] : compared) {
        const std::pair<QString, QString> key{column->table, column->rowId};
        if (std::find(tables.begin(), tables.end(), key) == tables.end())
            tables.push_back(key);
    }
    QStringList lookups, walks, counts;
    QVariantList values, walkValues;
    for (const auto &[table, rowId] : tables) {
        QStringList phrases; // looked up by their trigrams, one query for the table
        QVariantList texts; // compared with the folded texts: patterns of the scanned pieces
        QStringList scanned; // their conditions on the texts' table
        std::vector<std::pair<QString, QStringList>> prefixes; // a piece and the columns it is looked up in
        QStringList tested; // every piece other than a phrase, tested on a row's texts as a list is walked
        QVariantList testedValues;
        for (const auto &[column, piece] : compared) {
            if (column->table != table || column->rowId != rowId)
                continue;
            const QString stored = SearchIndex::textColumn(table, column->column);
            // A piece with the end mark in it is compared with the texts without their marks.
            const QString compare = piece.contains(QChar(SearchIndex::endMark))
                ? QStringLiteral("substr(%1, 1, length(%1) - %2)").arg(stored).arg(SearchIndex::endMarks)
                : stored;
            const QString like = compare + QStringLiteral(" LIKE ?") + likeEscape;
            switch (lookupOf(piece)) {
            case Lookup::Phrase:
                phrases << indexPhrase(column->column, piece);
                continue;
            case Lookup::Prefix: {
                const QString folded = piece.toLower(); // ASCII: as the index folds it
                auto found = std::find_if(prefixes.begin(), prefixes.end(),
                    [&](const auto &entry) { return entry.first == folded; });
                if (found == prefixes.end())
                    found = prefixes.insert(prefixes.end(), {folded, {}});
                found->second << column->column;
                break;
            }
            case Lookup::Scan:
                scanned << like;
                texts << containsPattern(piece);
                break;
            }
            tested << like;
            testedValues << containsPattern(piece);
        }
        const QString contents = table + QStringLiteral("_content");
        QStringList found; // this table's lookups
        if (!phrases.isEmpty()) {
            // One query of the index, its phrases joined by OR.
            const QString filter = QStringLiteral("%1 MATCH ?").arg(table);
            const QString phrase = phrases.join(QStringLiteral(" OR "));
            found << QStringLiteral("%1 IN (SELECT rowid FROM %2 WHERE %3)").arg(rowId, table, filter);
            values << phrase;
            // Read in the list's order: a "+" keeps SQLite from reading the rows by the looked-up ids.
            walks << QStringLiteral("+%1 IN (SELECT rowid FROM %2 WHERE %3)").arg(rowId, table, filter);
            walkValues << phrase;
            // Its matches counted up to the threshold, no further.
            counts << QStringLiteral("(SELECT count(*) FROM (SELECT 1 FROM %1 WHERE %2 LIMIT %3))")
                          .arg(table, filter)
                          .arg(PageQuery::walkFrom);
            out.probe.params << phrase;
        }
        for (const auto &[piece, names] : prefixes) {
            // The trigrams from the piece up to the next piece of its length: those beginning with it.
            QString next = piece;
            next.back() = QChar(next.back().unicode() + 1);
            const QString range = QStringLiteral("term >= ? AND term < ? AND col IN ('%1')")
                                      .arg(names.join(QStringLiteral("', '")));
            const QString terms = SearchIndex::termsTable(table);
            found << QStringLiteral("%1 IN (SELECT doc FROM %2 WHERE %3)").arg(rowId, terms, range);
            values << piece << next;
            // Their occurrences, up to the threshold: at least as many as the rows they are in.
            counts << QStringLiteral("(SELECT count(*) FROM (SELECT 1 FROM %1 WHERE %2 LIMIT %3))")
                          .arg(terms, range)
                          .arg(PageQuery::walkFrom);
            out.probe.params << piece << next;
        }
        if (!scanned.isEmpty()) {
            // Read as a plain table: a full-text table scanned row by row is many times slower.
            const QString filter = QLatin1Char('(') + scanned.join(QStringLiteral(" OR ")) + QLatin1Char(')');
            found << QStringLiteral("%1 IN (SELECT id FROM %2 WHERE %3)").arg(rowId, contents, filter);
            values << texts;
            // Counting these matches would read every text, as the lookup does once more: their
            // share among the first texts stands for them (one in two hundred or more reads the
            // list in its order).
            counts << QStringLiteral("(SELECT count(*) * %3 FROM (SELECT * FROM %1 LIMIT %4) WHERE %2)")
                          .arg(contents, filter)
                          .arg(PageQuery::walkFrom / 15)
                          .arg(3000);
            out.probe.params << texts;
        }
        if (!tested.isEmpty()) {
            // As the list is read in its order, each row's own texts are tested.
            walks << QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE id = %2 AND (%3))")
                         .arg(contents, rowId, tested.join(QStringLiteral(" OR ")));
            walkValues << testedValues;
        }
        lookups << found;
    }
    if (lookups.isEmpty()) {
        // Nothing the columns compare (letters typed where only digits are searched): no row matches.
        out.condition = QStringLiteral("(0)");
        return out;
    }
    out.condition = QLatin1Char('(') + lookups.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    out.paramCount = values.size();
    params << values;
    out.walkCondition = QLatin1Char('(') + walks.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    out.walkParams = walkValues;
    out.probe.sql = QStringLiteral("SELECT ") + counts.join(QStringLiteral(" + "));
    return out;
}

std::unique_ptr<LiveQueryWatch> RepositorySupport::watchAny(AppDatabase &database, const QString &table)
{
    const QString sql
        = QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE excluido_em IS NULL)").arg(table);
    return database.watch<bool>(sql, {}, {table}, [sql](Connection &connection) {
        bool any = false;
        connection.query(sql, {}, [&](SQLite::Statement &row) { any = row.getColumn(0).getInt() != 0; });
        return any;
    });
}

QString RepositorySupport::nameOrder(const QString &column)
{
    return QStringLiteral("%1(%2), %2").arg(QLatin1String(SearchFolding::sqlFunction), column);
}

void RepositorySupport::requireDate(const QDateTime &date, const QString &field)
{
    if (!date.isValid())
        throw ValidationException(field, QStringLiteral("data inválida"));
}

QDateTime RepositorySupport::startOfMonth(const QDateTime &now)
{
    const QDate today = now.date();
    return QDate(today.year(), today.month(), 1).startOfDay();
}

std::vector<SourceQuote> RepositorySupport::sourceQuotes(Connection &connection, const QString &table,
    const QString &cancelledStatus, std::optional<qint64> editedId, std::optional<qint64> ownQuoteId)
{
    std::vector<SourceQuote> quotes;
    for (Orcamento &quote : connection.select<Orcamento>(
             QStringLiteral("excluido_em IS NULL AND (status = 'aprovado' OR id = ?)"),
             {ownQuoteId.value_or(0)}, QStringLiteral("numero DESC")))
        quotes.push_back({std::move(quote), {}, std::nullopt});
    // A quote no longer approved stays the edited document's own source even when deleted.
    if (ownQuoteId && std::none_of(quotes.begin(), quotes.end(), [&](const SourceQuote &q) {
            return q.quote.id == *ownQuoteId;
        })) {
        auto own = connection.select<Orcamento>(QStringLiteral("id = ?"), {*ownQuoteId});
        if (!own.empty()) {
            const auto at = std::find_if(quotes.begin(), quotes.end(),
                [&](const SourceQuote &q) { return q.quote.numero < own.front().numero; });
            quotes.insert(at, SourceQuote{std::move(own.front()), {}, std::nullopt});
        }
    }
    if (quotes.empty())
        return quotes;

    std::map<qint64, SourceQuote *> byId;
    for (SourceQuote &quote : quotes)
        byId[quote.quote.id] = &quote;
    // The table name comes from the calling repository, never from the user.
    connection.query(QStringLiteral("SELECT orcamento_origem_id, MAX(numero) FROM %1 "
                                    "WHERE orcamento_origem_id IS NOT NULL AND excluido_em IS NULL "
                                    "AND status <> ? AND id <> ? GROUP BY orcamento_origem_id")
                         .arg(table),
        {cancelledStatus, editedId.value_or(0)}, [&](SQLite::Statement &row) {
            if (const auto found = byId.find(row.getColumn(0).getInt64()); found != byId.end())
                found->second->madeNumber = row.getColumn(1).getInt64();
        });
    connection.query(QStringLiteral("SELECT i.orcamento_id, i.descricao FROM orcamento_itens i "
                                    "JOIN orcamentos o ON o.id = i.orcamento_id "
                                    "WHERE (o.status = 'aprovado' OR o.id = ?) AND o.excluido_em IS NULL "
                                    "AND i.excluido_em IS NULL ORDER BY i.orcamento_id, i.ordem, i.id"),
        {ownQuoteId.value_or(0)}, [&](SQLite::Statement &row) {
            const auto found = byId.find(row.getColumn(0).getInt64());
            if (found == byId.end())
                return;
            QString &items = found->second->items;
            if (!items.isEmpty())
                items += QStringLiteral(", ");
            items += QString::fromUtf8(row.getColumn(1).getText()).simplified();
        });
    return quotes;
}
