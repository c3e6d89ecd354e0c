#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// One of the newest clients shown on the home screen.
struct RecentClient
{
    qint64 id = 0;
    QString name;
    // whatsapp, else telefone, else email; only NULL falls through (an empty text is kept).
    std::optional<QString> contact;
    QDateTime createdAt;

    friend bool operator==(const RecentClient &, const RecentClient &) = default;
};

// The figures of the home screen. Soft-deleted rows never count.
struct DashboardSummary
{
    qint64 activeClients = 0;
    qint64 pendingQuotes = 0; // rascunho, enviado, pendente
    qint64 approvedQuotes = 0;
    qint64 expiredQuotes = 0; // validity before now; neither aprovado, recusado nor cancelado
    qint64 receiptsMonth = 0; // any status, issued since the start of the month
    qint64 receivedMonth = 0; // centavos of the "emitido" receipts issued since the start of the month
    qint64 upcomingInstallments = 0; // pending instalments of pending notes due from now to now + 7 x 24 h
    qint64 overdueInstallments = 0; // pending instalments of pending notes due before today (local time)
    std::vector<RecentClient> recentClients; // at most 5, newest first, inactive ones included
    // A company profile with its razão social exists: documents name their issuer.
    bool hasCompanyProfile = false;

    friend bool operator==(const DashboardSummary &, const DashboardSummary &) = default;
};
