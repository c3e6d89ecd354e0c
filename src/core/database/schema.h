#pragma once

#include <QString>
#include <QStringList>

namespace SQLite {
class Database;
}

// The database layout: the twelve tables, their indexes, creation and the upgrade steps.
class DatabaseSchema
{
public:
    static constexpr int schemaVersion = 6;

    // Table names in creation order.
    static const QStringList &tableNames();

    // CREATE TABLE statements in creation order, and the index statements (IF NOT EXISTS).
    static const QStringList &createTableStatements();
    static const QStringList &createIndexStatements();

    static const QStringList &sequenceKeys();

    // Reads PRAGMA user_version.
    static int userVersion(SQLite::Database &db);

    // Brings the schema of an open connection to the current version, then runs the open-time
    // statements. The stored version is set only when everything succeeded.
    static void migrate(SQLite::Database &db);

private:
    static void _create(SQLite::Database &db);
    static void _upgrade(SQLite::Database &db, int from);
    static void _createIndexes(SQLite::Database &db);
    static void _fillClientSnapshot(SQLite::Database &db, const char *table);
};
