#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// One line of the promissory notes list.
struct PromissoryNoteListItem
{
    qint64 id = 0;
    qint64 number = 0;
    QString clientName; // the client's current nome
    qint64 totalCents = 0;
    qint64 installmentCount = 0;
    // The earliest due date among the pending instalments that are not deleted; absent when none.
    std::optional<QDateTime> nextDueDate;
    QString status; // "pendente", "quitada" or "cancelada"

    friend bool operator==(const PromissoryNoteListItem &, const PromissoryNoteListItem &) = default;
};
