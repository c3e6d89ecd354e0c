/*
 * Creates the application's SQLite tables or brings an older file up to the present version, and
 * keeps two kinds of derived data beside them: trigram search tables and running totals. The SQL
 * sits in constant arrays built from macros; migrate() compares the file's version with
 * schemaVersion and runs _create or _upgrade in one transaction. Triggers then keep the derived
 * data in step with later writes, and a rebuild refills it from the stored rows. SearchIndex reads
 * table and column names out of the same statements, so their wording matters. A connection needs
 * the folding function registered before it writes indexed names.
 */
#include "core/database/schema.h"

#include "core/database/search_folding.h"
#include "core/database/search_index.h"

#include <QDateTime>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>
#include <stdexcept>

namespace {

// Unix seconds as an integer: strftime returns text, so the cast is what makes the stored value a
// number. SQLite requires the outer parentheses around a default that is an expression.
#define NOW_DEFAULT "DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))"
// Opens a table's column list and ends with a comma, so at least one more column must follow. The
// defaults act on INSERT alone: an UPDATE that should move alterado_em has to set it. A row counts
// as deleted when excluido_em is not NULL. AUTOINCREMENT keeps the id of a removed row from being
// given to a new one.
#define AUDIT_COLUMNS                                                                                        \
    "\"criado_em\" INTEGER NOT NULL " NOW_DEFAULT ", "                                                       \
    "\"alterado_em\" INTEGER NOT NULL " NOW_DEFAULT ", "                                                     \
    "\"excluido_em\" INTEGER NULL, "                                                                         \
    "\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
// Both arguments must be string literals, since they are pasted into the SQL: YES_NO("ativo", "1")
// gives a column that defaults to 1 and refuses anything but 0 and 1. It adds no comma after
// itself, unlike AUDIT_COLUMNS.
#define YES_NO(column, value)                                                                                \
    "\"" column "\" INTEGER NOT NULL DEFAULT " value " CHECK (\"" column "\" IN (0, 1))"

// The tables as a new file gets them. IF NOT EXISTS leaves an existing table untouched, so a
// column added here also needs an ALTER TABLE step in _upgrade. Such a step appends the column at
// the end, while here it may stand in the middle, so statements must name their columns instead of
// relying on position. RESTRICT refuses to remove a client that still has documents and CASCADE
// removes a quote's items with it, but both act only on connections with foreign_keys on.
const char *const kTables[] = {
    "CREATE TABLE IF NOT EXISTS \"empresas\" (" AUDIT_COLUMNS
    "\"razao_social\" TEXT NOT NULL, \"nome_fantasia\" TEXT NULL, \"documento\" TEXT NULL, "
    "\"telefone\" TEXT NULL, \"whatsapp\" TEXT NULL, \"email\" TEXT NULL, \"endereco\" TEXT NULL, "
    "\"numero\" TEXT NULL, \"bairro\" TEXT NULL, \"cidade\" TEXT NULL, \"uf\" TEXT NULL, \"cep\" TEXT NULL, "
    "\"responsavel_nome\" TEXT NULL, \"responsavel_documento\" TEXT NULL, \"logotipo_path\" TEXT NULL, "
    "\"assinatura_path\" TEXT NULL, \"chave_pix\" TEXT NULL)",

    "CREATE TABLE IF NOT EXISTS \"clientes\" (" AUDIT_COLUMNS
    "\"nome\" TEXT NOT NULL, \"documento\" TEXT NULL, \"telefone\" TEXT NULL, \"whatsapp\" TEXT NULL, "
    "\"email\" TEXT NULL, \"endereco\" TEXT NULL, \"numero\" TEXT NULL, \"bairro\" TEXT NULL, "
    "\"cidade\" TEXT NULL, \"uf\" TEXT NULL, \"cep\" TEXT NULL, \"observacoes\" TEXT NULL, " YES_NO(
        "ativo", "1") ", \"nome_ordem\" TEXT NULL)",

    "CREATE TABLE IF NOT EXISTS \"orcamentos\" (" AUDIT_COLUMNS "\"numero\" INTEGER NOT NULL, "
    "\"cliente_id\" INTEGER NOT NULL REFERENCES clientes (id) ON DELETE RESTRICT, "
    "\"cliente_nome\" TEXT NULL, \"cliente_documento\" TEXT NULL, \"cliente_contato\" TEXT NULL, "
    "\"cliente_endereco\" TEXT NULL, "
    "\"data_emissao\" INTEGER NOT NULL, \"data_validade\" INTEGER NOT NULL, "
    "\"status\" TEXT NOT NULL DEFAULT 'rascunho', \"forma_pagamento\" TEXT NULL, "
    "\"condicao_pagamento\" TEXT NULL, \"observacoes\" TEXT NULL, "
    "\"subtotal_centavos\" INTEGER NOT NULL DEFAULT 0, \"desconto_tipo\" TEXT NOT NULL DEFAULT 'valor', "
    "\"desconto_valor\" INTEGER NOT NULL DEFAULT 0, \"acrescimo_tipo\" TEXT NOT NULL DEFAULT 'valor', "
    "\"acrescimo_valor\" INTEGER NOT NULL DEFAULT 0, \"total_centavos\" INTEGER NOT NULL DEFAULT 0)",

    "CREATE TABLE IF NOT EXISTS \"orcamento_itens\" (" AUDIT_COLUMNS
    "\"orcamento_id\" INTEGER NOT NULL REFERENCES orcamentos (id) ON DELETE CASCADE, "
    "\"descricao\" TEXT NOT NULL, \"quantidade_milesimos\" INTEGER NOT NULL, "
    "\"valor_unitario_centavos\" INTEGER NOT NULL, \"desconto_tipo\" TEXT NOT NULL DEFAULT 'valor', "
    "\"desconto_valor\" INTEGER NOT NULL DEFAULT 0, \"subtotal_centavos\" INTEGER NOT NULL, "
    "\"total_centavos\" INTEGER NOT NULL, \"ordem\" INTEGER NOT NULL DEFAULT 0)",

    "CREATE TABLE IF NOT EXISTS \"recibos\" (" AUDIT_COLUMNS "\"numero\" INTEGER NOT NULL, "
    "\"cliente_id\" INTEGER NOT NULL REFERENCES clientes (id) ON DELETE RESTRICT, "
    "\"cliente_nome\" TEXT NULL, \"cliente_documento\" TEXT NULL, \"cliente_contato\" TEXT NULL, "
    "\"cliente_endereco\" TEXT NULL, "
    "\"orcamento_origem_id\" INTEGER NULL REFERENCES orcamentos (id) ON DELETE RESTRICT, "
    "\"valor_centavos\" INTEGER NOT NULL, \"descricao\" TEXT NOT NULL, \"data_emissao\" INTEGER NOT NULL, "
    "\"observacoes\" TEXT NULL, \"status\" TEXT NOT NULL DEFAULT 'emitido', \"arquivo_pdf_path\" TEXT NULL)",

    "CREATE TABLE IF NOT EXISTS \"notas_promissorias\" (" AUDIT_COLUMNS "\"numero\" INTEGER NOT NULL, "
    "\"cliente_id\" INTEGER NOT NULL REFERENCES clientes (id) ON DELETE RESTRICT, "
    "\"orcamento_origem_id\" INTEGER NULL REFERENCES orcamentos (id) ON DELETE RESTRICT, "
    "\"emitente\" TEXT NOT NULL, \"beneficiario\" TEXT NOT NULL, \"valor_total_centavos\" INTEGER NOT NULL, "
    "\"quantidade_parcelas\" INTEGER NOT NULL, \"observacoes\" TEXT NULL, "
    "\"status\" TEXT NOT NULL DEFAULT 'pendente')",

    "CREATE TABLE IF NOT EXISTS \"nota_promissoria_parcelas\" (" AUDIT_COLUMNS
    "\"nota_promissoria_id\" INTEGER NOT NULL REFERENCES notas_promissorias (id) ON DELETE CASCADE, "
    "\"numero_parcela\" INTEGER NOT NULL, \"vencimento\" INTEGER NOT NULL, \"valor_centavos\" INTEGER NOT "
    "NULL, "
    "\"status\" TEXT NOT NULL DEFAULT 'pendente', \"arquivo_pdf_path\" TEXT NULL, \"pago_em\" INTEGER NULL)",

    "CREATE TABLE IF NOT EXISTS \"configuracoes_documentos\" (" AUDIT_COLUMNS YES_NO(
        "mostrar_logomarca", "1") ", " YES_NO("mostrar_assinatura", "1") ", " YES_NO("mostrar_documento",
        "1") ", " YES_NO("mostrar_endereco", "1") ", " YES_NO("mostrar_telefone",
        "1") ", \"validade_padrao_dias\" INTEGER NOT NULL DEFAULT 7, \"observacao_padrao\" TEXT NULL, "
             "\"texto_padrao\" TEXT NULL, \"modelo_padrao\" TEXT NOT NULL DEFAULT 'classico', "
             "\"modelo_orcamento\" TEXT NOT NULL DEFAULT 'classico', \"modelo_recibo\" TEXT NOT NULL DEFAULT "
             "'tressa', " YES_NO("mostrar_pix", "1") ")",

    "CREATE TABLE IF NOT EXISTS \"impressoras_termicas\" (" AUDIT_COLUMNS
    "\"nome\" TEXT NOT NULL, \"identificador\" TEXT NOT NULL UNIQUE, "
    "\"perfil\" TEXT NOT NULL DEFAULT 'esc_pos_58mm', \"largura_dots\" INTEGER NOT NULL DEFAULT 384, "
    "\"caracteres_por_linha\" INTEGER NOT NULL DEFAULT 32, \"margem_esquerda_dots\" INTEGER NOT NULL DEFAULT "
    "0, "
    "\"avanco_final_linhas\" INTEGER NOT NULL DEFAULT 4, " YES_NO("suporta_imagem", "0") ", " YES_NO(
        "suporta_corte", "0") ", " YES_NO("imprimir_logomarca", "0") ", " YES_NO("imprimir_assinatura",
        "0") ", " YES_NO("padrao", "0") ", \"ultima_conexao_em\" INTEGER NULL)",

    "CREATE TABLE IF NOT EXISTS \"sequencias_documentos\" ("
    "\"tipo_documento\" TEXT NOT NULL PRIMARY KEY, \"ultimo_numero\" INTEGER NOT NULL DEFAULT 0, "
    "\"alterado_em\" INTEGER NOT NULL " NOW_DEFAULT ")",

    "CREATE TABLE IF NOT EXISTS \"migrations_log\" ("
    "\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, \"versao_inicial\" INTEGER NOT NULL, "
    "\"versao_final\" INTEGER NOT NULL, \"iniciado_em\" INTEGER NOT NULL, \"finalizado_em\" INTEGER NULL, "
    "\"resultado\" TEXT NOT NULL, \"mensagem\" TEXT NULL)",

    "CREATE TABLE IF NOT EXISTS \"auditoria\" ("
    "\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, \"entidade\" TEXT NOT NULL, "
    "\"registro_id\" INTEGER NULL, \"acao\" TEXT NOT NULL, \"detalhes\" TEXT NULL, "
    "\"criado_em\" INTEGER NOT NULL " NOW_DEFAULT ")",
};

// An index is recognised by its name, so changing one here does nothing to a file that already has
// it unless _upgrade drops it first. The unique index on documento skips NULLs and deleted
// clients, so a deleted client's document can be used again; those on numero cover deleted rows
// too, so their numbers stay taken. In impressora_padrao_unica each indexed row has the value 1,
// which allows one default printer at most: the old default must be cleared before another is set.
const char *const kIndexes[] = {
    "CREATE UNIQUE INDEX IF NOT EXISTS clientes_documento_unico ON clientes (documento) "
    "WHERE documento IS NOT NULL AND excluido_em IS NULL",
    "CREATE INDEX IF NOT EXISTS clientes_busca ON clientes (nome, telefone, whatsapp)",
    "CREATE UNIQUE INDEX IF NOT EXISTS orcamentos_numero_unico ON orcamentos (numero)",
    "CREATE INDEX IF NOT EXISTS orcamentos_cliente_data ON orcamentos (cliente_id, data_emissao)",
    "CREATE INDEX IF NOT EXISTS orcamentos_status_validade ON orcamentos (status, data_validade)",
    "CREATE INDEX IF NOT EXISTS orcamento_itens_orcamento ON orcamento_itens (orcamento_id, ordem)",
    "CREATE UNIQUE INDEX IF NOT EXISTS recibos_numero_unico ON recibos (numero)",
    "CREATE INDEX IF NOT EXISTS recibos_cliente_data ON recibos (cliente_id, data_emissao)",
    "CREATE UNIQUE INDEX IF NOT EXISTS promissorias_numero_unico ON notas_promissorias (numero)",
    "CREATE INDEX IF NOT EXISTS promissorias_cliente_status ON notas_promissorias (cliente_id, status)",
    "CREATE UNIQUE INDEX IF NOT EXISTS promissoria_parcela_unica "
    "ON nota_promissoria_parcelas (nota_promissoria_id, numero_parcela)",
    "CREATE UNIQUE INDEX IF NOT EXISTS impressora_padrao_unica ON impressoras_termicas (padrao) "
    "WHERE padrao = 1 AND excluido_em IS NULL",
    // Instalments by status and due date, with what the overdue and the seven-day counts of the home
    // screen and the list's due-date filters read of them (their note), so the rows are not read.
    "CREATE INDEX IF NOT EXISTS promissoria_parcelas_status_vencimento "
    "ON nota_promissoria_parcelas (status, vencimento, excluido_em, nota_promissoria_id)",
    // A screenful of a list read in its order, and the home screen's counts read from indexes alone.
    // An index that holds every column a count or a list's filter reads (excluido_em included, though
    // always NULL there) answers without reading the rows.
    "CREATE INDEX IF NOT EXISTS clientes_ordem ON clientes (nome_ordem, nome) WHERE excluido_em IS NULL",
    "CREATE INDEX IF NOT EXISTS clientes_ativos ON clientes (ativo, excluido_em) WHERE excluido_em IS NULL",
    "CREATE INDEX IF NOT EXISTS clientes_lugares ON clientes (cidade, uf, excluido_em) WHERE excluido_em IS "
    "NULL",
    "CREATE INDEX IF NOT EXISTS clientes_recentes ON clientes (criado_em, id) WHERE excluido_em IS NULL",
    "CREATE INDEX IF NOT EXISTS orcamentos_ativos_status ON orcamentos (status, data_validade, excluido_em) "
    "WHERE excluido_em IS NULL",
    // The quotes that can still expire, by validity: the home screen's expired count.
    "CREATE INDEX IF NOT EXISTS orcamentos_a_vencer ON orcamentos (data_validade) "
    "WHERE status NOT IN ('aprovado','recusado','cancelado') AND excluido_em IS NULL",
    "CREATE INDEX IF NOT EXISTS recibos_ativos_emissao ON recibos (data_emissao, status, valor_centavos) "
    "WHERE excluido_em IS NULL",
    // The ids of the pending notes: the instalments the home screen counts are theirs.
    "CREATE INDEX IF NOT EXISTS promissorias_pendentes ON notas_promissorias (id) "
    "WHERE status = 'pendente' AND excluido_em IS NULL",
    // A note's instalments by status and due date: its next due date and the list's due-date filters.
    "CREATE INDEX IF NOT EXISTS promissoria_parcelas_nota_status "
    "ON nota_promissoria_parcelas (nota_promissoria_id, status, vencimento, excluido_em)",
};

// The search index: the searched texts of every client, quote, receipt and note, folded as the
// searches fold what is typed (velmora_fold), in FTS5 tables of trigrams, so that a text found
// anywhere inside a name is looked up instead of scanned for. Triggers keep them in step with
// every write, in the writer's transaction; clientes.nome_ordem is the folded name the clients
// list is ordered by, kept by the same triggers.
#define FOLD "velmora_fold"
// Each indexed text ends with two marks (SearchIndex::endMark): every character of it then begins
// a trigram, and a search of one or two characters is looked up among the trigrams that begin with
// it. A NULL stays NULL.
#define MARKED(text) "(" text " || char(3, 3))"
// SearchIndex cuts these statements up as text: the table name must be the seventh word, words
// must be parted by single spaces and columns by a comma and one space. The order of the columns
// counts as well, because textColumn turns a column's position into its name in the stored
// content.
const char *const kSearchTables[] = {
    "CREATE VIRTUAL TABLE IF NOT EXISTS clientes_pesquisa USING fts5("
    "nome, email, cidade, telefone, whatsapp, documento, tokenize = 'trigram')",
    "CREATE VIRTUAL TABLE IF NOT EXISTS orcamentos_pesquisa USING fts5("
    "cliente_nome, numero, tokenize = 'trigram')",
    "CREATE VIRTUAL TABLE IF NOT EXISTS recibos_pesquisa USING fts5("
    "cliente_nome, descricao, numero, tokenize = 'trigram')",
    "CREATE VIRTUAL TABLE IF NOT EXISTS notas_promissorias_pesquisa USING fts5(numero, tokenize = 'trigram')",
};

// The values must follow the order of the column list. The closing UPDATE writes only nome_ordem,
// which no trigger here watches, so it does not set off the update trigger again. Telephones and
// documents go in as stored, without folding.
#define CLIENT_ENTRY(row)                                                                                    \
    "INSERT INTO clientes_pesquisa (rowid, nome, email, cidade, telefone, whatsapp, documento) "             \
    "VALUES (" row ".id, " MARKED(FOLD "(" row ".nome)") ", " MARKED(FOLD "(" row ".email)") ", " MARKED(    \
        FOLD "(" row ".cidade)") ", " MARKED(row ".telefone") ", " MARKED(row ".whatsapp") ", " MARKED(row   \
        ".documento") "); UPDATE clientes SET nome_ordem = " FOLD "(" row ".nome) WHERE id = " row ".id; "
// The end marks give a number as many trigrams as it has digits: 1234 followed by two marks yields
// 123, 234, 34 with one mark, and 4 with two. A one-digit number would otherwise have no trigram
// and could not be found.
#define QUOTE_ENTRY(row)                                                                                     \
    "INSERT INTO orcamentos_pesquisa (rowid, cliente_nome, numero) "                                         \
    "VALUES (" row                                                                                           \
    ".id, " MARKED(FOLD "(" row ".cliente_nome)") ", " MARKED("CAST(" row ".numero AS TEXT)") "); "
// Indexes the client's name as copied into the receipt, not the one in clientes, so renaming a
// client leaves the entries of its receipts as they are.
#define RECEIPT_ENTRY(row)                                                                                   \
    "INSERT INTO recibos_pesquisa (rowid, cliente_nome, descricao, numero) "                                 \
    "VALUES (" row ".id, " MARKED(FOLD "(" row ".cliente_nome)") ", " MARKED(                                \
        FOLD "(" row ".descricao)") ", " MARKED("CAST(" row ".numero AS TEXT)") "); "
// The number is the one text indexed for a note: its table holds no copy of the client's name, and
// emitente and beneficiario are not searched through this index.
#define NOTE_ENTRY(row)                                                                                      \
    "INSERT INTO notas_promissorias_pesquisa (rowid, numero) VALUES (" row                                   \
    ".id, " MARKED("CAST(" row ".numero AS TEXT)") "); "

// An update replaces the whole entry: the row under OLD.id goes, then one is inserted from NEW.
// UPDATE OF limits this to writes that name an indexed column, so a change of status costs nothing
// here. Setting excluido_em does not fire them either: entries of rows marked deleted stay in the
// index, and a list has to filter them itself. A newly indexed column must be added to the table,
// the entry macro, the UPDATE OF list and kSearchRebuild together.
const char *const kSearchTriggers[] = {
    "CREATE TRIGGER IF NOT EXISTS clientes_pesquisa_inclusao AFTER INSERT ON clientes BEGIN " CLIENT_ENTRY(
        "NEW") "END",
    "CREATE TRIGGER IF NOT EXISTS clientes_pesquisa_alteracao AFTER UPDATE OF nome, email, cidade, telefone, "
    "whatsapp, documento ON clientes BEGIN DELETE FROM clientes_pesquisa WHERE rowid = OLD.id; " CLIENT_ENTRY(
        "NEW") "END",
    "CREATE TRIGGER IF NOT EXISTS clientes_pesquisa_exclusao AFTER DELETE ON clientes BEGIN "
    "DELETE FROM clientes_pesquisa WHERE rowid = OLD.id; END",

    "CREATE TRIGGER IF NOT EXISTS orcamentos_pesquisa_inclusao AFTER INSERT ON orcamentos BEGIN " QUOTE_ENTRY(
        "NEW") "END",
    "CREATE TRIGGER IF NOT EXISTS orcamentos_pesquisa_alteracao AFTER UPDATE OF cliente_nome, numero ON "
    "orcamentos BEGIN DELETE FROM orcamentos_pesquisa WHERE rowid = OLD.id; " QUOTE_ENTRY("NEW") "END",
    "CREATE TRIGGER IF NOT EXISTS orcamentos_pesquisa_exclusao AFTER DELETE ON orcamentos BEGIN "
    "DELETE FROM orcamentos_pesquisa WHERE rowid = OLD.id; END",

    "CREATE TRIGGER IF NOT EXISTS recibos_pesquisa_inclusao AFTER INSERT ON recibos BEGIN " RECEIPT_ENTRY(
        "NEW") "END",
    "CREATE TRIGGER IF NOT EXISTS recibos_pesquisa_alteracao AFTER UPDATE OF cliente_nome, descricao, numero "
    "ON recibos BEGIN DELETE FROM recibos_pesquisa WHERE rowid = OLD.id; " RECEIPT_ENTRY("NEW") "END",
    "CREATE TRIGGER IF NOT EXISTS recibos_pesquisa_exclusao AFTER DELETE ON recibos BEGIN "
    "DELETE FROM recibos_pesquisa WHERE rowid = OLD.id; END",

    "CREATE TRIGGER IF NOT EXISTS notas_promissorias_pesquisa_inclusao AFTER INSERT ON notas_promissorias "
    "BEGIN " NOTE_ENTRY("NEW") "END",
    "CREATE TRIGGER IF NOT EXISTS notas_promissorias_pesquisa_alteracao AFTER UPDATE OF numero ON "
    "notas_promissorias BEGIN DELETE FROM notas_promissorias_pesquisa WHERE rowid = OLD.id; " NOTE_ENTRY(
        "NEW") "END",
    "CREATE TRIGGER IF NOT EXISTS notas_promissorias_pesquisa_exclusao AFTER DELETE ON notas_promissorias "
    "BEGIN DELETE FROM notas_promissorias_pesquisa WHERE rowid = OLD.id; END",
};

// Fills the search index afresh from the stored rows.
const char *const kSearchRebuild[] = {
    "DELETE FROM clientes_pesquisa",
    "INSERT INTO clientes_pesquisa (rowid, nome, email, cidade, telefone, whatsapp, documento) "
    "SELECT id, " MARKED(FOLD "(nome)") ", " MARKED(FOLD "(email)") ", " MARKED(FOLD "(cidade)") ", " MARKED(
        "telefone") ", " MARKED("whatsapp") ", " MARKED("documento") " FROM clientes",
    "UPDATE clientes SET nome_ordem = " FOLD "(nome) WHERE nome_ordem IS NOT " FOLD "(nome)",
    "DELETE FROM orcamentos_pesquisa",
    "INSERT INTO orcamentos_pesquisa (rowid, cliente_nome, numero) "
    "SELECT id, " MARKED(FOLD "(cliente_nome)") ", " MARKED("CAST(numero AS TEXT)") " FROM orcamentos",
    "DELETE FROM recibos_pesquisa",
    "INSERT INTO recibos_pesquisa (rowid, cliente_nome, descricao, numero) "
    "SELECT id, " MARKED(FOLD "(cliente_nome)") ", " MARKED(FOLD "(descricao)") ", " MARKED(
        "CAST(numero AS TEXT)") " FROM recibos",
    "DELETE FROM notas_promissorias_pesquisa",
    "INSERT INTO notas_promissorias_pesquisa (rowid, numero) "
    "SELECT id, " MARKED("CAST(numero AS TEXT)") " FROM notas_promissorias",
};
#undef MARKED
#undef FOLD

// The home screen's figures that do not depend on the date, kept up to date by triggers in each
// writer's transaction, so that the home screen reads them instead of counting every row: the
// active clients, and the quotes of each status, deleted ones left out.
const char *const kTotalsTables[] = {
    "CREATE TABLE IF NOT EXISTS \"totais\" (\"chave\" TEXT NOT NULL PRIMARY KEY, "
    "\"quantidade\" INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID",
};

// Adds a signed amount to a counter, creating it when the key is new. With 4 stored and an amount
// of -1, the insert conflicts on chave and the row becomes 4 + (-1) = 3. A negative amount for an
// absent key would be stored as it is, so the counters must start from a true count, which
// kTotalsRebuild gives.
#define ADD(key, amount)                                                                                     \
    "INSERT INTO totais (chave, quantidade) VALUES (" key ", " amount ") "                                   \
    "ON CONFLICT (chave) DO UPDATE SET quantidade = quantidade + excluded.quantidade; "
// SQLite evaluates the condition to 1 or 0, so it can be added and subtracted like a number. The
// outer parentheses let a minus sign apply to the whole condition.
#define ACTIVE_CLIENT(row) "(" row ".ativo = 1 AND " row ".excluido_em IS NULL)"
// Each trigger adds the difference between the row after and before the write. Deactivating a
// client gives 0 - 1 = -1; editing one that is already deleted gives 0 - 0. A quote's update takes
// 1 from the old status and adds 1 to the new, so moving from rascunho to aprovado shifts one
// between two keys, an unchanged status nets to zero, and marking the quote deleted only
// subtracts.
const char *const kTotalsTriggers[] = {
    "CREATE TRIGGER IF NOT EXISTS clientes_totais_inclusao AFTER INSERT ON clientes BEGIN " ADD(
        "'clientes_ativos'", ACTIVE_CLIENT("NEW")) "END",
    "CREATE TRIGGER IF NOT EXISTS clientes_totais_alteracao AFTER UPDATE OF ativo, excluido_em ON clientes "
    "BEGIN " ADD("'clientes_ativos'", ACTIVE_CLIENT("NEW") " - " ACTIVE_CLIENT("OLD")) "END",
    "CREATE TRIGGER IF NOT EXISTS clientes_totais_exclusao AFTER DELETE ON clientes BEGIN " ADD(
        "'clientes_ativos'", "-" ACTIVE_CLIENT("OLD")) "END",
    "CREATE TRIGGER IF NOT EXISTS orcamentos_totais_inclusao AFTER INSERT ON orcamentos BEGIN " ADD(
        "'orcamentos:' || NEW.status", "NEW.excluido_em IS NULL") "END",
    "CREATE TRIGGER IF NOT EXISTS orcamentos_totais_alteracao AFTER UPDATE OF status, excluido_em ON "
    "orcamentos BEGIN " ADD("'orcamentos:' || OLD.status", "-(OLD.excluido_em IS NULL)")
        ADD("'orcamentos:' || NEW.status", "NEW.excluido_em IS NULL") "END",
    "CREATE TRIGGER IF NOT EXISTS orcamentos_totais_exclusao AFTER DELETE ON orcamentos BEGIN " ADD(
        "'orcamentos:' || OLD.status", "-(OLD.excluido_em IS NULL)") "END",
};
#undef ACTIVE_CLIENT
#undef ADD

// Counts the totals afresh from the stored rows.
const char *const kTotalsRebuild[] = {
    "DELETE FROM totais",
    "INSERT INTO totais (chave, quantidade) "
    "SELECT 'clientes_ativos', count(*) FROM clientes WHERE ativo = 1 AND excluido_em IS NULL",
    "INSERT INTO totais (chave, quantidade) "
    "SELECT 'orcamentos:' || status, count(*) FROM orcamentos WHERE excluido_em IS NULL GROUP BY status",
};

// "CREATE TRIGGER IF NOT EXISTS <name> ..." gives the trigger's name.
std::string triggerName(const char *statement)
{
    // Counting from zero, words 0 to 4 are CREATE TRIGGER IF NOT EXISTS and word 5 is the name. A
    // doubled space would count as an empty word and shift the result.
    return QString::fromLatin1(statement).section(QLatin1Char(' '), 5, 5).toStdString();
}

// The count is passed separately because an array handed over as a pointer no longer knows its
// length.
QStringList toList(const char *const *items, std::size_t count)
{
    QStringList out;
    for (std::size_t i = 0; i < count; ++i)
        out << QString::fromLatin1(items[i]);
    return out;
}

// Runs a block of work in one transaction: committed when it returns, rolled back when it throws.
template <typename F> void inTransaction(SQLite::Database &db, F &&work)
{
    // Stays outside the try: SQLite refuses a BEGIN inside an open transaction, and rolling back
    // after that refusal would undo work that belongs to the caller.
    db.exec("BEGIN");
    try {
        work();
        // Inside the try because COMMIT can fail too, for instance while another connection holds
        // a lock; the transaction is then still open and has to be rolled back.
        db.exec("COMMIT");
    } catch (...) {
        // After some errors, such as a full disk, SQLite may already have rolled back by itself,
        // and ROLLBACK then fails with no transaction active. That second error is dropped so that
        // it does not hide the first.
        try {
            db.exec("ROLLBACK");
        } catch (...) { }
        // Rethrows the error that work() or COMMIT raised, since the inner handler has finished by
        // now.
        throw;
    }
}

} // namespace

// The stored tables in the order of kTables, with a referenced table before those that refer to
// it. The list is kept by hand, so a new table must be added in both places. The search tables and
// totais are left out: their content can be rebuilt from these.
const QStringList &DatabaseSchema::tableNames()
{
    static const QStringList names{
        QStringLiteral("empresas"),
        QStringLiteral("clientes"),
        QStringLiteral("orcamentos"),
        QStringLiteral("orcamento_itens"),
        QStringLiteral("recibos"),
        QStringLiteral("notas_promissorias"),
        QStringLiteral("nota_promissoria_parcelas"),
        QStringLiteral("configuracoes_documentos"),
        QStringLiteral("impressoras_termicas"),
        QStringLiteral("sequencias_documentos"),
        QStringLiteral("migrations_log"),
        QStringLiteral("auditoria"),
    };
    return names;
}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const QStringList &DatabaseSchema::createTableStatements()
{
    static const QStringList statements = toList(kTables, std::size(kTables));
    return statements;
}

// Covers the ordinary indexes alone. The search tables, the totals table and their triggers are
// not in this list; _createIndexes makes those as well.
const QStringList &DatabaseSchema::createIndexStatements()
{
    static const QStringList statements = toList(kIndexes, std::size(kIndexes));
    return statements;
}

// The kinds of document that have a number sequence. _create writes a row for each key, but
// _upgrade adds none, so a new key needs its own upgrade step for existing files.
const QStringList &DatabaseSchema::sequenceKeys()
{
    static const QStringList keys{
        QStringLiteral("ORCAMENTO"), QStringLiteral("RECIBO"), QStringLiteral("PROMISSORIA")};
    return keys;
}

// The number is kept in the database file's header, and SQLite gives 0 for a file where it was
// never set.
int DatabaseSchema::userVersion(SQLite::Database &db)
{
    return db.execAndGet("PRAGMA user_version").getInt();
}

// Run on an open connection with no transaction active, since it begins its own. When the version
// already matches, the schema is left alone but the connection's settings are still made.
void DatabaseSchema::migrate(SQLite::Database &db)
{
    // The search index's triggers fold texts with the searches' own function.
    SearchFolding::registerFunction(db.getHandle());
    const int stored = userVersion(db);
    if (stored != schemaVersion) {
        // The version is written inside the same transaction as the steps, so a failure
        // anywhere leaves the file exactly at its old version.
        inTransaction(db, [&] {
            // Version 0 means a file that has not been set up yet. It gets the present schema at
            // once instead of passing through the upgrade steps.
            if (stored == 0)
                _create(db);
            else
                _upgrade(db, stored);
            db.exec("PRAGMA user_version = " + std::to_string(schemaVersion));
        });
    }
    // SQLite ignores this setting inside a transaction, so it has to come after the commit. It
    // belongs to the connection and is not stored in the file, which is why it runs even when
    // nothing was migrated.
    db.exec("PRAGMA foreign_keys = ON");
    // Also per connection: a statement that meets another connection's lock waits up to 5000
    // milliseconds before it fails as busy.
    db.exec("PRAGMA busy_timeout = 5000");
}

// Runs inside migrate's transaction. The search tables and totals need no filling here, because a
// new file has no clients or documents and the triggers are in place before the first is written.
void DatabaseSchema::_create(SQLite::Database &db)
{
    for (const char *statement : kTables)
        db.exec(statement);
    _createIndexes(db);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // OR IGNORE keeps a sequence row that already exists, so its last number is not set back to 0.
    for (const QString &key : sequenceKeys()) {
        SQLite::Statement insert(db,
            "INSERT OR IGNORE INTO sequencias_documentos "
            "(tipo_documento, ultimo_numero, alterado_em) VALUES (?, 0, ?)");
        insert.bind(1, key.toStdString());
        // Qt's qint64 is long long, while int64_t is plain long on some platforms; the cast picks
        // the matching overload of bind there.
        insert.bind(2, static_cast<int64_t>(now));
        insert.exec();
    }
}

// The steps add up: a file at version 5 runs those for 6, 7 and 8 in that order, and one at
// version 1 runs them all. Each must run once only, as ADD COLUMN fails when the column exists. A
// new version needs a step at the end, a raised schemaVersion and the same change in kTables, so
// that upgraded and new files agree.
void DatabaseSchema::_upgrade(SQLite::Database &db, int from)
{
    if (from < 2) {
        db.exec("ALTER TABLE orcamentos ADD COLUMN \"cliente_nome\" TEXT NULL");
        db.exec("ALTER TABLE orcamentos ADD COLUMN \"cliente_documento\" TEXT NULL");
        db.exec("ALTER TABLE orcamentos ADD COLUMN \"cliente_contato\" TEXT NULL");
        db.exec("ALTER TABLE orcamentos ADD COLUMN \"cliente_endereco\" TEXT NULL");
        // Quotes saved before these columns existed take their client's details as they stand at
        // the time of the upgrade.
        _fillClientSnapshot(db, "orcamentos");
    }
    if (from < 3) {
        db.exec("ALTER TABLE recibos ADD COLUMN \"cliente_nome\" TEXT NULL");
        db.exec("ALTER TABLE recibos ADD COLUMN \"cliente_documento\" TEXT NULL");
        db.exec("ALTER TABLE recibos ADD COLUMN \"cliente_contato\" TEXT NULL");
        db.exec("ALTER TABLE recibos ADD COLUMN \"cliente_endereco\" TEXT NULL");
        _fillClientSnapshot(db, "recibos");
    }
    if (from < 4) {
        // SQLite accepts a NOT NULL column on an existing table only with a default that is not
        // NULL; the rows already stored then read as that default. The values must match those in
        // kTables.
        db.exec("ALTER TABLE configuracoes_documentos ADD COLUMN "
                "\"modelo_orcamento\" TEXT NOT NULL DEFAULT 'classico'");
        db.exec("ALTER TABLE configuracoes_documentos ADD COLUMN "
                "\"modelo_recibo\" TEXT NOT NULL DEFAULT 'tressa'");
    }
    if (from < 5) {
        // Instalments stored so far were never paid: the date of payment stays empty.
        db.exec("ALTER TABLE nota_promissoria_parcelas ADD COLUMN \"pago_em\" INTEGER NULL");
    }
    if (from < 6) {
        // No key yet; Pix shows on the documents once one is typed, unless switched off.
        db.exec("ALTER TABLE empresas ADD COLUMN \"chave_pix\" TEXT NULL");
        db.exec("ALTER TABLE configuracoes_documentos ADD COLUMN " YES_NO("mostrar_pix", "1"));
    }
    // The column has to exist before _createIndexes runs: the index clientes_ordem is built on it,
    // and the client triggers write to it.
    if (from < 7) {
        // Filled from the stored rows below, once the search tables exist.
        db.exec("ALTER TABLE clientes ADD COLUMN \"nome_ordem\" TEXT NULL");
        // Created again below with the columns the counts read.
        db.exec("DROP INDEX IF EXISTS promissoria_parcelas_status_vencimento");
    }
    if (from < 8) {
        // The index's texts gain their end marks, and the home screen its totals: the triggers
        // are made again below as they are now, and both are filled afresh.
        dropDerivedDataTriggers(db);
    }
    // Runs after the column steps on every upgrade, so an index or trigger added to the arrays
    // reaches older files without a step of its own. It fills nothing: rows stored earlier enter
    // the search tables and totals through the rebuild.
    _createIndexes(db);
    // A later change to the folding, the end marks or the indexed columns needs this bound raised
    // too, because texts already indexed are not folded again by themselves.
    if (from < 8)
        rebuildDerivedData(db);
}

// Empties each derived table before filling it, so it can be repeated without counting or indexing
// a row twice. It opens no transaction: run outside one, another connection could read the tables
// while they are empty.
void DatabaseSchema::rebuildDerivedData(SQLite::Database &db)
{
    // The search step also refreshes nome_ordem, writing only the rows where it differs; IS NOT
    // treats NULL as a value, so names never folded are included.
    for (const char *statement : kSearchRebuild)
        db.exec(statement);
    // Active clients get a row even when there are none, with 0. Quotes are grouped by status, so
    // a status without quotes gets no row.
    for (const char *statement : kTotalsRebuild)
        db.exec(statement);
}

// Until restoreDerivedData runs, writes no longer reach the search index or the totals, which go
// stale. The names come from the present arrays, so a trigger later renamed or removed there would
// have to be dropped by its old name. Triggers that do not exist are passed over.
void DatabaseSchema::dropDerivedDataTriggers(SQLite::Database &db)
{
    for (const char *statement : kSearchTriggers)
        db.exec("DROP TRIGGER IF EXISTS " + triggerName(statement));
    for (const char *statement : kTotalsTriggers)
        db.exec("DROP TRIGGER IF EXISTS " + triggerName(statement));
}

// The counterpart of dropDerivedDataTriggers. Having the triggers back before the rebuild counts
// nothing twice, as the rebuild writes only to the derived tables and nome_ordem, which no trigger
// watches. The search and totals tables must already exist, and the connection must have the
// folding function.
void DatabaseSchema::restoreDerivedData(SQLite::Database &db)
{
    for (const char *statement : kSearchTriggers)
        db.exec(statement);
    for (const char *statement : kTotalsTriggers)
        db.exec(statement);
    rebuildDerivedData(db);
}

// Gives the name under which FTS5 keeps a column in its content table, where columns are called
// c0, c1 and so on in the order declared. For recibos_pesquisa and descricao the list starts with
// cliente_nome, descricao, so the position is 1 and the result c1. An unknown table or column
// gives an empty string, which the caller must check for.
QString SearchIndex::textColumn(const QString &table, const QString &column)
{
    for (const char *statement : kSearchTables) {
        // "CREATE VIRTUAL TABLE IF NOT EXISTS <table> USING fts5(<column>, ..., tokenize = ...)"
        const QString text = QString::fromLatin1(statement);
        if (text.section(QLatin1Char(' '), 6, 6) != table)
            continue;
        // Takes what follows the first parenthesis and cuts it at the next closing one. The
        // tokenize option stays as the last piece, where it does not shift the positions of the
        // columns.
        const QString list = text.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0);
        const QStringList columns = list.split(QStringLiteral(", "));
        const qsizetype at = columns.indexOf(column);
        return at < 0 ? QString() : QStringLiteral("c%1").arg(at);
    }
    return {};
}

// The name includes the temp schema: for recibos_pesquisa it is temp.recibos_pesquisa_termos. Such
// a table is visible only to the connection that created it.
QString SearchIndex::termsTable(const QString &table)
{
    return QStringLiteral("temp.%1_termos").arg(table);
}

// Gives a connection its views of the index's terms, one for each search table. Temporary tables
// vanish when the connection closes, so every connection that looks up terms has to call this;
// calling it again on the same one changes nothing.
void SearchIndex::prepareConnection(sqlite3 *handle)
{
    for (const char *statement : kSearchTables) {
        const QString table = QString::fromLatin1(statement).section(QLatin1Char(' '), 6, 6);
        // In the instance form, fts5vocab lists one row for each occurrence of a term, with its
        // document and column. The argument main names the database holding the search table,
        // which is needed because this table itself lives in temp.
        const QByteArray create
            = QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS %1 USING fts5vocab(main, %2, 'instance')")
                  .arg(termsTable(table), table)
                  .toUtf8();
        char *error = nullptr;
        if (sqlite3_exec(handle, create.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            // The message is copied before its buffer is freed. SQLite may leave the pointer null,
            // for example when memory runs out, and the connection's last error is used then;
            // sqlite3_free accepts null.
            const std::string message = error ? error : sqlite3_errmsg(handle);
            sqlite3_free(error);
            throw std::runtime_error(message);
        }
    }
}

// Makes all that stands beside the plain tables, for new and upgraded files alike. Since every
// statement says IF NOT EXISTS, an object already in the file keeps its old definition unless
// _upgrade dropped it beforehand.
void DatabaseSchema::_createIndexes(SQLite::Database &db)
{
    // A unique index fails to build when the stored rows hold duplicates; the exception then
    // undoes the whole migration.
    for (const char *statement : kIndexes)
        db.exec(statement);
    for (const char *statement : kSearchTables)
        db.exec(statement);
    for (const char *statement : kSearchTriggers)
        db.exec(statement);
    for (const char *statement : kTotalsTables)
        db.exec(statement);
    for (const char *statement : kTotalsTriggers)
        db.exec(statement);
}

// Overwrites the snapshot columns of every row, so it suits only columns that were just added; run
// later, it would replace what documents recorded about their clients.
void DatabaseSchema::_fillClientSnapshot(SQLite::Database &db, const char *table)
{
    // A table name cannot be bound as a value, so it is joined into the SQL and must be a fixed
    // name from the code. cliente_id refers to the row being updated, as clientes has no such
    // column. The contact is the first that is not NULL among whatsapp, telefone and email: a
    // client with no whatsapp but a telefone gets the telefone.
    db.exec(std::string("UPDATE ") + table
        + " SET "
          "cliente_nome = (SELECT c.nome FROM clientes c WHERE c.id = cliente_id), "
          "cliente_documento = (SELECT c.documento FROM clientes c WHERE c.id = cliente_id), "
          "cliente_contato = (SELECT COALESCE(c.whatsapp, c.telefone, c.email) FROM clientes c "
          "WHERE c.id = cliente_id)");
}
