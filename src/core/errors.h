#pragma once

#include <QString>
#include <exception>
#include <stdexcept>

// Failures are exceptions whose what() is the message for the user, in UTF-8.
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString &message)
        : std::runtime_error(message.toStdString())
    { }
    QString message() const { return QString::fromUtf8(what()); }
};

// A failure that carries a ready-made Portuguese message; screens show it unchanged.
class FormatException : public AppError
{
public:
    using AppError::AppError;
};

// A value refused before any SQL runs (missing required column, length out of bounds...).
class ValidationException : public AppError
{
public:
    ValidationException(const QString &field, const QString &rule)
        : AppError(QStringLiteral("%1: %2").arg(field, rule))
        , m_field(field)
        , m_rule(rule)
    { }
    QString field() const { return m_field; }
    QString rule() const { return m_rule; }

private:
    QString m_field;
    QString m_rule;
};

// An operation asked in a state that does not allow it (for example the database not supplied yet).
class StateException : public AppError
{
public:
    using AppError::AppError;
};

// What a screen, service or repository reports when asked before the database was supplied.
class NoDatabaseException : public StateException
{
public:
    NoDatabaseException()
        : StateException(QStringLiteral("O banco ainda não foi inicializado."))
    { }
};

// The text for the user of a failure caught as `failure`: an AppError's own message (a refused
// value by its rule alone), since it is already written for the user; otherwise "`context`: " and
// the failure's own text (SQLite's, say: not written for the user, but what support needs), or
// "`context`." when nothing more is known. `context` is the sentence that says what failed:
// "Não foi possível salvar o orçamento".
inline QString failureMessage(const std::exception_ptr &failure, const QString &context)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const ValidationException &error) {
        return error.rule();
    } catch (const AppError &error) {
        return error.message();
    } catch (const std::exception &error) {
        return QStringLiteral("%1: %2").arg(context, QString::fromUtf8(error.what()));
    } catch (...) { }
    return context + QLatin1Char('.');
}
