#pragma once

#include "core/database/app_database.h"
#include "core/database/live_query.h"
#include "core/database/repository_support.h"
#include "features/quotes/domain/quote_draft.h"
#include "features/quotes/domain/quote_list_item.h"

#include <QFuture>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The only writer of orcamentos and orcamento_itens. Saves a quote with its items, the client
// snapshot, its number and an audit row in one transaction; reads one quote for the form; serves
// the filtered live list.
//
// Status values: "rascunho", "enviado", "aprovado", "recusado", "pendente", "cancelado".
// Filter keys of the list: "todos", "pendente" (rascunho, enviado or pendente), "vencido" (validity
// before now and neither aprovado nor recusado), or any status value (that status exactly).
class QuotesRepository
{
public:
    using QuoteWithItems = std::pair<Orcamento, std::vector<OrcamentoIten>>;

    // What the quote form opens with, read in one job.
    struct FormData
    {
        // The document preferences, when a row exists (default validity and observation).
        std::optional<ConfiguracoesDocumento> preferences;
        // The quote being edited, when one was asked for and it exists.
        std::optional<QuoteWithItems> quote;
    };

    explicit QuotesRepository(AppDatabase &database, NowFunction now = {});

    // Creates the quote when draft.id is absent, otherwise replaces the stored one (keeping its
    // number); gives the quote's id. Nothing remains of a failed save, not even its number.
    QFuture<qint64> save(const QuoteDraft &draft);

    // The quote that is not deleted, with its items in order; nothing when there is none.
    QFuture<std::optional<QuoteWithItems>> find(qint64 id);

    // The client choices, the document preferences and, for an existing quote, find(quoteId).
    QFuture<FormData> loadForm(std::optional<qint64> quoteId);

    // Live list of std::vector<QuoteListItem>, newest number first; reads orcamentos and clientes.
    // search matches the stored client name or any digits of the number.
    // At most `limit` rows (-1: all): the first screenfuls of the list.
    std::unique_ptr<LiveQueryWatch> watch(const QString &search, const QString &status, int limit = -1);

    // The statement that watch runs for these filters, with `now` as the present moment.
    static BoundQuery listQuery(const QString &search, const QString &status, const QDateTime &now);
    // What watch runs: the same rows in the same order, the first `limit` of them (-1: all), the
    // search looked up in the search index.
    static PageQuery pageQuery(const QString &search, const QString &status, const QDateTime &now, int limit);

    static inline const QString numberKind = QStringLiteral("ORCAMENTO");

    // The database it reads and writes (the forms read their client choices from it too).
    AppDatabase &database() const { return m_database; }

private:
    static PageQuery _listQuery(
        const QString &search, const QString &status, const QDateTime &now, std::optional<int> limit);
    AppDatabase &m_database;
    NowFunction m_now;
};
