#pragma once

#include <QDateTime>
#include <QString>

// One line of the quotes list.
struct QuoteListItem
{
    qint64 id = 0;
    qint64 number = 0;
    qint64 totalCents = 0;
    // The client name stored with the quote, or the client's current nome when none was stored.
    QString clientName;
    QString status;
    QDateTime issueDate;
    QDateTime validUntil;

    friend bool operator==(const QuoteListItem &, const QuoteListItem &) = default;
};
