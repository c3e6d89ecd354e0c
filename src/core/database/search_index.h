#pragma once

#include <QString>

struct sqlite3;

// The search index (DatabaseSchema: the *_pesquisa full-text tables) as the searches read it.
namespace SearchIndex {

// Every indexed text ends with two of these marks (U+0003, a control character no one types), so
// that each of its characters, the last ones too, begins one of its trigrams: a search of one or
// two characters is looked up among the trigrams that begin with it.
inline constexpr char16_t endMark = 0x0003;
inline constexpr int endMarks = 2;

// Where the index keeps the folded text of `column` of its table `table` ("clientes_pesquisa",
// "nome"): the column of SQLite's own table of the index's texts (<table>_content, one row per
// indexed row, its id the indexed rowid), which a search the index cannot look up reads as a
// plain table. Its values end with the two marks. Empty for a column the index does not hold.
QString textColumn(const QString &table, const QString &column);

// The table that lists every trigram of the index `table` where it occurs, in the terms of
// SQLite's fts5vocab: (term, doc: the indexed rowid, col: the column's name, offset). A range of
// terms is read without scanning the rest. Each connection has its own, in its temporary schema.
QString termsTable(const QString &table);

// Makes the terms tables on a connection (before or after the index itself exists).
// Throws std::runtime_error when SQLite refuses.
void prepareConnection(sqlite3 *handle);

} // namespace SearchIndex
