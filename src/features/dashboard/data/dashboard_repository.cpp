/*
 * Computes the home screen's figures in SQL and hands them out as a live query. watchSummary reads
 * the clock once, turns that moment into bound values with summaryParams, and gives the database a
 * reader that runs three queries on the connection it receives: the figures, the newest clients
 * and the check for a company profile. Each run fills a fresh DashboardSummary. The placeholders
 * in summarySql, the order of summaryParams and the column aliases read by name depend on one
 * another and have to change together.
 */
#include "features/dashboard/data/dashboard_repository.h"

#include "core/database/connection.h"

// The figures that do not depend on the date are read from the totals the triggers keep
// (DatabaseSchema: totais); the quotes expired are those that can still expire less the ones still
// valid, few and recent, found by the index of validity. The instalments due are counted from their
// (status, vencimento) index, each checked against the pending notes' ids, read once from their own
// index ("+"), rather than against its note's row.
const QString DashboardRepository::summarySql = QStringLiteral(
    "SELECT "
    "(SELECT COALESCE(SUM(quantidade), 0) FROM totais WHERE chave = 'clientes_ativos') AS active_clients, "
    "(SELECT COALESCE(SUM(quantidade), 0) FROM totais "
    "WHERE chave IN ('orcamentos:rascunho','orcamentos:enviado','orcamentos:pendente')) AS pending_quotes, "
    "(SELECT COALESCE(SUM(quantidade), 0) FROM totais WHERE chave = 'orcamentos:aprovado') AS "
    "approved_quotes, "
    "(SELECT COALESCE(SUM(quantidade), 0) FROM totais WHERE chave GLOB 'orcamentos:*' "
    "AND chave NOT IN ('orcamentos:aprovado','orcamentos:recusado','orcamentos:cancelado')) "
    "- (SELECT COUNT(*) FROM orcamentos WHERE status NOT IN ('aprovado','recusado','cancelado') "
    "AND data_validade >= ? AND excluido_em IS NULL) AS expired_quotes, "
    "(SELECT COUNT(*) FROM recibos WHERE data_emissao >= ? AND excluido_em IS NULL) AS receipts_month, "
    "(SELECT COALESCE(SUM(valor_centavos), 0) FROM recibos WHERE data_emissao >= ? AND status = 'emitido' "
    "AND excluido_em IS NULL) AS received_month, "
    "(SELECT COUNT(*) FROM nota_promissoria_parcelas p WHERE p.status = 'pendente' "
    "AND p.vencimento BETWEEN ? AND ? AND p.excluido_em IS NULL AND +p.nota_promissoria_id IN "
    "(SELECT id FROM notas_promissorias WHERE status = 'pendente' AND excluido_em IS NULL)) "
    "AS upcoming_installments, "
    "(SELECT COUNT(*) FROM nota_promissoria_parcelas p WHERE p.status = 'pendente' "
    "AND p.vencimento < ? AND p.excluido_em IS NULL AND +p.nota_promissoria_id IN "
    "(SELECT id FROM notas_promissorias WHERE status = 'pendente' AND excluido_em IS NULL)) "
    "AS overdue_installments");

DashboardRepository::DashboardRepository(AppDatabase &database, NowFunction now)
    : m_database(database)
    , m_now(RepositorySupport::clockOrSystem(std::move(now)))
{ }

QVariantList DashboardRepository::summaryParams(const QDateTime &now)
{
    const qint64 nowSeconds = now.toSecsSinceEpoch();
    const qint64 monthStart = RepositorySupport::startOfMonth(now).toSecsSinceEpoch();
    // Overdue is measured from local midnight, not from now, so an instalment due today does not
    // become overdue during the day.
    const qint64 todayStart = QDateTime(now.toLocalTime().date(), QTime(0, 0)).toSecsSinceEpoch();
    // Bound by position: validity limit, month start for the receipt count, month start again for
    // the sum, both ends of the upcoming range, then the overdue limit. BETWEEN includes both
    // ends, and 604800 is 7 x 24 x 3600 seconds, so the range has a fixed length even across a
    // clock change.
    return {nowSeconds, monthStart, monthStart, nowSeconds, nowSeconds + 604800, todayStart};
}

BoundQuery DashboardRepository::recentClientsQuery()
{
    // Newest first; the id breaks ties between clients created in the same second.
    const TableInfo &table = TableTraits<Cliente>::info();
    // The two texts go in with one arg() call, so a percent sign inside the select list could not
    // be taken for a later placeholder. The limit is a constant written into the text, which
    // leaves nothing to bind.
    return {QStringLiteral(
                "SELECT %1 FROM %2 WHERE excluido_em IS NULL ORDER BY criado_em DESC, id DESC LIMIT %3")
                .arg(table.selectList, QString::fromLatin1(table.name))
                .arg(recentClientCount),
        {}};
}

std::unique_ptr<LiveQueryWatch> DashboardRepository::watchSummary()
{
    // Captured by value below, so every rerun compares with the same instants; a new day or month
    // takes effect only through a new watch. The reader does not capture the repository itself.
    const QVariantList params = summaryParams(m_now());
    // The table list covers all three queries, not just summarySql: empresas is there for the
    // profile check, and totais because the counters are read from it.
    return m_database.watch<DashboardSummary>(summarySql, params,
        {QStringLiteral("clientes"), QStringLiteral("orcamentos"), QStringLiteral("recibos"),
            QStringLiteral("nota_promissoria_parcelas"), QStringLiteral("notas_promissorias"),
            QStringLiteral("empresas"), QStringLiteral("totais")},
        [params](Connection &connection) {
            DashboardSummary summary;
            // The outer SELECT has no FROM, so it gives exactly one row even on an empty database,
            // and this callback runs once.
            connection.query(summarySql, params, [&](SQLite::Statement &row) {
                summary.activeClients = row.getColumn("active_clients").getInt64();
                summary.pendingQuotes = row.getColumn("pending_quotes").getInt64();
                summary.approvedQuotes = row.getColumn("approved_quotes").getInt64();
                summary.expiredQuotes = row.getColumn("expired_quotes").getInt64();
                summary.receiptsMonth = row.getColumn("receipts_month").getInt64();
                summary.receivedMonth = row.getColumn("received_month").getInt64();
                summary.upcomingInstallments = row.getColumn("upcoming_installments").getInt64();
                summary.overdueInstallments = row.getColumn("overdue_installments").getInt64();
            });
            const BoundQuery recent = recentClientsQuery();
            connection.query(recent.sql, recent.params, [&](SQLite::Statement &row) {
                const Cliente client = TableTraits<Cliente>::read(row);
                RecentClient item;
                item.id = client.id;
                item.name = client.nome;
                // The first contact that is not NULL wins. With whatsapp NULL and telefone an
                // empty text, the empty text is taken and email is not looked at.
                for (const OptText &contact : {client.whatsapp, client.telefone, client.email}) {
                    if (contact) {
                        item.contact = contact;
                        break;
                    }
                }
                item.createdAt = client.criadoEm;
                summary.recentClients.push_back(std::move(item));
            });
            // EXISTS gives one row holding 0 or 1. COALESCE and TRIM make a NULL name and one of
            // spaces alone both count as no profile.
            connection.query(QStringLiteral("SELECT EXISTS (SELECT 1 FROM empresas WHERE excluido_em IS NULL "
                                            "AND TRIM(COALESCE(razao_social, '')) <> '')"),
                {},
                [&](SQLite::Statement &row) { summary.hasCompanyProfile = row.getColumn(0).getInt() != 0; });
            return summary;
        });
}
