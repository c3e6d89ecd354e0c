#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <type_traits>
#include <utility>

// Runs blocking work (files, serial ports) on a pool thread. Unlike a plain QtConcurrent::run,
// an exception thrown by the job reaches the awaiting code with its own type (QtConcurrent would
// wrap it in QUnhandledException), so a FormatException keeps its message for the user.
template <typename F> auto runInBackground(QThreadPool *pool, F job) -> QFuture<std::invoke_result_t<F>>
{
    using R = std::invoke_result_t<F>;
    return QtConcurrent::run(pool, [job = std::move(job)](QPromise<R> &promise) mutable {
        try {
            if constexpr (std::is_void_v<R>)
                job();
            else
                promise.addResult(job());
        } catch (...) {
            promise.setException(std::current_exception());
        }
    });
}

template <typename F> auto runInBackground(F job)
{
    return runInBackground(QThreadPool::globalInstance(), std::move(job));
}
