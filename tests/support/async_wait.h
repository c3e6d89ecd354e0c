#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <QTimer>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

// Waits for a future while the event loop keeps running, then returns its result (rethrowing
// the job's exception with its type).
template <typename T> T awaitFuture(QFuture<T> future)
{
    if (!future.isFinished()) {
        QEventLoop loop;
        QFutureWatcher<T> watcher;
        QObject::connect(&watcher, &QFutureWatcher<T>::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        if (!future.isFinished())
            loop.exec();
    }
    if constexpr (std::is_void_v<T>)
        future.waitForFinished();
    else
        return future.result();
}

// Runs the event loop until `condition` holds or `maxTurns` passes of 10 ms ran out.
inline bool spinUntil(const std::function<bool()> &condition, int maxTurns = 500)
{
    for (int i = 0; i < maxTurns && !condition(); ++i) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return condition();
}

namespace detail {
template <typename T>
QCoro::Task<std::pair<std::optional<T>, std::exception_ptr>> captureTask(QCoro::Task<T> task)
{
    std::pair<std::optional<T>, std::exception_ptr> outcome;
    try {
        outcome.first.emplace(co_await std::move(task));
    } catch (...) {
        outcome.second = std::current_exception();
    }
    co_return outcome;
}
} // namespace detail

// Waits for a task while the event loop runs; its exception is rethrown here with its type.
// (QCoro::waitFor alone does not return when the task throws.)
template <typename T> T awaitTask(QCoro::Task<T> &&task)
{
    auto outcome = QCoro::waitFor(detail::captureTask(std::move(task)));
    if (outcome.second)
        std::rethrow_exception(outcome.second);
    return std::move(*outcome.first);
}
