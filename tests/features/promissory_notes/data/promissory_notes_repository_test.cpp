/*
 * Runs PromissoryNotesRepository against the fixture's database and clock, checking how it splits
 * a total into instalments, edits and settles notes, refuses bad writes and filters its list. A
 * test fills in a draft, saves it, and reads the result back through the repository, straight from
 * the tables or from the audit trail. The fixture's `now` drives the repository's clock, so moving
 * it changes both the stamps written and what counts as due. States that a save cannot produce,
 * such as deleted rows or due times within a day, are written with SQL after the save.
 */
#include "core/errors.h"
#include "features/promissory_notes/data/promissory_notes_repository.h"
#include "features/promissory_notes/domain/promissory_note_rules.h"
#include "features/repository_fixture.h"

#include <gtest/gtest.h>

namespace {

// Keeps the order of the items, so comparing the result checks the sorting of the list as well as
// which notes are in it.
QStringList numbersOf(const std::vector<PromissoryNoteListItem> &items)
{
    QStringList out;
    for (const PromissoryNoteListItem &item : items)
        out << QString::number(item.number);
    return out;
}

// "dd/MM/yyyy hh:mm=centavos" of each instalment.
QStringList plan(const std::vector<NotaPromissoriaParcela> &installments)
{
    // The instalment number leads each string, as in "1:05/05/2025 00:00=3334". The hour is
    // printed so that a time of day left in a due date makes the comparison fail.
    QStringList out;
    for (const NotaPromissoriaParcela &p : installments)
        out << QStringLiteral("%1:%2=%3")
                   .arg(p.numeroParcela)
                   .arg(p.vencimento.toString(QStringLiteral("dd/MM/yyyy hh:mm")))
                   .arg(p.valorCentavos);
    return out;
}

} // namespace

// GoogleTest builds a new object of this class for each test, so the repository and its cached
// pointer do not carry over from one test to the next.
class PromissoryNotesRepositoryTest : public RepositoryFixture
{
protected:
    PromissoryNotesRepository &repository()
    {
        // Built on first use, when the test body is already running, and then reused, so the
        // writes and the open watches of one test go through the same repository.
        if (!m_repository)
            m_repository = std::make_unique<PromissoryNotesRepository>(database(), clock());
        return *m_repository;
    }

    // The defaults describe a note that can be saved as it is. No id is set, so saving it creates
    // a note; a test that edits sets `id` first. The due date is counted from `now` at the time of
    // the call, so a draft made after the clock moved can fall on another day.
    PromissoryNoteDraft draft(qint64 clientId, qint64 total = 10000, qint64 count = 1)
    {
        PromissoryNoteDraft d;
        d.clientId = clientId;
        d.totalCents = total;
        d.installmentCount = count;
        d.firstDueDate = now.addDays(30);
        d.reference = QStringLiteral("Compra de móveis");
        d.status = QStringLiteral("pendente");
        return d;
    }

    // Waiting on the future brings a failure of the write back as an exception in the calling
    // test, which EXPECT_THROW and refusal() depend on. The result is the note's id, for a new
    // note and for an edit alike.
    qint64 save(const PromissoryNoteDraft &d) { return awaitFuture(repository().save(d)); }
    void pay(qint64 installmentId, const QDateTime &on)
    {
        awaitFuture(repository().markPaid(installmentId, on));
    }
    void undo(qint64 installmentId) { awaitFuture(repository().undoPayment(installmentId)); }
    // The ids of a note's instalments, by number.
    std::vector<qint64> installmentIds(qint64 noteId)
    {
        // Follows the order in which the repository returns the instalments, so index 0 is
        // instalment 1. Tests also compare these ids before and after an edit to tell kept rows
        // from rebuilt ones.
        std::vector<qint64> ids;
        for (const NotaPromissoriaParcela &p : installmentsOf(noteId))
            ids.push_back(p.id);
        return ids;
    }
    // "number:status:dd/MM/yyyy of payment or -" of each instalment.
    QStringList payments(qint64 noteId)
    {
        // Status and payment date are shown side by side, so a write that changed one without the
        // other would be seen: an unpaid instalment reads "2:pendente:-", a paid one
        // "1:paga:14/03/2025 00:00".
        QStringList out;
        for (const NotaPromissoriaParcela &p : installmentsOf(noteId))
            out << QStringLiteral("%1:%2:%3")
                       .arg(p.numeroParcela)
                       .arg(p.status,
                           p.pagoEm ? p.pagoEm->toString(QStringLiteral("dd/MM/yyyy hh:mm"))
                                    : QStringLiteral("-"));
        return out;
    }
    // The message a refused write failed with.
    template <typename F> QString refusal(F &&write)
    {
        // Exceptions of other types pass through and fail the test. A write that succeeds gives
        // "<accepted>", which matches none of the expected messages, so a missing refusal shows up
        // as a plain mismatch.
        try {
            write();
        } catch (const AppError &e) {
            return e.message();
        }
        return QStringLiteral("<accepted>");
    }

    // Dereferences the result without a check, so the id must exist. For ids that may be missing,
    // call find() and look at the optional.
    NotasPromissoria note(qint64 id) { return *awaitFuture(repository().find(id)); }
    std::vector<NotaPromissoriaParcela> installmentsOf(qint64 id)
    {
        return awaitFuture(repository().installments(id));
    }

    QStringList listed(const QString &search, const QString &status)
    {
        // Each call opens its own watch and takes its first delivery, so the result reflects the
        // data and the clock at that moment. The watch is closed on return.
        auto watch = repository().watch(search, status);
        return numbersOf(firstValue<std::vector<PromissoryNoteListItem>>(*watch));
    }

private:
    // Null until repository() is first called. As a member of the derived class it is destroyed
    // before anything the base fixture holds.
    std::unique_ptr<PromissoryNotesRepository> m_repository;
};

TEST_F(PromissoryNotesRepositoryTest, SplitsTheTotalIntoMonthlyInstalments)
{
    const qint64 client = insertClient(QStringLiteral("Ana"));
    struct Case
    {
        const char *what;
        qint64 total;
        qint64 count;
        QDateTime firstDue;
        QStringList expected;
    };
    // The division is in whole centavos and the remainder goes out one centavo at a time from the
    // first instalment: 10000 / 3 is 3333 with 1 left, giving 3334, 3333, 3333; 2 / 3 is 0 with 2
    // left, giving 1, 1, 0. Due dates are counted from the first date and cut to the length of the
    // month. Stepping from the previous one instead would turn 31 January, 28 February into 28
    // March, not 31.
    const std::vector<Case> cases{
        {"remainder to the first ones", 10000, 3, QDateTime(QDate(2025, 5, 5), QTime(0, 0)),
            {"1:05/05/2025 00:00=3334", "2:05/06/2025 00:00=3333", "3:05/07/2025 00:00=3333"}},
        {"two centavos in three", 2, 3, QDateTime(QDate(2025, 5, 5), QTime(0, 0)),
            {"1:05/05/2025 00:00=1", "2:05/06/2025 00:00=1", "3:05/07/2025 00:00=0"}},
        {"even split", 9000, 3, QDateTime(QDate(2025, 5, 5), QTime(0, 0)),
            {"1:05/05/2025 00:00=3000", "2:05/06/2025 00:00=3000", "3:05/07/2025 00:00=3000"}},
        {"31 January, every month from the first date", 4000, 4, QDateTime(QDate(2025, 1, 31), QTime(0, 0)),
            {"1:31/01/2025 00:00=1000", "2:28/02/2025 00:00=1000", "3:31/03/2025 00:00=1000",
                "4:30/04/2025 00:00=1000"}},
        {"leap year", 2000, 2, QDateTime(QDate(2024, 1, 31), QTime(0, 0)),
            {"1:31/01/2024 00:00=1000", "2:29/02/2024 00:00=1000"}},
        {"into the next year", 300, 3, QDateTime(QDate(2025, 11, 15), QTime(0, 0)),
            {"1:15/11/2025 00:00=100", "2:15/12/2025 00:00=100", "3:15/01/2026 00:00=100"}},
        {"time of day dropped", 100, 1, QDateTime(QDate(2025, 3, 10), QTime(14, 30)),
            {"1:10/03/2025 00:00=100"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PromissoryNoteDraft d = draft(client, c.total, c.count);
        d.firstDueDate = c.firstDue;
        // Every case adds a note to the same database, so the instalments are read by the new
        // note's id.
        const qint64 id = save(d);
        EXPECT_EQ(plan(installmentsOf(id)), c.expected);
        EXPECT_EQ(note(id).quantidadeParcelas, c.count);
        EXPECT_EQ(note(id).valorTotalCentavos, c.total);
    }
    // Reads the instalments of all the cases above at once: a new note starts with nothing paid.
    for (const NotaPromissoriaParcela &p : rows<NotaPromissoriaParcela>())
        EXPECT_EQ(p.status, QStringLiteral("pendente"));
}

TEST_F(PromissoryNotesRepositoryTest, EditKeepsNumberRebuildsInstalmentsAndAudits)
{
    const qint64 client = insertClient(QStringLiteral("Ana"));
    PromissoryNoteDraft d = draft(client, 60000, 6);
    // The blanks around both texts must be gone from the stored value, while those inside stay.
    d.reference = QStringLiteral("  Compra de móveis ");
    d.notes = QStringLiteral(" Entrega em maio  ");
    const qint64 id = save(d);
    // A second note takes number 2, so the later checks can tell an edit that keeps number 1 from
    // one that draws a new number.
    const qint64 second = save(draft(client));
    NotasPromissoria stored = note(id);
    EXPECT_EQ(stored.numero, 1);
    EXPECT_EQ(note(second).numero, 2);
    EXPECT_EQ(stored.emitente, QStringLiteral("Ana"));
    // Reference and notes share one text column, each under its own marker line.
    // PromissoryNoteText::decode splits them again.
    EXPECT_EQ(stored.observacoes,
        OptText(QStringLiteral("[[REFERENTE]]\nCompra de móveis\n[[OBSERVACOES]]\nEntrega em maio")));
    EXPECT_EQ(stored.alteradoEm, now);
    EXPECT_EQ(installmentsOf(id).size(), 6u);

    // One instalment was soft-deleted behind the form: an edit of a note without payments rebuilds
    // them all (a paid instalment is kept instead, see EditOfANoteWithPayments...).
    exec(QStringLiteral("UPDATE nota_promissoria_parcelas SET excluido_em = 1700000000 "
                        "WHERE nota_promissoria_id = ? AND numero_parcela = 3"),
        {id});
    // Kept before the clock moves three days, so that an edit which rewrote the creation time
    // would be noticed next to the changed `alteradoEm`.
    const QDateTime createdAt = stored.criadoEm;
    now = now.addDays(3);
    d.id = id;
    d.installmentCount = 2;
    d.reference.clear();
    d.notes = QStringLiteral("   ");
    d.status = QStringLiteral("quitada");
    EXPECT_EQ(save(d), id);

    stored = note(id);
    EXPECT_EQ(stored.numero, 1);
    EXPECT_EQ(stored.criadoEm, createdAt);
    EXPECT_EQ(stored.alteradoEm, now);
    EXPECT_EQ(stored.status, QStringLiteral("quitada"));
    // Empty texts still store the markers, never NULL; they decode to two empty texts.
    EXPECT_EQ(stored.observacoes, OptText(QStringLiteral("[[REFERENTE]]\n\n[[OBSERVACOES]]")));
    EXPECT_EQ(PromissoryNoteText::decode(*stored.observacoes), (PromissoryNoteText{QString(), QString()}));
    // Read from the table by note id, not through installments(), so that old rows left behind by
    // the rebuild would add to the count of two.
    const auto all = rows<NotaPromissoriaParcela>(
        QStringLiteral("nota_promissoria_id = ?"), {id}, QStringLiteral("numero_parcela"));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].numeroParcela, 1);
    EXPECT_EQ(all[0].status, QStringLiteral("pendente"));
    EXPECT_EQ(all[1].numeroParcela, 2);
    // The unchanged total of 60000 is shared out again over two instalments instead of six.
    EXPECT_EQ(all[0].valorCentavos + all[1].valorCentavos, 60000);
    // The counter still stands at the second note's number: the edit used none.
    EXPECT_EQ(lastNumber(QStringLiteral("PROMISSORIA")), 2);

    // The trail is compared whole and in order, so the edit must add exactly one row, and the
    // direct SQL change above none.
    const QString a = QString::number(id), b = QString::number(second);
    EXPECT_EQ(auditTrail(),
        (QStringList{"nota_promissoria|" + a + "|criada|Nota promissória 1",
            "nota_promissoria|" + b + "|criada|Nota promissória 2",
            "nota_promissoria|" + a + "|alterada|Nota promissória 1"}));

    // find ignores the deletion mark; the instalment list does not.
    exec(QStringLiteral("UPDATE notas_promissorias SET excluido_em = 1700000000 WHERE id = ?"), {second});
    EXPECT_TRUE(awaitFuture(repository().find(second)).has_value());
    // An unknown id gives an empty optional, not an exception.
    EXPECT_FALSE(awaitFuture(repository().find(second + 100)).has_value());
}

// The payee is chosen when a note is saved: trade name, then legal name, then a fixed default. The
// next choice is tried when a value is NULL or there is no row; an empty string counts as a value
// and stops the search.
TEST_F(PromissoryNotesRepositoryTest, PayeeFallsThroughOnlyOnNull)
{
    const qint64 client = insertClient(QStringLiteral("Ana"));
    struct Case
    {
        const char *what;
        // Raw SQL values, so that a case can tell NULL from ''. The order in the list is the order
        // of insertion, which decides the first row.
        QStringList companies; // INSERT value lists for (razao_social, nome_fantasia, excluido_em)
        QString expected;
    };
    const std::vector<Case> cases{
        {"no company row", {}, "Velmora"},
        {"trade name", {"'Móveis Lima Ltda', 'Lima Móveis', NULL"}, "Lima Móveis"},
        {"no trade name: legal name", {"'Móveis Lima Ltda', NULL, NULL"}, "Móveis Lima Ltda"},
        {"an empty trade name is kept", {"'Móveis Lima Ltda', '', NULL"}, ""},
        {"the first row, even soft-deleted", {"'Antiga Ltda', NULL, 1700000000", "'Nova Ltda', 'Nova', NULL"},
            "Antiga Ltda"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a company of the previous case would still be the first row and decide the
        // payee.
        exec(QStringLiteral("DELETE FROM empresas"));
        for (const QString &company : c.companies)
            exec(QStringLiteral("INSERT INTO empresas (razao_social, nome_fantasia, excluido_em) VALUES (%1)")
                     .arg(company));
        EXPECT_EQ(note(save(draft(client))).beneficiario, c.expected);
    }
}

TEST_F(PromissoryNotesRepositoryTest, FailedSaveLeavesNoNumberNoRowsAndNoAuditRow)
{
    const qint64 client = insertClient(QStringLiteral("Ana"));
    // The baseline: one good note with number 1 and three instalments. Whatever the failing saves
    // below leave behind shows up as a difference from it.
    const qint64 kept = save(draft(client, 300, 3));
    const int auditRows = auditTrail().size();

    // An instalment count of 0 or 61 and a missing date are faults of the draft and raise
    // ValidationException. A client or note id that matches no row raises StateException.
    EXPECT_THROW(save(draft(client, 100, 0)), ValidationException);
    EXPECT_THROW(save(draft(client, 100, 61)), ValidationException);
    EXPECT_THROW(save(draft(client + 100)), StateException);
    PromissoryNoteDraft noDate = draft(client);
    noDate.firstDueDate = QDateTime();
    EXPECT_THROW(save(noDate), ValidationException);
    PromissoryNoteDraft unknown = draft(client);
    // An id that is set but unknown must fail, not fall back to creating a note.
    unknown.id = kept + 100;
    EXPECT_THROW(save(unknown), StateException);
    // A failed edit leaves the note and its instalments as they were.
    PromissoryNoteDraft brokenEdit = draft(client, 100, 0);
    brokenEdit.id = kept;
    EXPECT_THROW(save(brokenEdit), ValidationException);

    // A refused save uses up no number. If one had, the counter would be past 1 and the next note
    // would leave a gap.
    EXPECT_EQ(lastNumber(QStringLiteral("PROMISSORIA")), 1);
    EXPECT_EQ(rows<NotasPromissoria>().size(), 1u);
    EXPECT_EQ(note(kept).quantidadeParcelas, 3);
    EXPECT_EQ(installmentsOf(kept).size(), 3u);
    EXPECT_EQ(auditTrail().size(), auditRows);
}

TEST_F(PromissoryNotesRepositoryTest, ListSearchesAndFiltersTheNextSevenDays)
{
    // An afternoon hour, so that midnight of the same day already lies in the past and the seeds
    // can show that the window starts at the current second, not at the start of the day.
    now = QDateTime(QDate(2025, 3, 14), QTime(14, 30));
    const qint64 ana = insertClient(QStringLiteral("Ana"));
    const qint64 loja = insertClient(QStringLiteral("Lojão 12"));
    const qint64 nowSeconds = seconds(now);
    const qint64 todayMidnight = seconds(QDateTime(now.date(), QTime(0, 0)));
    struct Seed
    {
        qint64 number;
        qint64 client;
        const char *status;
        std::vector<std::pair<qint64, const char *>> installments; // due (Unix seconds), status
    };
    // The window runs from now to now + 604800 seconds (7 × 86400), both ends included, and needs
    // a pending note with a pending instalment inside it. Note 6 has an instalment an hour ahead,
    // but it is paid, and the pending one is 40 days off, so the note stays out. Numbers 12, 112
    // and 120 share the digits "12" for the search cases.
    const std::vector<Seed> seeds{
        {1, ana, "pendente", {{nowSeconds, "pendente"}}}, // due exactly now
        {2, ana, "pendente", {{nowSeconds + 604800, "pendente"}}}, // exactly seven days ahead
        {3, ana, "pendente", {{nowSeconds + 604801, "pendente"}}}, // a second too late
        {4, ana, "pendente", {{todayMidnight, "pendente"}}}, // today's midnight has passed
        {5, ana, "quitada", {{nowSeconds + 3600, "pendente"}}}, // note not pending
        {6, ana, "pendente", {{nowSeconds + 3600, "paga"}, {nowSeconds + 86400 * 40, "pendente"}}},
        {12, ana, "cancelada", {{nowSeconds + 3600, "pendente"}}},
        {112, ana, "pendente", {}},
        {120, loja, "quitada", {}},
    };
    // Moves the counter far away, so the numbers that save() hands out start at 5001 and stay
    // apart from the fixed ones written over them below.
    exec(QStringLiteral("INSERT OR REPLACE INTO sequencias_documentos (tipo_documento, ultimo_numero) "
                        "VALUES ('PROMISSORIA', 5000)"));
    for (const Seed &seed : seeds) {
        // At least one instalment, since a count of 0 is refused. Notes 112 and 120 therefore keep
        // the one from the draft, due in 30 days and outside the window.
        PromissoryNoteDraft d
            = draft(seed.client, 100, std::max<qint64>(1, qint64(seed.installments.size())));
        d.status = QString::fromLatin1(seed.status);
        const qint64 id = save(d);
        exec(QStringLiteral("UPDATE notas_promissorias SET numero = ? WHERE id = ?"), {seed.number, id});
        // Saving cuts due dates to midnight, so the exact seconds have to be written afterwards.
        // Instalment numbers start at 1, hence k + 1.
        for (size_t k = 0; k < seed.installments.size(); ++k)
            exec(QStringLiteral("UPDATE nota_promissoria_parcelas SET vencimento = ?, status = ? "
                                "WHERE nota_promissoria_id = ? AND numero_parcela = ?"),
                {seed.installments[k].first, QString::fromLatin1(seed.installments[k].second), id,
                    qint64(k + 1)});
    }
    // Number 1212 contains "12", so this deleted note would turn up in the digit search as well as
    // in the full list if the deletion mark were ignored.
    const qint64 gone = save(draft(ana));
    exec(QStringLiteral("UPDATE notas_promissorias SET numero = 1212, excluido_em = 1700000000 WHERE id = ?"),
        {gone});
    // A pending instalment that is soft-deleted does not count for the window.
    const qint64 hidden = save(draft(ana));
    exec(QStringLiteral("UPDATE notas_promissorias SET numero = 7 WHERE id = ?"), {hidden});
    exec(QStringLiteral("UPDATE nota_promissoria_parcelas SET vencimento = ?, excluido_em = 1700000000 "
                        "WHERE nota_promissoria_id = ?"),
        {nowSeconds + 60, hidden});

    struct Case
    {
        const char *what;
        QString search;
        QString status;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"all, newest first, deleted left out", "", "todos",
            {"120", "112", "12", "7", "6", "5", "4", "3", "2", "1"}},
        {"next seven days, both ends included", "", "proximos_7_dias", {"2", "1"}},
        {"number digits or the client's current name", "12", "todos", {"120", "112", "12"}},
        {"status key", "", "quitada", {"120", "5"}},
        {"status and search", "loja", "quitada", {"120"}},
        {"accents and case ignored", "LOJAO", "todos", {"120"}},
        {"a typed _ is a literal", "_", "todos", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(listed(c.search, c.status), c.expected);
    }

    // No other listed number or client name contains a 6, so the search leaves a single item whose
    // fields can be checked.
    auto watch = repository().watch(QStringLiteral("6"), QStringLiteral("todos"));
    auto items = firstValue<std::vector<PromissoryNoteListItem>>(*watch);
    ASSERT_EQ(items.size(), 1u);
    // The earliest pending instalment: the paid one is skipped.
    EXPECT_EQ(items[0].nextDueDate, SqlValues::fromUnixSeconds(nowSeconds + 86400 * 40));
    EXPECT_EQ(items[0].clientName, QStringLiteral("Ana"));
    EXPECT_EQ(items[0].installmentCount, 2);
    EXPECT_EQ(items[0].totalCents, 100);

    // The only instalment of note 7 is soft-deleted, so there is no next due date: the field is
    // empty and the note is still listed.
    auto noNext = repository().watch(QStringLiteral("7"), QStringLiteral("todos"));
    items = firstValue<std::vector<PromissoryNoteListItem>>(*noNext);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].number, 7);
    EXPECT_EQ(items[0].nextDueDate, std::nullopt);
}

TEST_F(PromissoryNotesRepositoryTest, OpenListIsDeliveredAgainAfterSavesAndClientChanges)
{
    const qint64 client = insertClient(QStringLiteral("Ana"));
    // The watch is opened before anything is saved and stays open, so the later lists have to
    // arrive as new deliveries on it.
    auto watch = repository().watch(QString(), QStringLiteral("todos"));
    EXPECT_TRUE(firstValue<std::vector<PromissoryNoteListItem>>(*watch).empty());
    // nextValue runs the write itself and takes the list delivered after it. Saving through the
    // repository is enough to trigger one.
    auto items = nextValue<std::vector<PromissoryNoteListItem>>(*watch, [&] { save(draft(client)); });
    EXPECT_EQ(numbersOf(items), QStringList{"1"});
    // The list shows the client's current name, not the stored issuer.
    items = nextValue<std::vector<PromissoryNoteListItem>>(*watch, [&] {
        // This change bypasses the repository, so the watch has to be told about it. That it
        // reacts to `clientes` shows the list depends on that table too, not just on the notes.
        exec(QStringLiteral("UPDATE clientes SET nome = 'Ana Lima' WHERE id = ?"), {client});
        database().notifyTablesChanged({QStringLiteral("clientes")});
    });
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].clientName, QStringLiteral("Ana Lima"));
    // The issuer was copied onto the note when it was saved, so renaming the client leaves it as
    // it was.
    EXPECT_EQ(rows<NotasPromissoria>().at(0).emitente, QStringLiteral("Ana"));
}

TEST_F(PromissoryNotesRepositoryTest, PaymentsSettleAndReopenTheNoteWithAnAuditRowEach)
{
    const qint64 client = insertClient(QStringLiteral("Ana"));
    // Three instalments, so that the note can be seen with some paid, with all paid, and with one
    // put back.
    const qint64 id = save(draft(client, 30000, 3));
    const std::vector<qint64> ids = installmentIds(id);
    const int auditBefore = auditTrail().size();

    // Paid today at any hour, or on an earlier day: the day is kept, at 00:00.
    pay(ids[0], now);
    pay(ids[1], QDateTime(QDate(2025, 3, 11), QTime(18, 45)));
    EXPECT_EQ(
        payments(id), (QStringList{"1:paga:14/03/2025 00:00", "2:paga:11/03/2025 00:00", "3:pendente:-"}));
    // Two of three are paid, which is not enough to settle the note.
    EXPECT_EQ(note(id).status, QStringLiteral("pendente"));
    // The change stamp keeps the full time of the clock, unlike the payment date, which is cut to
    // the day.
    EXPECT_EQ(installmentsOf(id)[0].alteradoEm, now);

    // The last unpaid instalment settles the note.
    now = now.addSecs(60);
    pay(ids[2], now);
    EXPECT_EQ(note(id).status, QStringLiteral("quitada"));
    EXPECT_EQ(note(id).alteradoEm, now);

    // Putting one back reopens it; the other payments stay.
    undo(ids[1]);
    EXPECT_EQ(
        payments(id), (QStringList{"1:paga:14/03/2025 00:00", "2:pendente:-", "3:paga:14/03/2025 00:00"}));
    EXPECT_EQ(note(id).status, QStringLiteral("pendente"));

    const QString a = QString::number(id);
    // Skips the row written when the note was saved. The settling or reopening of the note is
    // added to the text of the payment that caused it, not recorded as a row of its own.
    EXPECT_EQ(auditTrail().mid(auditBefore),
        (QStringList{
            "nota_promissoria|" + a + "|parcela_paga|Nota promissória 1, parcela 1/3 paga em 14/03/2025",
            "nota_promissoria|" + a + "|parcela_paga|Nota promissória 1, parcela 2/3 paga em 11/03/2025",
            "nota_promissoria|" + a
                + "|parcela_paga|Nota promissória 1, parcela 3/3 paga em 14/03/2025; nota quitada",
            "nota_promissoria|" + a + "|pagamento_desfeito|Nota promissória 1, parcela 2/3; nota reaberta"}));

    // A cancelled note takes no payment, but a payment recorded before can still be undone; the
    // note stays cancelled.
    PromissoryNoteDraft cancel = draft(client, 30000, 3);
    cancel.id = id;
    // The note still has payments, so the edit is accepted only if total, count and first due day
    // stay the same. Taking the day from the stored instalment guarantees that, whatever `now` is.
    cancel.firstDueDate = installmentsOf(id)[0].vencimento;
    cancel.status = QStringLiteral("cancelada");
    save(cancel);
    // Instalments 1 and 3 were still paid. With one of them undone, a note that was not cancelled
    // would be pending.
    undo(ids[0]);
    EXPECT_EQ(note(id).status, QStringLiteral("cancelada"));
    EXPECT_EQ(payments(id), (QStringList{"1:pendente:-", "2:pendente:-", "3:paga:14/03/2025 00:00"}));
}

TEST_F(PromissoryNotesRepositoryTest, RefusedPaymentsChangeNothing)
{
    const qint64 client = insertClient(QStringLiteral("Ana"));
    const qint64 open = save(draft(client, 20000, 2));
    PromissoryNoteDraft cancelledDraft = draft(client, 20000, 2);
    cancelledDraft.status = QStringLiteral("cancelada");
    const qint64 cancelled = save(cancelledDraft);
    const std::vector<qint64> ids = installmentIds(open);
    // Leaves one paid and one unpaid instalment, which the cases for a second payment and for
    // undoing an unpaid one need.
    pay(ids[0], now);
    const QStringList paymentsBefore = payments(open);
    const int auditBefore = auditTrail().size();
    // The latest moment that still counts as today. One second more is tomorrow's midnight, the
    // first moment refused.
    const QDateTime lastSecondOfToday(now.date(), QTime(23, 59, 59));

    struct Case
    {
        const char *what;
        // Stored as a function so that the write runs inside the loop, where refusal() can catch
        // its failure.
        std::function<void()> write;
        QString message;
    };
    // Apart from the one thing named, the cases that pay ask for something acceptable, so the
    // message shows which rule refused it.
    const std::vector<Case> cases{
        {"a cancelled note", [&] { pay(installmentIds(cancelled)[0], now); },
            PromissoryNotesRepository::cancelledNoteMessage},
        {"paid twice", [&] { pay(ids[0], now); }, PromissoryNotesRepository::alreadyPaidMessage},
        {"undo of an unpaid instalment", [&] { undo(ids[1]); }, PromissoryNotesRepository::notPaidMessage},
        {"a day after today", [&] { pay(ids[1], lastSecondOfToday.addSecs(1)); },
            PromissoryNotesRepository::futurePaymentMessage},
        {"an unknown instalment", [&] { pay(ids[1] + 100, now); }, QStringLiteral("Parcela não encontrada.")},
        {"no date", [&] { pay(ids[1], QDateTime()); }, QStringLiteral("pago_em: data inválida")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusal(c.write), c.message);
        // Both notes are compared after every attempt. As nothing changes, each case starts from
        // the same state and their order does not matter.
        EXPECT_EQ(payments(open), paymentsBefore);
        EXPECT_EQ(payments(cancelled), (QStringList{"1:pendente:-", "2:pendente:-"}));
        EXPECT_EQ(auditTrail().size(), auditBefore);
    }
    // The last second of today is still today.
    pay(ids[1], lastSecondOfToday);
    // This was the last unpaid instalment, so paying it settles the note. It also shows that the
    // refused attempts left it open to payment.
    EXPECT_EQ(note(open).status, QStringLiteral("quitada"));
}

TEST_F(PromissoryNotesRepositoryTest, EditOfANoteWithPaymentsKeepsThemAndRefusesARedistribution)
{
    const qint64 ana = insertClient(QStringLiteral("Ana"));
    const qint64 bia = insertClient(QStringLiteral("Bia"));
    PromissoryNoteDraft d = draft(ana, 30000, 3);
    // The time of day is dropped on saving, so the edit below can send the same day at 00:00 and
    // not count as a change of the due date.
    d.firstDueDate = QDateTime(QDate(2025, 4, 10), QTime(9, 15));
    const qint64 id = save(d);
    // Kept to show later that an accepted edit leaves the same rows in place instead of deleting
    // and inserting them again.
    const std::vector<qint64> ids = installmentIds(id);
    pay(ids[1], now);
    const QStringList paid{"1:pendente:-", "2:paga:14/03/2025 00:00", "3:pendente:-"};
    ASSERT_EQ(payments(id), paid);

    // Texts, client and status save as before; the instalments are the same rows, payment included.
    d.id = id;
    d.clientId = bia;
    d.reference = QStringLiteral("Conserto do telhado");
    d.notes = QStringLiteral("Pago em dinheiro");
    d.status = QStringLiteral("cancelada");
    d.firstDueDate = QDateTime(QDate(2025, 4, 10), QTime(0, 0)); // the same day, as the form shows it
    EXPECT_EQ(save(d), id);
    NotasPromissoria stored = note(id);
    EXPECT_EQ(stored.emitente, QStringLiteral("Bia"));
    EXPECT_EQ(stored.status, QStringLiteral("cancelada"));
    EXPECT_EQ(PromissoryNoteText::decode(*stored.observacoes),
        (PromissoryNoteText{QStringLiteral("Conserto do telhado"), QStringLiteral("Pago em dinheiro")}));
    EXPECT_EQ(payments(id), paid);
    // Equal statuses could also come from rows that were copied; equal ids show that the rows
    // themselves were kept.
    EXPECT_EQ(installmentIds(id), ids);

    // Anything that would share the money out again is refused, and nothing is written.
    d.status = QStringLiteral("pendente");
    const QStringList audit = auditTrail();
    struct Case
    {
        const char *what;
        std::function<void(PromissoryNoteDraft &)> change;
    };
    // The smallest step in each field: one centavo, one instalment, one day. Each is enough to be
    // refused while a payment exists.
    const std::vector<Case> cases{
        {"total", [](PromissoryNoteDraft &e) { e.totalCents = 30001; }},
        {"instalment count", [](PromissoryNoteDraft &e) { e.installmentCount = 4; }},
        {"first due date", [](PromissoryNoteDraft &e) { e.firstDueDate = e.firstDueDate.addDays(1); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that exactly one of the three protected fields differs
        // from the stored note.
        PromissoryNoteDraft changed = d;
        changed.reference = QStringLiteral("Outra referência");
        c.change(changed);
        EXPECT_EQ(refusal([&] { save(changed); }), PromissoryNotesRepository::redistributionRefusedMessage);
        EXPECT_EQ(note(id), stored);
        EXPECT_EQ(payments(id), paid);
        EXPECT_EQ(auditTrail(), audit);
    }

    // Once the payment is undone, the note is redistributed as any other.
    undo(ids[1]);
    d.installmentCount = 2;
    save(d);
    EXPECT_EQ(payments(id), (QStringList{"1:pendente:-", "2:pendente:-"}));
    // 30000 over two instalments is 15000 each, counted again from 10 April.
    EXPECT_EQ(
        plan(installmentsOf(id)), (QStringList{"1:10/04/2025 00:00=15000", "2:10/05/2025 00:00=15000"}));
}

TEST_F(PromissoryNotesRepositoryTest, OverdueStartsAtTheMidnightAfterTheDueDay)
{
    const qint64 client = insertClient(QStringLiteral("Ana"));
    const QDate today(2025, 3, 14);
    struct Seed
    {
        qint64 number;
        const char *noteStatus;
        QDateTime due;
        const char *installmentStatus;
    };
    // To be overdue, a note must be pending and have a pending instalment whose due day is over.
    // Notes 3 and 4 have old due dates but each misses one of the conditions, the first being paid
    // and the second cancelled.
    const std::vector<Seed> seeds{
        {1, "pendente", QDateTime(today.addDays(-1), QTime(0, 0)), "pendente"}, // yesterday
        {2, "pendente", QDateTime(today, QTime(0, 0)), "pendente"}, // today
        {3, "pendente", QDateTime(today.addDays(-40), QTime(0, 0)), "paga"}, // paid long ago
        {4, "cancelada", QDateTime(today.addDays(-5), QTime(0, 0)), "pendente"}, // not owed
        {5, "pendente", QDateTime(today.addDays(1), QTime(0, 0)), "pendente"}, // tomorrow
    };
    for (const Seed &seed : seeds) {
        PromissoryNoteDraft d = draft(client);
        d.status = QString::fromLatin1(seed.noteStatus);
        d.firstDueDate = seed.due;
        const qint64 id = save(d);
        exec(QStringLiteral("UPDATE notas_promissorias SET numero = ? WHERE id = ?"), {seed.number, id});
        // A saved note starts with pending instalments, so the paid one is set here. Each note has
        // a single instalment, so filtering by note id is enough.
        exec(QStringLiteral("UPDATE nota_promissoria_parcelas SET status = ? WHERE nota_promissoria_id = ?"),
            {QString::fromLatin1(seed.installmentStatus), id});
    }

    struct Case
    {
        const char *what;
        QDateTime now;
        QStringList overdue;
    };
    // Note 2 is due on 14 March at 00:00 and is not overdue through 23:59:59 of that day. At 00:00
    // on 15 March it is, while note 5, due on the 15th, is not yet. The list puts the higher
    // number first, hence 2 before 1.
    const std::vector<Case> cases{
        {"first second of today", QDateTime(today, QTime(0, 0)), {"1"}},
        {"last second of today", QDateTime(today, QTime(23, 59, 59)), {"1"}},
        {"midnight: today's is overdue too", QDateTime(today.addDays(1), QTime(0, 0)), {"2", "1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Set before listed() opens its watch, because the repository takes the current time from
        // this clock.
        now = c.now;
        EXPECT_EQ(listed({}, QStringLiteral("vencidas")), c.overdue);
        // The badge of each listed note agrees with the filter.
        auto watch = repository().watch({}, QStringLiteral("todos"));
        QStringList badged;
        for (const PromissoryNoteListItem &item : firstValue<std::vector<PromissoryNoteListItem>>(*watch)) {
            // The filter is applied by the repository, while overdueAt is asked of each item with
            // the time passed in. Checking both against one expected list keeps the two rules from
            // drifting apart.
            if (item.overdueAt(c.now))
                badged << QString::number(item.number);
        }
        EXPECT_EQ(badged, c.overdue);
    }
}
