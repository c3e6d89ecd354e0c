// The lists read a page at a time and look their searches up in the search index. Over a generated
// register, every page statement must give the rows of the list's full statement (the search
// compared row by row, every row read), in the same order: all of them without a limit, and the
// first N with one. The search index must equal what a rebuild from the stored rows gives after
// every kind of write. The home screen's figures, read through its indexes, must equal the same
// figures counted row by row.

#include "core/database/schema.h"
#include "core/database/search_folding.h"
#include "features/clients/data/clients_repository.h"
#include "features/dashboard/data/dashboard_repository.h"
#include "features/promissory_notes/data/promissory_notes_repository.h"
#include "features/quotes/data/quotes_repository.h"
#include "features/receipts/data/receipts_repository.h"
#include "features/repository_fixture.h"

#include <gtest/gtest.h>

namespace {

// Searches a user may type: empty, shorter than the index's trigrams (at the end of a text too:
// the e-mails end in "br", the cities in "s", "o", "i" and "m"; a mark that no text holds),
// accents and capitals either way, blanks inside, digits with and without a mask, pieces of an
// alphanumeric CNPJ, the LIKE wildcards and the index's own quote character, and nothing at all.
const QStringList kSearches{QString(), QStringLiteral("a"), QStringLiteral("jo"), QStringLiteral("joão"),
    QStringLiteral("br"), QStringLiteral("M"), QStringLiteral("s "), QStringLiteral("º"),
    QStringLiteral("r\u0003"), QStringLiteral("\u0003"), QStringLiteral("r\u0003\u0003"),
    QStringLiteral("JOAO"), QStringLiteral("Sil"), QStringLiteral("silva"), QStringLiteral("ana s"),
    QStringLiteral("  Conceição "), QStringLiteral("123"), QStringLiteral("(11) 9"),
    QStringLiteral("529.982"), QStringLiteral("12.abc"), QStringLiteral("12ABC"), QStringLiteral("1"),
    QStringLiteral("0007"), QStringLiteral("50%"), QStringLiteral("%"), QStringLiteral("_a"),
    QStringLiteral("\"aspas\""), QStringLiteral("d'água"), QStringLiteral("ç"), QStringLiteral("zzzz"),
    QStringLiteral("serviço 1")};

// The names come in spellings that differ only by accent or capitals, such as "João" and "joao",
// so a search that does not fold them loses rows. Others hold characters with a meaning in SQL or
// in the index: a search for "%" should find "Loja 50%", whereas a "%" left as a wildcard would
// match everything.
const char *const kFirst[] = {"João", "joao", "Ana", "ANA", "Álvaro", "Conceição", "Beatriz", "Zé", "Sílvia",
    "Thiago", "Mariana \"Mari\"", "Loja 50%", "a_b", "Caixa d'Água"};
const char *const kLast[]
    = {"Silva", "da Silva", "Sousa", "SILVA", "Ramos", "Conceição", "Ôliveira", "Ávila"};
// kCities and kStates are read with one shared index and must keep the same length and order;
// "Niterói" goes with "RJ".
const char *const kCities[] = {"São Paulo", "sao paulo", "Santos", "Niterói", "Belém"};
const char *const kStates[] = {"SP", "SP", "SP", "RJ", "PA"};
// A value listed twice is picked about twice as often, which here favours approved quotes and,
// below, pending notes.
const char *const kQuoteStatuses[]
    = {"rascunho", "enviado", "pendente", "aprovado", "recusado", "cancelado", "aprovado"};
const char *const kNoteStatuses[] = {"pendente", "pendente", "quitada", "cancelada"};

// The lists of clients, quotes, receipts and notes are all longer than 60, the largest limit
// tried, so a page without a search has rows to cut off.
constexpr int kClients = 240;
constexpr int kQuotes = 300;
constexpr int kReceipts = 300;
constexpr int kNotes = 120;
constexpr qint64 kDay = 86'400;

// A fixed hash in place of a random generator: the same row number and salt give the same value on
// each run, so a failure can be repeated. The arithmetic is unsigned and wraps by definition. Each
// use has its own salt, from 1 to 10, to keep one column from following another; changing a salt
// reshuffles the register that the tests' checks on non-empty results rely on.
quint32 mix(quint32 x, quint32 salt)
{
    x ^= salt * 0x9e3779b9u;
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    return x;
}

// N is deduced from the array, so the remainder stays inside it when entries are added or removed.
// The reference points into the array itself.
template <typename T, std::size_t N> const T &pick(const T (&values)[N], int i, quint32 salt)
{
    return values[mix(quint32(i), salt) % N];
}

} // namespace

// Each test starts from a freshly generated register. The paging tests hand expectSameRows() one
// function for the full statement and one for the page; the tests of derived data take a snapshot,
// rebuild from the stored rows and compare the two.
class ListPagingTest : public RepositoryFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, as generate() already writes to its database.
        RepositoryFixture::SetUp();
        generate();
    }

    // Clients with and without documents, telephones and cities; documents, quotes, receipts
    // and notes spread over the weeks around `now`, in every status; a few rows deleted.
    void generate()
    {
        const qint64 at = seconds(now);
        awaitFuture(database().run([at](Connection &c) {
            // One transaction for the whole register: SQLite would otherwise commit each of these
            // many inserts on its own, which is far slower.
            c.transaction([&] {
                for (int i = 1; i <= kClients; ++i) {
                    // The two-argument arg() fills both name parts in one pass, so a percent sign
                    // inside a name is not searched again for the second. The row number at the
                    // end makes each name unique, as in "Ana Ramos 12".
                    const QString name = QStringLiteral("%1 %2 %3")
                                             .arg(QString::fromUtf8(pick(kFirst, i, 1)),
                                                 QString::fromUtf8(pick(kLast, i, 2)))
                                             .arg(i);
                    // Of each five clients one gets an all-digit document of 11 characters, one a
                    // 14-character one with letters, and three none: client 6 has 52998220006 and
                    // client 7 has 12ABC345000007.
                    QVariant document;
                    if (i % 5 == 1)
                        document = QStringLiteral("5299822%1").arg(i, 4, 10, QLatin1Char('0'));
                    else if (i % 5 == 2)
                        document = QStringLiteral("12ABC345%1").arg(i, 6, 10, QLatin1Char('0'));
                    // One index serves both arrays, so a city is stored with its own state.
                    const int place = int(mix(quint32(i), 3) % std::size(kCities));
                    // The divisors 4, 3, 6 and 9 leave out telephone, whatsapp, e-mail and place
                    // in different rows, so the NULLs appear in many combinations. City and state
                    // share a divisor and are missing together. Each seventh client is inactive,
                    // and clients 41, 82, 123, 164 and 205 are deleted softly.
                    c.execute(
                        QStringLiteral("INSERT INTO clientes (nome, documento, telefone, whatsapp, email, "
                                       "cidade, uf, ativo, excluido_em) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {name, document,
                            i % 4 ? QVariant(QStringLiteral("1133%1").arg(i, 4, 10, QLatin1Char('0')))
                                  : QVariant(),
                            i % 3 ? QVariant(QStringLiteral("1198%1").arg(i * 7, 6, 10, QLatin1Char('0')))
                                  : QVariant(),
                            i % 6 ? QVariant(QStringLiteral("cliente%1@exemplo.com.br").arg(i)) : QVariant(),
                            i % 9 ? QVariant(QString::fromUtf8(kCities[place])) : QVariant(),
                            i % 9 ? QVariant(QString::fromUtf8(kStates[place])) : QVariant(), i % 7 ? 1 : 0,
                            i % 41 == 0 ? QVariant(at) : QVariant()});
                }
                for (int i = 1; i <= kQuotes; ++i) {
                    // Quotes are six hours apart: number 300 is issued at `now` and number 1
                    // almost 75 days earlier. With 15 days of validity, number 240 runs out
                    // exactly at `now`, and the numbers below it are past their date.
                    const qint64 issued = at - qint64(kQuotes - i) * kDay / 4;
                    // Gives 1 to 240, the ids the clients above received in an empty table.
                    const int client = int(mix(quint32(i), 4) % kClients) + 1;
                    // INSERT ... SELECT takes the client's name from its row and would silently
                    // add nothing if the id did not exist. Each 23rd quote has no name of its own,
                    // so the lists must cope with a NULL there.
                    c.execute(QStringLiteral("INSERT INTO orcamentos (numero, cliente_id, cliente_nome, "
                                             "data_emissao, data_validade, status, excluido_em) "
                                             "SELECT ?, id, CASE WHEN ? THEN NULL ELSE nome END, ?, ?, ?, ? "
                                             "FROM clientes WHERE id = ?"),
                        {i, i % 23 == 0, issued, issued + 15 * kDay,
                            QString::fromUtf8(pick(kQuoteStatuses, i, 5)),
                            i % 37 == 0 ? QVariant(at) : QVariant(), client});
                }
                for (int i = 1; i <= kReceipts; ++i) {
                    // Eight hours apart, so the receipts reach back almost 100 days and fall in
                    // several months, which the month filters and figures need.
                    const qint64 issued = at - qint64(kReceipts - i) * kDay / 3;
                    const int client = int(mix(quint32(i), 6) % kClients) + 1;
                    // The amounts differ from row to row (1001, 1002 and so on), so a sum that
                    // takes one wrong receipt for another does not come out right by chance.
                    c.execute(QStringLiteral(
                                  "INSERT INTO recibos (numero, cliente_id, cliente_nome, valor_centavos, "
                                  "descricao, data_emissao, status, excluido_em) "
                                  "SELECT ?, id, nome, ?, ?, ?, ?, ? FROM clientes WHERE id = ?"),
                        {i, 1000 + i, QStringLiteral("Serviço %1 — manutenção d'água").arg(i), issued,
                            i % 9 == 0 ? QStringLiteral("cancelado") : QStringLiteral("emitido"),
                            i % 43 == 0 ? QVariant(at) : QVariant(), client});
                }
                for (int i = 1; i <= kNotes; ++i) {
                    const int client = int(mix(quint32(i), 7) % kClients) + 1;
                    // One to six instalments of 1000 each, which the note's total below matches.
                    const int count = int(mix(quint32(i), 8) % 6) + 1;
                    const QString status = QString::fromUtf8(pick(kNoteStatuses, i, 9));
                    c.execute(
                        QStringLiteral("INSERT INTO notas_promissorias (numero, cliente_id, emitente, "
                                       "beneficiario, valor_total_centavos, quantidade_parcelas, status) "
                                       "VALUES (?, ?, 'Emitente', 'Beneficiário', ?, ?, ?)"),
                        {i, client, 1000 * count, count, status});
                    // Read straight after the note's insert, because the inserts of the
                    // instalments that follow change the last row id.
                    const qint64 note = c.db().getLastInsertRowid();
                    // k stays below 6, so i * 10 + k is a different number for each instalment.
                    // The remainder minus 21 puts due dates from 21 days before `now` to 98 days
                    // after it.
                    for (int k = 0; k < count; ++k) {
                        // Due dates from three weeks ago to a few months ahead.
                        const qint64 due = at + (qint64(mix(quint32(i * 10 + k), 10) % 120) - 21) * kDay;
                        // A settled note has all its instalments paid, and each third note has its
                        // first one paid whatever its status. Cancelled notes therefore keep
                        // pending instalments, which a figure that looks only at the instalment
                        // would wrongly count.
                        const bool paid = status == QLatin1String("quitada") || (k == 0 && i % 3 == 0);
                        c.execute(
                            QStringLiteral("INSERT INTO nota_promissoria_parcelas (nota_promissoria_id, "
                                           "numero_parcela, vencimento, valor_centavos, status) "
                                           "VALUES (?, ?, ?, 1000, ?)"),
                            {note, k + 1, due, paid ? QStringLiteral("paga") : QStringLiteral("pendente")});
                    }
                }
            });
        }));
    }

    // The ids a statement gives, in its order.
    QList<qint64> ids(const BoundQuery &query)
    {
        // The query is copied into the callable, which then does not depend on the caller's
        // object.
        return awaitFuture(database().run([query](Connection &c) {
            QList<qint64> out;
            // The column is read by name, so each statement compared here must return one called
            // "id", wherever it stands in the row.
            c.query(query.sql, query.params,
                [&](SQLite::Statement &row) { out << row.getColumn("id").getInt64(); });
            return out;
        }));
    }

    // Every page statement against the full one, for one list's filter and every search.
    template <typename Full, typename Page> void expectSameRows(const QString &what, Full full, Page page)
    {
        // The lists are compared as sequences, so a page with the right rows in another order
        // fails. This also means the statements must settle ties: two rows left equal by the
        // ordering could come out either way round.
        for (const QString &search : kSearches) {
            SCOPED_TRACE((what + QStringLiteral(" search [") + search + QLatin1Char(']')).toStdString());
            const QList<qint64> expected = ids(full(search));
            // A limit of -1 means no limit, so the page statement must return the whole list.
            EXPECT_EQ(ids(page(search, -1)), expected);
            for (int limit : {1, 7, 60}) {
                // mid() stops at the end of the list, so with 3 matches and a limit of 7 all 3 are
                // expected.
                const PageQuery query = page(search, limit);
                // Both ways of reading a page: the matches sorted, and the list walked in its order.
                EXPECT_EQ(ids(query), expected.mid(0, limit)) << "limit " << limit;
                EXPECT_EQ(ids(query.walk()), expected.mid(0, limit)) << "walked, limit " << limit;
                // The form a list runs, chosen by counting the matches in the index.
                const BoundQuery chosen
                    = awaitFuture(database().run([query](Connection &c) { return query.chosen(c); }));
                // Whichever way chosen() decides, the rows must be the same; the choice may change
                // the speed but not the result.
                EXPECT_EQ(ids(chosen), expected.mid(0, limit)) << "chosen, limit " << limit;
            }
            ++m_compared;
            // Counts the searches that found something, so that a test can tell agreement on rows
            // from agreement on empty lists.
            m_nonEmpty += expected.isEmpty() ? 0 : 1;
        }
    }

    // Rows of the search index against a rebuild from the stored rows: "table|rowid|columns...".
    QStringList indexRows()
    {
        // All tables are read in one callable and put in a fixed order, so two snapshots can be
        // compared as plain lists, and a difference names its table and row.
        return awaitFuture(database().run([](Connection &c) {
            QStringList out;
            for (const char *table : {"clientes_pesquisa", "orcamentos_pesquisa", "recibos_pesquisa",
                     "notas_promissorias_pesquisa"}) {
                // "*" does not include the rowid, so it is asked for separately and comes last in
                // each line. Ordering by it keeps the snapshot independent of the order of the
                // writes.
                c.query(QStringLiteral("SELECT * , rowid FROM %1 ORDER BY rowid").arg(QLatin1String(table)),
                    {}, [&](SQLite::Statement &row) {
                        QStringList cells{QString::fromLatin1(table)};
                        for (int i = 0; i < row.getColumnCount(); ++i)
                            cells << QString::fromStdString(row.getColumn(i).getString());
                        out << cells.join(QLatin1Char('|'));
                    });
            }
            // nome_ordem is a column of clientes itself and not of a search table, but it is
            // derived as well, so it joins the snapshot and must survive the same rebuild
            // unchanged.
            c.query(QStringLiteral("SELECT id, nome_ordem FROM clientes ORDER BY id"), {},
                [&](SQLite::Statement &row) {
                    out << QStringLiteral("nome_ordem|%1|%2")
                               .arg(row.getColumn(0).getInt64())
                               .arg(QString::fromStdString(row.getColumn(1).getString()));
                });
            return out;
        }));
    }

    // This changes the database: whatever the writes had left in the index is replaced. A snapshot
    // to compare with must be taken before the call.
    QStringList rebuiltIndexRows()
    {
        awaitFuture(database().run([](Connection &c) { DatabaseSchema::rebuildDerivedData(c.db()); }));
        return indexRows();
    }

    // Both add up over all calls to expectSameRows() within one test. GoogleTest builds a new
    // fixture object for each test, so they start again from zero.
    int m_compared = 0;
    int m_nonEmpty = 0;
};

TEST_F(ListPagingTest, ClientPagesHoldTheFullListsRowsInItsOrder)
{
    // An empty optional leaves that filter out. Three states of activity, two cities and two
    // states make 12 filters, each run with the full table of searches.
    const std::optional<bool> actives[] = {true, false, std::nullopt};
    // Neither stored spelling is in capitals, so this filter finds rows only when case is ignored.
    const std::optional<QString> cities[] = {std::nullopt, QStringLiteral("SÃO PAULO")};
    const std::optional<QString> states[] = {std::nullopt, QStringLiteral("SP")};
    for (const auto &active : actives) {
        for (const auto &city : cities) {
            for (const auto &state : states) {
                const QString what
                    = QStringLiteral("clients %1 %2 %3")
                          .arg(active ? (*active ? "ativos" : "inativos") : "todos",
                              city.value_or(QStringLiteral("-")), state.value_or(QStringLiteral("-")));
                expectSameRows(
                    what,
                    [&](const QString &s) { return ClientsRepository::listQuery(s, active, city, state); },
                    [&](const QString &s, int limit) {
                        return ClientsRepository::pageQuery(s, active, city, state, limit);
                    });
            }
        }
    }
    // The table of searches reaches rows, not only empty lists.
    EXPECT_GT(m_nonEmpty, m_compared / 2);

    // A form's client picker reads screenfuls of its own search the same two ways.
    for (const QString &search : kSearches) {
        // The full choice is taken by asking for 1000 rows, more than the 240 clients there are,
        // and pages are then compared with slices of it.
        SCOPED_TRACE(("picker search [" + search + "]").toStdString());
        const QList<qint64> all = ids(ClientsRepository::choicesQuery(search, std::nullopt, 0, 1000));
        for (int offset : {0, 7}) {
            // With an offset of 7 and a limit of 7 the page must be rows 8 to 14 of the full
            // choice, so a row repeated or skipped between two screenfuls shows. A search with
            // fewer than 8 matches must give an empty second page.
            const PageQuery page = ClientsRepository::choicesQuery(search, qint64(7), offset, 7);
            const QList<qint64> expected
                = ids(ClientsRepository::choicesQuery(search, qint64(7), 0, 1000)).mid(offset, 7);
            EXPECT_EQ(ids(page), expected);
            EXPECT_EQ(ids(page.walk()), expected);
        }
        EXPECT_EQ(ids(ClientsRepository::choicesQuery(search, std::nullopt, 0, 1000).walk()), all);
    }
}

TEST_F(ListPagingTest, DocumentPagesHoldTheFullListsRowsInItsOrder)
{
    // Some keys here and below, such as "vencido", "mes" and "vencidas", are not statuses that
    // generate() stores. Both statements get the same `now`, so that a filter tied to the date
    // cuts at the same instant in each.
    for (const char *status : {"todos", "pendente", "vencido", "aprovado", "recusado", "cancelado"}) {
        const QString key = QString::fromLatin1(status);
        expectSameRows(
            QStringLiteral("quotes ") + key,
            [&](const QString &s) { return QuotesRepository::listQuery(s, key, now); },
            [&](const QString &s, int limit) { return QuotesRepository::pageQuery(s, key, now, limit); });
    }
    for (const char *filter : {"todos", "mes", "recebido_mes", "cancelado", "emitido"}) {
        const QString key = QString::fromLatin1(filter);
        expectSameRows(
            QStringLiteral("receipts ") + key,
            [&](const QString &s) { return ReceiptsRepository::listQuery(s, key, now); },
            [&](const QString &s, int limit) { return ReceiptsRepository::pageQuery(s, key, now, limit); });
    }
    for (const char *status : {"todos", "pendente", "quitada", "cancelada", "proximos_7_dias", "vencidas"}) {
        const QString key = QString::fromLatin1(status);
        expectSameRows(
            QStringLiteral("notes ") + key,
            [&](const QString &s) { return PromissoryNotesRepository::listQuery(s, key, now); },
            [&](const QString &s, int limit) {
                return PromissoryNotesRepository::pageQuery(s, key, now, limit);
            });
    }
    // The counters cover quotes, receipts and notes together, so this does not show that each list
    // alone found rows.
    EXPECT_GT(m_nonEmpty, m_compared / 2);
}

TEST_F(ListPagingTest, TheSearchIndexFollowsEveryWriteInItsTransaction)
{
    ClientsRepository clients(database(), clock());
    ClientProfile profile;
    profile.name = QStringLiteral("Ênio Conceição");
    profile.document = QStringLiteral("12.ABC.345/0001-XX");
    const qint64 id = awaitFuture(clients.save(profile));
    // No generated first name folds to "enio", so the new client must be the only match.
    EXPECT_EQ(ids(ClientsRepository::pageQuery(QStringLiteral("enio concei"), std::nullopt, {}, {}, -1)),
        QList<qint64>{id});

    // An edit replaces the old texts; a raw update, insert and delete are followed as well.
    profile.id = id;
    // With its id set, the profile stands for the stored client and the save below changes that
    // row.
    profile.name = QStringLiteral("Ênio Barbosa");
    awaitFuture(clients.save(profile));
    // The check is on this id and not on an empty result, because generated clients named
    // Conceição still match.
    EXPECT_FALSE(
        ids(ClientsRepository::pageQuery(QStringLiteral("concei"), std::nullopt, {}, {}, -1)).contains(id));
    EXPECT_EQ(ids(ClientsRepository::pageQuery(QStringLiteral("ENIO BARB"), std::nullopt, {}, {}, -1)),
        QList<qint64>{id});
    // From here on the statements go straight to the tables, past the repositories, so the index
    // can be right only if the database itself keeps it up.
    exec(QStringLiteral("UPDATE orcamentos SET cliente_nome = 'Quitéria Índia' WHERE numero = 5"));
    exec(QStringLiteral("UPDATE recibos SET descricao = 'Conserto de portão' WHERE numero = 8"));
    exec(QStringLiteral("DELETE FROM recibos WHERE numero = 9"));
    // The instalments go before their note, to which they refer by nota_promissoria_id.
    exec(QStringLiteral("DELETE FROM nota_promissoria_parcelas WHERE nota_promissoria_id = 3"));
    exec(QStringLiteral("DELETE FROM notas_promissorias WHERE id = 3"));
    exec(QStringLiteral("UPDATE clientes SET cidade = 'Itú', email = NULL WHERE id = 4"));
    // Quote 5 is not among the deleted ones (multiples of 37), so it shows in the list, and no
    // generated name contains "quiteria".
    EXPECT_EQ(
        ids(QuotesRepository::pageQuery(QStringLiteral("quiteria"), QStringLiteral("todos"), now, -1)).size(),
        1);
    EXPECT_EQ(
        ids(ReceiptsRepository::pageQuery(QStringLiteral("portao"), QStringLiteral("todos"), now, -1)).size(),
        1);

    // Taken before the rebuild, which would otherwise wipe out the very differences looked for.
    // Written as two calls inside one EXPECT_EQ, the order of the two would not be fixed.
    const QStringList kept = indexRows();
    EXPECT_EQ(kept, rebuiltIndexRows());
    // The index holds a row per stored row (deleted ones too: the lists filter those out).
    EXPECT_EQ(kept.filter(QRegularExpression(QStringLiteral("^recibos_pesquisa\\|"))).size(), kReceipts - 1);
}

TEST_F(ListPagingTest, TheHomeFiguresEqualTheStoredRowsCountedOneByOne)
{
    // Counted here from every stored row, with the rules the home screen states.
    const qint64 at = seconds(now);
    // Midnight on the first of the month in local time, as QDateTime takes a date and time without
    // a zone.
    const qint64 monthStart
        = seconds(QDateTime(QDate(now.date().year(), now.date().month(), 1), QTime(0, 0)));
    const qint64 todayStart = seconds(QDateTime(now.date(), QTime(0, 0)));
    // Reads the tables anew on each call, so it serves both before and after the writes below.
    const auto counted = [&] {
        DashboardSummary expected;
        for (const Cliente &c : rows<Cliente>())
            expected.activeClients += c.ativo && !c.excluidoEm ? 1 : 0;
        const QStringList open{
            QStringLiteral("rascunho"), QStringLiteral("enviado"), QStringLiteral("pendente")};
        // Expiry is tested as "not closed" and not as "open": a status in neither list would count
        // as expired but not as pending.
        const QStringList closed{
            QStringLiteral("aprovado"), QStringLiteral("recusado"), QStringLiteral("cancelado")};
        for (const Orcamento &q : rows<Orcamento>()) {
            if (q.excluidoEm)
                continue;
            expected.pendingQuotes += open.contains(q.status) ? 1 : 0;
            expected.approvedQuotes += q.status == QLatin1String("aprovado") ? 1 : 0;
            // A quote can count twice, as pending and as expired. The comparison is strict, so
            // quote 240, valid until exactly `now`, is not expired yet.
            expected.expiredQuotes += !closed.contains(q.status) && seconds(q.dataValidade) < at ? 1 : 0;
        }
        for (const Recibo &r : rows<Recibo>()) {
            if (r.excluidoEm || seconds(r.dataEmissao) < monthStart)
                continue;
            // A cancelled receipt is still counted here but adds nothing to the amount received.
            ++expected.receiptsMonth;
            expected.receivedMonth += r.status == QLatin1String("emitido") ? r.valorCentavos : 0;
        }
        // Deleted notes are left out, and value() then gives a default string for them, which is
        // not "pendente". Their instalments drop out below without a separate test.
        QHash<qint64, QString> noteStatus;
        for (const NotasPromissoria &n : rows<NotasPromissoria>()) {
            if (!n.excluidoEm)
                noteStatus.insert(n.id, n.status);
        }
        for (const NotaPromissoriaParcela &p : rows<NotaPromissoriaParcela>()) {
            if (p.excluidoEm || p.status != QLatin1String("pendente")
                || noteStatus.value(p.notaPromissoriaId) != QLatin1String("pendente"))
                continue;
            const qint64 due = seconds(p.vencimento);
            // Both ends are included, so instalments due at `now` and exactly seven days later
            // count as upcoming.
            expected.upcomingInstallments += due >= at && due <= at + 7 * kDay ? 1 : 0;
            // Overdue starts at midnight and not at `now`: an instalment due earlier today is
            // neither upcoming nor overdue.
            expected.overdueInstallments += due < todayStart ? 1 : 0;
        }
        return expected;
    };
    // A new repository and watch are made on each call, so the second reading cannot be a value
    // left over from the first.
    const auto summarised = [&] {
        DashboardRepository dashboard(database(), clock());
        auto watch = dashboard.watchSummary();
        return firstValue<DashboardSummary>(*watch);
    };
    const auto expectEqual = [](const DashboardSummary &summary, const DashboardSummary &expected) {
        EXPECT_EQ(summary.activeClients, expected.activeClients);
        EXPECT_EQ(summary.pendingQuotes, expected.pendingQuotes);
        EXPECT_EQ(summary.approvedQuotes, expected.approvedQuotes);
        EXPECT_EQ(summary.expiredQuotes, expected.expiredQuotes);
        EXPECT_EQ(summary.receiptsMonth, expected.receiptsMonth);
        EXPECT_EQ(summary.receivedMonth, expected.receivedMonth);
        EXPECT_EQ(summary.upcomingInstallments, expected.upcomingInstallments);
        EXPECT_EQ(summary.overdueInstallments, expected.overdueInstallments);
    };
    const DashboardSummary before = counted();
    // Two zeros would agree without proving anything, so the generated register must give these
    // figures something to count.
    ASSERT_GT(before.overdueInstallments, 0);
    ASSERT_GT(before.upcomingInstallments, 0);
    ASSERT_GT(before.expiredQuotes, 0);
    expectEqual(summarised(), before);

    // The figures kept as totals follow every kind of write: a client switched off, deleted softly
    // and for good, a new one; quotes moved between statuses, deleted softly, restored, deleted for
    // good, and new ones.
    const QString statements[] = {
        QStringLiteral("UPDATE clientes SET ativo = 1 - ativo WHERE id % 11 = 0"),
        QStringLiteral("UPDATE clientes SET excluido_em = 1 WHERE id % 13 = 0"),
        QStringLiteral("DELETE FROM clientes WHERE id NOT IN (SELECT cliente_id FROM orcamentos) "
                       "AND id NOT IN (SELECT cliente_id FROM recibos) "
                       "AND id NOT IN (SELECT cliente_id FROM notas_promissorias) AND id % 2 = 0"),
        QStringLiteral("INSERT INTO clientes (nome, ativo) VALUES ('Nova Cliente', 1), ('Inativa', 0)"),
        QStringLiteral("UPDATE orcamentos SET status = 'aprovado' WHERE status = 'enviado' AND id % 2 = 0"),
        QStringLiteral("UPDATE orcamentos SET status = 'recusado', excluido_em = 1 WHERE id % 17 = 0"),
        QStringLiteral("UPDATE orcamentos SET excluido_em = NULL WHERE id % 37 = 0"),
        QStringLiteral("DELETE FROM orcamentos WHERE id % 19 = 0"),
        QStringLiteral("INSERT INTO orcamentos (numero, cliente_id, data_emissao, data_validade, status) "
                       "SELECT 9000 + id, id, 0, 0, 'rascunho' FROM clientes WHERE id < 5"),
    };
    // The order matters. The clients deleted for good are chosen while all quotes still exist, so
    // none that a document refers to is removed. The restored quotes are the ones generate() had
    // deleted, and the last statement adds drafts numbered from 9001, clear of the numbers up to
    // 300, with a validity long past.
    for (const QString &statement : statements)
        exec(statement);
    const DashboardSummary after = counted();
    // Shows that the statements really moved the figures; if they had changed nothing, totals that
    // failed to follow would still look right.
    EXPECT_NE(after.activeClients, before.activeClients);
    EXPECT_NE(after.approvedQuotes, before.approvedQuotes);
    expectEqual(summarised(), after);
    // And a rebuild from the stored rows finds the same totals.
    const auto totals = [&] {
        // Totals of zero are left out, so a key whose count fell to zero compares equal to one
        // that has no row after the rebuild.
        return awaitFuture(database().run([](Connection &c) {
            QStringList out;
            c.query(
                QStringLiteral("SELECT chave, quantidade FROM totais WHERE quantidade <> 0 ORDER BY chave"),
                {}, [&](SQLite::Statement &row) {
                    out << QString::fromStdString(
                        row.getColumn(0).getString() + "=" + std::to_string(row.getColumn(1).getInt64()));
                });
            return out;
        }));
    };
    // As with the search index, the totals kept by the writes are read before the rebuild replaces
    // them.
    const QStringList kept = totals();
    awaitFuture(database().run([](Connection &c) { DatabaseSchema::rebuildDerivedData(c.db()); }));
    EXPECT_EQ(kept, totals());
}
