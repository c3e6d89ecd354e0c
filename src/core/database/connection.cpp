/*
 * Wraps one SQLite connection: it binds Qt values to SQL, checks written columns against their
 * table description, nests transactions and records which tables were touched. Inserts, updates
 * and deletes build their SQL and go through `execute`, which prepares and binds the statement.
 * While it runs, SQLite's update hook adds table names to a set that `takeChangedTables` hands
 * over and empties. Nested transactions share one SQL transaction through a depth counter, and an
 * inner failure dooms the whole. The constructor also registers the text folding function that SQL
 * on this connection can call.
 */
#include "core/database/connection.h"

#include "core/database/search_folding.h"
#include "core/database/search_index.h"
#include "core/errors.h"

#include <QDateTime>
#include <QStringList>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

namespace {

// `context` is the connection's set of changed tables, so a thousand rows written to one table
// leave a single name. SQLite calls this in the middle of a statement, so it must not use the
// connection.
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
    // The text is asked for before its size: the call may convert the value, and the size must be
    // that of the converted text.
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(arguments[0]));
    const int size = sqlite3_value_bytes(arguments[0]);
    // Stored texts are almost always ASCII and Portuguese letters: folded on the bytes, without
    // decoding, so a search over many rows stays cheap.
    thread_local std::string latin;
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the next call on this
    // thread overwrites the buffer.
    if (SearchFolding::foldLatin(bytes, size_t(size), latin)) {
        sqlite3_result_text(context, latin.data(), int(latin.size()), SQLITE_TRANSIENT);
        return;
    }
    // Reached when the text holds something the byte version does not handle; the whole text is
    // folded again from the start.
    const QByteArray folded = SearchFolding::fold(QString::fromUtf8(bytes, size)).toUtf8();
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

} // namespace

// Folds UTF-8 without decoding it. Returns false at the first character it cannot handle, leaving
// `out` half filled, so the caller must then ignore it. For example "Ç" is C3 87: 0x87 - 0x80 = 7,
// and entry 7 of the table is "c".
bool SearchFolding::foldLatin(const char *bytes, size_t size, std::string &out)
{
    // U+00C0 to U+00FF folded: the letter without its accent in lower case, or the letter itself
    // in lower case where it has no accent to drop (æ, ø, ð, þ, ß), as fold() gives them.
    static const char *const latin[64] = {"a", "a", "a", "a", "a", "a", "\xC3\xA6", "c", "e", "e", "e", "e",
        "i", "i", "i", "i", "\xC3\xB0", "n", "o", "o", "o", "o", "o", "\xC3\x97", "\xC3\xB8", "u", "u", "u",
        "u", "y", "\xC3\xBE", "\xC3\x9F", "a", "a", "a", "a", "a", "a", "\xC3\xA6", "c", "e", "e", "e", "e",
        "i", "i", "i", "i", "\xC3\xB0", "n", "o", "o", "o", "o", "o", "\xC3\xB7", "\xC3\xB8", "u", "u", "u",
        "u", "y", "\xC3\xBE", "y"};
    out.clear();
    // Enough for the whole result: an ASCII byte gives one byte, and a two-byte letter gives one
    // or two.
    out.reserve(size);
    for (size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            out += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < size) {
            const auto next = static_cast<unsigned char>(bytes[i + 1]);
            // A continuation byte lies between 0x80 and 0xBF, which also keeps the table index
            // below within 0 to 63.
            if ((next & 0xC0) != 0x80)
                return false;
            ++i;
            if (c == 0xC3)
                out += latin[next - 0x80];
            else if (next == 0xAA || next == 0xBA || next == 0xB5 || next >= 0xB2)
                return false; // ª, º, µ, superscripts and fractions fold to other letters
            else {
                // Other characters of the C2 block are copied unchanged, such as C2 A7 (§).
                out += char(c);
                out += char(next);
            }
        } else {
            // Any other lead byte, a stray continuation byte, or a two-byte character cut off at
            // the end of the text.
            return false;
        }
    }
    return true;
}

void SearchFolding::registerFunction(sqlite3 *handle)
{
    // Deterministic lets SQLite use the function in indexes and reuse its result for equal input;
    // innocuous allows it in views and triggers even where the schema is not trusted.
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
    // Repeated for each connection, since SQLite keeps such functions with the handle and not in
    // the file.
    SearchFolding::registerFunction(m_db->getHandle());
    SearchIndex::prepareConnection(m_db->getHandle());
}

Connection::~Connection()
{
    // The hook holds a pointer to a member, so it is removed before the members are destroyed.
    sqlite3_update_hook(m_db->getHandle(), nullptr, nullptr);
}

void Connection::bind(SQLite::Statement &statement, int index, const QVariant &value)
{
    // In Qt 6 this looks at the variant itself: a null QString inside one is bound as empty text,
    // not as NULL.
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
        // Stored as whole seconds since the epoch, so milliseconds are lost: 1.900 s after it
        // becomes 1.
        statement.bind(index, static_cast<int64_t>(value.toDateTime().toSecsSinceEpoch()));
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        statement.bind(index, bytes.constData(), static_cast<int>(bytes.size()));
        break;
    }
    default:
        // A type without a case of its own is stored as text.
        statement.bind(index, value.toString().toStdString());
        break;
    }
}

std::unique_ptr<SQLite::Statement> Connection::prepare(const QString &sql, const QVariantList &params)
{
    auto statement = std::make_unique<SQLite::Statement>(*m_db, sql.toStdString());
    // SQLite numbers parameters from 1, so the first list entry goes to index 1. A parameter left
    // without a value counts as NULL.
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
    // SQLite counts the rows of the latest INSERT, UPDATE or DELETE, so after another kind of
    // statement this number says nothing about it.
    return m_db->getChanges();
}

// Throws before any SQL is built, so a rejected write leaves the database untouched. Required
// columns are checked only for inserts, since an update keeps the columns it does not name.
void Connection::validate(const TableInfo &table, const std::vector<ColumnValue> &values, bool inserting)
{
    if (inserting) {
        for (const ColumnInfo &column : table.columns) {
            if (!column.required)
                continue;
            // Compared by address: a value must point to the ColumnInfo inside this table's own
            // description, as an equal copy would not match.
            const bool given = std::any_of(
                values.begin(), values.end(), [&](const ColumnValue &v) { return v.column == &column; });
            if (!given)
                throw ValidationException(
                    QString::fromLatin1(column.field), QStringLiteral("campo obrigatório"));
        }
    }
    for (const ColumnValue &value : values) {
        const ColumnInfo &column = *value.column;
        // A maximum of zero or less turns off the minimum as well.
        if (column.maxLength <= 0 || value.value.isNull())
            continue;
        // Counts UTF-16 units, so an emoji outside the basic plane counts as 2. With limits 1 and
        // 5, lengths 0 and 6 are refused while 1 and 5 pass.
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
    // An insert without columns needs its own form, because SQLite does not accept empty
    // parentheses.
    const QString sql = names.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(QString::fromLatin1(table.name))
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(QString::fromLatin1(table.name), names.join(QStringLiteral(", ")),
                  marks.join(QStringLiteral(", ")));
    execute(sql, params);
    // Read right after the insert, as a later one on this connection would replace it.
    return m_db->getLastInsertRowid();
}

int Connection::_update(const TableInfo &table, const std::vector<ColumnValue> &values, const QString &where,
    const QVariantList &params)
{
    validate(table, values, false);
    // An empty SET list is not valid SQL, so nothing is run and no row counts as changed.
    if (values.empty())
        return 0;
    QStringList assignments;
    QVariantList all;
    for (const ColumnValue &value : values) {
        assignments << QStringLiteral("\"%1\" = ?").arg(QString::fromLatin1(value.column->name));
        all << value.value;
    }
    // The condition's values follow the assigned ones, matching the order of the `?` marks: two
    // assignments and one condition value take positions 1, 2 and 3. A numbered `?1` in `where`
    // would pick up the first assigned value.
    all += params;
    QString sql = QStringLiteral("UPDATE %1 SET %2")
                      .arg(QString::fromLatin1(table.name), assignments.join(QStringLiteral(", ")));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return execute(sql, all);
}

int Connection::_remove(const TableInfo &table, const QString &where, const QVariantList &params)
{
    // An empty `where` deletes all rows of the table.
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
    // Raised after BEGIN, so a failed BEGIN leaves the depth at 0.
    ++m_depth;
}

void Connection::_commit()
{
    // Leaving an inner level, say from 2 to 1, writes nothing; the outermost call decides.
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
        // An inner level cannot be undone alone, so the mark makes the outermost `_commit` roll
        // back.
        m_rollbackOnly = true;
        return;
    }
    m_rollbackOnly = false;
    // SQLite ends the transaction by itself after some errors, such as a full disk; autocommit is
    // then on again and a ROLLBACK would fail.
    if (!sqlite3_get_autocommit(m_db->getHandle())) {
        try {
            m_db->exec("ROLLBACK");
        } catch (...) { }
    }
}

// The first call for a kind adds its row with 0, raises it to 1 and returns 1; the next returns 2.
// Inside an outer transaction that rolls back, the increase is undone too and the number is handed
// out again.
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
    // Empties the set in place, so the address given to the update hook stays valid.
    return std::exchange(m_changedTables, {});
}
