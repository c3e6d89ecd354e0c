/*
 * Runs database jobs on one worker thread and keeps live query results current. `_post` queues a
 * job with its completion; the worker opens the connection on first use, runs the job, reports the
 * written tables to the owner's thread and then calls the completion. That report reaches
 * `_onTablesChanged`, which reruns the watched queries that read those tables. Queries with the
 * same key share one state, and its generation counter marks results of superseded or abandoned
 * runs so that they are dropped. The map of queries and their watcher lists are handled on the
 * owner's thread, not on the worker.
 */
#include "core/database/app_database.h"

#include "core/database/live_query.h"
#include "core/database/schema.h"
#include "core/errors.h"

#include <QTimer>

// Owns the connection; every member runs on the worker thread.
class DatabaseWorker : public QObject
{
public:
    DatabaseWorker(const QString &path, AppDatabase *database)
        : m_path(path)
        , m_database(database)
    { }

    void execute(
        const std::function<void(Connection &)> &job, const std::function<void(std::exception_ptr)> &done)
    {
        // A failed open skips the job but still reaches `done`, so whoever waits gets the
        // exception.
        std::exception_ptr openError;
        Connection *connection = nullptr;
        try {
            connection = _open();
        } catch (...) {
            openError = std::current_exception();
        }
        if (connection) {
            // Not guarded here: a job must catch its own exceptions, as those built by `run` and
            // `_runLiveQuery` do, or `done` would be skipped.
            job(*connection);
            const QSet<QString> changed = connection->takeChangedTables();
            if (!changed.isEmpty()) {
                // Queued to the database's thread, because the signal's handler touches the live
                // query map without a lock.
                QMetaObject::invokeMethod(
                    m_database, [database = m_database, changed] { emit database->tablesChanged(changed); },
                    Qt::QueuedConnection);
            }
        }
        done(openError);
    }

    void close()
    {
        // Destroyed here so that the connection ends on the thread that used it; the flag then
        // keeps `_open` from creating another.
        m_connection.reset();
        m_closed = true;
    }

private:
    Connection *_open()
    {
        if (m_closed)
            throw StateException(QStringLiteral("O banco de dados foi fechado."));
        if (!m_connection) {
            auto connection = std::make_unique<Connection>(m_path);
            // Creation or upgrade, then the open-time pragmas. On failure the connection is
            // dropped, so a later job opens the file afresh.
            DatabaseSchema::migrate(connection->db());
            // Drops the tables written by the migration, which would otherwise be reported as
            // changes of the first job.
            connection->takeChangedTables();
            m_connection = std::move(connection);
        }
        return m_connection.get();
    }

    QString m_path;
    // Stays valid while jobs run, since the destructor of AppDatabase waits for the thread to end.
    AppDatabase *m_database;
    std::unique_ptr<Connection> m_connection;
    bool m_closed = false;
};

AppDatabase::AppDatabase(const QString &path, QObject *parent)
    : QObject(parent)
    , m_path(path)
{
    m_thread.setObjectName(QStringLiteral("velmora-database"));
    // Created without a parent, because Qt refuses to move an object that has one to another
    // thread; the `finished` connection deletes it instead.
    m_worker = new DatabaseWorker(path, this);
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(this, &AppDatabase::tablesChanged, this, &AppDatabase::_onTablesChanged);
    m_thread.start();
}

AppDatabase::~AppDatabase()
{
    close();
    // Watchers that outlive the database must not reach back into it.
    for (const auto &state : std::as_const(m_liveQueries)) {
        for (LiveQueryWatch *watch : std::as_const(state->watchers))
            watch->m_database = nullptr;
    }
}

void AppDatabase::_post(std::function<void(Connection &)> job, std::function<void(std::exception_ptr)> done)
{
    // After closing, the job is dropped and `done` runs at once on the calling thread, so a future
    // fails instead of staying unfinished.
    if (m_closed) {
        done(std::make_exception_ptr(StateException(QStringLiteral("O banco de dados foi fechado."))));
        return;
    }
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker, job = std::move(job), done = std::move(done)] { worker->execute(job, done); },
        Qt::QueuedConnection);
}

QFuture<qint64> AppDatabase::proximoNumero(const QString &tipoDocumento)
{
    return run([tipoDocumento](Connection &connection) { return connection.nextNumber(tipoDocumento); });
}

void AppDatabase::notifyTablesChanged(const QSet<QString> &tables)
{
    if (!tables.isEmpty())
        emit tablesChanged(tables);
}

void AppDatabase::close()
{
    if (m_closed)
        return;
    // Set before the blocking call, so `_post` refuses new jobs from here on. Calling this from
    // the worker thread would deadlock, as it waits for that same thread.
    m_closed = true;
    // Runs after every job already queued, so none is left half-done.
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { worker->close(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

// ---- live queries ----

namespace {

// The type name is part of each parameter because binding depends on it: int 5 gives "int:5" and
// the text 5 gives "QString:5", two separate queries. The 0x1f separator keeps neighbouring parts
// from running together.
QString keyOf(const QString &resultType, const QString &sql, const QVariantList &params)
{
    QString key = resultType + QChar(0x1f) + sql;
    for (const QVariant &param : params) {
        key += QChar(0x1f);
        key += param.isNull()
            ? QStringLiteral("<null>")
            : QString::fromLatin1(param.metaType().name()) + QLatin1Char(':') + param.toString();
    }
    return key;
}

} // namespace

std::unique_ptr<LiveQueryWatch> AppDatabase::_watch(const QString &resultType, const QString &sql,
    const QVariantList &params, const QSet<QString> &tables, std::function<std::any(Connection &)> read)
{
    // A watcher that finds an existing state shares it, and its own `tables` and `read` are
    // ignored. Equal SQL, parameters and result type must therefore come with equivalent ones.
    const QString key = keyOf(resultType, sql, params);
    auto state = m_liveQueries.value(key);
    const bool fresh = !state;
    if (fresh) {
        state = std::make_shared<LiveQueryState>();
        state->key = key;
        state->tables = tables;
        state->read = std::move(read);
        m_liveQueries.insert(key, state);
    }
    std::unique_ptr<LiveQueryWatch> watch(new LiveQueryWatch(this, state));
    state->watchers.append(watch.get());
    // A watcher joining a query whose last run failed (a retry) runs it again.
    if (fresh || (!state->running && !state->result))
        _runLiveQuery(state);
    return watch;
}

void AppDatabase::_runLiveQuery(const std::shared_ptr<LiveQueryState> &state)
{
    const quint64 generation = state->generation.load();
    state->running = true;
    // Weak, so a queued run does not keep an abandoned query alive.
    std::weak_ptr<LiveQueryState> weak = state;
    // Filled on the worker and read on the owner's thread only after the queued completion, so it
    // needs no lock.
    auto outcome = std::make_shared<std::pair<std::any, std::exception_ptr>>();
    _post(
        [weak, generation, outcome](Connection &connection) {
            auto state = weak.lock();
            // Abandoned before it started: skip the work.
            if (!state || state->generation.load() != generation)
                return;
            try {
                outcome->first = state->read(connection);
            } catch (...) {
                outcome->second = std::current_exception();
            }
        },
        [this, weak, generation, outcome](std::exception_ptr openError) {
            // The completion may run on the worker, or directly inside `_watch` when the database
            // is closed. Queuing it brings it to this thread and, in the second case, delays
            // `updated` until the caller holds its watch.
            QMetaObject::invokeMethod(
                this,
                [this, weak, generation, outcome, openError] {
                    auto state = weak.lock();
                    // Checked again because tables may have changed during the read: a run started
                    // at generation 3 is discarded if the counter is now 4, and the newer run
                    // delivers instead.
                    if (!state || state->generation.load() != generation)
                        return;
                    state->running = false;
                    if (openError || outcome->second) {
                        // With no result left, the next watcher to join starts a new run.
                        state->result.reset();
                        state->error = openError ? openError : outcome->second;
                    } else {
                        state->error = nullptr;
                        state->result = std::move(outcome->first);
                    }
                    const auto watchers = state->watchers;
                    for (LiveQueryWatch *watch : watchers)
                        emit watch->updated();
                },
                Qt::QueuedConnection);
        });
}

void AppDatabase::_onTablesChanged(const QSet<QString> &tables)
{
    const auto states = m_liveQueries.values();
    for (const auto &state : states) {
        if (!state->tables.intersects(tables))
            continue;
        // Raised before the rerun, so a read begun earlier cannot deliver its outdated result. A
        // query without watchers is not rerun; having lost its result, it runs when one joins.
        ++state->generation;
        state->result.reset();
        state->running = false;
        if (!state->watchers.isEmpty())
            _runLiveQuery(state);
    }
}

void AppDatabase::_rerun(const std::shared_ptr<LiveQueryState> &state)
{
    ++state->generation;
    state->result.reset();
    // Cleared at once, so `errorMessage()` is empty while the retry runs.
    state->error = nullptr;
    state->running = false;
    _runLiveQuery(state);
}

void AppDatabase::_release(const std::shared_ptr<LiveQueryState> &state)
{
    if (!state->watchers.isEmpty())
        return;
    // Stop on the next turn of the event loop, unless a watcher joined in the meantime.
    QTimer::singleShot(0, this, [this, weak = std::weak_ptr<LiveQueryState>(state)] {
        auto state = weak.lock();
        if (!state || !state->watchers.isEmpty())
            return;
        ++state->generation;
        state->running = false;
        // Removes the entry only if the key still leads to this state.
        if (m_liveQueries.value(state->key) == state)
            m_liveQueries.remove(state->key);
    });
}

LiveQueryWatch::LiveQueryWatch(AppDatabase *database, std::shared_ptr<LiveQueryState> state)
    : m_database(database)
    , m_state(std::move(state))
{ }

LiveQueryWatch::~LiveQueryWatch()
{
    // Must come before `_release`, which looks at whether any watcher is left.
    m_state->watchers.removeOne(this);
    if (m_database)
        m_database->_release(m_state);
}

void LiveQueryWatch::rerun()
{
    if (m_database)
        m_database->_rerun(m_state);
}

QString LiveQueryWatch::errorMessage() const
{
    if (!m_state->error)
        return {};
    // An exception_ptr can only be inspected by throwing it again.
    try {
        std::rethrow_exception(m_state->error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido.");
    }
}
