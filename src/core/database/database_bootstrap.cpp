/*
 * Opens the database in awaited stages: the file check and any pre-upgrade copy, then a probe job
 * on the new AppDatabase. The caller receives the database only after the probe succeeds; a failed
 * probe is logged and rethrown.
 */
#include "core/database/database_bootstrap.h"

#include "core/database/migration_backup_service.h"
#include "core/platform/app_paths.h"
#include "core/platform/diagnostics.h"

#include <QCoroFuture>
#include <QDir>

QCoro::Task<std::unique_ptr<AppDatabase>> DatabaseBootstrap::open(QString documentsDir)
{
    if (documentsDir.isEmpty())
        documentsDir = AppPaths::documentsDir();
    QDir().mkpath(documentsDir);
    const QString path = QDir(documentsDir).filePath(QStringLiteral("velmora.sqlite"));

    // A failed check or copy ends the opening here, unlogged.
    auto check = MigrationBackupService::backupIfUpgradeNeeded(path);
    co_await std::move(check);

    auto database = std::make_unique<AppDatabase>(path);
    // C++ forbids co_await inside a catch handler, so the handler only stores the error and the
    // awaited logging follows it.
    std::exception_ptr failure;
    QString stackTrace;
    try {
        // The first job opens the file and runs creation or upgrade: success proves the schema.
        QFuture<int> probe = database->run([](Connection &connection) {
            int value = 0;
            connection.query(QStringLiteral("SELECT 1"), {},
                [&](SQLite::Statement &row) { value = row.getColumn(0).getInt(); });
            return value;
        });
        co_await probe;
    } catch (...) {
        failure = std::current_exception();
        stackTrace = Diagnostics::currentStackTrace();
    }
    if (failure) {
        database->close();
        database.reset();
        auto logging = MigrationBackupService::logMigrationFailure(failure, stackTrace, documentsDir);
        // When the log cannot be written, this await throws its own AppError, and the caller gets
        // that instead of `failure`.
        co_await std::move(logging);
        std::rethrow_exception(failure);
    }
    co_return database;
}
