/*
 * Expands the column lists into metadata built on first use, readers that fill a record from the
 * current row of a statement, and collectors that turn the present fields of a companion into
 * bindable values. Reading goes through the readColumn overloads and writing through toSql, both
 * picked by the field's type, so the two sets must stay inverse to each other. Columns are matched
 * by position alone: a statement given to read() has to select them from column 0 in the order of
 * selectList.
 */
#include "core/database/tables.h"

#include <QStringList>
#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>

namespace SqlValues {

QVariant toSql(const QString &value)
{
    return value;
}

QVariant toSql(qint64 value)
{
    return value;
}

QVariant toSql(bool value)
{
    return qint64(value ? 1 : 0);
}

QVariant toSql(const QDateTime &value)
{
    // Whole seconds: the fraction of a second is dropped, never rounded up.
    return qint64(value.toSecsSinceEpoch());
}

QDateTime fromUnixSeconds(qint64 seconds)
{
    // Only the representation is local, the instant stays the same: 0 is midnight of 1970-01-01 in
    // UTC and shows as 21:00 of the day before at UTC-3.
    return QDateTime::fromSecsSinceEpoch(seconds).toLocalTime();
}

QString text(const SQLite::Column &column)
{
    // The text pointer first, then its length, as SQLite requires.
    const char *bytes = column.getText();
    // C++ leaves the order of argument evaluation open, hence the separate statement for the
    // pointer. SQLite owns those bytes only until the statement moves on; fromUtf8 copies them.
    return QString::fromUtf8(bytes, column.getBytes());
}

} // namespace SqlValues

namespace {

void readColumn(SQLite::Statement &statement, int index, QString &out)
{
    const auto column = statement.getColumn(index);
    // For text stored as UTF-8 neither call converts anything, so their order is free here. NULL
    // and empty text both give a null pointer with length 0, hence an empty QString.
    out = QString::fromUtf8(static_cast<const char *>(column.getBlob()), column.getBytes());
}

// SQLite gives 0 for NULL, so this overload cannot tell the two apart.
void readColumn(SQLite::Statement &statement, int index, qint64 &out)
{
    out = statement.getColumn(index).getInt64();
}

void readColumn(SQLite::Statement &statement, int index, bool &out)
{
    // 0 is no; any other value is yes.
    out = statement.getColumn(index).getInt64() != 0;
}

// A NULL would read as the start of 1970, which is why nullable times are declared OptTime.
void readColumn(SQLite::Statement &statement, int index, QDateTime &out)
{
    out = SqlValues::fromUnixSeconds(statement.getColumn(index).getInt64());
}

// The plain overloads must stand above this template: its inner call finds them by ordinary lookup
// where it is written.
template <typename T> void readColumn(SQLite::Statement &statement, int index, std::optional<T> &out)
{
    // Tested first, since the plain readers would turn NULL into 0, false or an empty text.
    if (statement.isColumnNull(index)) {
        out.reset();
        return;
    }
    T value{};
    readColumn(statement, index, value);
    out = std::move(value);
}

// For auditoria this gives "id, entidade, registro_id, acao, detalhes, criado_em". The names have
// no table prefix, so in a join a shared name such as id would be ambiguous.
QString selectListOf(const std::vector<ColumnInfo> &columns)
{
    QStringList names;
    for (const auto &column : columns)
        names << QString::fromLatin1(column.name);
    return names.join(QStringLiteral(", "));
}

} // namespace

// The razaoSocial entry becomes ColumnInfo{"razao_social", "razaoSocial", true, 1, 150}, with the
// field name taken from the C++ identifier.
#define VELMORA_COLUMN_INFO(T, field, column, required, minLength, maxLength)                                \
    ColumnInfo{column, #field, required, minLength, maxLength},
#define VELMORA_READ_FIELD(T, field, column, required, minLength, maxLength)                                 \
    readColumn(statement, index++, row.field);
// The index advances for absent fields too, or later values would be paired with the wrong column.
// With only acao present in an AuditoriaCompanion, three fields are passed over and the value gets
// columns[3], "acao".
#define VELMORA_COLLECT_VALUE(T, field, column, required, minLength, maxLength)                              \
    if (companion.field.present())                                                                           \
        out.push_back(ColumnValue{&columns[index], SqlValues::toSql(companion.field.get())});                \
    ++index;

// The static local is initialised once, even with several threads calling, and lives until the
// program ends, so pointers into its columns stay valid. read() neither steps nor resets the
// statement: the caller must already be on a row.
#define VELMORA_DEFINE_TABLE(Row, Companion, tableName, COLUMNS)                                             \
    const TableInfo &TableTraits<Row>::info()                                                                \
    {                                                                                                        \
        static const TableInfo table = [] {                                                                  \
            TableInfo t{tableName, {COLUMNS(VELMORA_COLUMN_INFO)}, {}};                                      \
            t.selectList = selectListOf(t.columns);                                                          \
            return t;                                                                                        \
        }();                                                                                                 \
        return table;                                                                                        \
    }                                                                                                        \
    Row TableTraits<Row>::read(SQLite::Statement &statement)                                                 \
    {                                                                                                        \
        Row row;                                                                                             \
        int index = 0;                                                                                       \
        COLUMNS(VELMORA_READ_FIELD)                                                                          \
        return row;                                                                                          \
    }                                                                                                        \
    std::vector<ColumnValue> TableTraits<Row>::values(const Companion &companion)                            \
    {                                                                                                        \
        const auto &columns = info().columns;                                                                \
        std::vector<ColumnValue> out;                                                                        \
        std::size_t index = 0;                                                                               \
        COLUMNS(VELMORA_COLLECT_VALUE)                                                                       \
        return out;                                                                                          \
    }

// The row, companion and column list must be the same three as in the matching
// VELMORA_DECLARE_TABLE; the SQL table name is given only here.
VELMORA_DEFINE_TABLE(Empresa, EmpresasCompanion, "empresas", VELMORA_EMPRESAS_COLUMNS)
VELMORA_DEFINE_TABLE(Cliente, ClientesCompanion, "clientes", VELMORA_CLIENTES_COLUMNS)
VELMORA_DEFINE_TABLE(Orcamento, OrcamentosCompanion, "orcamentos", VELMORA_ORCAMENTOS_COLUMNS)
VELMORA_DEFINE_TABLE(
    OrcamentoIten, OrcamentoItensCompanion, "orcamento_itens", VELMORA_ORCAMENTO_ITENS_COLUMNS)
VELMORA_DEFINE_TABLE(Recibo, RecibosCompanion, "recibos", VELMORA_RECIBOS_COLUMNS)
VELMORA_DEFINE_TABLE(
    NotasPromissoria, NotasPromissoriasCompanion, "notas_promissorias", VELMORA_NOTAS_PROMISSORIAS_COLUMNS)
VELMORA_DEFINE_TABLE(NotaPromissoriaParcela, NotaPromissoriaParcelasCompanion, "nota_promissoria_parcelas",
    VELMORA_NOTA_PROMISSORIA_PARCELAS_COLUMNS)
VELMORA_DEFINE_TABLE(ConfiguracoesDocumento, ConfiguracoesDocumentosCompanion, "configuracoes_documentos",
    VELMORA_CONFIGURACOES_DOCUMENTOS_COLUMNS)
VELMORA_DEFINE_TABLE(ImpressorasTermica, ImpressorasTermicasCompanion, "impressoras_termicas",
    VELMORA_IMPRESSORAS_TERMICAS_COLUMNS)
VELMORA_DEFINE_TABLE(AuditoriaData, AuditoriaCompanion, "auditoria", VELMORA_AUDITORIA_COLUMNS)
