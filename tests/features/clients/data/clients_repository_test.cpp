/*
 * Saves clients through the repository, then checks the stored rows, the audit trail, the filtered
 * live lists, the city and state choices and the form picker. Each test seeds its own clients with
 * the small helpers below, waits for every save to finish, and only then reads, either straight
 * from the tables or through a watch. The fixture's `now` is the time the repository stamps on
 * rows, so a test moves it forward before a change whose time it wants to see. Deleted clients are
 * made by writing `excluido_em` with SQL. Table-driven cases share one database per test, so rows
 * saved by one case are there for the next.
 */
#include "core/errors.h"
#include "features/clients/data/clients_repository.h"
#include "features/repository_fixture.h"

#include <gtest/gtest.h>

namespace {

// Fields not passed here keep their defaults. The tests count on such a client being active:
// "Zeca", saved with a name only, is expected in the active list.
ClientProfile profile(const QString &name, const QString &document = {})
{
    ClientProfile p;
    p.name = name;
    p.document = document;
    return p;
}

// Keeps the order of the list, so comparing the result checks the sorting as well as which clients
// were found.
QStringList names(const std::vector<Cliente> &clients)
{
    QStringList out;
    for (const Cliente &c : clients)
        out << c.nome;
    return out;
}

} // namespace

class ClientsRepositoryTest : public RepositoryFixture
{
protected:
    // Built on the first call and then reused, so the watches and the writes of a test go through
    // the same object.
    ClientsRepository &repository()
    {
        if (!m_repository)
            m_repository = std::make_unique<ClientsRepository>(database(), clock());
        return *m_repository;
    }

    // Waiting on the future also brings a refusal out as an exception here, which the EXPECT_THROW
    // checks and the try block below depend on. Returns the client's id, which for an edit is the
    // id it already had.
    qint64 save(const ClientProfile &p) { return awaitFuture(repository().save(p)); }

    // Reads the table directly and not through the repository's filters, so it finds inactive
    // clients too. The row must exist, because the first match is taken.
    Cliente client(qint64 id) { return rows<Cliente>(QStringLiteral("id = ?"), {id}).at(0); }

    // Opens a new watch for each call and takes only its first list, so it shows what a filter
    // finds now and not later changes. An empty `active` brings active and inactive clients alike;
    // an empty city or state sets no condition.
    QStringList watched(const QString &search, std::optional<bool> active, std::optional<QString> city = {},
        std::optional<QString> state = {})
    {
        auto watch = repository().watch(search, active, city, state);
        return names(firstValue<std::vector<Cliente>>(*watch));
    }

private:
    std::unique_ptr<ClientsRepository> m_repository;
};

TEST_F(ClientsRepositoryTest, StoresDigitsTrimmedTextsAndNullsThenAuditsCreationAndChange)
{
    ClientProfile typed;
    typed.name = QStringLiteral("  Maria da Silva  ");
    // The mask is dropped on saving: 529.982.247-25 is stored as the eleven digits 52998224725.
    // The two telephone numbers below lose their brackets, blanks and hyphens in the same way.
    typed.document = QStringLiteral("529.982.247-25");
    typed.telephone = QStringLiteral("(11) 3333-4444");
    typed.whatsapp = QStringLiteral("(11) 98888-7777");
    // An e-mail is trimmed and put in small letters, while the state, typed as " sp ", is trimmed
    // and put in capitals. The other texts are trimmed but keep their case.
    typed.email = QStringLiteral("  Maria.Silva@Exemplo.COM ");
    typed.street = QStringLiteral(" Rua das Flores ");
    typed.number = QStringLiteral("10 ");
    // Only blanks, so nothing is left after trimming and the column must be NULL, not an empty
    // text. The null `notes` below must end the same way.
    typed.district = QStringLiteral("   ");
    typed.city = QStringLiteral(" Recife");
    typed.state = QStringLiteral(" sp ");
    typed.postalCode = QStringLiteral("50000-000");
    typed.notes = QString();
    typed.active = true;

    const qint64 id = save(typed);
    Cliente stored = client(id);
    EXPECT_EQ(stored.nome, QStringLiteral("Maria da Silva"));
    EXPECT_EQ(stored.documento, OptText(QStringLiteral("52998224725")));
    EXPECT_EQ(stored.telefone, OptText(QStringLiteral("1133334444")));
    EXPECT_EQ(stored.whatsapp, OptText(QStringLiteral("11988887777")));
    EXPECT_EQ(stored.email, OptText(QStringLiteral("maria.silva@exemplo.com")));
    EXPECT_EQ(stored.endereco, OptText(QStringLiteral("Rua das Flores")));
    EXPECT_EQ(stored.numero, OptText(QStringLiteral("10")));
    EXPECT_EQ(stored.bairro, std::nullopt);
    EXPECT_EQ(stored.cidade, OptText(QStringLiteral("Recife")));
    EXPECT_EQ(stored.uf, OptText(QStringLiteral("SP")));
    EXPECT_EQ(stored.cep, OptText(QStringLiteral("50000000")));
    EXPECT_EQ(stored.observacoes, std::nullopt);
    EXPECT_TRUE(stored.ativo);
    EXPECT_EQ(stored.alteradoEm, now);
    EXPECT_EQ(stored.excluidoEm, std::nullopt);
    // Kept from the first save, because `now` moves on before the edit and could no longer tell
    // whether the creation time was preserved.
    const QDateTime createdAt = stored.criadoEm;

    // An edit writes every column: emptied fields become NULL; the creation time stays.
    now = now.addSecs(3600);
    // The id turns the next save into an edit of the same row; without it a second client would be
    // created. The other fields still hold their masked texts, so the edit normalises them again
    // and must reach the same stored values.
    typed.id = id;
    typed.whatsapp = QStringLiteral(" ");
    typed.street.clear();
    // Punctuation is not stripped from an e-mail: "()" stays as typed, whereas a document made
    // only of punctuation ends up NULL.
    typed.email = QStringLiteral("()");
    EXPECT_EQ(save(typed), id);
    stored = client(id);
    EXPECT_EQ(stored.whatsapp, std::nullopt);
    EXPECT_EQ(stored.endereco, std::nullopt);
    EXPECT_EQ(stored.email, OptText(QStringLiteral("()")));
    EXPECT_EQ(stored.telefone, OptText(QStringLiteral("1133334444")));
    EXPECT_EQ(stored.alteradoEm, now);
    EXPECT_EQ(stored.criadoEm, createdAt);

    const QString row = QString::number(id);
    // One audit row for each of the two saves, oldest first: the creation, then the change.
    EXPECT_EQ(auditTrail(), (QStringList{"cliente|" + row + "|criado|-", "cliente|" + row + "|alterado|-"}));
}

// A document may belong to one client that is not deleted, active or not. Clients without a
// document never clash with each other.
TEST_F(ClientsRepositoryTest, DuplicateDocumentRules)
{
    const qint64 active = save(profile(QStringLiteral("Ativo"), QStringLiteral("52998224725")));
    ClientProfile inactive = profile(QStringLiteral("Inativo"), QStringLiteral("11.222.333/0001-81"));
    inactive.active = false;
    save(inactive);
    const qint64 deleted = save(profile(QStringLiteral("Excluído"), QStringLiteral("39053344705")));
    // Marks the row as deleted without removing it, so its document is still in the table and the
    // duplicate rule has to skip it.
    exec(QStringLiteral("UPDATE clientes SET excluido_em = 1700000000 WHERE id = ?"), {deleted});
    // Counted after the three preparing saves, so that the total at the end covers the cases
    // alone.
    const int auditRows = auditTrail().size();

    struct Case
    {
        const char *what;
        ClientProfile profile;
        bool refused;
    };
    // Carries the same document as the active client, in its masked form. With the id set below it
    // is that client's own edit; without the id it would be refused like the first case.
    ClientProfile ownEdit = profile(QStringLiteral("Ativo editado"), QStringLiteral("529.982.247-25"));
    ownEdit.id = active;
    const std::vector<Case> cases{
        {"held by an active client, typed with its mask", profile("Novo", "529.982.247-25"), true},
        {"held by an inactive client", profile("Novo", "11222333000181"), true},
        {"held only by a deleted client", profile("Novo", "390.533.447-05"), false},
        {"the edited client's own document", ownEdit, false},
        {"no document", profile("Sem documento A", ""), false},
        {"no document again", profile("Sem documento B", ""), false},
        {"punctuation only", profile("Só pontuação", "../-"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int clientsBefore = int(rows<Cliente>().size());
        const int auditBefore = auditTrail().size();
        // A case fails both when a refusal does not come and when one comes unexpectedly. An
        // exception of another type is not caught here and fails the test as well.
        try {
            save(c.profile);
            EXPECT_FALSE(c.refused) << "accepted";
        } catch (const DuplicateClientDocumentException &e) {
            EXPECT_TRUE(c.refused) << "refused";
            EXPECT_EQ(e.message(), QStringLiteral("Já existe um cliente com este CPF ou CNPJ."));
            // A refusal must leave no trace: neither a client nor an audit row may be added before
            // the exception is thrown.
            EXPECT_EQ(int(rows<Cliente>().size()), clientsBefore);
            EXPECT_EQ(auditTrail().size(), auditBefore);
        }
    }
    // The two cases with an empty document and the one with "../-", which has nothing left once
    // its punctuation is removed.
    EXPECT_EQ(rows<Cliente>(QStringLiteral("documento IS NULL")).size(), 3u);
    // Of the seven cases two are refused. The other five write one audit row each: four creations
    // and one edit.
    EXPECT_EQ(auditTrail().size(), auditRows + 5);
}

TEST_F(ClientsRepositoryTest, RefusedNameWritesNothing)
{
    // The first name is empty once trimmed; the second is too long at 151 letters. Nothing else
    // was saved in this test, so both tables must still be empty afterwards.
    for (const QString &name : {QStringLiteral("   "), QString(151, QLatin1Char('a'))}) {
        EXPECT_THROW(save(profile(name)), ValidationException);
    }
    EXPECT_TRUE(rows<Cliente>().empty());
    EXPECT_TRUE(auditTrail().isEmpty());
}

TEST_F(ClientsRepositoryTest, WatchFiltersSearchesAndOrdersByName)
{
    // The small "a" here and the accented "Élida" below test the ordering: by plain character
    // codes the list would run Bruno, Zeca, ana, Élida.
    ClientProfile ana = profile(QStringLiteral("ana Souza"), QStringLiteral("52998224725"));
    ana.city = QStringLiteral("Recife");
    ana.state = QStringLiteral("PE");
    ana.telephone = QStringLiteral("(81) 3333-1234");
    save(ana);
    // The "%" in the name gives the search for a typed "%" exactly one client to find. Taken as a
    // wildcard it would match them all.
    ClientProfile bruno = profile(QStringLiteral("Bruno 100% Silva"));
    bruno.city = QStringLiteral("Olinda");
    bruno.state = QStringLiteral("PE");
    // Ends in 1234 like Ana's telephone, but sits in the other column, so a search for "1234"
    // finds both only if both columns are searched.
    bruno.whatsapp = QStringLiteral("81 99999-1234");
    bruno.email = QStringLiteral("bruno@exemplo.com");
    save(bruno);
    ClientProfile celia = profile(QStringLiteral("Élida"));
    celia.city = QStringLiteral("Recife");
    celia.state = QStringLiteral("SP");
    celia.active = false;
    save(celia);
    save(profile(QStringLiteral("Zeca")));
    const qint64 gone = save(profile(QStringLiteral("Apagado")));
    // This client fits several of the filters below by name and status, yet is in no expected
    // list: deleted rows stay out even when no active filter is set.
    exec(QStringLiteral("UPDATE clientes SET excluido_em = 1700000000 WHERE id = ?"), {gone});

    struct Case
    {
        const char *what;
        QString search;
        std::optional<bool> active;
        std::optional<QString> city;
        std::optional<QString> state;
        QStringList expected;
    };
    // Conditions add up: the last case searches for "a", which "Élida" contains too, but the
    // active filter drops her. Blanks around a search are ignored, as "  SOUZ " shows, and
    // "982247" is found in the middle of the stored 52998224725.
    const std::vector<Case> cases{
        // As a Portuguese reader orders names: case and accents aside ("ana" before "Bruno",
        // "Élida" among the E's).
        {"initial filters: active only", "", true, {}, {}, {"ana Souza", "Bruno 100% Silva", "Zeca"}},
        {"all", "", std::nullopt, {}, {}, {"ana Souza", "Bruno 100% Silva", "Élida", "Zeca"}},
        {"inactive only", "", false, {}, {}, {"Élida"}},
        {"city", "", std::nullopt, QStringLiteral("Recife"), {}, {"ana Souza", "Élida"}},
        {"city regardless of case", "", std::nullopt, QStringLiteral("RECIFE"), {}, {"ana Souza", "Élida"}},
        {"state", "", std::nullopt, {}, QStringLiteral("PE"), {"ana Souza", "Bruno 100% Silva"}},
        {"city and state", "", std::nullopt, QStringLiteral("Recife"), QStringLiteral("SP"), {"Élida"}},
        {"part of a name, any case", "  SOUZ ", std::nullopt, {}, {}, {"ana Souza"}},
        {"telephone digits match telefone and whatsapp", "1234", std::nullopt, {}, {},
            {"ana Souza", "Bruno 100% Silva"}},
        {"masked telephone", "(81) 3333-1234", std::nullopt, {}, {}, {"ana Souza"}},
        {"document digits", "982247", std::nullopt, {}, {}, {"ana Souza"}},
        {"e-mail", "exemplo.com", std::nullopt, {}, {}, {"Bruno 100% Silva"}},
        {"a typed % is a literal", "%", std::nullopt, {}, {}, {"Bruno 100% Silva"}},
        {"a typed _ is a literal", "_", std::nullopt, {}, {}, {}},
        {"search with active filter", "a", true, {}, {}, {"ana Souza", "Bruno 100% Silva", "Zeca"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(watched(c.search, c.active, c.city, c.state), c.expected);
    }
}

// Names are compared with accents and case folded on both sides, while numbers are compared with
// the stored, unmasked form. Which of the two applies depends on the characters typed.
TEST_F(ClientsRepositoryTest, SearchIgnoresAccentsAndCaseAndFindsNumbersTypedWithTheirMasks)
{
    ClientProfile joao = profile(QStringLiteral("João da Conceição"), QStringLiteral("529.982.247-25"));
    joao.telephone = QStringLiteral("(11) 98765-4321");
    save(joao);
    ClientProfile joana = profile(QStringLiteral("JOANA ÁVILA"), QStringLiteral("11.222.333/0001-81"));
    // Stored as 21912345678, so it contains "12", and so does her document, 11222333000181. That
    // is why the bare "12" finds Joana, and why "Rua 12" would wrongly find her if its digits were
    // searched on their own.
    joana.whatsapp = QStringLiteral("(21) 91234-5678");
    joana.email = QStringLiteral("joana@exemplo.com");
    save(joana);
    save(profile(QStringLiteral("Rua 12 Materiais")));
    save(profile(QStringLiteral("Mercado São Jorge - Filial")));

    struct Case
    {
        const char *what;
        QString search;
        QStringList expected;
    };
    // Blanks inside a number do not matter: " 91234 5678 " becomes 912345678, which is part of
    // 21912345678. A lone "-" can only match a name here, since documents and telephones are
    // stored without hyphens.
    const std::vector<Case> cases{
        {"no accents typed", "joao", {"João da Conceição"}},
        {"capitals and accents typed", "CONCEIÇÃO", {"João da Conceição"}},
        {"accented search over a capitalised name", "ávila", {"JOANA ÁVILA"}},
        {"a non-ASCII capital against small letters", "SÃO JORGE", {"Mercado São Jorge - Filial"}},
        {"both joãos by their common start", "JOA", {"JOANA ÁVILA", "João da Conceição"}},
        {"CPF as the card shows it", "529.982.247-25", {"João da Conceição"}},
        {"CNPJ as the card shows it", "11.222.333/0001-81", {"JOANA ÁVILA"}},
        {"telephone as the card shows it", "(11) 98765-4321", {"João da Conceição"}},
        {"WhatsApp with blanks", " 91234 5678 ", {"JOANA ÁVILA"}},
        {"bare digits match names and numbers", "12", {"JOANA ÁVILA", "Rua 12 Materiais"}},
        // Letters make it a text search: its digits alone would find Joana's 91234 number.
        {"text with digits is text only", "Rua 12", {"Rua 12 Materiais"}},
        // No digits, so no number condition: punctuation alone is a plain text search.
        {"punctuation alone", "-", {"Mercado São Jorge - Filial"}},
        {"punctuation that no name has", "()", {}},
        {"e-mail", "JOANA@", {"JOANA ÁVILA"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(watched(c.search, std::nullopt), c.expected);
    }
}

TEST_F(ClientsRepositoryTest, AnAlphanumericCnpjIsStoredInUpperCaseAndIsOneDocumentHoweverTyped)
{
    // The dots, slash and hyphen go and the letters become capitals, leaving the fourteen
    // characters 12ABC34501DE35. Letters are part of the document and must not be dropped as a
    // mask would be.
    const qint64 id = save(profile(QStringLiteral("Letras Ltda"), QStringLiteral("12.abc.345/01de-35")));
    EXPECT_EQ(client(id).documento, OptText(QStringLiteral("12ABC34501DE35")));

    // The duplicate rule compares stored forms.
    for (const QString &typed : {QStringLiteral("12ABC34501DE35"), QStringLiteral("12abc34501de35"),
             QStringLiteral("12.ABC.345/01DE-35")}) {
        SCOPED_TRACE(typed.toStdString());
        EXPECT_THROW(save(profile(QStringLiteral("Outra"), typed)), DuplicateClientDocumentException);
    }
    // Another CNPJ with the same digits and other letters is another company.
    EXPECT_NO_THROW(save(profile(QStringLiteral("Outras Letras"), QStringLiteral("12.ABC.345/01DF-35"))));
    // Differs from the first document in one letter, F for E. Compared by digits alone, both would
    // be 123450135 and this client would have been refused.
    EXPECT_EQ(rows<Cliente>(QStringLiteral("documento = '12ABC34501DF35'")).size(), 1u);
    // The first client and this one: the three refused spellings added no row.
    EXPECT_EQ(rows<Cliente>().size(), 2u);
}

TEST_F(ClientsRepositoryTest, AnAlphanumericCnpjIsFoundTypedWithOrWithoutItsMaskInAnyCase)
{
    save(profile(QStringLiteral("Letras Ltda"), QStringLiteral("12ABC34501DE35")));
    ClientProfile numbers = profile(QStringLiteral("Números SA"), QStringLiteral("11.222.333/0001-81"));
    // Stored as 1134501350, which contains 34501, the same run of digits as the document
    // 12ABC34501DE35. One search for "34501" therefore has to find a client by telephone and
    // another by document.
    numbers.telephone = QStringLiteral("(11) 3450-1350");
    save(numbers);
    save(profile(QStringLiteral("Abc Comércio")));

    struct Case
    {
        const char *what;
        QString search;
        QStringList expected;
    };
    // With both letters and digits, and no punctuation but the mask's, the search is cleaned like
    // a document: "abc.345" becomes ABC345 and is found inside 12ABC34501DE35. With letters only
    // it stays a name search, so "abc" does not bring up "Letras Ltda" through its document.
    const std::vector<Case> cases{
        {"as the card shows it", "12.ABC.345/01DE-35", {"Letras Ltda"}},
        {"without the mask", "12ABC34501DE35", {"Letras Ltda"}},
        {"in lower case", "12.abc.345/01de-35", {"Letras Ltda"}},
        {"a piece of it", "abc.345", {"Letras Ltda"}},
        {"a piece that no document has", "12.ABD", {}},
        // Digits alone are a number search, over documents and telephones alike.
        {"a run of its digits", "34501", {"Letras Ltda", "Números SA"}},
        {"its digits with the letters left out", "123450135", {}},
        // Letters without a digit are a name: no document condition.
        {"letters only", "abc", {"Abc Comércio"}},
        // A blank or other punctuation than the mask's makes it text, as before.
        {"with a blank", "12 ABC", {}},
        {"a numeric CNPJ as before", "11.222.333/0001-81", {"Números SA"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(watched(c.search, std::nullopt), c.expected);
    }
}

// Spellings that differ only in accents or capitals count as one city, both in the list of choices
// and in the filter.
TEST_F(ClientsRepositoryTest, CitiesAreOneWhateverTheirAccentsAndCapitals)
{
    const auto add = [&](const char *name, const char *city, const char *state) {
        ClientProfile p = profile(QString::fromUtf8(name));
        p.city = QString::fromUtf8(city);
        p.state = QString::fromUtf8(state);
        save(p);
    };
    // Two clients write "Santos" and one "santos", so the first spelling wins by two to one; "São
    // Paulo" wins in the same way. "Tie" and "tie" have one client each, which leaves the capital
    // to decide.
    add("Ana", "Santos", "SP");
    add("Bia", "santos", "SP");
    add("Caio", "Santos", "SP");
    add("Davi", "São Paulo", "SP");
    add("Edu", "sao paulo", "SP");
    add("Fábio", "São Paulo", "SP");
    add("Gil", "São Gonçalo", "RJ");
    add("Hugo", "Belém", "PA");
    // Has a state but no city: it must not add a blank entry to the choices for RJ.
    add("Ivo", "", "RJ");
    add("Júlia", "Tie", "MG");
    add("Lia", "tie", "MG");

    // The choices are worked out from the list passed in, with no query of their own, so they
    // depend on which clients the caller hands over.
    const auto all = rows<Cliente>();
    // One entry per city, in the spelling most of its clients use (capitals first on a tie),
    // ordered as the folded names are.
    EXPECT_EQ(ClientsRepository::cityChoices(all),
        (QStringList{"Belém", "Santos", "São Gonçalo", "São Paulo", "Tie"}));
    EXPECT_EQ(ClientsRepository::cityChoices(all, QStringLiteral("RJ")), QStringList{"São Gonçalo"});
    EXPECT_EQ(
        ClientsRepository::cityChoices(all, QStringLiteral("SP")), (QStringList{"Santos", "São Paulo"}));
    EXPECT_EQ(ClientsRepository::cityChoices(all, QStringLiteral("AC")), QStringList{});
    EXPECT_EQ(ClientsRepository::stateChoices(all), (QStringList{"MG", "PA", "RJ", "SP"}));

    // The filter finds every spelling of the chosen city.
    EXPECT_EQ(watched({}, std::nullopt, QStringLiteral("Santos")), (QStringList{"Ana", "Bia", "Caio"}));
    EXPECT_EQ(watched({}, std::nullopt, QStringLiteral("SAO PAULO")), (QStringList{"Davi", "Edu", "Fábio"}));
    // City and state must both match. All the clients of São Paulo are in SP, so asking for it in
    // RJ finds nobody.
    EXPECT_EQ(watched({}, std::nullopt, QStringLiteral("São Paulo"), QStringLiteral("RJ")), QStringList{});
}

TEST_F(ClientsRepositoryTest, SetActiveReachesTheLiveListWithoutAnAuditRow)
{
    const qint64 ana = save(profile(QStringLiteral("Ana")));
    save(profile(QStringLiteral("Bia")));
    const int auditRows = auditTrail().size();
    // Stays open for the rest of the test, unlike the one in `watched`, because the point is that
    // later writes reach a list already on display.
    auto watch = repository().watch(QString(), true);
    // Takes the initial list first, so that the next value read is the one caused by the change.
    EXPECT_EQ(names(firstValue<std::vector<Cliente>>(*watch)), (QStringList{"Ana", "Bia"}));

    // Moves the clock so that the modification time checked below can only come from `setActive`
    // and not from the save.
    now = now.addDays(1);
    // The write is passed in as a callback, and the result is the list the open watch gives after
    // it. Ana no longer meets the active filter, so she has to leave the list, not just change in
    // it.
    const auto after
        = nextValue<std::vector<Cliente>>(*watch, [&] { awaitFuture(repository().setActive(ana, false)); });
    EXPECT_EQ(names(after), QStringList{"Bia"});
    EXPECT_FALSE(client(ana).ativo);
    EXPECT_EQ(client(ana).alteradoEm, now);
    EXPECT_EQ(client(ana).nome, QStringLiteral("Ana"));
    // Switching a client on or off leaves the audit trail alone, whereas a save adds a row to it.
    EXPECT_EQ(auditTrail().size(), auditRows);

    // A new client reaches the open list too.
    const auto withNew
        = nextValue<std::vector<Cliente>>(*watch, [&] { save(profile(QStringLiteral("Caio"))); });
    EXPECT_EQ(names(withNew), (QStringList{"Bia", "Caio"}));

    // An unknown id changes nothing and does not fail.
    EXPECT_NO_THROW(awaitFuture(repository().setActive(9999, false)));
    // Bia and Caio. Ana was switched off above, and the unknown id neither changed nor created a
    // row.
    EXPECT_EQ(rows<Cliente>(QStringLiteral("ativo = 1")).size(), 2u);
}

// The picker of the quote, receipt and note forms: active clients in Portuguese name order, found
// by name or city whatever the accents and case, or by the document with or without its mask; the
// form's own client also when inactive; a screenful at a time.
TEST_F(ClientsRepositoryTest, ThePickerFindsClientsByNameCityOrDocumentInPortugueseOrder)
{
    // Returns the new id, which is needed only for the inactive client. The texts go through
    // `fromUtf8` because the names and cities have accents.
    const auto add = [&](const char *name, const char *document, const char *city, bool active = true) {
        ClientProfile p = profile(QString::fromUtf8(name), QString::fromUtf8(document));
        p.city = QString::fromUtf8(city);
        p.state = QStringLiteral("PE");
        p.active = active;
        return save(p);
    };
    add("Thiago Souza", "", "Recife");
    add("Thiago da Silva", "529.982.247-25", "Olinda");
    add("Álvaro Lima", "11.222.333/0001-81", "São José");
    add("bruna", "12.ABC.345/01DE-35", "Caruaru");
    const qint64 inactive = add("Amanda Inativa", "", "Recife", false);

    // By default asks for the first 40 clients with no extra one. `alsoId` lets in one client that
    // the active filter would leave out.
    const auto titles = [&](const QString &search, std::optional<qint64> alsoId = {}, int offset = 0,
                            int limit = 40) {
        QStringList out;
        for (const ClientChoice &choice : awaitFuture(repository().choices(search, alsoId, offset, limit)))
            out << choice.name;
        return out;
    };
    // "Thiago da Silva" comes before "Thiago Souza" because case is ignored; by character codes
    // the capital S would come before the small d.
    EXPECT_EQ(titles({}), (QStringList{"Álvaro Lima", "bruna", "Thiago da Silva", "Thiago Souza"}));
    EXPECT_EQ(titles({}, inactive),
        (QStringList{"Álvaro Lima", "Amanda Inativa", "bruna", "Thiago da Silva", "Thiago Souza"}))
        << "the form's own client, inactive, in its place";
    // Skips one entry and takes two from the four above. Paging needs the same order on every
    // call, or entries would be repeated or lost between pages.
    EXPECT_EQ(titles({}, {}, 1, 2), (QStringList{"bruna", "Thiago da Silva"})) << "a page of the same order";

    // "recife" finds only Thiago Souza although Amanda lives there too, and "inativa" finds
    // nobody: without `alsoId` an inactive client stays out even when the text matches. "12abc345"
    // shows that the start of a document is enough.
    const struct
    {
        const char *search;
        QStringList expected;
    } searches[] = {
        {"alvaro", {"Álvaro Lima"}},
        {"THIAGO", {"Thiago da Silva", "Thiago Souza"}},
        {"sao jose", {"Álvaro Lima"}},
        {"recife", {"Thiago Souza"}},
        {"529.982.247-25", {"Thiago da Silva"}},
        {"52998224725", {"Thiago da Silva"}},
        {"11.222.333/0001-81", {"Álvaro Lima"}},
        {"12abc345", {"bruna"}},
        {"12.ABC.345/01DE-35", {"bruna"}},
        {"inativa", {}},
    };
    for (const auto &c : searches) {
        SCOPED_TRACE(c.search);
        EXPECT_EQ(titles(QString::fromUtf8(c.search)), c.expected);
    }

    // Each entry tells two of the same name apart; the form's own client reads back whatever its state.
    const std::vector<ClientChoice> found
        = awaitFuture(repository().choices(QStringLiteral("bruna"), {}, 0, 40));
    // An assertion and not an expectation, since `front()` on an empty list would be undefined.
    ASSERT_EQ(found.size(), 1u);
    // The document is stored bare and gets its mask back for display, followed by the city and
    // state.
    EXPECT_EQ(found.front().detail(), QStringLiteral("12.ABC.345/01DE-35 • Caruaru/PE"));
    // Looked up by id, so being inactive does not hide it; the detail says so instead. With no
    // document the text starts at the city, without a leading separator.
    const std::optional<ClientChoice> own = awaitFuture(repository().choice(inactive));
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->detail(), QStringLiteral("Recife/PE • Inativo"));
    // An id that no client has gives an empty result, not an exception.
    EXPECT_FALSE(awaitFuture(repository().choice(999)).has_value());
    EXPECT_TRUE(awaitFuture(repository().hasActiveClients()));
}
