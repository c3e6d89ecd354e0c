#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// A receipt ready to be saved, as the receipt form hands it over.
struct ReceiptDraft
{
    std::optional<qint64> id; // absent for a new receipt
    std::optional<qint64> sourceQuoteId; // the approved quote it was made from, if any
    qint64 clientId = 0;
    qint64 amountCents = 0;
    QString description; // "Referente a", as typed
    QString notes; // "Observações", as typed
    QString status; // "emitido" or "cancelado"
    QDateTime issueDate;

    friend bool operator==(const ReceiptDraft &, const ReceiptDraft &) = default;
};
