#include "features/dashboard/data/dashboard_repository.h"

#include "core/database/connection.h"

const QString DashboardRepository::summarySql = QStringLiteral(
    "SELECT "
    "(SELECT COUNT(*) FROM clientes WHERE ativo = 1 AND excluido_em IS NULL) AS active_clients, "
    "(SELECT COUNT(*) FROM orcamentos WHERE status IN ('rascunho','enviado','pendente') AND excluido_em IS "
    "NULL) "
    "AS pending_quotes, "
    "(SELECT COUNT(*) FROM orcamentos WHERE status = 'aprovado' AND excluido_em IS NULL) AS approved_quotes, "
    "(SELECT COUNT(*) FROM orcamentos WHERE status NOT IN ('aprovado','recusado','cancelado') "
    "AND data_validade < ? AND excluido_em IS NULL) AS expired_quotes, "
    "(SELECT COUNT(*) FROM recibos WHERE data_emissao >= ? AND excluido_em IS NULL) AS receipts_month, "
    "(SELECT COALESCE(SUM(valor_centavos), 0) FROM recibos WHERE data_emissao >= ? AND status = 'emitido' "
    "AND excluido_em IS NULL) AS received_month, "
    "(SELECT COUNT(*) FROM nota_promissoria_parcelas p JOIN notas_promissorias n ON n.id = "
    "p.nota_promissoria_id "
    "WHERE p.status = 'pendente' AND n.status = 'pendente' AND p.vencimento BETWEEN ? AND ? "
    "AND p.excluido_em IS NULL AND n.excluido_em IS NULL) AS upcoming_installments");

DashboardRepository::DashboardRepository(AppDatabase &database, NowFunction now)
    : m_database(database)
    , m_now(RepositorySupport::clockOrSystem(std::move(now)))
{ }

std::unique_ptr<LiveQueryWatch> DashboardRepository::watchSummary()
{
    const QDateTime now = m_now();
    const qint64 nowSeconds = now.toSecsSinceEpoch();
    const qint64 monthStart = RepositorySupport::startOfMonth(now).toSecsSinceEpoch();
    const QVariantList params{nowSeconds, monthStart, monthStart, nowSeconds, nowSeconds + 604800};
    return m_database.watch<DashboardSummary>(summarySql, params,
        {QStringLiteral("clientes"), QStringLiteral("orcamentos"), QStringLiteral("recibos"),
            QStringLiteral("nota_promissoria_parcelas"), QStringLiteral("notas_promissorias")},
        [params](Connection &connection) {
            DashboardSummary summary;
            connection.query(summarySql, params, [&](SQLite::Statement &row) {
                summary.activeClients = row.getColumn("active_clients").getInt64();
                summary.pendingQuotes = row.getColumn("pending_quotes").getInt64();
                summary.approvedQuotes = row.getColumn("approved_quotes").getInt64();
                summary.expiredQuotes = row.getColumn("expired_quotes").getInt64();
                summary.receiptsMonth = row.getColumn("receipts_month").getInt64();
                summary.receivedMonth = row.getColumn("received_month").getInt64();
                summary.upcomingInstallments = row.getColumn("upcoming_installments").getInt64();
            });
            // Newest first; the id breaks ties between clients created in the same second.
            const auto clients = connection.select<Cliente>(QStringLiteral("excluido_em IS NULL"), {},
                QStringLiteral("criado_em DESC, id DESC LIMIT %1").arg(recentClientCount));
            for (const Cliente &client : clients) {
                RecentClient recent;
                recent.name = client.nome;
                for (const OptText &contact : {client.whatsapp, client.telefone, client.email}) {
                    if (contact) {
                        recent.contact = contact;
                        break;
                    }
                }
                recent.createdAt = client.criadoEm;
                summary.recentClients.push_back(std::move(recent));
            }
            return summary;
        });
}
