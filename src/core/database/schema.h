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
    static constexpr int schemaVersion = 8;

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

    // What is derived from the stored rows and kept by triggers in each writer's transaction: the
    // search index (the *_pesquisa tables and clientes.nome_ordem) and the home screen's totals
    // (the totais table). Filled afresh from the stored rows after an upgrade and after a restore.
    // Needs velmora_fold on the connection.
    static void rebuildDerivedData(SQLite::Database &db);
    // A bulk replacement of the rows (a restore) goes without those triggers, whose full-text tables
    // an untrusted-schema connection may not write from a trigger: drop them first, then put them
    // back and fill what they keep afresh, in the same transaction.
    static void dropDerivedDataTriggers(SQLite::Database &db);
    static void restoreDerivedData(SQLite::Database &db);

private:
    static void _create(SQLite::Database &db);
    static void _upgrade(SQLite::Database &db, int from);
    static void _createIndexes(SQLite::Database &db);
    static void _fillClientSnapshot(SQLite::Database &db, const char *table);
};
