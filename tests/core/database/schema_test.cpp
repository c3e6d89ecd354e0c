/*
 * Checks the database schema through SQLite's own description of it, then through writes that must
 * succeed or be refused. Each test hands a callable to database().run() and blocks in
 * awaitFuture(), which returns the callable's result or rethrows what it threw; the EXPECT_THROW
 * and catch clauses depend on that. The SchemaTest cases compare columns, object order, seeded
 * rows, constraints and defaults with values written out here, so a change of schema has to be
 * repeated in these lists. ValidationTest runs one body over a table of bad writes and needs a
 * database without clients, items or receipts at the start.
 */
#include "core/database/app_database.h"
#include "core/database/schema.h"
#include "core/errors.h"
#include "support/async_wait.h"
#include "support/database_fixture.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// "name|TYPE|notnull|default|pk" for every column, as PRAGMA table_info reports it.
QStringList tableLayout(AppDatabase &db, const QString &table)
{
    return awaitFuture(db.run([table](Connection &c) {
        QStringList columns;
        c.query(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)"),
            {table}, [&](SQLite::Statement &row) {
                // A column without a default comes back as NULL and is shown as "-". A text
                // default keeps its SQL quotes, so the status of a quote reads
                // "status|TEXT|1|'rascunho'|0".
                columns << QStringLiteral("%1|%2|%3|%4|%5")
                               .arg(QString::fromStdString(row.getColumn(0).getString()),
                                   QString::fromStdString(row.getColumn(1).getString()))
                               .arg(row.getColumn(2).getInt())
                               .arg(row.getColumn(3).isNull()
                                       ? QStringLiteral("-")
                                       : QString::fromStdString(row.getColumn(3).getString()))
                               .arg(row.getColumn(4).getInt());
            });
        return columns;
    }));
}

// SQLite reports an expression default as the text it was declared with, so this must match the
// schema character for character; an equivalent expression spelt differently would fail. The "%s"
// inside it survives QString::arg, which replaces only a percent sign followed by a digit.
const QString kNow = QStringLiteral("CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)");

// The four columns that open each table built with this helper. The id comes fourth, after the
// times, and that position matters because the lists are compared element by element.
QStringList audit()
{
    return {QStringLiteral("criado_em|INTEGER|1|%1|0").arg(kNow),
        QStringLiteral("alterado_em|INTEGER|1|%1|0").arg(kNow), QStringLiteral("excluido_em|INTEGER|0|-|0"),
        QStringLiteral("id|INTEGER|1|-|1")};
}

// Expands bare names into optional text columns without a default: "uf" becomes "uf|TEXT|0|-|0". A
// required text such as razao_social has to be written out in full instead.
QStringList texts(const QStringList &names)
{
    QStringList out;
    for (const QString &name : names)
        out << name + QStringLiteral("|TEXT|0|-|0");
    return out;
}

} // namespace

class SchemaTest : public DatabaseFixture
{
};

// Compares the columns in their declared order, so one that is moved, renamed, retyped or made
// optional fails here as surely as one that is missing.
TEST_F(SchemaTest, CreatesEveryTableColumnByColumn)
{
    // The client's details as columns of the document row itself, shared by orcamentos and
    // recibos. They are optional, unlike cliente_id beside them.
    const QStringList snapshot
        = texts({"cliente_nome", "cliente_documento", "cliente_contato", "cliente_endereco"});
    // Numeric defaults stand bare and text defaults in quotes, as SQLite reports them. The last
    // three tables spell out all their columns because they lack the common opening ones;
    // sequencias_documentos is even keyed by its text column and has no id.
    const QMap<QString, QStringList> expected{
        {"empresas",
            audit() + QStringList{"razao_social|TEXT|1|-|0"}
                + texts({"nome_fantasia", "documento", "telefone", "whatsapp", "email", "endereco", "numero",
                    "bairro", "cidade", "uf", "cep", "responsavel_nome", "responsavel_documento",
                    "logotipo_path", "assinatura_path", "chave_pix"})},
        {"clientes",
            audit() + QStringList{"nome|TEXT|1|-|0"}
                + texts({"documento", "telefone", "whatsapp", "email", "endereco", "numero", "bairro",
                    "cidade", "uf", "cep", "observacoes"})
                + QStringList{"ativo|INTEGER|1|1|0", "nome_ordem|TEXT|0|-|0"}},
        {"orcamentos",
            audit() + QStringList{"numero|INTEGER|1|-|0", "cliente_id|INTEGER|1|-|0"} + snapshot
                + QStringList{"data_emissao|INTEGER|1|-|0", "data_validade|INTEGER|1|-|0",
                    "status|TEXT|1|'rascunho'|0"}
                + texts({"forma_pagamento", "condicao_pagamento", "observacoes"})
                + QStringList{"subtotal_centavos|INTEGER|1|0|0", "desconto_tipo|TEXT|1|'valor'|0",
                    "desconto_valor|INTEGER|1|0|0", "acrescimo_tipo|TEXT|1|'valor'|0",
                    "acrescimo_valor|INTEGER|1|0|0", "total_centavos|INTEGER|1|0|0"}},
        {"orcamento_itens",
            audit()
                + QStringList{"orcamento_id|INTEGER|1|-|0", "descricao|TEXT|1|-|0",
                    "quantidade_milesimos|INTEGER|1|-|0", "valor_unitario_centavos|INTEGER|1|-|0",
                    "desconto_tipo|TEXT|1|'valor'|0", "desconto_valor|INTEGER|1|0|0",
                    "subtotal_centavos|INTEGER|1|-|0", "total_centavos|INTEGER|1|-|0",
                    "ordem|INTEGER|1|0|0"}},
        {"recibos",
            audit() + QStringList{"numero|INTEGER|1|-|0", "cliente_id|INTEGER|1|-|0"} + snapshot
                + QStringList{"orcamento_origem_id|INTEGER|0|-|0", "valor_centavos|INTEGER|1|-|0",
                    "descricao|TEXT|1|-|0", "data_emissao|INTEGER|1|-|0", "observacoes|TEXT|0|-|0",
                    "status|TEXT|1|'emitido'|0", "arquivo_pdf_path|TEXT|0|-|0"}},
        {"notas_promissorias",
            audit()
                + QStringList{"numero|INTEGER|1|-|0", "cliente_id|INTEGER|1|-|0",
                    "orcamento_origem_id|INTEGER|0|-|0", "emitente|TEXT|1|-|0", "beneficiario|TEXT|1|-|0",
                    "valor_total_centavos|INTEGER|1|-|0", "quantidade_parcelas|INTEGER|1|-|0",
                    "observacoes|TEXT|0|-|0", "status|TEXT|1|'pendente'|0"}},
        {"nota_promissoria_parcelas",
            audit()
                + QStringList{"nota_promissoria_id|INTEGER|1|-|0", "numero_parcela|INTEGER|1|-|0",
                    "vencimento|INTEGER|1|-|0", "valor_centavos|INTEGER|1|-|0", "status|TEXT|1|'pendente'|0",
                    "arquivo_pdf_path|TEXT|0|-|0", "pago_em|INTEGER|0|-|0"}},
        {"configuracoes_documentos",
            audit()
                + QStringList{"mostrar_logomarca|INTEGER|1|1|0", "mostrar_assinatura|INTEGER|1|1|0",
                    "mostrar_documento|INTEGER|1|1|0", "mostrar_endereco|INTEGER|1|1|0",
                    "mostrar_telefone|INTEGER|1|1|0", "validade_padrao_dias|INTEGER|1|7|0",
                    "observacao_padrao|TEXT|0|-|0", "texto_padrao|TEXT|0|-|0",
                    "modelo_padrao|TEXT|1|'classico'|0", "modelo_orcamento|TEXT|1|'classico'|0",
                    "modelo_recibo|TEXT|1|'tressa'|0", "mostrar_pix|INTEGER|1|1|0"}},
        {"impressoras_termicas",
            audit()
                + QStringList{"nome|TEXT|1|-|0", "identificador|TEXT|1|-|0", "perfil|TEXT|1|'esc_pos_58mm'|0",
                    "largura_dots|INTEGER|1|384|0", "caracteres_por_linha|INTEGER|1|32|0",
                    "margem_esquerda_dots|INTEGER|1|0|0", "avanco_final_linhas|INTEGER|1|4|0",
                    "suporta_imagem|INTEGER|1|0|0", "suporta_corte|INTEGER|1|0|0",
                    "imprimir_logomarca|INTEGER|1|0|0", "imprimir_assinatura|INTEGER|1|0|0",
                    "padrao|INTEGER|1|0|0", "ultima_conexao_em|INTEGER|0|-|0"}},
        {"sequencias_documentos",
            {"tipo_documento|TEXT|1|-|1", "ultimo_numero|INTEGER|1|0|0",
                QStringLiteral("alterado_em|INTEGER|1|%1|0").arg(kNow)}},
        {"migrations_log",
            {"id|INTEGER|1|-|1", "versao_inicial|INTEGER|1|-|0", "versao_final|INTEGER|1|-|0",
                "iniciado_em|INTEGER|1|-|0", "finalizado_em|INTEGER|0|-|0", "resultado|TEXT|1|-|0",
                "mensagem|TEXT|0|-|0"}},
        {"auditoria",
            {"id|INTEGER|1|-|1", "entidade|TEXT|1|-|0", "registro_id|INTEGER|0|-|0", "acao|TEXT|1|-|0",
                "detalhes|TEXT|0|-|0", QStringLiteral("criado_em|INTEGER|1|%1|0").arg(kNow)}},
    };

    // The loop below can only check tables that are in the map, and a key written twice would
    // leave a single entry. Counting first catches both slips.
    ASSERT_EQ(expected.size(), 12);
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        // Adds the table's name to a failure message; without it a mismatch would not say which
        // pass of the loop it came from.
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(tableLayout(database(), it.key()), it.value());
    }

    // Read from the same database as the layouts above, so the number and the columns it stands
    // for are checked together. Raising the schema version means changing this value as well.
    const auto version
        = awaitFuture(database().run([](Connection &c) { return DatabaseSchema::userVersion(c.db()); }));
    EXPECT_EQ(version, 8);
}

// Checks the creation order as well as the names: the same objects created in another sequence
// fail.
TEST_F(SchemaTest, CreatesTablesAndIndexesInOrderWithSeededSequences)
{
    const auto objects = awaitFuture(database().run([](Connection &c) {
        QStringList out;
        // Ordering by rowid follows the order in which the objects were added to the catalogue.
        // The filter drops what SQLite names itself, such as the automatic index behind the text
        // key of sequencias_documentos.
        c.query(QStringLiteral(
                    "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY rowid"),
            {}, [&](SQLite::Statement &row) {
                out << QString::fromStdString(
                    row.getColumn(0).getString() + ":" + row.getColumn(1).getString());
            });
        return out;
    }));
    // The table names and their order come from the schema's own list, so this part proves that
    // the list agrees with the database. The names themselves are spelt out by hand in the column
    // test.
    QStringList expected;
    for (const QString &table : DatabaseSchema::tableNames())
        expected << QStringLiteral("table:") + table;
    // These indexes must follow all the tables above, in exactly this order.
    for (const char *index :
        {"clientes_documento_unico", "clientes_busca", "orcamentos_numero_unico", "orcamentos_cliente_data",
            "orcamentos_status_validade", "orcamento_itens_orcamento", "recibos_numero_unico",
            "recibos_cliente_data", "promissorias_numero_unico", "promissorias_cliente_status",
            "promissoria_parcela_unica", "impressora_padrao_unica", "promissoria_parcelas_status_vencimento"})
        expected << QStringLiteral("index:") + QString::fromLatin1(index);
    // A second run of indexes, expected after the whole first run and not grouped beside the
    // tables they serve.
    for (const char *index : {"clientes_ordem", "clientes_ativos", "clientes_lugares", "clientes_recentes",
             "orcamentos_ativos_status", "orcamentos_a_vencer", "recibos_ativos_emissao",
             "promissorias_pendentes", "promissoria_parcelas_nota_status"})
        expected << QStringLiteral("index:") + QString::fromLatin1(index);
    // The search index: a full-text table per searched list (with SQLite's own tables behind it),
    // then the triggers that keep each one in step with its rows.
    const QStringList searched{"clientes", "orcamentos", "recibos", "notas_promissorias"};
    for (const QString &table : searched) {
        // The empty suffix is the full-text table itself, so "clientes" gives clientes_pesquisa
        // first and then clientes_pesquisa_data, _idx and the rest, 24 entries for the four lists.
        for (const char *part : {"", "_data", "_idx", "_content", "_docsize", "_config"})
            expected << QStringLiteral("table:%1_pesquisa%2").arg(table, QLatin1String(part));
    }
    // A separate loop, because the triggers are expected only after the last of the full-text
    // tables. Merging it with the loop above would interleave the two and break the order.
    for (const QString &table : searched) {
        for (const char *change : {"inclusao", "alteracao", "exclusao"})
            expected << QStringLiteral("trigger:%1_pesquisa_%2").arg(table, QLatin1String(change));
    }
    // The home screen's totals and the triggers that keep them.
    expected << QStringLiteral("table:totais");
    // Only these two tables have triggers for the totals; receipts and promissory notes have none
    // in this list.
    for (const char *table : {"clientes", "orcamentos"}) {
        for (const char *change : {"inclusao", "alteracao", "exclusao"})
            expected
                << QStringLiteral("trigger:%1_totais_%2").arg(QLatin1String(table), QLatin1String(change));
    }
    // Joined into one string so that a failure prints both sequences as readable text.
    EXPECT_EQ(objects.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());

    const auto sequences = awaitFuture(database().run([](Connection &c) {
        QStringList out;
        // Rowid order shows the order in which the counters were seeded. Each starts at 0, meaning
        // that no number has been given out yet.
        c.query(
            QStringLiteral("SELECT tipo_documento, ultimo_numero FROM sequencias_documentos ORDER BY rowid"),
            {}, [&](SQLite::Statement &row) {
                out << QStringLiteral("%1=%2")
                           .arg(QString::fromStdString(row.getColumn(0).getString()))
                           .arg(row.getColumn(1).getInt64());
            });
        return out;
    }));
    // The extra parentheses keep the commas inside the braces from being taken as separate macro
    // arguments.
    EXPECT_EQ(sequences, (QStringList{"ORCAMENTO=0", "RECIBO=0", "PROMISSORIA=0"}));
}

// Works through three rules on one database, each step building on the rows left by the ones
// before it, so the order of the statements matters.
TEST_F(SchemaTest, ConstraintsGuardDocumentsDefaultsAndPrinters)
{
    auto &db = database();
    // Returns the new row's id. A refusal by SQLite inside the callable surfaces here as
    // SQLite::Exception, because awaitFuture rethrows it on the test's side.
    auto insertClient = [&](const QString &name, OptText document) {
        return awaitFuture(db.run([name, document](Connection &c) {
            ClientesCompanion client;
            client.nome = name;
            client.documento = document;
            return c.insert<Cliente>(client);
        }));
    };

    // Clients without a document coexist; an active duplicate does not; a soft-deleted one frees it.
    EXPECT_NO_THROW(insertClient("Ana", std::nullopt));
    EXPECT_NO_THROW(insertClient("Bia", std::nullopt));
    // The id is kept so that this row can be soft-deleted below, which is what releases its
    // document number.
    const qint64 first = insertClient("Caio", QString("52998224725"));
    EXPECT_THROW(insertClient("Duda", QString("52998224725")), SQLite::Exception);
    // Only the deletion time is set. An update accepts a companion without nome, although an
    // insert without it is refused.
    awaitFuture(db.run([first](Connection &c) {
        ClientesCompanion deleted;
        deleted.excluidoEm = OptTime(QDateTime::currentDateTime());
        return c.update<Cliente>(deleted, QStringLiteral("id = ?"), {first});
    }));
    // The same values that were refused a moment ago. The first row is still in the table, so this
    // passes only because uniqueness ignores rows with a deletion time.
    EXPECT_NO_THROW(insertClient("Duda", QString("52998224725")));

    // A row of preferences made of defaults alone.
    const auto preferences = awaitFuture(db.run([](Connection &c) {
        // An empty companion leaves every column to its default, and reading the row back shows
        // those defaults as typed fields instead of SQL text.
        c.insert<ConfiguracoesDocumento>(ConfiguracoesDocumentosCompanion{});
        return c.select<ConfiguracoesDocumento>().front();
    }));
    EXPECT_TRUE(preferences.mostrarLogomarca && preferences.mostrarAssinatura && preferences.mostrarDocumento
        && preferences.mostrarEndereco && preferences.mostrarTelefone);
    EXPECT_EQ(preferences.validadePadraoDias, 7);
    EXPECT_EQ(preferences.modeloPadrao, "classico");
    EXPECT_EQ(preferences.modeloOrcamento, "classico");
    EXPECT_EQ(preferences.modeloRecibo, "tressa");
    EXPECT_FALSE(preferences.observacaoPadrao.has_value());
    // The default time comes from SQLite in whole seconds and the comparison reads the clock
    // later, so a few seconds of difference are allowed.
    EXPECT_LE(qAbs(preferences.criadoEm.secsTo(QDateTime::currentDateTime())), 5);

    // Only one default printer that is not soft-deleted.
    auto insertPrinter = [&](const QString &id, bool isDefault) {
        return awaitFuture(db.run([id, isDefault](Connection &c) {
            ImpressorasTermicasCompanion printer;
            printer.nome = QStringLiteral("Impressora ") + id;
            printer.identificador = id;
            printer.padrao = isDefault;
            return c.insert<ImpressorasTermica>(printer);
        }));
    };
    // Each printer has its own name and identifier, so the default flag is the only thing AA and
    // BB can clash on.
    const qint64 printer = insertPrinter("AA", true);
    EXPECT_THROW(insertPrinter("BB", true), SQLite::Exception);
    // Shows that the limit is on the flag and not on the number of printers: a second active one
    // is fine when it is not the default.
    EXPECT_NO_THROW(insertPrinter("CC", false));
    awaitFuture(db.run([printer](Connection &c) {
        ImpressorasTermicasCompanion deleted;
        deleted.excluidoEm = OptTime(QDateTime::currentDateTime());
        c.update<ImpressorasTermica>(deleted, QStringLiteral("id = ?"), {printer});
    }));
    // BB can be tried again because the refused insert left no row, and AA no longer counts once
    // it is soft-deleted.
    EXPECT_NO_THROW(insertPrinter("BB", true));
}

TEST_F(SchemaTest, TimesAreWholeSecondsReadBackAsTheSameInstant)
{
    // 09:07:02.987 at three hours behind UTC, which is 12:07:02.987 UTC. The fixed offset and the
    // odd milliseconds make a lost zone or a kept fraction visible.
    const QDateTime written(QDate(2026, 3, 5), QTime(9, 7, 2, 987), QTimeZone(-3 * 3600));
    const auto row = awaitFuture(database().run([written](Connection &c) {
        ClientesCompanion client;
        client.nome = QStringLiteral("Ana");
        // The quote has to name a client, so one is inserted first and its id carried over within
        // the same callable.
        const qint64 id = c.insert<Cliente>(client);
        OrcamentosCompanion quote;
        quote.numero = qint64(1);
        quote.clienteId = id;
        quote.dataEmissao = written;
        quote.dataValidade = written.addDays(7);
        c.insert<Orcamento>(quote);
        return c.select<Orcamento>().front();
    }));
    // Compares instants, not clock faces: the value is read back in the machine's local zone,
    // where the hour may differ from the 9 that was written.
    EXPECT_EQ(row.dataEmissao.toSecsSinceEpoch(), written.toSecsSinceEpoch());
    EXPECT_EQ(row.dataEmissao.time().msec(), 0);
    EXPECT_EQ(row.dataEmissao.timeSpec(), Qt::LocalTime);
    // Neither field was set on the companion, so both values come from the column defaults.
    EXPECT_EQ(row.status, "rascunho");
    EXPECT_EQ(row.descontoTipo, "valor");
}

// One write that must be refused, with the field that must be blamed for it.
struct RefusedValue
{
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char *name;
    std::function<void(Connection &)> write;
    // The name of the C++ field and not of the column: valorCentavos, not valor_centavos.
    const char *field;
};

// GoogleTest finds this by argument type and prints the short name for a case, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const RefusedValue &value, std::ostream *out)
{
    *out << value.name;
}

// Uses WithParamInterface and not TestWithParam, since the fixture already brings in the
// ::testing::Test base and a second one would be ambiguous.
class ValidationTest : public DatabaseFixture, public ::testing::WithParamInterface<RefusedValue>
{
};

TEST_P(ValidationTest, RefusedBeforeAnySqlNamingTheField)
{
    const RefusedValue &param = GetParam();
    // Only ValidationException is caught. An error from SQLite escapes and fails the test, which
    // is how a write that got as far as the SQL is told apart from one refused earlier.
    try {
        awaitFuture(database().run(param.write));
        // Reached only if the write went through. FAIL also returns from the test, so the count
        // below is then skipped.
        FAIL() << "accepted";
    } catch (const ValidationException &e) {
        EXPECT_EQ(e.field(), QString::fromLatin1(param.field));
        EXPECT_FALSE(e.rule().isEmpty());
    }
    // Nothing reached the tables.
    const auto counts = awaitFuture(database().run([](Connection &c) {
        return c.select<Cliente>().size() + c.select<OrcamentoIten>().size() + c.select<Recibo>().size();
    }));
    EXPECT_EQ(counts, 0u);
}

namespace {

// Sets nome even when the text is empty, which is a different case from a companion whose nome was
// never set. Both are refused under the same field.
ClientesCompanion clientNamed(const QString &name)
{
    ClientesCompanion c;
    c.nome = name;
    return c;
}

// Everything but the text is valid, so a refusal can only be about descricao. The amounts agree
// with each other: 1000 thousandths is one unit, at 100 centavos.
OrcamentoItensCompanion itemDescribed(const QString &text)
{
    OrcamentoItensCompanion item;
    item.orcamentoId = qint64(1);
    item.descricao = text;
    item.quantidadeMilesimos = qint64(1000);
    item.valorUnitarioCentavos = qint64(100);
    item.subtotalCentavos = qint64(100);
    item.totalCentavos = qint64(100);
    return item;
}

// Fills in a valid receipt around the given text. The client id is a placeholder that no case here
// creates, since the write should be refused before any row is looked at.
RecibosCompanion receiptDescribed(const QString &text)
{
    RecibosCompanion receipt;
    receipt.numero = qint64(1);
    receipt.clienteId = qint64(1);
    receipt.valorCentavos = qint64(100);
    receipt.descricao = text;
    receipt.dataEmissao = QDateTime::currentDateTime();
    return receipt;
}

} // namespace

// The final lambda names each test after its case, so a failure shows "client_name_151" and not an
// index.
INSTANTIATE_TEST_SUITE_P(Values, ValidationTest,
    ::testing::Values(RefusedValue{"client_name_151",
                          [](Connection &c) { c.insert<Cliente>(clientNamed(QString(151, 'a'))); }, "nome"},
        RefusedValue{
            "client_name_empty", [](Connection &c) { c.insert<Cliente>(clientNamed(QString())); }, "nome"},
        RefusedValue{
            "client_name_missing", [](Connection &c) { c.insert<Cliente>(ClientesCompanion{}); }, "nome"},
        RefusedValue{"client_name_update_151",
            [](Connection &c) {
                // No client exists in this case, so the update would match no row. The refusal has
                // to come from the value alone.
                c.update<Cliente>(clientNamed(QString(151, 'a')), QStringLiteral("id = 1"));
            },
            "nome"},
        RefusedValue{"item_501",
            [](Connection &c) { c.insert<OrcamentoIten>(itemDescribed(QString(501, 'x'))); }, "descricao"},
        RefusedValue{"item_empty", [](Connection &c) { c.insert<OrcamentoIten>(itemDescribed(QString())); },
            "descricao"},
        RefusedValue{"receipt_1001",
            [](Connection &c) { c.insert<Recibo>(receiptDescribed(QString(1001, 'x'))); }, "descricao"},
        RefusedValue{"receipt_missing_value",
            [](Connection &c) {
                auto receipt = receiptDescribed(QStringLiteral("ok"));
                // Takes back the one required amount from an otherwise valid receipt, leaving it
                // unset, which is not the same as zero.
                receipt.valorCentavos = Value<qint64>::absent();
                c.insert<Recibo>(receipt);
            },
            "valorCentavos"}),
    [](const auto &info) { return std::string(info.param.name); });

// The accepting side of the name limits: 150 characters and 1 pass, where 151 and 0 are refused
// above.
TEST_F(SchemaTest, AcceptsTextsAtTheirBounds)
{
    EXPECT_NO_THROW(awaitFuture(database().run([](Connection &c) {
        // U+00E7 takes two bytes in UTF-8, so this name is 150 characters but 300 bytes. It passes
        // only if the limit counts characters.
        c.insert<Cliente>(clientNamed(QString(150, QChar(0xE7))));
        c.insert<Cliente>(clientNamed(QStringLiteral("A")));
    })));
}
