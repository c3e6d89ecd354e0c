#pragma once

#include "core/database/tables.h"

#include <QSet>
#include <QString>
#include <QVariantList>
#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <array>
#include <memory>
#include <vector>

// The one read-write connection, used only on the database worker thread. Jobs receive it.
// It offers the typed access path (insert, update, delete, select of row records), raw SQL,
// custom selects read by column name, nested transactions and document numbering.
class Connection
{
public:
    explicit Connection(const QString &path);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    SQLite::Database &db() { return *m_db; }

    // Typed access path.
    template <typename Row> qint64 insert(const typename TableTraits<Row>::Values &values)
    {
        return _insert(TableTraits<Row>::info(), TableTraits<Row>::values(values));
    }

    // Updates the rows matching `where` (a SQL condition with ? placeholders bound to `params`)
    // with the present values. Returns the number of rows changed.
    template <typename Row>
    int update(const typename TableTraits<Row>::Values &values, const QString &where,
        const QVariantList &params = {})
    {
        return _update(TableTraits<Row>::info(), TableTraits<Row>::values(values), where, params);
    }

    template <typename Row> int remove(const QString &where, const QVariantList &params = {})
    {
        return _remove(TableTraits<Row>::info(), where, params);
    }

    template <typename Row>
    std::vector<Row> select(
        const QString &where = {}, const QVariantList &params = {}, const QString &orderBy = {})
    {
        const TableInfo &table = TableTraits<Row>::info();
        QString sql
            = QStringLiteral("SELECT %1 FROM %2").arg(table.selectList, QString::fromLatin1(table.name));
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where;
        if (!orderBy.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + orderBy;
        std::vector<Row> rows;
        query(sql, params,
            [&](SQLite::Statement &statement) { rows.push_back(TableTraits<Row>::read(statement)); });
        return rows;
    }

    // Raw SQL: runs one statement with bound parameters; returns the number of rows changed.
    int execute(const QString &sql, const QVariantList &params = {});

    // Custom select: calls `onRow` for every result row.
    template <typename F> void query(const QString &sql, const QVariantList &params, F &&onRow)
    {
        auto statement = prepare(sql, params);
        while (_step(*statement))
            onRow(*statement);
    }

    // Custom select read by column name: `onRow(statement, at)` gets in `at` the positions of
    // `columns` in the result, looked up once for the statement. (SQLiteCpp's getColumn(name)
    // builds a std::string and searches a map on every call, which on long lists costs as much
    // as reading the values.)
    template <std::size_t N, typename F>
    void query(
        const QString &sql, const QVariantList &params, const std::array<const char *, N> &columns, F &&onRow)
    {
        auto statement = prepare(sql, params);
        std::array<int, N> at{};
        for (std::size_t i = 0; i < N; ++i)
            at[i] = statement->getColumnIndex(columns[i]);
        while (_step(*statement))
            onRow(*statement, at);
    }

    std::unique_ptr<SQLite::Statement> prepare(const QString &sql, const QVariantList &params = {});

    // Runs `work` in a transaction; a transaction opened inside another joins it.
    template <typename F> auto transaction(F &&work) -> decltype(work())
    {
        _begin();
        try {
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                _commit();
            } else {
                auto result = work();
                _commit();
                return result;
            }
        } catch (...) {
            _rollback();
            throw;
        }
    }
    bool inTransaction() const { return m_depth > 0; }

    // Hands out the next number of a document kind ("ORCAMENTO", "RECIBO", "PROMISSORIA"),
    // inside the caller's transaction when there is one.
    qint64 nextNumber(const QString &documentKind);

    // Tables written since the last call (collected by SQLite's update hook).
    QSet<QString> takeChangedTables();

    // Validates present values against the table's rules (required on insert, length bounds).
    static void validate(const TableInfo &table, const std::vector<ColumnValue> &values, bool inserting);

    static void bind(SQLite::Statement &statement, int index, const QVariant &value);

private:
    qint64 _insert(const TableInfo &table, const std::vector<ColumnValue> &values);
    int _update(const TableInfo &table, const std::vector<ColumnValue> &values, const QString &where,
        const QVariantList &params);
    int _remove(const TableInfo &table, const QString &where, const QVariantList &params);
    bool _step(SQLite::Statement &statement);
    void _begin();
    void _commit();
    void _rollback();

    std::unique_ptr<SQLite::Database> m_db;
    int m_depth = 0;
    bool m_rollbackOnly = false;
    QSet<QString> m_changedTables;
};
