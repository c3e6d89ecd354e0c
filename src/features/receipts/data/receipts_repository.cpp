#include "features/receipts/data/receipts_repository.h"

#include "core/database/connection.h"
#include "core/errors.h"
#include "features/clients/domain/client_snapshot.h"

#include <QStringList>

ReceiptsRepository::ReceiptsRepository(AppDatabase &database, NowFunction now)
    : m_database(database)
    , m_now(RepositorySupport::clockOrSystem(std::move(now)))
{ }

QFuture<qint64> ReceiptsRepository::save(const ReceiptDraft &draft)
{
    const QDateTime now = m_now();
    RepositorySupport::requireDate(draft.issueDate, QStringLiteral("dataEmissao"));
    return m_database.transaction([draft, now](Connection &connection) -> qint64 {
        const auto clients = connection.select<Cliente>(QStringLiteral("id = ?"), {draft.clientId});
        if (clients.empty())
            throw StateException(QStringLiteral("Cliente não encontrado."));
        const ClientSnapshot snapshot = ClientSnapshot::of(clients.front());

        qint64 number = 0;
        if (draft.id) {
            const auto stored = connection.select<Recibo>(QStringLiteral("id = ?"), {*draft.id});
            if (stored.empty())
                throw StateException(QStringLiteral("Recibo não encontrado."));
            number = stored.front().numero;
        } else {
            number = connection.nextNumber(numberKind);
        }

        // arquivo_pdf_path, criado_em and excluido_em are never given, so an edit keeps them.
        RecibosCompanion values;
        values.numero = number;
        values.clienteId = draft.clientId;
        values.clienteNome = snapshot.name;
        values.clienteDocumento = snapshot.document;
        values.clienteContato = snapshot.contact;
        values.clienteEndereco = snapshot.address;
        values.orcamentoOrigemId = OptInt(draft.sourceQuoteId);
        values.valorCentavos = draft.amountCents;
        values.descricao = draft.description.trimmed();
        values.dataEmissao = draft.issueDate;
        values.observacoes = RepositorySupport::trimmedOrNull(draft.notes);
        values.status = draft.status;
        values.alteradoEm = now;

        qint64 receiptId = 0;
        if (draft.id) {
            receiptId = *draft.id;
            connection.update<Recibo>(values, QStringLiteral("id = ?"), {receiptId});
        } else {
            receiptId = connection.insert<Recibo>(values);
        }

        AuditoriaCompanion audit;
        audit.entidade = QStringLiteral("recibo");
        audit.acao = draft.id ? QStringLiteral("alterado") : QStringLiteral("criado");
        audit.registroId = OptInt(receiptId);
        audit.detalhes = OptText(QStringLiteral("Recibo %1").arg(number));
        connection.insert<AuditoriaData>(audit);
        return receiptId;
    });
}

QFuture<std::optional<Recibo>> ReceiptsRepository::find(qint64 id)
{
    return m_database.run([id](Connection &connection) -> std::optional<Recibo> {
        auto receipts = connection.select<Recibo>(QStringLiteral("id = ? AND excluido_em IS NULL"), {id});
        if (receipts.empty())
            return std::nullopt;
        return receipts.front();
    });
}

std::unique_ptr<LiveQueryWatch> ReceiptsRepository::watch(const QString &search, const QString &filter)
{
    QStringList conditions{QStringLiteral("r.excluido_em IS NULL")};
    QVariantList params;
    const QString trimmed = search.trimmed();
    if (!trimmed.isEmpty()) {
        conditions << QStringLiteral(
            "(r.cliente_nome LIKE ?%1 OR CAST(r.numero AS TEXT) LIKE ?%1 OR r.descricao LIKE ?%1)")
                          .arg(RepositorySupport::likeEscape);
        const QString pattern = RepositorySupport::containsPattern(trimmed);
        params << pattern << pattern << pattern;
    }
    if (filter == QLatin1String("mes") || filter == QLatin1String("recebido_mes")) {
        conditions << QStringLiteral("r.data_emissao >= ?");
        params << RepositorySupport::startOfMonth(m_now()).toSecsSinceEpoch();
        if (filter == QLatin1String("recebido_mes"))
            conditions << QStringLiteral("r.status = 'emitido'");
    } else if (filter != QLatin1String("todos")) {
        conditions << QStringLiteral("r.status = ?");
        params << filter;
    }
    const QString sql = QStringLiteral("SELECT r.id,r.numero,COALESCE(r.cliente_nome,c.nome) cliente_nome,"
                                       "r.valor_centavos,r.descricao,r.data_emissao,r.status "
                                       "FROM recibos r JOIN clientes c ON c.id=r.cliente_id WHERE ")
        + conditions.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY r.numero DESC");
    return m_database.watch<std::vector<ReceiptListItem>>(sql, params,
        {QStringLiteral("recibos"), QStringLiteral("clientes")}, [sql, params](Connection &connection) {
            std::vector<ReceiptListItem> items;
            connection.query(sql, params, [&](SQLite::Statement &row) {
                ReceiptListItem item;
                item.id = row.getColumn("id").getInt64();
                item.number = row.getColumn("numero").getInt64();
                item.amountCents = row.getColumn("valor_centavos").getInt64();
                item.clientName = QString::fromStdString(row.getColumn("cliente_nome").getString());
                item.description = QString::fromStdString(row.getColumn("descricao").getString());
                item.issueDate = SqlValues::fromUnixSeconds(row.getColumn("data_emissao").getInt64());
                items.push_back(std::move(item));
            });
            return items;
        });
}
