#pragma once

#include "core/database/app_database.h"
#include "core/database/live_query.h"
#include "core/database/repository_support.h"
#include "features/receipts/domain/receipt_draft.h"
#include "features/receipts/domain/receipt_list_item.h"

#include <QFuture>
#include <memory>
#include <optional>
#include <vector>

// The only writer of recibos. Saves a receipt with the client snapshot, its number and an audit
// row in one transaction; reads one receipt for the form; serves the filtered live list.
//
// Status values: "emitido", "cancelado". Filter keys of the list: "todos"; "mes" (issued on or
// after the first day of the current month, 00:00 local time); "recebido_mes" (as "mes", status
// "emitido"); any other key is compared with the status ("emitido", "cancelado").
class ReceiptsRepository
{
public:
    // What the receipt form opens with, read in one job.
    struct FormData
    {
        // The approved quotes a receipt can be made from, newest number first, each with the
        // receipt already made from it, and the receipt's own source quote in its place among them
        // when it is no longer approved.
        std::vector<SourceQuote> quotes;
        // The receipt being edited, when one was asked for and it exists.
        std::optional<Recibo> receipt;
    };

    explicit ReceiptsRepository(AppDatabase &database, NowFunction now = {});

    // Creates the receipt when draft.id is absent, otherwise updates the stored one (keeping its
    // number); gives the receipt's id. Nothing remains of a failed save, not even its number.
    QFuture<qint64> save(const ReceiptDraft &draft);

    // The receipt with that id that is not deleted, or nothing.
    QFuture<std::optional<Recibo>> find(qint64 id);

    // The client and quote choices and, for an existing receipt, find(receiptId).
    QFuture<FormData> loadForm(std::optional<qint64> receiptId);

    // Live list of std::vector<ReceiptListItem>, newest number first; reads recibos and clientes.
    // search matches the stored client name, any digits of the number, or the description.
    // At most `limit` rows (-1: all): the first screenfuls of the list.
    std::unique_ptr<LiveQueryWatch> watch(const QString &search, const QString &filter, int limit = -1);

    // The statement that watch runs for these filters, with `now` as the present moment.
    static BoundQuery listQuery(const QString &search, const QString &filter, const QDateTime &now);
    // What watch runs: the same rows in the same order, the first `limit` of them (-1: all), the
    // search looked up in the search index.
    static PageQuery pageQuery(const QString &search, const QString &filter, const QDateTime &now, int limit);

    static inline const QString numberKind = QStringLiteral("RECIBO");

    // The database it reads and writes (the forms read their client choices from it too).
    AppDatabase &database() const { return m_database; }

private:
    static PageQuery _listQuery(
        const QString &search, const QString &filter, const QDateTime &now, std::optional<int> limit);
    AppDatabase &m_database;
    NowFunction m_now;
};
