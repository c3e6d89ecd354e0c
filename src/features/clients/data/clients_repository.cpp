/*
 * Stores client profiles and builds the queries behind the client list, the client picker and the
 * city and state filters. A profile is normalised by _companion() and written by save() together
 * with an audit row. Reads go the other way: a builder puts together SQL and its parameters, then
 * watch() or choices() lets the PageQuery choose the statement to run once a connection is at
 * hand. Placeholders are bound by position, so each builder must add parameters in the order their
 * conditions appear in the text. The lists leave out rows with excluido_em set, while a look-up by
 * id does not.
 */
#include "features/clients/data/clients_repository.h"

#include "core/database/connection.h"
#include "core/database/search_folding.h"

#include <QStringList>
#include <map>
#include <set>

ClientsRepository::ClientsRepository(AppDatabase &database, NowFunction now)
    : m_database(database)
    , m_now(RepositorySupport::clockOrSystem(std::move(now)))
{ }

ClientesCompanion ClientsRepository::_companion(const ClientProfile &profile, const QDateTime &now)
{
    const auto lower = [](const QString &text) -> OptText {
        auto value = RepositorySupport::trimmedOrNull(text);
        return value ? OptText(value->toLower()) : std::nullopt;
    };
    const auto upper = [](const QString &text) -> OptText {
        auto value = RepositorySupport::trimmedOrNull(text);
        return value ? OptText(value->toUpper()) : std::nullopt;
    };
    ClientesCompanion values;
    values.nome = profile.name.trimmed();
    values.documento = RepositorySupport::documentOrNull(profile.document);
    values.telefone = RepositorySupport::digitsOrNull(profile.telephone);
    values.whatsapp = RepositorySupport::digitsOrNull(profile.whatsapp);
    values.email = lower(profile.email);
    values.endereco = RepositorySupport::trimmedOrNull(profile.street);
    values.numero = RepositorySupport::trimmedOrNull(profile.number);
    values.bairro = RepositorySupport::trimmedOrNull(profile.district);
    values.cidade = RepositorySupport::trimmedOrNull(profile.city);
    values.uf = upper(profile.state);
    values.cep = RepositorySupport::digitsOrNull(profile.postalCode);
    values.observacoes = RepositorySupport::trimmedOrNull(profile.notes);
    values.ativo = profile.active;
    values.alteradoEm = now;
    return values;
}

QFuture<qint64> ClientsRepository::save(const ClientProfile &profile)
{
    // Normalising and reading the clock happen before the job is queued. The job captures copies,
    // since the profile reference may be gone by the time it runs.
    const ClientesCompanion values = _companion(profile, m_now());
    const std::optional<qint64> id = profile.id;
    // The duplicate look-up runs before the write transaction but in the same job, so no other
    // save can slip in between the look-up and the write.
    return m_database.run([values, id](Connection &connection) -> qint64 {
        // This is the normalised document, the same form that is stored, so the comparison can be
        // exact. Clients without a document skip the check, and there may be many of them.
        const OptText document = values.documento.get();
        if (document) {
            QString where = QStringLiteral("documento = ? AND excluido_em IS NULL");
            QVariantList params{*document};
            // When editing, the client's own row is left out: saving client 7 with its document
            // unchanged would otherwise find client 7 and be refused. Rows with excluido_em set do
            // not block a document either.
            if (id) {
                where += QStringLiteral(" AND id <> ?");
                params << *id;
            }
            if (!connection.select<Cliente>(where, params).empty())
                throw DuplicateClientDocumentException();
        }
        // The client and its audit row share one transaction, so neither is kept without the
        // other.
        return connection.transaction([&]() -> qint64 {
            qint64 clientId = 0;
            if (id) {
                connection.update<Cliente>(values, QStringLiteral("id = ?"), {*id});
                clientId = *id;
            } else {
                // The new id is needed below, where the audit row refers to the client.
                clientId = connection.insert<Cliente>(values);
            }
            AuditoriaCompanion audit;
            audit.entidade = QStringLiteral("cliente");
            audit.acao = id ? QStringLiteral("alterado") : QStringLiteral("criado");
            audit.registroId = OptInt(clientId);
            connection.insert<AuditoriaData>(audit);
            return clientId;
        });
    });
}

// Builds the list in two forms. With a limit it searches through the index and sorts by the stored
// nome_ordem; without one it tests the columns directly and sorts with nameOrder(). For active,
// city "Santos", state "SP" and limit 50, with a search that adds no condition, the parameters are
// true, the folded "Santos", "SP" and 50, matching the placeholders from left to right.
PageQuery ClientsRepository::_listQuery(const QString &search, std::optional<bool> active,
    const std::optional<QString> &city, const std::optional<QString> &state, std::optional<int> limit)
{
    QStringList conditions{QStringLiteral("excluido_em IS NULL")};
    QVariantList params;
    if (active) {
        // A page is read in name order and stops when full ("+": not by the ativo index).
        conditions << (limit ? QStringLiteral("+ativo = ?") : QStringLiteral("ativo = ?"));
        params << *active;
    }
    if (city) {
        // "Santos", "santos" and "SANTOS" are one city.
        conditions << QStringLiteral("%1(cidade) = ?").arg(QLatin1String(SearchFolding::sqlFunction));
        params << SearchFolding::fold(city->trimmed());
    }
    if (state) {
        // Compared exactly, unlike the city. save() stores uf in upper case, so the argument has
        // to come in that form.
        conditions << QStringLiteral("uf = ?");
        params << *state;
    }
    IndexedSearch indexed;
    // The search gets params at this point, after the filters and before the limit, because its
    // condition stands between them in the statement.
    if (limit)
        indexed = RepositorySupport::indexedSearch(search, searchColumns(), params);
    // The unlimited form names the same five columns as searchColumns(). A column added to one
    // must be added to the other, or the two forms find different clients.
    const QString searched = limit
        ? indexed.condition
        : RepositorySupport::searchCondition(search, {QStringLiteral("nome"), QStringLiteral("email")},
            {QStringLiteral("telefone"), QStringLiteral("whatsapp")}, params, {QStringLiteral("documento")});
    if (!searched.isEmpty())
        conditions << searched;
    const TableInfo &table = TableTraits<Cliente>::info();
    // The four-argument arg() fills all markers in one pass, so a "%1" inside a condition would
    // not be replaced by mistake.
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                      .arg(table.selectList, QString::fromLatin1(table.name),
                          conditions.join(QStringLiteral(" AND ")),
                          limit ? QStringLiteral("nome_ordem, nome")
                                : RepositorySupport::nameOrder(QStringLiteral("nome")));
    if (limit) {
        sql += QStringLiteral(" LIMIT ?");
        params << *limit;
    }
    return PageQuery::of({sql, params}, indexed);
}

BoundQuery ClientsRepository::listQuery(const QString &search, std::optional<bool> active,
    const std::optional<QString> &city, const std::optional<QString> &state)
{
    // Without a limit no indexed search is made, so the plain query stands for the whole list.
    return _listQuery(search, active, city, state, std::nullopt);
}

PageQuery ClientsRepository::pageQuery(const QString &search, std::optional<bool> active,
    const std::optional<QString> &city, const std::optional<QString> &state, int limit)
{
    return _listQuery(search, active, city, state, limit);
}

const std::vector<RepositorySupport::IndexedColumn> &ClientsRepository::searchColumns()
{
    using Column = RepositorySupport::IndexedColumn;
    const QString index = QStringLiteral("clientes_pesquisa");
    const QString id
        = QStringLiteral("clientes.id"); // named with its table: the index's texts have an id too
    // Built on the first call and kept for the life of the program, which is why a reference can
    // be returned.
    static const std::vector<Column> columns{
        {index, id, QStringLiteral("nome"), Column::Text},
        {index, id, QStringLiteral("email"), Column::Text},
        {index, id, QStringLiteral("telefone"), Column::Digits},
        {index, id, QStringLiteral("whatsapp"), Column::Digits},
        {index, id, QStringLiteral("documento"), Column::Document},
    };
    return columns;
}

namespace {

// Reads by position: both SELECTs that feed it must list id, nome, documento, cidade, uf and ativo
// in this order. getText() gives an empty string for NULL, so a missing document or city ends up
// as empty text.
ClientChoice readChoice(SQLite::Statement &row)
{
    ClientChoice choice;
    choice.id = row.getColumn(0).getInt64();
    choice.name = QString::fromUtf8(row.getColumn(1).getText());
    choice.document = QString::fromUtf8(row.getColumn(2).getText());
    choice.city = QString::fromUtf8(row.getColumn(3).getText());
    choice.state = QString::fromUtf8(row.getColumn(4).getText());
    choice.active = row.getColumn(5).getInt() != 0;
    return choice;
}

} // namespace

// Serves the picker one screenful at a time: limit 20 with offset 40 returns rows 41 to 60. The id
// closes the ORDER BY so that clients of the same name keep a fixed order; without it a row could
// show up on two pages or on none.
PageQuery ClientsRepository::choicesQuery(
    const QString &search, std::optional<qint64> alsoId, int offset, int limit)
{
    QVariantList params;
    // Read in name order, stopping when the screenful is full ("+": not by the ativo index).
    QString who = QStringLiteral("+ativo = 1");
    if (alsoId) {
        // Lets one given client appear even when inactive, though not when excluido_em is set. The
        // parentheses are needed because the conditions are joined with AND, which binds tighter
        // than OR.
        who = QStringLiteral("(+ativo = 1 OR id = ?)");
        params << *alsoId;
    }
    QStringList conditions{QStringLiteral("excluido_em IS NULL"), who};
    using Column = RepositorySupport::IndexedColumn;
    const QString index = QStringLiteral("clientes_pesquisa");
    const QString id
        = QStringLiteral("clientes.id"); // named with its table: the index's texts have an id too
    // The picker searches by city as well as name and document, but not by e-mail or telephone as
    // the list does.
    const IndexedSearch indexed = RepositorySupport::indexedSearch(search,
        {{index, id, QStringLiteral("nome"), Column::Text},
            {index, id, QStringLiteral("cidade"), Column::Text},
            {index, id, QStringLiteral("documento"), Column::Document}},
        params);
    if (!indexed.condition.isEmpty())
        conditions << indexed.condition;
    // Limit before offset, as in the statement, and both after whatever the search has bound.
    params << limit << offset;
    // nome_ordem is the folded name, kept by the search index's triggers.
    return PageQuery::of(
        {QStringLiteral("SELECT id, nome, documento, cidade, uf, ativo FROM clientes WHERE %1 "
                        "ORDER BY nome_ordem, nome, id LIMIT ? OFFSET ?")
                .arg(conditions.join(QStringLiteral(" AND "))),
            params},
        indexed);
}

QFuture<std::vector<ClientChoice>> ClientsRepository::choices(
    const QString &search, std::optional<qint64> alsoId, int offset, int limit)
{
    const PageQuery page = choicesQuery(search, alsoId, offset, limit);
    return m_database.run([page](Connection &connection) {
        std::vector<ClientChoice> rows;
        // Which statement to run is settled inside the job, since chosen() needs the connection.
        const BoundQuery query = page.chosen(connection);
        connection.query(
            query.sql, query.params, [&](SQLite::Statement &row) { rows.push_back(readChoice(row)); });
        return rows;
    });
}

QFuture<std::optional<ClientChoice>> ClientsRepository::choice(qint64 id)
{
    return m_database.run([id](Connection &connection) { return _choiceIn(connection, id); });
}

// Filters on neither ativo nor excluido_em, so a reference to a deactivated or removed client can
// still be shown by name. An unknown id gives nullopt.
std::optional<ClientChoice> ClientsRepository::_choiceIn(Connection &connection, qint64 id)
{
    std::optional<ClientChoice> found;
    connection.query(
        QStringLiteral("SELECT id, nome, documento, cidade, uf, ativo FROM clientes WHERE id = ?"), {id},
        [&](SQLite::Statement &row) { found = readChoice(row); });
    return found;
}

QFuture<bool> ClientsRepository::hasActiveClients()
{
    return m_database.run([](Connection &connection) {
        bool any = false;
        // EXISTS stops at the first match and returns one row holding 0 or 1.
        connection.query(
            QStringLiteral("SELECT EXISTS (SELECT 1 FROM clientes WHERE ativo = 1 AND excluido_em IS NULL)"),
            {}, [&](SQLite::Statement &row) { any = row.getColumn(0).getInt() != 0; });
        return any;
    });
}

// Turns each client into a place of weight 1, so that loaded clients and the grouped rows of
// watchPlaces() go through the same counting. A null city or state becomes empty text, which the
// choices drop.
std::vector<ClientPlace> ClientsRepository::placesOf(const std::vector<Cliente> &clients)
{
    std::vector<ClientPlace> places;
    places.reserve(clients.size());
    for (const Cliente &client : clients)
        places.push_back({client.cidade.value_or(QString()), client.uf.value_or(QString()), 1});
    return places;
}

QStringList ClientsRepository::cityChoices(
    const std::vector<Cliente> &clients, const std::optional<QString> &state)
{
    return cityChoices(placesOf(clients), state);
}

QStringList ClientsRepository::stateChoices(const std::vector<Cliente> &clients)
{
    return stateChoices(placesOf(clients));
}

// Offers each city once, in the spelling most clients use, sorted by folded name. With "SANTOS"
// once, "Santos" three times and "santos" three times, the result is "Santos".
QStringList ClientsRepository::cityChoices(
    const std::vector<ClientPlace> &places, const std::optional<QString> &state)
{
    // folded name -> how many clients write it each way
    std::map<QString, std::map<QString, int>> cities;
    for (const ClientPlace &place : places) {
        const QString city = place.city.trimmed();
        if (city.isEmpty() || (state && place.state != *state))
            continue;
        // Adds up instead of assigning, because one spelling can arrive several times: from
        // different states, or with stray spaces that trimming has removed.
        cities[SearchFolding::fold(city)][city] += place.clients;
    }
    QStringList choices;
    for (const auto &[folded, spellings] : cities) {
        auto best = spellings.begin();
        for (auto it = spellings.begin(); it != spellings.end(); ++it) {
            // Strictly greater, so in a tie the spelling that sorts first wins and the choice does
            // not depend on input order.
            if (it->second > best->second)
                best = it;
        }
        choices << best->first;
    }
    return choices;
}

QStringList ClientsRepository::stateChoices(const std::vector<ClientPlace> &places)
{
    // The set removes repeats, as a state comes once for each of its cities, and leaves the rest
    // sorted.
    std::set<QString> states;
    for (const ClientPlace &place : places) {
        const QString state = place.state.trimmed();
        if (!state.isEmpty())
            states.insert(state);
    }
    return QStringList(states.begin(), states.end());
}

std::unique_ptr<LiveQueryWatch> ClientsRepository::watchPlaces()
{
    // One row for each pair of city and state, with its number of clients as the weight
    // cityChoices() adds up. Inactive clients count too.
    const QString sql = QStringLiteral("SELECT cidade, uf, COUNT(*) FROM clientes WHERE excluido_em IS NULL "
                                       "GROUP BY cidade, uf");
    return m_database.watch<std::vector<ClientPlace>>(
        sql, {}, {QStringLiteral("clientes")}, [sql](Connection &connection) {
            std::vector<ClientPlace> places;
            connection.query(sql, {}, [&](SQLite::Statement &row) {
                places.push_back({SqlValues::text(row.getColumn(0)), SqlValues::text(row.getColumn(1)),
                    row.getColumn(2).getInt()});
            });
            return places;
        });
}

std::unique_ptr<LiveQueryWatch> ClientsRepository::watch(const QString &search, std::optional<bool> active,
    const std::optional<QString> &city, const std::optional<QString> &state, int limit)
{
    const PageQuery page = pageQuery(search, active, city, state, limit);
    return m_database.watch<std::vector<Cliente>>(
        page.sql, page.params, {QStringLiteral("clientes")}, [page](Connection &connection) {
            // Each run asks the page again for its statement on the connection it is given, as
            // choices() does.
            std::vector<Cliente> rows;
            const BoundQuery query = page.chosen(connection);
            connection.query(query.sql, query.params,
                [&](SQLite::Statement &row) { rows.push_back(TableTraits<Cliente>::read(row)); });
            return rows;
        });
}

QFuture<void> ClientsRepository::setActive(qint64 id, bool active)
{
    // Carries the flag and the change time alone, not a whole profile. A deactivated client drops
    // out of choicesQuery() unless passed as alsoId, but stays in a list that does not filter by
    // active.
    ClientesCompanion values;
    values.ativo = active;
    values.alteradoEm = m_now();
    return m_database.run([values, id](Connection &connection) {
        connection.update<Cliente>(values, QStringLiteral("id = ?"), {id});
    });
}
