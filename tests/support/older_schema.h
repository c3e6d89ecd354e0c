/*
 * Turns a current database into an older one by undoing schema changes, mostly from the newest to
 * the oldest. Version tests guard the blocks, so a lower target runs more of them: 8 changes only
 * the version number, while 4 also undoes what came with 8, 7, 6 and 5. Several drops have no IF
 * EXISTS, so the database must be in the current layout when the function is called.
 */
#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <string>
#include <utility>
#include <vector>

// Takes a database of the current layout back to what release `version` stored: the columns and the
// indexes, search tables and triggers added after it are dropped, and user_version says `version`. Rows stay
// as they are.
inline void shapeAsVersion(SQLite::Database &db, int version)
{
    if (version < 8) {
        // The home screen's totals and the pending notes' index came with version 8.
        for (const char *table : {"clientes", "orcamentos"}) {
            for (const char *change : {"inclusao", "alteracao", "exclusao"})
                db.exec(std::string("DROP TRIGGER IF EXISTS ") + table + "_totais_" + change);
        }
        db.exec("DROP TABLE IF EXISTS totais");
        db.exec("DROP INDEX IF EXISTS promissorias_pendentes");
    }
    // Tested for equality because lower versions drop these tables and triggers altogether in the
    // next block.
    if (version == 7) {
        // The search index as version 7 wrote it: its texts without their two end marks.
        std::vector<std::pair<std::string, std::string>> triggers;
        // The list is read to its end first, since the loop after it drops and creates triggers in
        // the same sqlite_master.
        SQLite::Statement listed(db,
            "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND name LIKE "
            "'%pesquisa%'");
        while (listed.executeStep())
            triggers.emplace_back(listed.getColumn(0).getString(), listed.getColumn(1).getString());
        for (auto &[name, sql] : triggers) {
            db.exec("DROP TRIGGER " + name);
            // Cuts out each occurrence: "nome_ordem || char(3, 3)" becomes "nome_ordem".
            for (std::size_t at; (at = sql.find(" || char(3, 3)")) != std::string::npos;)
                sql.erase(at, std::string(" || char(3, 3)").size());
            db.exec(sql);
        }
        for (const char *table : {"clientes", "orcamentos", "recibos", "notas_promissorias"}) {
            const std::string index = std::string(table) + "_pesquisa";
            std::string unmarked;
            SQLite::Statement columns(db, "SELECT name FROM pragma_table_info('" + index + "')");
            while (columns.executeStep()) {
                const std::string column = columns.getColumn(0).getString();
                // Adds one assignment per column, joined by commas. A stored "ana" with its two
                // marks has length 5, so substr keeps characters 1 to 3.
                unmarked += (unmarked.empty() ? "" : ", ") + column + " = substr(" + column + ", 1, length("
                    + column + ") - 2)";
            }
            db.exec("UPDATE " + index + " SET " + unmarked);
        }
    }
    if (version < 7) {
        for (const char *table : {"clientes", "orcamentos", "recibos", "notas_promissorias"}) {
            for (const char *change : {"inclusao", "alteracao", "exclusao"})
                db.exec(std::string("DROP TRIGGER IF EXISTS ") + table + "_pesquisa_" + change);
            db.exec(std::string("DROP TABLE IF EXISTS ") + table + "_pesquisa");
        }
        for (const char *index : {"clientes_ordem", "clientes_ativos", "clientes_lugares",
                 "clientes_recentes", "orcamentos_ativos_status", "orcamentos_a_vencer",
                 "recibos_ativos_emissao", "promissoria_parcelas_nota_status"})
            db.exec(std::string("DROP INDEX IF EXISTS ") + index);
        // SQLite refuses to drop a column that an index or trigger still uses, so this comes after
        // the drops above.
        db.exec("ALTER TABLE clientes DROP COLUMN nome_ordem");
        // The instalments' index as versions 5 and 6 had it.
        db.exec("DROP INDEX IF EXISTS promissoria_parcelas_status_vencimento");
        db.exec("CREATE INDEX promissoria_parcelas_status_vencimento ON nota_promissoria_parcelas (status, "
                "vencimento)");
    }
    if (version < 6) {
        db.exec("ALTER TABLE empresas DROP COLUMN chave_pix");
        db.exec("ALTER TABLE configuracoes_documentos DROP COLUMN mostrar_pix");
    }
    if (version < 5) {
        // Below version 5 this removes the index that the block for versions under 7 has just
        // recreated.
        db.exec("DROP INDEX IF EXISTS promissoria_parcelas_status_vencimento");
        db.exec("ALTER TABLE nota_promissoria_parcelas DROP COLUMN pago_em");
    }
    if (version < 4) {
        db.exec("ALTER TABLE configuracoes_documentos DROP COLUMN modelo_orcamento");
        db.exec("ALTER TABLE configuracoes_documentos DROP COLUMN modelo_recibo");
    }
    for (const char *table : {"recibos", "orcamentos"}) {
        // Version 2 therefore loses the four columns from recibos only, version 1 from both
        // tables.
        const int addedIn = std::string(table) == "recibos" ? 3 : 2;
        if (version >= addedIn)
            continue;
        for (const char *column :
            {"cliente_nome", "cliente_documento", "cliente_contato", "cliente_endereco"})
            db.exec(std::string("ALTER TABLE ") + table + " DROP COLUMN " + column);
    }
    db.exec("PRAGMA user_version = " + std::to_string(version));
}
