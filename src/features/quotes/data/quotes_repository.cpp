/*
 * Turns a QuoteDraft into table rows, and rows back into what the form and the list need. A save
 * is one chain of dependent steps: the client gives the snapshot, the number goes into the quote,
 * and the quote's id into its items and the audit row. Reads pass over rows whose excluido_em is
 * set. For the list, _listQuery builds the SQL in a plain and a paged variant; watch runs the
 * paged one and maps its columns to QuoteListItem.
 */
#include "features/quotes/data/quotes_repository.h"

#include "core/database/connection.h"
#include "core/errors.h"
#include "features/clients/domain/client_snapshot.h"

#include <QStringList>
#include <algorithm>

// `now` may arrive as an empty function, the default in the header. It passes through
// clockOrSystem before it is kept, because save and watch call m_now without testing it.
QuotesRepository::QuotesRepository(AppDatabase &database, NowFunction now)
    : m_database(database)
    , m_now(RepositorySupport::clockOrSystem(std::move(now)))
{ }

QFuture<qint64> QuotesRepository::save(const QuoteDraft &draft)
{
    // Read once, before the job is queued, and captured by value: alteradoEm holds the moment save
    // was called, however long the job waits.
    const QDateTime now = m_now();
    // Checked before a transaction is queued. An exception from these two calls leaves save
    // directly instead of arriving through the returned future.
    RepositorySupport::requireDate(draft.issueDate, QStringLiteral("dataEmissao"));
    RepositorySupport::requireDate(draft.validUntil, QStringLiteral("dataValidade"));
    return m_database.transaction([draft, now](Connection &connection) -> qint64 {
        const Cliente client = RepositorySupport::requireClient(connection, draft.clientId);
        // An edit takes the snapshot afresh, so saving an old quote again replaces the stored
        // client details with the present ones.
        const ClientSnapshot snapshot = ClientSnapshot::of(client);

        // Has to come before the update below, which does not look at how many rows it matched: an
        // id without a quote is stopped here, with this message.
        const qint64 number = RepositorySupport::numberForSave<Orcamento>(
            connection, draft.id, numberKind, QStringLiteral("Orçamento não encontrado."));

        OrcamentosCompanion values;
        values.numero = number;
        values.clienteId = draft.clientId;
        values.clienteNome = snapshot.name;
        values.clienteDocumento = snapshot.document;
        values.clienteContato = snapshot.contact;
        values.clienteEndereco = snapshot.address;
        values.dataEmissao = draft.issueDate;
        values.dataValidade = draft.validUntil;
        values.status = draft.status;
        values.formaPagamento = RepositorySupport::trimmedOrNull(draft.paymentMethod);
        values.condicaoPagamento = RepositorySupport::trimmedOrNull(draft.paymentTerms);
        values.observacoes = RepositorySupport::trimmedOrNull(draft.notes);
        // The settings and the amounts they lead to are both stored, so the list shows a total
        // without reading items. Items of 10000, a "percentual" discount of 1000 and a "valor"
        // surcharge of 500 give 10000 - 1000 + 500 = 9500.
        values.subtotalCentavos = draft.subtotalCents();
        values.descontoTipo = draft.discountType;
        values.descontoValor = draft.discountValue;
        values.acrescimoTipo = draft.surchargeType;
        values.acrescimoValor = draft.surchargeValue;
        values.totalCentavos = draft.totalCents();
        values.alteradoEm = now;

        qint64 quoteId = 0;
        // The quote's row is updated in place and keeps its id. A QuoteItemDraft carries no row id
        // to match against the stored items, so those are removed and inserted again from the
        // draft.
        if (draft.id) {
            quoteId = *draft.id;
            connection.update<Orcamento>(values, QStringLiteral("id = ?"), {quoteId});
            connection.remove<OrcamentoIten>(QStringLiteral("orcamento_id = ?"), {quoteId});
        } else {
            quoteId = connection.insert<Orcamento>(values);
        }

        for (qsizetype i = 0; i < draft.items.size(); ++i) {
            const QuoteItemDraft &item = draft.items.at(i);
            // The draft has no adjustment per item, so subtotal and total of an item are the same
            // amount; discount and surcharge apply to the quote as a whole.
            const qint64 subtotal = item.subtotalCents();
            OrcamentoItensCompanion row;
            row.orcamentoId = quoteId;
            row.descricao = item.description.trimmed();
            row.quantidadeMilesimos = item.quantityThousandths;
            row.valorUnitarioCentavos = item.unitCents;
            row.subtotalCentavos = subtotal;
            row.totalCentavos = subtotal;
            // The position in the draft, from 0. find and loadForm sort by it, which is what
            // preserves the order of the items.
            row.ordem = qint64(i);
            connection.insert<OrcamentoIten>(row);
        }

        // Written last because registroId needs quoteId, which a new quote has only after its
        // insert.
        AuditoriaCompanion audit;
        audit.entidade = QStringLiteral("orcamento");
        audit.acao = draft.id ? QStringLiteral("alterado") : QStringLiteral("criado");
        audit.registroId = OptInt(quoteId);
        audit.detalhes = OptText(QStringLiteral("Orçamento %1").arg(number));
        connection.insert<AuditoriaData>(audit);
        return quoteId;
    });
}

QFuture<std::optional<QuotesRepository::QuoteWithItems>> QuotesRepository::find(qint64 id)
{
    return m_database.run([id](Connection &connection) -> std::optional<QuoteWithItems> {
        // A deleted quote gives the same empty result as an unknown id.
        auto quotes = connection.select<Orcamento>(QStringLiteral("id = ? AND excluido_em IS NULL"), {id});
        if (quotes.empty())
            return std::nullopt;
        auto items = connection.select<OrcamentoIten>(
            QStringLiteral("orcamento_id = ? AND excluido_em IS NULL"), {id}, QStringLiteral("ordem ASC"));
        return QuoteWithItems{std::move(quotes.front()), std::move(items)};
    });
}

QFuture<QuotesRepository::FormData> QuotesRepository::loadForm(std::optional<qint64> quoteId)
{
    return m_database.run([quoteId](Connection &connection) -> FormData {
        FormData data;
        // Read before the early return: for a new quote this is all there is to load.
        data.preferences = RepositorySupport::firstActive<ConfiguracoesDocumento>(connection);
        if (!quoteId)
            return data;
        // A quote that is not found raises no error here. The result then looks the same as for a
        // new quote, with only the preferences filled in.
        auto quotes
            = connection.select<Orcamento>(QStringLiteral("id = ? AND excluido_em IS NULL"), {*quoteId});
        if (quotes.empty())
            return data;
        auto items
            = connection.select<OrcamentoIten>(QStringLiteral("orcamento_id = ? AND excluido_em IS NULL"),
                {*quoteId}, QStringLiteral("ordem ASC"));
        data.quote = QuoteWithItems{std::move(quotes.front()), std::move(items)};
        return data;
    });
}

// Placeholders are positional, so params must grow in the order the conditions enter the SQL:
// search, then status, then limit.
PageQuery QuotesRepository::_listQuery(
    const QString &search, const QString &status, const QDateTime &now, std::optional<int> limit)
{
    QStringList conditions{QStringLiteral("o.excluido_em IS NULL")};
    QVariantList params;
    using Column = RepositorySupport::IndexedColumn;
    const QString index = QStringLiteral("orcamentos_pesquisa");
    const QString id = QStringLiteral("o.id");
    IndexedSearch indexed;
    if (limit)
        indexed = RepositorySupport::indexedSearch(search,
            {{index, id, QStringLiteral("cliente_nome"), Column::Text},
                {index, id, QStringLiteral("numero"), Column::Digits}},
            params);
    const QString searched = limit
        ? indexed.condition
        : RepositorySupport::searchCondition(
            search, {QStringLiteral("o.cliente_nome")}, {QStringLiteral("CAST(o.numero AS TEXT)")}, params);
    // A page is read in number order and stops when full: the status is checked on each row
    // ("+" keeps SQLite from reading by a status index and sorting every match).
    const QString statusColumn = limit ? QStringLiteral("+o.status") : QStringLiteral("o.status");
    // An empty condition must stay out of the list, or the join would leave an AND with nothing
    // beside it.
    if (!searched.isEmpty())
        conditions << searched;
    if (status == QLatin1String("pendente")) {
        conditions << statusColumn + QStringLiteral(" IN ('rascunho', 'enviado', 'pendente')");
    } else if (status == QLatin1String("vencido")) {
        conditions << QStringLiteral("o.data_validade < ? AND ") + statusColumn
                + QStringLiteral(" NOT IN ('aprovado', 'recusado')");
        // Compared in Unix seconds and strictly: a quote whose validity is this very second does
        // not count as "vencido" yet.
        params << now.toSecsSinceEpoch();
    } else if (status != QLatin1String("todos")) {
        // A key that is no known status matches no row; it does not fall back to the whole list.
        conditions << statusColumn + QStringLiteral(" = ?");
        params << status;
    }
    QString sql = QStringLiteral("SELECT o.id, o.numero, COALESCE(o.cliente_nome, c.nome) AS cliente_nome, "
                                 "o.data_emissao, o.data_validade, o.status, o.total_centavos "
                                 "FROM orcamentos o JOIN clientes c ON c.id = o.cliente_id WHERE ")
        + conditions.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY o.numero DESC");
    // SQLite takes a negative LIMIT as no limit, so -1 stays in the paged variant and still gives
    // all rows.
    if (limit) {
        sql += QStringLiteral(" LIMIT ?");
        params << *limit;
    }
    return PageQuery::of({sql, params}, indexed);
}

BoundQuery QuotesRepository::listQuery(const QString &search, const QString &status, const QDateTime &now)
{
    return _listQuery(search, status, now, std::nullopt);
}

PageQuery QuotesRepository::pageQuery(
    const QString &search, const QString &status, const QDateTime &now, int limit)
{
    return _listQuery(search, status, now, limit);
}

std::unique_ptr<LiveQueryWatch> QuotesRepository::watch(
    const QString &search, const QString &status, int limit)
{
    // The moment is fixed for the life of the watch: each reading judges "vencido" against it, and
    // a later moment needs a new watch.
    const PageQuery page = pageQuery(search, status, m_now(), limit);
    return m_database.watch<std::vector<QuoteListItem>>(page.sql, page.params,
        {QStringLiteral("orcamentos"), QStringLiteral("clientes")}, [page](Connection &connection) {
            // The statement is chosen on the connection at each reading, which is why the whole
            // page is captured and not just its SQL.
            const BoundQuery query = page.chosen(connection);
            std::vector<QuoteListItem> items;
            // The enum and the column array run in step: a new column needs the same place in
            // both.
            enum { Id, Number, ClientName, IssueDate, ValidUntil, Status, Total };
            const std::array columns{
                "id", "numero", "cliente_nome", "data_emissao", "data_validade", "status", "total_centavos"};
            connection.query(query.sql, query.params, columns, [&](SQLite::Statement &row, const auto &at) {
                QuoteListItem item;
                item.id = row.getColumn(at[Id]).getInt64();
                item.number = row.getColumn(at[Number]).getInt64();
                item.clientName = SqlValues::text(row.getColumn(at[ClientName]));
                item.issueDate = SqlValues::fromUnixSeconds(row.getColumn(at[IssueDate]).getInt64());
                item.validUntil = SqlValues::fromUnixSeconds(row.getColumn(at[ValidUntil]).getInt64());
                item.status = SqlValues::text(row.getColumn(at[Status]));
                item.totalCents = row.getColumn(at[Total]).getInt64();
                items.push_back(std::move(item));
            });
            return items;
        });
}
