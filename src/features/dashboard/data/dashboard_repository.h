#pragma once

#include "core/database/app_database.h"
#include "core/database/live_query.h"
#include "core/database/repository_support.h"
#include "features/dashboard/domain/dashboard_summary.h"

#include <memory>

// Reads the home screen's figures; writes nothing.
class DashboardRepository
{
public:
    explicit DashboardRepository(AppDatabase &database, NowFunction now = {});

    // Live DashboardSummary, delivered again after every write to clientes, orcamentos, recibos,
    // nota_promissoria_parcelas or notas_promissorias. Now, the start of the month and now + 7 x 24 h
    // are fixed when this is called; calling it again takes new ones.
    std::unique_ptr<LiveQueryWatch> watchSummary();

    static const QString summarySql;
    // The values bound to summarySql with `now` as the present moment.
    static QVariantList summaryParams(const QDateTime &now);
    // The newest clients that are not deleted, read as Cliente, newest first.
    static BoundQuery recentClientsQuery();
    static constexpr int recentClientCount = 5;

private:
    AppDatabase &m_database;
    NowFunction m_now;
};
