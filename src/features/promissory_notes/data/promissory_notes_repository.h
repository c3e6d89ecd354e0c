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
// Status values: "pendente", "quitada", "cancelada"; of an instalment: "pendente", "paga". Filter
// keys of the list: "todos"; "proximos_7_dias" (pending notes with a pending instalment due between
// now and now + 7 x 24 h, both ends included); "vencidas" (pending notes with a pending instalment
// due before today, local time); any status value (that status exactly).
//
// Payments: an instalment is marked paid on a day, or put back to pending; paying the last unpaid
// instalment settles the note ("quitada"), and putting back an instalment of a settled note makes it
// pending again. A cancelled note takes no payment. Each change writes its audit row.
class PromissoryNotesRepository
{
public:
    explicit PromissoryNotesRepository(AppDatabase &database, NowFunction now = {});

    // Creates the note when draft.id is absent, otherwise rewrites it (keeping its number); gives
    // the note's id. Nothing remains of a failed save, not even its number. An instalment count
    // outside 1..60 fails with ValidationException.
    // An edited note without payments gets all of its instalments anew from the draft. Once an
    // instalment is paid, the instalments are kept as they are (statuses and payment dates
    // included), and a draft whose total, count or first due date would give other instalments is
    // refused with redistributionRefusedMessage.
    QFuture<qint64> save(const PromissoryNoteDraft &draft);

    // Marks an instalment paid on the day of `paidOn` (stored at 00:00 local time); settles the note
    // when no unpaid instalment is left. Refused (FormatException) for a cancelled note, an
    // instalment already paid or a day after today.
    QFuture<void> markPaid(qint64 installmentId, const QDateTime &paidOn);
    // Puts a paid instalment back to pending, without its payment date; a settled note becomes
    // pending again. Refused (FormatException) for an instalment that is not paid.
    QFuture<void> undoPayment(qint64 installmentId);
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
    // current name or any digits of the number. The seven-day window and "today" are fixed when called.
    // At most `limit` rows (-1: all): the first screenfuls of the list.
    std::unique_ptr<LiveQueryWatch> watch(const QString &search, const QString &status, int limit = -1);

    // The statement that watch runs for these filters, with `now` as the present moment.
    static BoundQuery listQuery(const QString &search, const QString &status, const QDateTime &now);
    // What watch runs: the same rows in the same order, the first `limit` of them (-1: all), the
    // search looked up in the search index.
    static PageQuery pageQuery(const QString &search, const QString &status, const QDateTime &now, int limit);

    static inline const QString numberKind = QStringLiteral("PROMISSORIA");
    static inline const QString redistributionRefusedMessage = QStringLiteral(
        "Esta nota tem parcelas pagas: o valor total, a quantidade de parcelas e o primeiro vencimento "
        "não podem mudar. Desfaça os pagamentos antes de alterá-los.");
    static inline const QString cancelledNoteMessage
        = QStringLiteral("Uma nota cancelada não recebe pagamentos.");
    static inline const QString alreadyPaidMessage = QStringLiteral("Esta parcela já está paga.");
    static inline const QString notPaidMessage = QStringLiteral("Esta parcela não está paga.");
    static inline const QString futurePaymentMessage
        = QStringLiteral("A data do pagamento não pode ser posterior a hoje.");
    // The payee when there is no company profile at all.
    static inline const QString defaultPayee = QStringLiteral("Velmora");

    // The database it reads and writes (the forms read their client choices from it too).
    AppDatabase &database() const { return m_database; }

private:
    static PageQuery _listQuery(
        const QString &search, const QString &status, const QDateTime &now, std::optional<int> limit);
    AppDatabase &m_database;
    NowFunction m_now;
};
