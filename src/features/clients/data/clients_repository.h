#pragma once

#include "core/database/app_database.h"
#include "core/database/live_query.h"
#include "core/database/repository_support.h"
#include "features/clients/domain/client_choice.h"
#include "features/clients/domain/client_place.h"
#include "features/clients/domain/client_profile.h"
#include "features/clients/domain/duplicate_client_document_exception.h"

#include <QFuture>

class Connection;
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// The only writer of clientes: saves a client typed in the client form, switches it active or
// inactive, and serves the filtered live list of clients.
class ClientsRepository
{
public:
    explicit ClientsRepository(AppDatabase &database, NowFunction now = {});

    // Stores the normalised profile and an audit row in one transaction; gives the client's id.
    // The document is stored as its digits, or as the upper-case letters and digits of an
    // alphanumeric CNPJ. Fails with DuplicateClientDocumentException, before anything is written,
    // when another client that is not deleted already has the document in that stored form.
    QFuture<qint64> save(const ClientProfile &profile);

    // Live list of the clients that are not deleted, ordered by nome; delivers std::vector<Cliente>.
    // active: true = active only, false = inactive only, absent = all. city and state compare
    // city matches cidade without regard to accents or case, state matches uf exactly; search is
    // RepositorySupport::searchCondition over nome and email, telefone and whatsapp, and the
    // document (numeric or alphanumeric, typed with or without its mask, in any case).
    // At most `limit` of them (every one for -1): the first screenfuls of the list.
    std::unique_ptr<LiveQueryWatch> watch(const QString &search, std::optional<bool> active,
        const std::optional<QString> &city = std::nullopt, const std::optional<QString> &state = std::nullopt,
        int limit = -1);

    // The list's full statement for these filters, as the rules above define it (every row, the
    // search compared row by row); its rows read as Cliente.
    static BoundQuery listQuery(const QString &search, std::optional<bool> active,
        const std::optional<QString> &city = std::nullopt,
        const std::optional<QString> &state = std::nullopt);
    // What watch runs: the same rows in the same order, the first `limit` of them (-1: all), the
    // search looked up in the search index and the order read from the clientes_ordem index.
    static PageQuery pageQuery(const QString &search, std::optional<bool> active,
        const std::optional<QString> &city, const std::optional<QString> &state, int limit);
    // The list search's columns in the search index.
    static const std::vector<RepositorySupport::IndexedColumn> &searchColumns();

    // The places of the clients that are not deleted, one per (cidade, uf) as stored, counted by
    // one grouped query rather than read client by client: the source of the list's city and UF
    // choices. Live; delivers std::vector<ClientPlace>.
    std::unique_ptr<LiveQueryWatch> watchPlaces();

    // The city filter's choices among these clients: one per city whatever its accents and capitals
    // ("Santos" and "santos" are one), in the spelling most of its clients have (the first in
    // code-unit order on a tie), ordered by the folded name. With a state, only that UF's clients count.
    static QStringList cityChoices(
        const std::vector<Cliente> &clients, const std::optional<QString> &state = std::nullopt);
    static QStringList cityChoices(
        const std::vector<ClientPlace> &places, const std::optional<QString> &state = std::nullopt);
    // The UFs among these clients, each once, in alphabetical order.
    static QStringList stateChoices(const std::vector<Cliente> &clients);
    static QStringList stateChoices(const std::vector<ClientPlace> &places);
    // Each client as its own place.
    static std::vector<ClientPlace> placesOf(const std::vector<Cliente> &clients);

    // The clients a form's picker offers for `search`: the active ones that are not deleted, and
    // the client `alsoId` whatever its state (the form's own client, since made inactive); at most
    // `limit` of them after skipping `offset`, by name as a Portuguese reader orders it (case and
    // accents aside). search matches the name or the city without regard to accents or case, or
    // the document typed with or without its mask.
    QFuture<std::vector<ClientChoice>> choices(
        const QString &search, std::optional<qint64> alsoId, int offset, int limit);
    // The statement that choices runs; its rows read as id, nome, documento, cidade, uf, ativo.
    static PageQuery choicesQuery(const QString &search, std::optional<qint64> alsoId, int offset, int limit);
    // One client's choice (the one a form holds), whatever its state; nothing for an unknown id.
    QFuture<std::optional<ClientChoice>> choice(qint64 id);
    // Whether any active client exists (a form without one cannot be saved).
    QFuture<bool> hasActiveClients();

    // Sets ativo and alterado_em only; no audit row. An unknown id changes nothing.
    QFuture<void> setActive(qint64 id, bool active);

    // The stored form of a profile (digits only, trimmed texts, NULL for empty...), with alterado_em.
    static ClientesCompanion _companion(const ClientProfile &profile, const QDateTime &now);

    // The database it reads and writes.
    AppDatabase &database() const { return m_database; }

private:
    static PageQuery _listQuery(const QString &search, std::optional<bool> active,
        const std::optional<QString> &city, const std::optional<QString> &state, std::optional<int> limit);
    static std::optional<ClientChoice> _choiceIn(Connection &connection, qint64 id);

    AppDatabase &m_database;
    NowFunction m_now;
};
