/*
 * Describes each table by one macro list and expands that list several times with a different X,
 * giving a record that holds a whole row, a companion whose fields may be absent, and the metadata
 * for both. TableTraits ties them together for generic code: info() supplies names and limits,
 * read() turns a selected row into a record, and values() pairs the present fields of a companion
 * with their ColumnInfo. Since all of them follow the order of the list, a column is added, moved
 * or removed in one place. The lists carry no SQL types, defaults or foreign keys.
 */
#pragma once

// Row records and column-value sets of the application tables. Each table's columns are
// listed once, in their order, and the records, the sets and the readers follow from that list.

#include "core/database/value.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace SQLite {
// Forward declarations are enough because this header uses both classes by reference only, which
// spares its includers the SQLiteCpp headers.
class Column;
class Statement;
} // namespace SQLite

using OptText = std::optional<QString>;
using OptInt = std::optional<qint64>;
using OptTime = std::optional<QDateTime>;

// X(type, field, "column", required on insert, minimum length, maximum length); a maximum of 0
// means no length bound.
#define VELMORA_AUDIT_COLUMNS(X)                                                                             \
    X(QDateTime, criadoEm, "criado_em", false, 0, 0)                                                         \
    X(QDateTime, alteradoEm, "alterado_em", false, 0, 0)                                                     \
    X(OptTime, excluidoEm, "excluido_em", false, 0, 0)                                                       \
    X(qint64, id, "id", false, 0, 0)

// The shared audit columns come first, so id is at position 3 and razao_social, the first column
// of the table's own, at position 4. Only razao_social is required, with 1 to 150 characters. The
// other texts are optional, which keeps a NULL distinct from a text that was stored empty.
#define VELMORA_EMPRESAS_COLUMNS(X)                                                                          \
    VELMORA_AUDIT_COLUMNS(X)                                                                                 \
    X(QString, razaoSocial, "razao_social", true, 1, 150)                                                    \
    X(OptText, nomeFantasia, "nome_fantasia", false, 0, 0)                                                   \
    X(OptText, documento, "documento", false, 0, 0)                                                          \
    X(OptText, telefone, "telefone", false, 0, 0)                                                            \
    X(OptText, whatsapp, "whatsapp", false, 0, 0)                                                            \
    X(OptText, email, "email", false, 0, 0)                                                                  \
    X(OptText, endereco, "endereco", false, 0, 0)                                                            \
    X(OptText, numero, "numero", false, 0, 0)                                                                \
    X(OptText, bairro, "bairro", false, 0, 0)                                                                \
    X(OptText, cidade, "cidade", false, 0, 0)                                                                \
    X(OptText, uf, "uf", false, 0, 0)                                                                        \
    X(OptText, cep, "cep", false, 0, 0)                                                                      \
    X(OptText, responsavelNome, "responsavel_nome", false, 0, 0)                                             \
    X(OptText, responsavelDocumento, "responsavel_documento", false, 0, 0)                                   \
    X(OptText, logotipoPath, "logotipo_path", false, 0, 0)                                                   \
    X(OptText, assinaturaPath, "assinatura_path", false, 0, 0)                                               \
    X(OptText, chavePix, "chave_pix", false, 0, 0)

// The column nome_ordem of this table is kept by database triggers and is left out on purpose of
// position and effect: selects made from this list do not fetch it and a companion cannot write
// it. ativo is a plain bool, so a NULL there would read as false, the same as a stored 0.
#define VELMORA_CLIENTES_COLUMNS(X)                                                                          \
    VELMORA_AUDIT_COLUMNS(X)                                                                                 \
    X(QString, nome, "nome", true, 1, 150)                                                                   \
    X(OptText, documento, "documento", false, 0, 0)                                                          \
    X(OptText, telefone, "telefone", false, 0, 0)                                                            \
    X(OptText, whatsapp, "whatsapp", false, 0, 0)                                                            \
    X(OptText, email, "email", false, 0, 0)                                                                  \
    X(OptText, endereco, "endereco", false, 0, 0)                                                            \
    X(OptText, numero, "numero", false, 0, 0)                                                                \
    X(OptText, bairro, "bairro", false, 0, 0)                                                                \
    X(OptText, cidade, "cidade", false, 0, 0)                                                                \
    X(OptText, uf, "uf", false, 0, 0)                                                                        \
    X(OptText, cep, "cep", false, 0, 0)                                                                      \
    X(OptText, observacoes, "observacoes", false, 0, 0)                                                      \
    X(bool, ativo, "ativo", false, 0, 0)

// The cliente_* texts are columns of this table, next to cliente_id, so reading them needs no join
// with clientes. The amounts are qint64 from the record to the database, so no floating-point
// rounding enters on the way. Both dates are required, while the subtotal and the total may be
// absent on insert, unlike in orcamento_itens.
#define VELMORA_ORCAMENTOS_COLUMNS(X)                                                                        \
    VELMORA_AUDIT_COLUMNS(X)                                                                                 \
    X(qint64, numero, "numero", true, 0, 0)                                                                  \
    X(qint64, clienteId, "cliente_id", true, 0, 0)                                                           \
    X(OptText, clienteNome, "cliente_nome", false, 0, 0)                                                     \
    X(OptText, clienteDocumento, "cliente_documento", false, 0, 0)                                           \
    X(OptText, clienteContato, "cliente_contato", false, 0, 0)                                               \
    X(OptText, clienteEndereco, "cliente_endereco", false, 0, 0)                                             \
    X(QDateTime, dataEmissao, "data_emissao", true, 0, 0)                                                    \
    X(QDateTime, dataValidade, "data_validade", true, 0, 0)                                                  \
    X(QString, status, "status", false, 0, 0)                                                                \
    X(OptText, formaPagamento, "forma_pagamento", false, 0, 0)                                               \
    X(OptText, condicaoPagamento, "condicao_pagamento", false, 0, 0)                                         \
    X(OptText, observacoes, "observacoes", false, 0, 0)                                                      \
    X(qint64, subtotalCentavos, "subtotal_centavos", false, 0, 0)                                            \
    X(QString, descontoTipo, "desconto_tipo", false, 0, 0)                                                   \
    X(qint64, descontoValor, "desconto_valor", false, 0, 0)                                                  \
    X(QString, acrescimoTipo, "acrescimo_tipo", false, 0, 0)                                                 \
    X(qint64, acrescimoValor, "acrescimo_valor", false, 0, 0)                                                \
    X(qint64, totalCentavos, "total_centavos", false, 0, 0)

// Here subtotal_centavos and total_centavos are required, so an insert has to bring both already
// computed. descricao takes 1 to 500 characters. ordem is not required, and as a plain qint64 it
// would read a NULL as 0, the same as a stored 0.
#define VELMORA_ORCAMENTO_ITENS_COLUMNS(X)                                                                   \
    VELMORA_AUDIT_COLUMNS(X)                                                                                 \
    X(qint64, orcamentoId, "orcamento_id", true, 0, 0)                                                       \
    X(QString, descricao, "descricao", true, 1, 500)                                                         \
    X(qint64, quantidadeMilesimos, "quantidade_milesimos", true, 0, 0)                                       \
    X(qint64, valorUnitarioCentavos, "valor_unitario_centavos", true, 0, 0)                                  \
    X(QString, descontoTipo, "desconto_tipo", false, 0, 0)                                                   \
    X(qint64, descontoValor, "desconto_valor", false, 0, 0)                                                  \
    X(qint64, subtotalCentavos, "subtotal_centavos", true, 0, 0)                                             \
    X(qint64, totalCentavos, "total_centavos", true, 0, 0)                                                   \
    X(qint64, ordem, "ordem", false, 0, 0)

// orcamento_origem_id is an OptInt so that a receipt with no such id reads as an empty optional
// and not as id 0. descricao may have up to 1000 characters, twice the limit of an item in
// orcamento_itens, so one item's description fits here whole.
#define VELMORA_RECIBOS_COLUMNS(X)                                                                           \
    VELMORA_AUDIT_COLUMNS(X)                                                                                 \
    X(qint64, numero, "numero", true, 0, 0)                                                                  \
    X(qint64, clienteId, "cliente_id", true, 0, 0)                                                           \
    X(OptText, clienteNome, "cliente_nome", false, 0, 0)                                                     \
    X(OptText, clienteDocumento, "cliente_documento", false, 0, 0)                                           \
    X(OptText, clienteContato, "cliente_contato", false, 0, 0)                                               \
    X(OptText, clienteEndereco, "cliente_endereco", false, 0, 0)                                             \
    X(OptInt, orcamentoOrigemId, "orcamento_origem_id", false, 0, 0)                                         \
    X(qint64, valorCentavos, "valor_centavos", true, 0, 0)                                                   \
    X(QString, descricao, "descricao", true, 1, 1000)                                                        \
    X(QDateTime, dataEmissao, "data_emissao", true, 0, 0)                                                    \
    X(OptText, observacoes, "observacoes", false, 0, 0)                                                      \
    X(QString, status, "status", false, 0, 0)                                                                \
    X(OptText, arquivoPdfPath, "arquivo_pdf_path", false, 0, 0)

// emitente and beneficiario are required but have no length limits: the list asks for their
// presence, not for a text that is non-empty. Unlike orcamentos and recibos, this table has no
// cliente_* texts of its own, only cliente_id.
#define VELMORA_NOTAS_PROMISSORIAS_COLUMNS(X)                                                                \
    VELMORA_AUDIT_COLUMNS(X)                                                                                 \
    X(qint64, numero, "numero", true, 0, 0)                                                                  \
    X(qint64, clienteId, "cliente_id", true, 0, 0)                                                           \
    X(OptInt, orcamentoOrigemId, "orcamento_origem_id", false, 0, 0)                                         \
    X(QString, emitente, "emitente", true, 0, 0)                                                             \
    X(QString, beneficiario, "beneficiario", true, 0, 0)                                                     \
    X(qint64, valorTotalCentavos, "valor_total_centavos", true, 0, 0)                                        \
    X(qint64, quantidadeParcelas, "quantidade_parcelas", true, 0, 0)                                         \
    X(OptText, observacoes, "observacoes", false, 0, 0)                                                      \
    X(QString, status, "status", false, 0, 0)

// The PDF path belongs to the single instalment; notas_promissorias has no such column. pago_em is
// an OptTime, so NULL stays apart from a real time. Nothing in the list ties it to status: code
// that changes one has to see to the other itself.
#define VELMORA_NOTA_PROMISSORIA_PARCELAS_COLUMNS(X)                                                         \
    VELMORA_AUDIT_COLUMNS(X)                                                                                 \
    X(qint64, notaPromissoriaId, "nota_promissoria_id", true, 0, 0)                                          \
    X(qint64, numeroParcela, "numero_parcela", true, 0, 0)                                                   \
    X(QDateTime, vencimento, "vencimento", true, 0, 0)                                                       \
    X(qint64, valorCentavos, "valor_centavos", true, 0, 0)                                                   \
    X(QString, status, "status", false, 0, 0)                                                                \
    X(OptText, arquivoPdfPath, "arquivo_pdf_path", false, 0, 0)                                              \
    X(OptTime, pagoEm, "pago_em", false, 0, 0)

// No column is required, so even a companion with nothing present meets the required flags. The
// switches are plain bools, for which a NULL would read as false. mostrar_pix stands apart from
// the other mostrar_* columns; its place matters only in that the record, the select list and the
// reader share it.
#define VELMORA_CONFIGURACOES_DOCUMENTOS_COLUMNS(X)                                                          \
    VELMORA_AUDIT_COLUMNS(X)                                                                                 \
    X(bool, mostrarLogomarca, "mostrar_logomarca", false, 0, 0)                                              \
    X(bool, mostrarAssinatura, "mostrar_assinatura", false, 0, 0)                                            \
    X(bool, mostrarDocumento, "mostrar_documento", false, 0, 0)                                              \
    X(bool, mostrarEndereco, "mostrar_endereco", false, 0, 0)                                                \
    X(bool, mostrarTelefone, "mostrar_telefone", false, 0, 0)                                                \
    X(qint64, validadePadraoDias, "validade_padrao_dias", false, 0, 0)                                       \
    X(OptText, observacaoPadrao, "observacao_padrao", false, 0, 0)                                           \
    X(OptText, textoPadrao, "texto_padrao", false, 0, 0)                                                     \
    X(QString, modeloPadrao, "modelo_padrao", false, 0, 0)                                                   \
    X(QString, modeloOrcamento, "modelo_orcamento", false, 0, 0)                                             \
    X(QString, modeloRecibo, "modelo_recibo", false, 0, 0)                                                   \
    X(bool, mostrarPix, "mostrar_pix", false, 0, 0)

// nome is required but, unlike the nome of clientes, has no minimum or maximum length.
// ultima_conexao_em is an OptTime because a plain QDateTime would turn a NULL into a connection in
// 1970.
#define VELMORA_IMPRESSORAS_TERMICAS_COLUMNS(X)                                                              \
    VELMORA_AUDIT_COLUMNS(X)                                                                                 \
    X(QString, nome, "nome", true, 0, 0)                                                                     \
    X(QString, identificador, "identificador", true, 0, 0)                                                   \
    X(QString, perfil, "perfil", false, 0, 0)                                                                \
    X(qint64, larguraDots, "largura_dots", false, 0, 0)                                                      \
    X(qint64, caracteresPorLinha, "caracteres_por_linha", false, 0, 0)                                       \
    X(qint64, margemEsquerdaDots, "margem_esquerda_dots", false, 0, 0)                                       \
    X(qint64, avancoFinalLinhas, "avanco_final_linhas", false, 0, 0)                                         \
    X(bool, suportaImagem, "suporta_imagem", false, 0, 0)                                                    \
    X(bool, suportaCorte, "suporta_corte", false, 0, 0)                                                      \
    X(bool, imprimirLogomarca, "imprimir_logomarca", false, 0, 0)                                            \
    X(bool, imprimirAssinatura, "imprimir_assinatura", false, 0, 0)                                          \
    X(bool, padrao, "padrao", false, 0, 0)                                                                   \
    X(OptTime, ultimaConexaoEm, "ultima_conexao_em", false, 0, 0)

// This table does not take the shared audit block: id comes first instead of fourth, criado_em
// comes last, and there is no alterado_em or excluido_em. Generic code therefore cannot count on
// those two fields, or on a fixed position of id, for all tables.
#define VELMORA_AUDITORIA_COLUMNS(X)                                                                         \
    X(qint64, id, "id", false, 0, 0)                                                                         \
    X(QString, entidade, "entidade", true, 0, 0)                                                             \
    X(OptInt, registroId, "registro_id", false, 0, 0)                                                        \
    X(QString, acao, "acao", true, 0, 0)                                                                     \
    X(OptText, detalhes, "detalhes", false, 0, 0)                                                            \
    X(QDateTime, criadoEm, "criado_em", false, 0, 0)

// The braces value-initialise the field, so a fresh record holds 0, false, empty texts and empty
// optionals instead of indeterminate numbers.
#define VELMORA_ROW_FIELD(T, field, column, required, minLength, maxLength) T field{};
// With an optional type a field has three states: absent, which yields no ColumnValue; present but
// empty, which binds NULL; and present with a value. This is how an update can clear a column
// without touching the others.
#define VELMORA_COMPANION_FIELD(T, field, column, required, minLength, maxLength) Value<T> field;

// Metadata of one column, used to build statements and to validate values before any SQL runs.
struct ColumnInfo
{
    // The SQL name, a string literal that lives as long as the program, so the raw pointer needs
    // no owner.
    const char *name;
    // The C++ name of the same field, such as "razaoSocial" for razao_social.
    const char *field;
    // Concerns inserts only; an update may leave such a column out.
    bool required;
    // 0 asks for nothing, while 1 rules out an empty text.
    int minLength;
    int maxLength;
};

// A present value of a column-value set, ready to bind (a null QVariant binds NULL).
struct ColumnValue
{
    // Points into the static TableInfo of the table and is not owned. It stays valid because that
    // object is const and its vector is never resized once built.
    const ColumnInfo *column;
    // Comes from SqlValues::toSql, so it holds a QString, a qint64 or nothing. Bools and times are
    // already integers at this point, and a binder has just these three cases to handle.
    QVariant value;
};

// There is one instance for each table, handed out by const reference from TableTraits::info().
// Callers may keep pointers to it or to its columns.
struct TableInfo
{
    const char *name;
    // The index in this vector is also the position of the column in selectList and of the field
    // in the record; values() and read() both rely on that.
    std::vector<ColumnInfo> columns;
    QString selectList; // "criado_em, alterado_em, ..." in record order
};

// Left without a definition, so using a type that has no table fails at compile time instead of at
// run time.
template <typename Row> struct TableTraits;

// Both structs are aggregates, so moving two fields of the same type in a list silently changes
// the meaning of positional initialisers. Equality compares every field, times included: a record
// whose criadoEm ends in .900 seconds does not equal the one read back, because only whole seconds
// are stored. Named designators and times cut to the second avoid both surprises.
#define VELMORA_DECLARE_TABLE(Row, Companion, COLUMNS)                                                       \
    struct Row                                                                                               \
    {                                                                                                        \
        COLUMNS(VELMORA_ROW_FIELD)                                                                           \
        bool operator==(const Row &) const = default;                                                        \
    };                                                                                                       \
    struct Companion                                                                                         \
    {                                                                                                        \
        COLUMNS(VELMORA_COMPANION_FIELD)                                                                     \
        bool operator==(const Companion &) const = default;                                                  \
    };                                                                                                       \
    template <> struct TableTraits<Row>                                                                      \
    {                                                                                                        \
        using Record = Row;                                                                                  \
        using Values = Companion;                                                                            \
        static const TableInfo &info();                                                                      \
        static Row read(SQLite::Statement &statement);                                                       \
        static std::vector<ColumnValue> values(const Companion &companion);                                  \
    };

// A field type needs a readColumn and a toSql overload, which exist for QString, qint64, bool,
// QDateTime and optionals of these. Another type, such as int or double, does not compile once the
// table is defined. The order of these lines is free, since no table refers to another one's
// types.
VELMORA_DECLARE_TABLE(Empresa, EmpresasCompanion, VELMORA_EMPRESAS_COLUMNS)
VELMORA_DECLARE_TABLE(Cliente, ClientesCompanion, VELMORA_CLIENTES_COLUMNS)
VELMORA_DECLARE_TABLE(Orcamento, OrcamentosCompanion, VELMORA_ORCAMENTOS_COLUMNS)
VELMORA_DECLARE_TABLE(OrcamentoIten, OrcamentoItensCompanion, VELMORA_ORCAMENTO_ITENS_COLUMNS)
VELMORA_DECLARE_TABLE(Recibo, RecibosCompanion, VELMORA_RECIBOS_COLUMNS)
VELMORA_DECLARE_TABLE(NotasPromissoria, NotasPromissoriasCompanion, VELMORA_NOTAS_PROMISSORIAS_COLUMNS)
VELMORA_DECLARE_TABLE(
    NotaPromissoriaParcela, NotaPromissoriaParcelasCompanion, VELMORA_NOTA_PROMISSORIA_PARCELAS_COLUMNS)
VELMORA_DECLARE_TABLE(
    ConfiguracoesDocumento, ConfiguracoesDocumentosCompanion, VELMORA_CONFIGURACOES_DOCUMENTOS_COLUMNS)
VELMORA_DECLARE_TABLE(ImpressorasTermica, ImpressorasTermicasCompanion, VELMORA_IMPRESSORAS_TERMICAS_COLUMNS)
VELMORA_DECLARE_TABLE(AuditoriaData, AuditoriaCompanion, VELMORA_AUDITORIA_COLUMNS)

// Conversions between C++ values and SQLite values, shared by typed and custom selects.
namespace SqlValues {
// Passes the text on as text, even when it is empty; an empty optional is the way to ask for NULL.
QVariant toSql(const QString &value);
// An argument of type int fits this overload and the bool one equally well and is rejected as
// ambiguous, so convert it to qint64 first.
QVariant toSql(qint64 value);
// A string literal would land here too, because a pointer converts to bool before it converts to
// QString; wrap literals in a QString.
QVariant toSql(bool value);
// Stores the instant without its time zone, so two values that show different clock times for the
// same moment give the same number.
QVariant toSql(const QDateTime &value);
// Has to follow the four plain overloads: for qint64 and bool the inner call sees only what is
// declared above it.
template <typename T> QVariant toSql(const std::optional<T> &value)
{
    // Tests presence, not content: an optional holding false gives 0 and one holding 7 gives 7,
    // while an empty one gives a null QVariant, bound as NULL.
    return value ? toSql(*value) : QVariant();
}

// Unix seconds read back as the instant in local time.
QDateTime fromUnixSeconds(qint64 seconds);
// A text column decoded from UTF-8 straight into a QString; NULL reads as an empty text.
QString text(const SQLite::Column &column);
} // namespace SqlValues
