#pragma once

#include "features/promissory_notes/domain/promissory_note_rules.h"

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
    QString status; // the note's: "pendente", "quitada", "cancelada"
    // The earliest due date among the pending instalments that are not deleted; absent when none.
    std::optional<QDateTime> nextDueDate;

    // A pending note whose next due date lies before today (local time): an instalment is overdue.
    bool overdueAt(const QDateTime &now) const
    {
        return status == QLatin1String("pendente") && nextDueDate
            && PromissoryNoteRules::isOverdue(*nextDueDate, PromissoryNoteRules::pendingInstallment, now);
    }

    friend bool operator==(const PromissoryNoteListItem &, const PromissoryNoteListItem &) = default;
};
