#pragma once

#include "core/database/app_database.h"
#include "core/database/live_query.h"
#include "core/database/repository_support.h"
#include "features/promissory_notes/domain/promissory_note_draft.h"
#include "features/promissory_notes/domain/promissory_note_list_item.h"

#include <QFuture>
#include <memory>
#include <optional>
#include <vector>

// The only writer of notas_promissorias and nota_promissoria_parcelas. Saves a note with its
// instalments, issuer and payee names, number and audit row in one transaction; reads a note and
// its instalments; serves the filtered live list.
//
// Status values: "pendente", "quitada", "cancelada". Filter keys of the list: "todos";
// "proximos_7_dias" (pending notes with a pending instalment due between now and now + 7 x 24 h,
// both ends included); any status value (that status exactly).
class PromissoryNotesRepository
{
public:
    explicit PromissoryNotesRepository(AppDatabase &database, NowFunction now = {});

    // Creates the note when draft.id is absent, otherwise rewrites it and all of its instalments
    // (keeping its number); gives the note's id. Nothing remains of a failed save, not even its
    // number. An instalment count outside 1..60 fails with ValidationException.
    QFuture<qint64> save(const PromissoryNoteDraft &draft);

    // The approved quotes a note can be made from, newest number first, each with the note already
    // made from it (not cancelled, not `noteId`), and `ownQuoteId` among them whatever its status.
    QFuture<std::vector<SourceQuote>> sourceQuotes(
        std::optional<qint64> noteId, std::optional<qint64> ownQuoteId);

    // The note with that id, deleted or not; nothing when there is none.
    QFuture<std::optional<NotasPromissoria>> find(qint64 id);

    // The note's instalments that are not deleted, by numero_parcela.
    QFuture<std::vector<NotaPromissoriaParcela>> installments(qint64 id);
    // The same read inside a job already on the connection (the note PDF reads everything in one job).
    static std::vector<NotaPromissoriaParcela> installmentsOf(Connection &connection, qint64 id);

    // Live list of std::vector<PromissoryNoteListItem>, newest number first; reads
    // notas_promissorias, nota_promissoria_parcelas and clientes. search matches the client's
    // current name or any digits of the number. The seven-day window is fixed when called.
    std::unique_ptr<LiveQueryWatch> watch(const QString &search, const QString &status);

    // The statement that watch runs for these filters, with `now` as the present moment.
    static BoundQuery listQuery(const QString &search, const QString &status, const QDateTime &now);

    static inline const QString numberKind = QStringLiteral("PROMISSORIA");
    // The payee when there is no company profile at all.
    static inline const QString defaultPayee = QStringLiteral("Velmora");

    // The database it reads and writes (the forms read their client choices from it too).
    AppDatabase &database() const { return m_database; }

private:
    AppDatabase &m_database;
    NowFunction m_now;
};
