#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

// The present local time as a repository sees it. Repositories take one so that the boundaries
// of their date filters ("vencido", "mes", the next seven days) can be tested at a fixed instant.
using NowFunction = std::function<QDateTime()>;

// How repositories turn what the user typed into stored values, and search text into patterns.
class RepositorySupport
{
public:
    // The given clock, or the computer's local clock when none is given.
    static NowFunction clockOrSystem(NowFunction now);

    // Surrounding blanks removed; NULL when nothing is left.
    static std::optional<QString> trimmedOrNull(const QString &text);
    // Only the digits 0-9; NULL when there are none.
    static std::optional<QString> digitsOrNull(const QString &text);

    // A contains-pattern for "LIKE ? ESCAPE '\'": "%" + text + "%", where "%", "_" and "\" typed by
    // the user match themselves instead of acting as wildcards.
    static QString containsPattern(const QString &text);
    static inline const QString likeEscape = QStringLiteral(" ESCAPE '\\'");

    // Refuses a date that is not set (it would be stored as 1970-01-01) with a ValidationException
    // naming the field, before anything is written.
    static void requireDate(const QDateTime &date, const QString &field);

    // The first day of the month of `now`, at 00:00 local time.
    static QDateTime startOfMonth(const QDateTime &now);
};
