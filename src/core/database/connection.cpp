#include "core/database/connection.h"

#include "core/database/search_folding.h"
#include "core/errors.h"

#include <QDateTime>
#include <QStringList>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

namespace {

void onUpdate(void *context, int, const char *, const char *table, sqlite3_int64)
{
    static_cast<QSet<QString> *>(context)->insert(QString::fromUtf8(table));
}

// velmora_fold(x): NULL stays NULL; anything else is read as text and folded.
void foldFunction(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(arguments[0]));
    const int size = sqlite3_value_bytes(arguments[0]);
    // Most stored texts are plain ASCII: lower-casing the bytes gives the same as the full rule,
    // without decoding, so a search over many rows stays cheap.
    std::string ascii(bytes, size_t(size));
    bool plain = true;
    for (char &c : ascii) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            plain = false;
            break;
        }
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    if (plain) {
        sqlite3_result_text(context, ascii.data(), size, SQLITE_TRANSIENT);
        return;
    }
    const QByteArray folded = SearchFolding::fold(QString::fromUtf8(bytes, size)).toUtf8();
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

} // namespace

void SearchFolding::registerFunction(sqlite3 *handle)
{
    const int result = sqlite3_create_function_v2(handle, sqlFunction, 1,
        SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, &foldFunction, nullptr, nullptr,
        nullptr);
    if (result != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(handle));
}

Connection::Connection(const QString &path)
    : m_db(
        std::make_unique<SQLite::Database>(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE))
{
    // Another process's write (or a recovering start-up check) holds the file only for a moment.
    m_db->setBusyTimeout(5000);
    // Fires only for rows really inserted, updated or deleted.
    sqlite3_update_hook(m_db->getHandle(), &onUpdate, &m_changedTables);
    SearchFolding::registerFunction(m_db->getHandle());
}

Connection::~Connection()
{
    sqlite3_update_hook(m_db->getHandle(), nullptr, nullptr);
}

void Connection::bind(SQLite::Statement &statement, int index, const QVariant &value)
{
    if (value.isNull()) {
        statement.bind(index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        statement.bind(index, static_cast<int64_t>(value.toBool() ? 1 : 0));
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
        statement.bind(index, static_cast<int64_t>(value.toLongLong()));
        break;
    case QMetaType::Double:
        statement.bind(index, value.toDouble());
        break;
    case QMetaType::QDateTime:
        statement.bind(index, static_cast<int64_t>(value.toDateTime().toSecsSinceEpoch()));
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        statement.bind(index, bytes.constData(), static_cast<int>(bytes.size()));
        break;
    }
    default:
        statement.bind(index, value.toString().toStdString());
        break;
    }
}

std::unique_ptr<SQLite::Statement> Connection::prepare(const QString &sql, const QVariantList &params)
{
    auto statement = std::make_unique<SQLite::Statement>(*m_db, sql.toStdString());
    for (int i = 0; i < params.size(); ++i)
        bind(*statement, i + 1, params.at(i));
    return statement;
}

bool Connection::_step(SQLite::Statement &statement)
{
    return statement.executeStep();
}

int Connection::execute(const QString &sql, const QVariantList &params)
{
    auto statement = prepare(sql, params);
    statement->exec();
    return m_db->getChanges();
}

void Connection::validate(const TableInfo &table, const std::vector<ColumnValue> &values, bool inserting)
{
    if (inserting) {
        for (const ColumnInfo &column : table.columns) {
            if (!column.required)
                continue;
            const bool given = std::any_of(
                values.begin(), values.end(), [&](const ColumnValue &v) { return v.column == &column; });
            if (!given)
                throw ValidationException(
                    QString::fromLatin1(column.field), QStringLiteral("campo obrigatório"));
        }
    }
    for (const ColumnValue &value : values) {
        const ColumnInfo &column = *value.column;
        if (column.maxLength <= 0 || value.value.isNull())
            continue;
        const qsizetype length = value.value.toString().size();
        if (length < column.minLength || length > column.maxLength)
            throw ValidationException(QString::fromLatin1(column.field),
                QStringLiteral("deve ter de %1 a %2 caracteres").arg(column.minLength).arg(column.maxLength));
    }
}

qint64 Connection::_insert(const TableInfo &table, const std::vector<ColumnValue> &values)
{
    validate(table, values, true);
    QStringList names;
    QStringList marks;
    QVariantList params;
    for (const ColumnValue &value : values) {
        names << QStringLiteral("\"%1\"").arg(QString::fromLatin1(value.column->name));
        marks << QStringLiteral("?");
        params << value.value;
    }
    const QString sql = names.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(QString::fromLatin1(table.name))
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(QString::fromLatin1(table.name), names.join(QStringLiteral(", ")),
                  marks.join(QStringLiteral(", ")));
    execute(sql, params);
    return m_db->getLastInsertRowid();
}

int Connection::_update(const TableInfo &table, const std::vector<ColumnValue> &values, const QString &where,
    const QVariantList &params)
{
    validate(table, values, false);
    if (values.empty())
        return 0;
    QStringList assignments;
    QVariantList all;
    for (const ColumnValue &value : values) {
        assignments << QStringLiteral("\"%1\" = ?").arg(QString::fromLatin1(value.column->name));
        all << value.value;
    }
    all += params;
    QString sql = QStringLiteral("UPDATE %1 SET %2")
                      .arg(QString::fromLatin1(table.name), assignments.join(QStringLiteral(", ")));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return execute(sql, all);
}

int Connection::_remove(const TableInfo &table, const QString &where, const QVariantList &params)
{
    QString sql = QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table.name));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return execute(sql, params);
}

void Connection::_begin()
{
    if (m_depth == 0) {
        m_db->exec("BEGIN");
        m_rollbackOnly = false;
    }
    ++m_depth;
}

void Connection::_commit()
{
    --m_depth;
    if (m_depth > 0)
        return;
    if (m_rollbackOnly) {
        // An inner transaction failed and its failure was swallowed by the caller: the
        // whole transaction is given back rather than committing half of it.
        m_db->exec("ROLLBACK");
        m_rollbackOnly = false;
        throw StateException(QStringLiteral("A transação foi desfeita por uma falha interna."));
    }
    m_db->exec("COMMIT");
}

void Connection::_rollback()
{
    --m_depth;
    if (m_depth > 0) {
        m_rollbackOnly = true;
        return;
    }
    m_rollbackOnly = false;
    if (!sqlite3_get_autocommit(m_db->getHandle())) {
        try {
            m_db->exec("ROLLBACK");
        } catch (...) { }
    }
}

qint64 Connection::nextNumber(const QString &documentKind)
{
    return transaction([&] {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        execute(QStringLiteral("INSERT OR IGNORE INTO sequencias_documentos (tipo_documento, ultimo_numero, "
                               "alterado_em) VALUES (?, 0, ?)"),
            {documentKind, now});
        execute(QStringLiteral("UPDATE sequencias_documentos SET ultimo_numero = ultimo_numero + 1, "
                               "alterado_em = ? WHERE tipo_documento = ?"),
            {now, documentKind});
        auto statement = prepare(
            QStringLiteral("SELECT ultimo_numero FROM sequencias_documentos WHERE tipo_documento = ?"),
            {documentKind});
        statement->executeStep();
        return qint64(statement->getColumn(0).getInt64());
    });
}

QSet<QString> Connection::takeChangedTables()
{
    return std::exchange(m_changedTables, {});
}
