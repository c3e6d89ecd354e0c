#include "core/errors.h"
#include "features/promissory_notes/data/promissory_notes_repository.h"
#include "features/promissory_notes/domain/promissory_note_rules.h"
#include "features/repository_fixture.h"

#include <gtest/gtest.h>

namespace {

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
    QStringList out;
    for (const NotaPromissoriaParcela &p : installments)
        out << QStringLiteral("%1:%2=%3")
                   .arg(p.numeroParcela)
                   .arg(p.vencimento.toString(QStringLiteral("dd/MM/yyyy hh:mm")))
                   .arg(p.valorCentavos);
    return out;
}

} // namespace

class PromissoryNotesRepositoryTest : public RepositoryFixture
{
protected:
    PromissoryNotesRepository &repository()
    {
        if (!m_repository)
            m_repository = std::make_unique<PromissoryNotesRepository>(database(), clock());
        return *m_repository;
    }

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

    qint64 save(const PromissoryNoteDraft &d) { return awaitFuture(repository().save(d)); }

    NotasPromissoria note(qint64 id) { return *awaitFuture(repository().find(id)); }
    std::vector<NotaPromissoriaParcela> installmentsOf(qint64 id)
    {
        return awaitFuture(repository().installments(id));
    }

    QStringList listed(const QString &search, const QString &status)
    {
        auto watch = repository().watch(search, status);
        return numbersOf(firstValue<std::vector<PromissoryNoteListItem>>(*watch));
    }

private:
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
        const qint64 id = save(d);
        EXPECT_EQ(plan(installmentsOf(id)), c.expected);
        EXPECT_EQ(note(id).quantidadeParcelas, c.count);
        EXPECT_EQ(note(id).valorTotalCentavos, c.total);
    }
    for (const NotaPromissoriaParcela &p : rows<NotaPromissoriaParcela>())
        EXPECT_EQ(p.status, QStringLiteral("pendente"));
}

TEST_F(PromissoryNotesRepositoryTest, EditKeepsNumberRebuildsInstalmentsAndAudits)
{
    const qint64 client = insertClient(QStringLiteral("Ana"));
    PromissoryNoteDraft d = draft(client, 60000, 6);
    d.reference = QStringLiteral("  Compra de móveis ");
    d.notes = QStringLiteral(" Entrega em maio  ");
    const qint64 id = save(d);
    const qint64 second = save(draft(client));
    NotasPromissoria stored = note(id);
    EXPECT_EQ(stored.numero, 1);
    EXPECT_EQ(note(second).numero, 2);
    EXPECT_EQ(stored.emitente, QStringLiteral("Ana"));
    EXPECT_EQ(stored.observacoes,
        OptText(QStringLiteral("[[REFERENTE]]\nCompra de móveis\n[[OBSERVACOES]]\nEntrega em maio")));
    EXPECT_EQ(stored.alteradoEm, now);
    EXPECT_EQ(installmentsOf(id).size(), 6u);

    // One instalment was soft-deleted and one marked paid behind the form: an edit rebuilds them all.
    exec(QStringLiteral("UPDATE nota_promissoria_parcelas SET excluido_em = 1700000000 "
                        "WHERE nota_promissoria_id = ? AND numero_parcela = 3"),
        {id});
    exec(QStringLiteral("UPDATE nota_promissoria_parcelas SET status = 'paga' "
                        "WHERE nota_promissoria_id = ? AND numero_parcela = 1"),
        {id});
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
    const auto all = rows<NotaPromissoriaParcela>(
        QStringLiteral("nota_promissoria_id = ?"), {id}, QStringLiteral("numero_parcela"));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].numeroParcela, 1);
    EXPECT_EQ(all[0].status, QStringLiteral("pendente"));
    EXPECT_EQ(all[1].numeroParcela, 2);
    EXPECT_EQ(all[0].valorCentavos + all[1].valorCentavos, 60000);
    EXPECT_EQ(lastNumber(QStringLiteral("PROMISSORIA")), 2);

    const QString a = QString::number(id), b = QString::number(second);
    EXPECT_EQ(auditTrail(),
        (QStringList{"nota_promissoria|" + a + "|criada|Nota promissória 1",
            "nota_promissoria|" + b + "|criada|Nota promissória 2",
            "nota_promissoria|" + a + "|alterada|Nota promissória 1"}));

    // find ignores the deletion mark; the instalment list does not.
    exec(QStringLiteral("UPDATE notas_promissorias SET excluido_em = 1700000000 WHERE id = ?"), {second});
    EXPECT_TRUE(awaitFuture(repository().find(second)).has_value());
    EXPECT_FALSE(awaitFuture(repository().find(second + 100)).has_value());
}

TEST_F(PromissoryNotesRepositoryTest, PayeeFallsThroughOnlyOnNull)
{
    const qint64 client = insertClient(QStringLiteral("Ana"));
    struct Case
    {
        const char *what;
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
    const qint64 kept = save(draft(client, 300, 3));
    const int auditRows = auditTrail().size();

    EXPECT_THROW(save(draft(client, 100, 0)), ValidationException);
    EXPECT_THROW(save(draft(client, 100, 61)), ValidationException);
    EXPECT_THROW(save(draft(client + 100)), StateException);
    PromissoryNoteDraft noDate = draft(client);
    noDate.firstDueDate = QDateTime();
    EXPECT_THROW(save(noDate), ValidationException);
    PromissoryNoteDraft unknown = draft(client);
    unknown.id = kept + 100;
    EXPECT_THROW(save(unknown), StateException);
    // A failed edit leaves the note and its instalments as they were.
    PromissoryNoteDraft brokenEdit = draft(client, 100, 0);
    brokenEdit.id = kept;
    EXPECT_THROW(save(brokenEdit), ValidationException);

    EXPECT_EQ(lastNumber(QStringLiteral("PROMISSORIA")), 1);
    EXPECT_EQ(rows<NotasPromissoria>().size(), 1u);
    EXPECT_EQ(note(kept).quantidadeParcelas, 3);
    EXPECT_EQ(installmentsOf(kept).size(), 3u);
    EXPECT_EQ(auditTrail().size(), auditRows);
}

TEST_F(PromissoryNotesRepositoryTest, ListSearchesAndFiltersTheNextSevenDays)
{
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
    exec(QStringLiteral("INSERT OR REPLACE INTO sequencias_documentos (tipo_documento, ultimo_numero) "
                        "VALUES ('PROMISSORIA', 5000)"));
    for (const Seed &seed : seeds) {
        PromissoryNoteDraft d
            = draft(seed.client, 100, std::max<qint64>(1, qint64(seed.installments.size())));
        d.status = QString::fromLatin1(seed.status);
        const qint64 id = save(d);
        exec(QStringLiteral("UPDATE notas_promissorias SET numero = ? WHERE id = ?"), {seed.number, id});
        for (size_t k = 0; k < seed.installments.size(); ++k)
            exec(QStringLiteral("UPDATE nota_promissoria_parcelas SET vencimento = ?, status = ? "
                                "WHERE nota_promissoria_id = ? AND numero_parcela = ?"),
                {seed.installments[k].first, QString::fromLatin1(seed.installments[k].second), id,
                    qint64(k + 1)});
    }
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

    auto watch = repository().watch(QStringLiteral("6"), QStringLiteral("todos"));
    auto items = firstValue<std::vector<PromissoryNoteListItem>>(*watch);
    ASSERT_EQ(items.size(), 1u);
    // The earliest pending instalment: the paid one is skipped.
    EXPECT_EQ(items[0].nextDueDate, SqlValues::fromUnixSeconds(nowSeconds + 86400 * 40));
    EXPECT_EQ(items[0].clientName, QStringLiteral("Ana"));
    EXPECT_EQ(items[0].installmentCount, 2);
    EXPECT_EQ(items[0].totalCents, 100);

    auto noNext = repository().watch(QStringLiteral("7"), QStringLiteral("todos"));
    items = firstValue<std::vector<PromissoryNoteListItem>>(*noNext);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].number, 7);
    EXPECT_EQ(items[0].nextDueDate, std::nullopt);
}

TEST_F(PromissoryNotesRepositoryTest, OpenListIsDeliveredAgainAfterSavesAndClientChanges)
{
    const qint64 client = insertClient(QStringLiteral("Ana"));
    auto watch = repository().watch(QString(), QStringLiteral("todos"));
    EXPECT_TRUE(firstValue<std::vector<PromissoryNoteListItem>>(*watch).empty());
    auto items = nextValue<std::vector<PromissoryNoteListItem>>(*watch, [&] { save(draft(client)); });
    EXPECT_EQ(numbersOf(items), QStringList{"1"});
    // The list shows the client's current name, not the stored issuer.
    items = nextValue<std::vector<PromissoryNoteListItem>>(*watch, [&] {
        exec(QStringLiteral("UPDATE clientes SET nome = 'Ana Lima' WHERE id = ?"), {client});
        database().notifyTablesChanged({QStringLiteral("clientes")});
    });
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].clientName, QStringLiteral("Ana Lima"));
    EXPECT_EQ(rows<NotasPromissoria>().at(0).emitente, QStringLiteral("Ana"));
}
