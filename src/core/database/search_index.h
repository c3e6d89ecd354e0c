#pragma once

#include <QString>

// The search index (DatabaseSchema: the *_pesquisa full-text tables) as the searches read it.
namespace SearchIndex {

// Where the index keeps the folded text of `column` of its table `table` ("clientes_pesquisa",
// "nome"): the column of SQLite's own table of the index's texts (<table>_content, one row per
// indexed row, its id the indexed rowid), which a search too short for the trigrams reads as a
// plain table. Empty for a column the index does not hold.
QString textColumn(const QString &table, const QString &column);

} // namespace SearchIndex
