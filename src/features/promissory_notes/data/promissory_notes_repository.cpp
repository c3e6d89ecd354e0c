/*
 * Stores promissory notes and their instalments, moves them between pending and paid, and builds
 * the SQL behind the filtered list. Writes run as one transaction each: they read what they need,
 * refuse by throwing, change the rows and finish with an audit row on the same connection. The
 * domain rules supply the instalment plan and day arithmetic, and the stored instalments decide
 * whether an edit may rebuild them and whether a payment settles the note. The list path builds
 * its statement once per watch and turns the rows into list items on each run.
 */
#include "features/promissory_notes/data/promissory_notes_repository.h"

#include "core/database/connection.h"
#include "core/errors.h"
#include "features/promissory_notes/domain/promissory_note_rules.h"

#include <QStringList>
#include <algorithm>

namespace {

// The SQL in _listQuery and the call in sourceQuotes spell these values out again, so a changed
// spelling has to be changed there too.
const QString cancelledStatus = QStringLiteral("cancelada");
const QString settledStatus = QStringLiteral("quitada");
const QString pendingNoteStatus = QStringLiteral("pendente");

// Whether the stored instalments are exactly those the plan would write.
bool samePlan(const std::vector<NotaPromissoriaParcela> &stored, const QList<PromissoryInstallmentPlan> &plan)
{
    // Equal sizes also keep the index into stored within range in the loop below.
    if (qsizetype(stored.size()) != plan.size())
        return false;
    // Rows are paired by position, so stored must come in numero_parcela order, as installmentsOf
    // gives it. Status and payment date are left out on purpose of the comparison: a paid
    // instalment still matches its plan.
    for (qsizetype i = 0; i < plan.size(); ++i) {
        const NotaPromissoriaParcela &row = stored[size_t(i)];
        if (row.numeroParcela != plan[i].number || row.vencimento != plan[i].dueDate
            || row.valorCentavos != plan[i].valueCents)
            return false;
    }
    return true;
}

// The instalment with that id, not deleted, and its note; inside a transaction.
std::pair<NotaPromissoriaParcela, NotasPromissoria> installmentAndNote(Connection &connection, qint64 id)
{
    // A soft-deleted instalment counts as not found, so it can be neither paid nor put back to
    // pending.
    const auto installments
        = connection.select<NotaPromissoriaParcela>(QStringLiteral("id = ? AND excluido_em IS NULL"), {id});
    if (installments.empty())
        throw StateException(QStringLiteral("Parcela não encontrada."));
    const auto notes = connection.select<NotasPromissoria>(
        QStringLiteral("id = ?"), {installments.front().notaPromissoriaId});
    if (notes.empty())
        throw StateException(QStringLiteral("Nota promissória não encontrada."));
    return {installments.front(), notes.front()};
}

// Sets the note's status after a payment changed, when it changes.
void setNoteStatus(
    Connection &connection, const NotasPromissoria &note, const QString &status, const QDateTime &now)
{
    NotasPromissoriasCompanion values;
    values.status = status;
    values.alteradoEm = now;
    connection.update<NotasPromissoria>(values, QStringLiteral("id = ?"), {note.id});
}

// Runs on the caller's connection, so the audit row stands or falls with the payment change. It is
// filed under the note's id; the instalment is named only in the details text.
void auditPayment(
    Connection &connection, const NotasPromissoria &note, const QString &action, const QString &details)
{
    AuditoriaCompanion audit;
    audit.entidade = QStringLiteral("nota_promissoria");
    audit.acao = action;
    audit.registroId = OptInt(note.id);
    audit.detalhes = OptText(details);
    connection.insert<AuditoriaData>(audit);
}

} // namespace

// The database is held by reference and must outlive the repository. Every method that needs the
// present moment takes it from m_now, so a clock passed in here governs timestamps, the
// future-payment check and the list's date filters.
PromissoryNotesRepository::PromissoryNotesRepository(AppDatabase &database, NowFunction now)
    : m_database(database)
    , m_now(RepositorySupport::clockOrSystem(std::move(now)))
{ }

QFuture<qint64> PromissoryNotesRepository::save(const PromissoryNoteDraft &draft)
{
    const QDateTime now = m_now();
    // Checked before the transaction starts, so a refused date leaves the database untouched.
    RepositorySupport::requireDate(draft.firstDueDate, QStringLiteral("vencimento"));
    // The draft is copied into the job, which must not depend on the caller's object still
    // existing when it runs.
    return m_database.transaction([draft, now](Connection &connection) -> qint64 {
        const Cliente client = RepositorySupport::requireClient(connection, draft.clientId);
        // The first company row, whatever its excluido_em.
        const auto companies = connection.select<Empresa>({}, {}, QStringLiteral("id LIMIT 1"));

        const qint64 number = RepositorySupport::numberForSave<NotasPromissoria>(
            connection, draft.id, numberKind, QStringLiteral("Nota promissória não encontrada."));

        // Only NULL falls through: an empty nome_fantasia is an empty payee.
        QString payee = defaultPayee;
        // With no company row, front() would be undefined behaviour, so the default payee stays.
        if (!companies.empty())
            payee = companies.front().nomeFantasia.value_or(companies.front().razaoSocial);

        // Issuer and payee are copied into the note as text and taken afresh at every save:
        // editing a note after the client was renamed stores the new name.
        NotasPromissoriasCompanion values;
        values.numero = number;
        values.clienteId = draft.clientId;
        values.orcamentoOrigemId = draft.sourceQuoteId;
        values.emitente = client.nome;
        values.beneficiario = payee;
        values.valorTotalCentavos = draft.totalCents;
        values.quantidadeParcelas = draft.installmentCount;
        // encode writes both marker lines even when the two texts are empty, so the text passed on
        // is never blank. PromissoryNoteText::decode is the way back.
        values.observacoes
            = RepositorySupport::trimmedOrNull(PromissoryNoteText::encode(draft.reference, draft.notes));
        values.status = draft.status;
        values.alteradoEm = now;

        // Computed before any note row is written, so a bad count stops here, and needed even when
        // instalments are kept, for the comparison below. For example, 10001 centavos in 4 from 30
        // November gives 2501, 2500, 2500, 2500, due on 30 November, 30 December, 30 January and
        // the last day of February.
        const auto plan
            = PromissoryNoteRules::installments(draft.totalCents, draft.installmentCount, draft.firstDueDate);
        qint64 noteId = 0;
        bool keepInstallments = false;
        if (draft.id) {
            noteId = *draft.id;
            const std::vector<NotaPromissoriaParcela> stored = installmentsOf(connection, noteId);
            // Payments are never lost by a save: the instalments stay as they are, and a draft that
            // would share the money out differently waits until the payments are undone.
            keepInstallments = std::any_of(stored.begin(), stored.end(), [](const NotaPromissoriaParcela &p) {
                return p.status == PromissoryNoteRules::paidInstallment;
            });
            // Only number, due date and value matter here, so a note with payments can still get a
            // new client, text or status. Raising its total from 10000 to 10100 is refused.
            if (keepInstallments && !samePlan(stored, plan))
                throw FormatException(redistributionRefusedMessage);
            connection.update<NotasPromissoria>(values, QStringLiteral("id = ?"), {noteId});
            // Soft-deleted instalments too: the note's instalments are rebuilt from the draft.
            if (!keepInstallments)
                connection.remove<NotaPromissoriaParcela>(
                    QStringLiteral("nota_promissoria_id = ?"), {noteId});
        } else {
            noteId = connection.insert<NotasPromissoria>(values);
        }

        // When the instalments are kept, the loop gets an empty list and writes nothing; otherwise
        // new rows would double the kept ones. Rebuilt instalments are new rows, so instalment ids
        // read before the edit must be read again.
        for (const PromissoryInstallmentPlan &installment :
            keepInstallments ? QList<PromissoryInstallmentPlan>() : plan) {
            // No status is set here, so a new row relies on the default. It has to be "pendente",
            // because the list looks for that value to find due dates.
            NotaPromissoriaParcelasCompanion row;
            row.notaPromissoriaId = noteId;
            row.numeroParcela = installment.number;
            row.vencimento = installment.dueDate;
            row.valorCentavos = installment.valueCents;
            connection.insert<NotaPromissoriaParcela>(row);
        }

        AuditoriaCompanion audit;
        audit.entidade = QStringLiteral("nota_promissoria");
        audit.acao = draft.id ? QStringLiteral("alterada") : QStringLiteral("criada");
        audit.registroId = OptInt(noteId);
        audit.detalhes = OptText(QStringLiteral("Nota promissória %1").arg(number));
        connection.insert<AuditoriaData>(audit);
        return noteId;
    });
}

// Checks the day, then the note, then the instalment; only after that does it write the payment,
// see whether the note is now settled, and record both in one audit row.
QFuture<void> PromissoryNotesRepository::markPaid(qint64 installmentId, const QDateTime &paidOn)
{
    const QDateTime now = m_now();
    return m_database.transaction([installmentId, paidOn, now](Connection &connection) {
        RepositorySupport::requireDate(paidOn, QStringLiteral("pago_em"));
        // Both sides are cut to the start of their day, so a payment entered for 18:00 today
        // passes at 09:00, while tomorrow at 00:00 is refused.
        const QDateTime day = PromissoryNoteRules::startOfDay(paidOn);
        if (day > PromissoryNoteRules::startOfDay(now))
            throw FormatException(futurePaymentMessage);
        const auto [installment, note] = installmentAndNote(connection, installmentId);
        if (note.status == cancelledStatus)
            throw FormatException(cancelledNoteMessage);
        // Without this a second call would overwrite the first payment's date.
        if (installment.status == PromissoryNoteRules::paidInstallment)
            throw FormatException(alreadyPaidMessage);

        NotaPromissoriaParcelasCompanion values;
        values.status = PromissoryNoteRules::paidInstallment;
        values.pagoEm = OptTime(day);
        values.alteradoEm = now;
        connection.update<NotaPromissoriaParcela>(values, QStringLiteral("id = ?"), {installmentId});

        // Read again after the update, because the installment above still holds its old status.
        // The row just paid is in the list, so all_of never succeeds merely because the list is
        // empty.
        const std::vector<NotaPromissoriaParcela> all = installmentsOf(connection, note.id);
        const bool settled = std::all_of(all.begin(), all.end(),
            [](const NotaPromissoriaParcela &p) { return p.status == PromissoryNoteRules::paidInstallment; });
        QString details = QStringLiteral("Nota promissória %1, parcela %2/%3 paga em %4")
                              .arg(note.numero)
                              .arg(installment.numeroParcela)
                              .arg(note.quantidadeParcelas)
                              .arg(day.toString(QStringLiteral("dd/MM/yyyy")));
        // Only a pending note changes status. One already saved as "quitada" keeps it, and the
        // audit text then doesn't claim that this payment settled it.
        if (settled && note.status == pendingNoteStatus) {
            setNoteStatus(connection, note, settledStatus, now);
            details += QStringLiteral("; nota quitada");
        }
        auditPayment(connection, note, QStringLiteral("parcela_paga"), details);
    });
}

// The reverse of markPaid, without a check for cancelled notes: a payment on one can be undone,
// and the note stays cancelled.
QFuture<void> PromissoryNotesRepository::undoPayment(qint64 installmentId)
{
    const QDateTime now = m_now();
    return m_database.transaction([installmentId, now](Connection &connection) {
        const auto [installment, note] = installmentAndNote(connection, installmentId);
        if (installment.status != PromissoryNoteRules::paidInstallment)
            throw FormatException(notPaidMessage);

        NotaPromissoriaParcelasCompanion values;
        values.status = PromissoryNoteRules::pendingInstallment;
        // Assigned explicitly, though empty, so that the old payment date is cleared along with
        // the status.
        values.pagoEm = OptTime();
        values.alteradoEm = now;
        connection.update<NotaPromissoriaParcela>(values, QStringLiteral("id = ?"), {installmentId});

        QString details = QStringLiteral("Nota promissória %1, parcela %2/%3")
                              .arg(note.numero)
                              .arg(installment.numeroParcela)
                              .arg(note.quantidadeParcelas);
        // One unpaid instalment is enough to reopen a settled note, so the others need not be read
        // as in markPaid.
        if (note.status == settledStatus) {
            setNoteStatus(connection, note, pendingNoteStatus, now);
            details += QStringLiteral("; nota reaberta");
        }
        auditPayment(connection, note, QStringLiteral("pagamento_desfeito"), details);
    });
}

QFuture<std::vector<SourceQuote>> PromissoryNotesRepository::sourceQuotes(
    std::optional<qint64> noteId, std::optional<qint64> ownQuoteId)
{
    return m_database.run([noteId, ownQuoteId](Connection &connection) {
        return RepositorySupport::sourceQuotes(connection, QStringLiteral("notas_promissorias"),
            QStringLiteral("cancelada"), noteId, ownQuoteId);
    });
}

QFuture<std::optional<NotasPromissoria>> PromissoryNotesRepository::find(qint64 id)
{
    return m_database.run([id](Connection &connection) -> std::optional<NotasPromissoria> {
        auto notes = connection.select<NotasPromissoria>(QStringLiteral("id = ?"), {id});
        if (notes.empty())
            return std::nullopt;
        return notes.front();
    });
}

QFuture<std::vector<NotaPromissoriaParcela>> PromissoryNotesRepository::installments(qint64 id)
{
    return m_database.run([id](Connection &connection) { return installmentsOf(connection, id); });
}

// Works on a connection the caller already holds, so save and markPaid see their own uncommitted
// changes. The order by number is what samePlan relies on.
std::vector<NotaPromissoriaParcela> PromissoryNotesRepository::installmentsOf(
    Connection &connection, qint64 id)
{
    return connection.select<NotaPromissoriaParcela>(
        QStringLiteral("nota_promissoria_id = ? AND excluido_em IS NULL"), {id},
        QStringLiteral("numero_parcela ASC"));
}

// Builds two forms of one list: with a limit, the page form using the search index; without, the
// plain form. Placeholders are positional, so params must be filled in the order the conditions
// appear in the text: search, then status or dates, then limit.
PageQuery PromissoryNotesRepository::_listQuery(
    const QString &search, const QString &status, const QDateTime &now, std::optional<int> limit)
{
    // This condition is always present, so the WHERE clause is never left empty.
    QStringList conditions{QStringLiteral("n.excluido_em IS NULL")};
    QVariantList params;
    using Column = RepositorySupport::IndexedColumn;
    IndexedSearch indexed;
    if (limit)
        indexed = RepositorySupport::indexedSearch(search,
            {{QStringLiteral("clientes_pesquisa"), QStringLiteral("n.cliente_id"), QStringLiteral("nome"),
                 Column::Text},
                {QStringLiteral("notas_promissorias_pesquisa"), QStringLiteral("n.id"),
                    QStringLiteral("numero"), Column::Digits}},
            params);
    const QString searched = limit ? indexed.condition
                                   : RepositorySupport::searchCondition(search, {QStringLiteral("c.nome")},
                                       {QStringLiteral("CAST(n.numero AS TEXT)")}, params);
    // A page looks the instalments in the due-date range up once, by their (status, vencimento)
    // index, and reads the notes in their order keeping those among them until it is full ("+": not
    // each of them by its id and all of them sorted, which costs as much as there are overdue
    // notes): the same notes as the row-by-row EXISTS.
    const auto dueFilter = [&](const QString &due) {
        // Both forms test for membership instead of joining the instalments, so a note with three
        // overdue instalments is still listed once.
        return limit
            ? QStringLiteral("n.status = 'pendente' AND +n.id IN (SELECT filtro.nota_promissoria_id "
                             "FROM nota_promissoria_parcelas filtro WHERE filtro.status = 'pendente' "
                             "AND filtro.excluido_em IS NULL AND filtro.vencimento %1)")
                  .arg(due)
            : QStringLiteral("n.status = 'pendente' AND EXISTS (SELECT 1 FROM nota_promissoria_parcelas "
                             "filtro WHERE filtro.nota_promissoria_id = n.id AND filtro.status = "
                             "'pendente' AND filtro.excluido_em IS NULL AND filtro.vencimento %1)")
                  .arg(due);
    };
    // An empty condition would leave two ANDs in a row and break the statement.
    if (!searched.isEmpty())
        conditions << searched;
    if (status == QLatin1String("proximos_7_dias")) {
        conditions << dueFilter(QStringLiteral("BETWEEN ? AND ?"));
        const qint64 nowSeconds = now.toSecsSinceEpoch();
        // 604800 is 7 x 24 x 3600 seconds. The two values follow the order of the BETWEEN
        // placeholders.
        params << nowSeconds << nowSeconds + 604800;
    } else if (status == QLatin1String("vencidas")) {
        conditions << dueFilter(QStringLiteral("< ?"));
        // Strictly before today's midnight: an instalment due yesterday is found, one due today at
        // 00:00 is not, which agrees with PromissoryNoteRules::isOverdue.
        params << PromissoryNoteRules::startOfDay(now).toSecsSinceEpoch();
    } else if (status != QLatin1String("todos")) {
        // A page is read in number order and stops when full ("+": not by the status index).
        conditions << (limit ? QStringLiteral("+n.status = ?") : QStringLiteral("n.status = ?"));
        params << status;
    }
    // The column aliases are looked up by name in watch and must change together with the array
    // there. proximo_vencimento is NULL when no instalment is pending.
    QString sql
        = QStringLiteral(
              "SELECT n.id,n.numero,c.nome cliente_nome,n.valor_total_centavos,n.quantidade_parcelas,"
              "n.status,(SELECT MIN(p.vencimento) FROM nota_promissoria_parcelas p "
              "WHERE p.nota_promissoria_id=n.id AND p.status='pendente' AND p.excluido_em IS NULL) "
              "proximo_vencimento FROM notas_promissorias n JOIN clientes c ON c.id=n.cliente_id WHERE ")
        + conditions.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY n.numero DESC");
    // LIMIT ends the statement, so its value goes last. SQLite takes a negative limit as no limit.
    if (limit) {
        sql += QStringLiteral(" LIMIT ?");
        params << *limit;
    }
    return PageQuery::of({sql, params}, indexed);
}

BoundQuery PromissoryNotesRepository::listQuery(
    const QString &search, const QString &status, const QDateTime &now)
{
    // No limit at all selects the plain form; passing -1 to pageQuery also gives all rows, but
    // through the page form.
    return _listQuery(search, status, now, std::nullopt);
}

PageQuery PromissoryNotesRepository::pageQuery(
    const QString &search, const QString &status, const QDateTime &now, int limit)
{
    return _listQuery(search, status, now, limit);
}

std::unique_ptr<LiveQueryWatch> PromissoryNotesRepository::watch(
    const QString &search, const QString &status, int limit)
{
    const PageQuery page = pageQuery(search, status, m_now(), limit);
    // These are the tables the statement reads. A table added to the SQL belongs here too, or
    // changes to it would not refresh the list.
    return m_database.watch<std::vector<PromissoryNoteListItem>>(page.sql, page.params,
        {QStringLiteral("notas_promissorias"), QStringLiteral("nota_promissoria_parcelas"),
            QStringLiteral("clientes")},
        [page](Connection &connection) {
            // Decided on each run, with the connection at hand. The SQL and its parameters must
            // both come from this result, since they belong together.
            const BoundQuery query = page.chosen(connection);
            std::vector<PromissoryNoteListItem> items;
            // The enumerators index the array below, so both must keep the same order.
            enum { Id, Number, ClientName, Total, InstallmentCount, Status, NextDue };
            const std::array columns{"id", "numero", "cliente_nome", "valor_total_centavos",
                "quantidade_parcelas", "status", "proximo_vencimento"};
            connection.query(query.sql, query.params, columns, [&](SQLite::Statement &row, const auto &at) {
                PromissoryNoteListItem item;
                item.id = row.getColumn(at[Id]).getInt64();
                item.number = row.getColumn(at[Number]).getInt64();
                item.clientName = SqlValues::text(row.getColumn(at[ClientName]));
                item.totalCents = row.getColumn(at[Total]).getInt64();
                item.installmentCount = row.getColumn(at[InstallmentCount]).getInt64();
                item.status = SqlValues::text(row.getColumn(at[Status]));
                const SQLite::Column next = row.getColumn(at[NextDue]);
                // A NULL read as an integer gives 0, which would become a date in 1970 and make a
                // pending note look overdue.
                if (!next.isNull())
                    item.nextDueDate = SqlValues::fromUnixSeconds(next.getInt64());
                items.push_back(std::move(item));
            });
            return items;
        });
}
