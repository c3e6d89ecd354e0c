#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <any>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class AppDatabase;
class Connection;
class LiveQueryWatch;

// One running live query, shared by every watcher of the same SQL and parameters.
struct LiveQueryState
{
    QString key;
    QSet<QString> tables;
    std::function<std::any(Connection &)> read;
    std::optional<std::any> result;
    std::exception_ptr error;
    // Bumped by every report and by the stop: a run started under an older generation is
    // abandoned and its result never delivered.
    std::atomic<quint64> generation{0};
    bool running = false;
    QList<LiveQueryWatch *> watchers;
};

// A watcher of a live query. Destroying it leaves the query; the last one leaving stops it on
// the next turn of the event loop.
class LiveQueryWatch : public QObject
{
    Q_OBJECT
public:
    ~LiveQueryWatch() override;

    bool hasValue() const { return m_state->result.has_value(); }
    bool hasError() const { return static_cast<bool>(m_state->error); }
    std::exception_ptr error() const { return m_state->error; }
    QString errorMessage() const;

    template <typename T> const T &value() const { return std::any_cast<const T &>(*m_state->result); }

    // Runs the query again although no report asked for it (a user's "refresh"): the result is
    // discarded and delivered afresh to every watcher of the query.
    void rerun();

signals:
    // A new result, or an error, was delivered.
    void updated();

private:
    friend class AppDatabase;
    LiveQueryWatch(AppDatabase *database, std::shared_ptr<LiveQueryState> state);

    AppDatabase *m_database;
    std::shared_ptr<LiveQueryState> m_state;
};
