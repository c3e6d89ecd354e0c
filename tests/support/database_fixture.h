#pragma once

#include "core/database/app_database.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A temporary documents directory with a real database file in it.
class DatabaseFixture : public ::testing::Test
{
protected:
    QString documentsDir() const { return m_dir.path(); }
    QString databasePath() const { return QDir(m_dir.path()).filePath(QStringLiteral("velmora.sqlite")); }

    // A database over the file; the first job creates or upgrades the schema.
    AppDatabase &database()
    {
        if (!m_database)
            m_database = std::make_unique<AppDatabase>(databasePath());
        return *m_database;
    }

    void closeDatabase() { m_database.reset(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<AppDatabase> m_database;
};
