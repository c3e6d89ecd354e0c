#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// What the promissory note form hands to PromissoryNotesRepository::save.
struct PromissoryNoteDraft
{
    std::optional<qint64> id; // absent for a new note
    qint64 clientId = 0;
    std::optional<qint64> sourceQuoteId; // the approved quote it was made from, if any
    qint64 totalCents = 0;
    qint64 installmentCount = 0; // 1 to 60
    QDateTime firstDueDate;
    QString reference; // "Referente a", as typed
    QString notes;
    QString status; // "pendente", "quitada" or "cancelada"

    friend bool operator==(const PromissoryNoteDraft &, const PromissoryNoteDraft &) = default;
};
