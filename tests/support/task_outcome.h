#pragma once

#include "core/errors.h"

#include <QCoroTask>
#include <QString>
#include <exception>
#include <optional>

// What an awaited task ended with: its value or the exception it raised.
template <typename T> struct TaskOutcome
{
    std::optional<T> value;
    std::exception_ptr error;

    // The message of the FormatException raised, or a description of what happened instead, so that a
    // wrong outcome reads clearly in a failed expectation.
    QString formatMessage() const
    {
        if (!error)
            return QStringLiteral("<no failure>");
        try {
            std::rethrow_exception(error);
        } catch (const FormatException &e) {
            return e.message();
        } catch (const std::exception &e) {
            return QStringLiteral("<other failure: %1>").arg(QString::fromUtf8(e.what()));
        } catch (...) {
            return QStringLiteral("<unknown failure>");
        }
    }
};

template <typename T> QCoro::Task<TaskOutcome<T>> _captureOutcome(QCoro::Task<T> task)
{
    TaskOutcome<T> outcome;
    try {
        outcome.value = co_await std::move(task);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

// Runs an event loop until task ends (so a loopback server in this thread keeps serving) and returns
// how it ended; a failure is captured rather than thrown.
template <typename T> TaskOutcome<T> awaitOutcome(QCoro::Task<T> task)
{
    return QCoro::waitFor(_captureOutcome(std::move(task)));
}
