#pragma once

#include <QDateTime>
#include <QString>

// One line of the receipts list.
struct ReceiptListItem
{
    qint64 id = 0;
    qint64 number = 0;
    qint64 amountCents = 0;
    // The client name stored with the receipt, or the client's current nome when none was stored.
    QString clientName;
    QString description;
    QDateTime issueDate;
    QString status; // "emitido" or "cancelado"

    friend bool operator==(const ReceiptListItem &, const ReceiptListItem &) = default;
};
