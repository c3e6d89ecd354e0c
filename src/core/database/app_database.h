#pragma once

#include "core/database/connection.h"
#include "core/database/schema.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPromise>
#include <QSet>
#include <QThread>
#include <any>
#include <functional>
#include <memory>

class LiveQueryWatch;
struct LiveQueryState;
class DatabaseWorker;

// The application's database: one worker thread owns the single read-write connection and runs
// jobs one at a time, in the order asked. Every job returns a QFuture; exceptions thrown by a job
// reach the awaiting code with their type intact. Lives on the UI thread.
class AppDatabase : public QObject
{
    Q_OBJECT
public:
    static constexpr int schemaVersion = DatabaseSchema::schemaVersion;

    // The file is opened, and its schema created or upgraded, by the first job.
    explicit AppDatabase(const QString &path, QObject *parent = nullptr);
    ~AppDatabase() override;

    QString path() const { return m_path; }

    // Queues `job(Connection &)` on the worker.
    template <typename F> auto run(F &&job) -> QFuture<std::invoke_result_t<F, Connection &>>
    {
        using R = std::invoke_result_t<F, Connection &>;
        auto promise = std::make_shared<QPromise<R>>();
        QFuture<R> future = promise->future();
        promise->start();
        _post(
            [promise, job = std::forward<F>(job)](Connection &connection) mutable {
                try {
                    if constexpr (std::is_void_v<R>) {
                        job(connection);
                    } else {
                        promise->addResult(job(connection));
                    }
                } catch (...) {
                    promise->setException(std::current_exception());
                }
            },
            [promise](std::exception_ptr openError) {
                if (openError)
                    promise->setException(openError);
                promise->finish();
            });
        return future;
    }

    // Queues `job` as one transaction: committed when it returns, rolled back when it throws.
    template <typename F> auto transaction(F &&job)
    {
        return run([job = std::forward<F>(job)](Connection &connection) mutable {
            return connection.transaction([&] { return job(connection); });
        });
    }

    // Hands out the next number of a document kind in its own transaction.
    QFuture<qint64> proximoNumero(const QString &tipoDocumento);

    // Explicit report that tables changed (for writes that bypass the typed path).
    void notifyTablesChanged(const QSet<QString> &tables);

    // Starts watching a live query: `read` runs on the worker and its result is delivered again
    // whenever a table of `tables` is reported written. Equal (SQL, parameters) share one run.
    template <typename T>
    std::unique_ptr<LiveQueryWatch> watch(const QString &sql, const QVariantList &params,
        const QSet<QString> &tables, std::function<T(Connection &)> read)
    {
        return _watch(QString::fromLatin1(typeid(T).name()), sql, params, tables,
            [read = std::move(read)](Connection &connection) -> std::any { return read(connection); });
    }

    // Stops the worker and closes the connection; later jobs fail.
    void close();

    // Number of live queries running (for tests and diagnostics).
    int activeLiveQueryCount() const { return m_liveQueries.size(); }

signals:
    // Tables written by a job, reported on the UI thread after the job (and its transaction) ended.
    void tablesChanged(const QSet<QString> &tables);

private:
    friend class LiveQueryWatch;
    void _post(std::function<void(Connection &)> job, std::function<void(std::exception_ptr)> done);
    std::unique_ptr<LiveQueryWatch> _watch(const QString &resultType, const QString &sql,
        const QVariantList &params, const QSet<QString> &tables, std::function<std::any(Connection &)> read);
    void _runLiveQuery(const std::shared_ptr<LiveQueryState> &state);
    void _onTablesChanged(const QSet<QString> &tables);
    void _rerun(const std::shared_ptr<LiveQueryState> &state);
    void _release(const std::shared_ptr<LiveQueryState> &state);

    QString m_path;
    QThread m_thread;
    DatabaseWorker *m_worker = nullptr;
    bool m_closed = false;
    QHash<QString, std::shared_ptr<LiveQueryState>> m_liveQueries;
};
