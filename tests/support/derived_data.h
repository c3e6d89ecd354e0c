#pragma once

#include "core/database/search_index.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <string>
#include <vector>

// What is derived from the stored rows (the search index and the home screen's totals) checked
// against the rows themselves: each finding names a table or total that disagrees, none when all
// agree. Works on any connection to a current database.
inline std::vector<std::string> derivedDataFindings(SQLite::Database &db)
{
    SearchIndex::prepareConnection(db.getHandle());
    std::vector<std::string> findings;
    const auto check = [&](const std::string &what, const std::string &sql) {
        SQLite::Statement statement(db, sql);
        if (statement.executeStep() && statement.getColumn(0).getInt64() != 0)
            findings.push_back(what + ": " + statement.getColumn(0).getString());
    };
    // Every row indexed once, with its folded text and the two end marks.
    check("clientes_pesquisa",
        "SELECT (SELECT count(*) FROM clientes c WHERE NOT EXISTS (SELECT 1 FROM clientes_pesquisa b "
        "WHERE b.rowid = c.id AND b.nome = c.nome_ordem || char(3, 3))) "
        "+ (SELECT count(*) FROM clientes_pesquisa WHERE rowid NOT IN (SELECT id FROM clientes))");
    for (const char *table : {"orcamentos", "recibos", "notas_promissorias"}) {
        const std::string index = std::string(table) + "_pesquisa";
        check(index,
            "SELECT (SELECT count(*) FROM " + std::string(table) + " d WHERE NOT EXISTS (SELECT 1 FROM "
                + index + " b WHERE b.rowid = d.id AND b.numero = CAST(d.numero AS TEXT) || char(3, 3))) "
                + "+ (SELECT count(*) FROM " + index + " WHERE rowid NOT IN (SELECT id FROM " + table + "))");
    }
    // A search of two letters finds, among the index's terms, the names that hold them anywhere,
    // their last two letters too; one of a single digit, the numbers that hold it.
    check("two letters",
        "SELECT (SELECT group_concat(id) FROM (SELECT DISTINCT doc AS id FROM temp.clientes_pesquisa_termos "
        "WHERE term >= 'ma' AND term < 'mb' AND col = 'nome' ORDER BY 1)) "
        "IS NOT (SELECT group_concat(id) FROM (SELECT id FROM clientes WHERE nome_ordem LIKE '%ma%' "
        "ORDER BY 1))");
    check("one digit",
        "SELECT (SELECT group_concat(id) FROM (SELECT DISTINCT doc AS id FROM "
        "temp.orcamentos_pesquisa_termos "
        "WHERE term >= '1' AND term < '2' AND col = 'numero' ORDER BY 1)) "
        "IS NOT (SELECT group_concat(id) FROM (SELECT id FROM orcamentos WHERE CAST(numero AS TEXT) LIKE "
        "'%1%' ORDER BY 1))");
    // The totals equal the counts of the rows.
    check("clientes_ativos",
        "SELECT (SELECT coalesce(sum(quantidade), 0) FROM totais WHERE chave = 'clientes_ativos') "
        "- (SELECT count(*) FROM clientes WHERE ativo = 1 AND excluido_em IS NULL)");
    check("orcamentos:*",
        "SELECT count(*) FROM (SELECT 'orcamentos:' || status AS chave, count(*) AS quantidade FROM "
        "orcamentos "
        "WHERE excluido_em IS NULL GROUP BY status) counted FULL JOIN (SELECT chave, quantidade FROM totais "
        "WHERE chave GLOB 'orcamentos:*' AND quantidade <> 0) kept USING (chave) "
        "WHERE counted.quantidade IS NOT kept.quantidade");
    return findings;
}
