/*
 * Stores receipts and supplies the reads behind the form and the receipts list. A save writes the
 * receipt, with a copy of the client's details, and an audit entry in one transaction. The form
 * and list reads skip receipts that have excluido_em set. The full list and the limited page come
 * from one query builder, which changes its search and conditions when a limit is given; watch
 * runs the page query again on live data.
 */
#include "features/receipts/data/receipts_repository.h"

#include "core/database/connection.h"
#include "core/errors.h"
#include "features/clients/domain/client_snapshot.h"

#include <QStringList>
#include <algorithm>

ReceiptsRepository::ReceiptsRepository(AppDatabase &database, NowFunction now)
    : m_database(database)
    , m_now(RepositorySupport::clockOrSystem(std::move(now)))
{ }

QFuture<qint64> ReceiptsRepository::save(const ReceiptDraft &draft)
{
    // Taken once at the call, so alteradoEm tells when the save was requested and not when the
    // transaction got to run. The date check also comes before any transaction is started.
    const QDateTime now = m_now();
    RepositorySupport::requireDate(draft.issueDate, QStringLiteral("dataEmissao"));
    // The draft is captured by copy because the work can run after the caller's own draft is gone.
    return m_database.transaction([draft, now](Connection &connection) -> qint64 {
        // The client is looked up before a number is asked for, so a draft with an unusable client
        // fails without getting that far.
        const Cliente client = RepositorySupport::requireClient(connection, draft.clientId);
        const ClientSnapshot snapshot = ClientSnapshot::of(client);

        const qint64 number = RepositorySupport::numberForSave<Recibo>(
            connection, draft.id, numberKind, QStringLiteral("Recibo não encontrado."));

        // arquivo_pdf_path, criado_em and excluido_em are never given, so an edit keeps them.
        RecibosCompanion values;
        values.numero = number;
        values.clienteId = draft.clientId;
        // These copies are taken on every save, so editing an old receipt also replaces its client
        // details with the current ones.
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

        // Written after the receipt because a new receipt has no id until its insert returns one.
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
        // A receipt marked as deleted is treated like one that does not exist, and both give an
        // empty result.
        auto receipts = connection.select<Recibo>(QStringLiteral("id = ? AND excluido_em IS NULL"), {id});
        if (receipts.empty())
            return std::nullopt;
        return receipts.front();
    });
}

QFuture<ReceiptsRepository::FormData> ReceiptsRepository::loadForm(std::optional<qint64> receiptId)
{
    return m_database.run([receiptId](Connection &connection) -> FormData {
        FormData data;
        // Without an id only the quotes are loaded, for a new receipt. An id that is not found is
        // no failure here: data.receipt stays empty and the quotes are still loaded.
        if (receiptId) {
            auto receipts
                = connection.select<Recibo>(QStringLiteral("id = ? AND excluido_em IS NULL"), {*receiptId});
            if (!receipts.empty())
                data.receipt = std::move(receipts.front());
        }
        // A quote no longer approved stays the receipt's own source: saving the receipt unchanged
        // must not need another choice.
        data.quotes = RepositorySupport::sourceQuotes(connection, QStringLiteral("recibos"),
            QStringLiteral("cancelado"), receiptId,
            data.receipt ? data.receipt->orcamentoOrigemId : std::nullopt);
        return data;
    });
}

PageQuery ReceiptsRepository::_listQuery(
    const QString &search, const QString &filter, const QDateTime &now, std::optional<int> limit)
{
    QStringList conditions{QStringLiteral("r.excluido_em IS NULL")};
    // Values are bound by position, so they must be appended in the order their "?" appear in the
    // SQL: the search first, then the date or status, and the limit last. Moving a condition means
    // moving its parameter too.
    QVariantList params;
    using Column = RepositorySupport::IndexedColumn;
    const QString index = QStringLiteral("recibos_pesquisa");
    const QString id = QStringLiteral("r.id");
    IndexedSearch indexed;
    if (limit)
        indexed = RepositorySupport::indexedSearch(search,
            {{index, id, QStringLiteral("cliente_nome"), Column::Text},
                {index, id, QStringLiteral("descricao"), Column::Text},
                {index, id, QStringLiteral("numero"), Column::Digits}},
            params);
    const QString searched = limit ? indexed.condition
                                   : RepositorySupport::searchCondition(search,
                                       {QStringLiteral("r.cliente_nome"), QStringLiteral("r.descricao")},
                                       {QStringLiteral("CAST(r.numero AS TEXT)")}, params);
    // A page is read in number order and stops when full: the status and date are checked on each
    // row ("+" keeps SQLite from reading by another index and sorting every match).
    const QString prefix = limit ? QStringLiteral("+") : QString();
    // An empty condition must not be joined, or the SQL would contain a bare AND.
    if (!searched.isEmpty())
        conditions << searched;
    // Both month filters start at the first of the current month: on 18 March they take receipts
    // from 1 March on. "recebido_mes" also demands the status "emitido". The bound is in seconds
    // because data_emissao is stored as Unix seconds.
    if (filter == QLatin1String("mes") || filter == QLatin1String("recebido_mes")) {
        conditions << prefix + QStringLiteral("r.data_emissao >= ?");
        params << RepositorySupport::startOfMonth(now).toSecsSinceEpoch();
        if (filter == QLatin1String("recebido_mes"))
            conditions << prefix + QStringLiteral("r.status = 'emitido'");
    } else if (filter != QLatin1String("todos")) {
        conditions << prefix + QStringLiteral("r.status = ?");
        params << filter;
    }
    // The name saved on the receipt wins, and the client's current name stands in only when the
    // saved one is null.
    QString sql = QStringLiteral("SELECT r.id,r.numero,COALESCE(r.cliente_nome,c.nome) cliente_nome,"
                                 "r.valor_centavos,r.descricao,r.data_emissao,r.status "
                                 "FROM recibos r JOIN clientes c ON c.id=r.cliente_id WHERE ")
        + conditions.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY r.numero DESC");
    if (limit) {
        sql += QStringLiteral(" LIMIT ?");
        params << *limit;
    }
    return PageQuery::of({sql, params}, indexed);
}

BoundQuery ReceiptsRepository::listQuery(const QString &search, const QString &filter, const QDateTime &now)
{
    return _listQuery(search, filter, now, std::nullopt);
}

PageQuery ReceiptsRepository::pageQuery(
    const QString &search, const QString &filter, const QDateTime &now, int limit)
{
    return _listQuery(search, filter, now, limit);
}

std::unique_ptr<LiveQueryWatch> ReceiptsRepository::watch(
    const QString &search, const QString &filter, int limit)
{
    // The clock is read once here, so the month filters keep this month start for as long as the
    // watch lives.
    const PageQuery page = pageQuery(search, filter, m_now(), limit);
    // clientes is watched as well because the name shown can come from that table. The page is
    // captured by value, as the callback runs again after this function has returned.
    return m_database.watch<std::vector<ReceiptListItem>>(page.sql, page.params,
        {QStringLiteral("recibos"), QStringLiteral("clientes")}, [page](Connection &connection) {
            const BoundQuery query = page.chosen(connection);
            std::vector<ReceiptListItem> items;
            // The enum and the column names below must keep the same order, since at[Amount] is
            // the position found for the third name. The order of the SELECT is free: there
            // valor_centavos comes after cliente_nome.
            enum { Id, Number, Amount, ClientName, Description, IssueDate, Status };
            const std::array columns{
                "id", "numero", "valor_centavos", "cliente_nome", "descricao", "data_emissao", "status"};
            connection.query(query.sql, query.params, columns, [&](SQLite::Statement &row, const auto &at) {
                ReceiptListItem item;
                item.id = row.getColumn(at[Id]).getInt64();
                item.number = row.getColumn(at[Number]).getInt64();
                item.amountCents = row.getColumn(at[Amount]).getInt64();
                item.clientName = SqlValues::text(row.getColumn(at[ClientName]));
                item.description = SqlValues::text(row.getColumn(at[Description]));
                item.issueDate = SqlValues::fromUnixSeconds(row.getColumn(at[IssueDate]).getInt64());
                item.status = SqlValues::text(row.getColumn(at[Status]));
                items.push_back(std::move(item));
            });
            return items;
        });
}
