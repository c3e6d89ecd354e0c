/*
 * Drives the client form through its public setters and signals and reads back field messages,
 * masks, the dirty flag, look-up results and save outcomes. In each test `load()` comes first,
 * then `setClient()` or single edits, then `save()`, which is the step that validates and, when
 * nothing is refused, starts an asynchronous save. Tests of validation and masks pass a null list
 * and blank endpoints, look-up tests send the services' requests to a loopback server, and save
 * tests use the registry fixture's database. Whatever finishes later is awaited by running the
 * event loop until a signal or flag changes.
 */
#include "app/service_registry.h"
#include "core/database/connection.h"
#include "features/clients/data/clients_repository.h"
#include "features/clients/presentation/client_form_controller.h"
#include "support/async_wait.h"
#include "support/loopback_http_server.h"
#include "support/registry_fixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

const QByteArray kViaCepPaulista = "/ws/01310100/json/";
const QByteArray kViaCepAnswer = R"({"cep": "01310-100", "logradouro": "Avenida Paulista", "complemento": "",
  "bairro": "Bela Vista", "localidade": "São Paulo", "uf": "SP"})";
// The look-up asks with the bare 14 digits, so "11.222.333/0001-81" and "11222333000181" typed
// into the form both lead to this path.
const QByteArray kCnpjPath = "/cnpj/11222333000181";

// A company as CNPJ.ws describes it; `changes` replaces members of "estabelecimento".
QByteArray companyAnswer(const QJsonObject &changes = {}, const QString &legalName = "EXEMPLO COMERCIO LTDA")
{
    QJsonObject est{{"nome_fantasia", "Mercadinho Exemplo"}, {"situacao_cadastral", "Ativa"},
        {"tipo_logradouro", "AVENIDA"}, {"logradouro", "PAULISTA"}, {"numero", "1000"}, {"complemento", ""},
        {"bairro", "BELA VISTA"}, {"cep", "01310100"}, {"ddd1", "11"}, {"telefone1", "33334444"},
        {"email", "contato@exemplo.com.br"}, {"estado", QJsonObject{{"sigla", "SP"}}},
        {"cidade", QJsonObject{{"nome", "São Paulo"}}}};
    // Inserting under an existing key replaces its value, so a test names just the members that
    // differ. A JSON null stays in the answer as null instead of removing the key, and a nested
    // object such as "cidade" is replaced whole.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        est.insert(it.key(), it.value());
    // The legal name sits beside "estabelecimento", not in it, which is why it is a parameter of
    // its own and cannot be given through `changes`.
    return QJsonDocument(QJsonObject{{"razao_social", legalName}, {"estabelecimento", est}}).toJson();
}

// Takes the first argument of every recorded emission. Comparing the whole list then checks the
// number, the order and the text of the messages at once; an empty list means that the signal
// never came.
QStringList messagesOf(const QSignalSpy &spy)
{
    QStringList out;
    for (const auto &arguments : spy)
        out << arguments.at(0).toString();
    return out;
}

// One row holds the three typed texts and the message expected under each field after `save()`.
// The strings are UTF-8, hence the `fromUtf8` conversions in the test.
struct ValidationCase
{
    const char *nome;
    const char *documento;
    const char *email;
    // In the three expected texts an empty string means that the field must show no message.
    const char *nomeError;
    const char *documentoError;
    const char *emailError;
};

class ClientFormValidationTest : public ::testing::TestWithParam<ValidationCase>
{
};

TEST_P(ClientFormValidationTest, MessagesUnderTheFields)
{
    const ValidationCase &c = GetParam();
    // A null list is enough here: the field messages are in place when `save()` returns, and a row
    // without errors merely goes on to a save that finds no database, which is reported by a
    // signal and not under a field.
    ClientFormController controller(nullptr, LookupEndpoints{});
    controller.load();
    controller.setNome(QString::fromUtf8(c.nome));
    controller.setDocumento(QString::fromUtf8(c.documento));
    controller.setEmail(QString::fromUtf8(c.email));
    EXPECT_EQ(controller.error(QStringLiteral("nome")), QString())
        << "nothing is validated before the button is pressed";
    controller.save();
    EXPECT_EQ(controller.error(QStringLiteral("nome")), QString::fromUtf8(c.nomeError));
    EXPECT_EQ(controller.error(QStringLiteral("documento")), QString::fromUtf8(c.documentoError));
    EXPECT_EQ(controller.error(QStringLiteral("email")), QString::fromUtf8(c.emailError));
}

// The messages stand apart from the rows because the tests further down compare with them too.
// Being plain pointers to literals, they are initialized before the parameter list below is built.
const char *kNoName = "Informe o nome.";
const char *kBadDocument = "CPF ou CNPJ inválido.";
const char *kBadEmail = "E-mail inválido.";

// Blank documents and e-mails pass because both are optional, while a blank name is refused. A
// blank beside an otherwise good e-mail is an error, so that field is not trimmed before the
// check. For 123.456.789 the weighted sum is 210, and 2100 mod 11 = 10 gives check digit 0; the
// next sum is 255, and 2550 mod 11 = 9 gives 9, hence "-09" passes and "-00" fails. 111.111.111-11
// satisfies that arithmetic and must be refused for its repeated digit. "(12) 3456-7890" has 10
// digits, one short of a CPF.
INSTANTIATE_TEST_SUITE_P(Cases, ClientFormValidationTest,
    ::testing::Values(ValidationCase{"Ana", "", "", "", "", ""}, ValidationCase{"", "", "", kNoName, "", ""},
        ValidationCase{" \t ", "", "", kNoName, "", ""},
        ValidationCase{"Ana", "123.456.789-09", "ana@exemplo.com", "", "", ""},
        ValidationCase{"Ana", "11.222.333/0001-81", "", "", "", ""},
        ValidationCase{"Ana", "123.456.789-00", "", "", kBadDocument, ""},
        ValidationCase{"Ana", "111.111.111-11", "", "", kBadDocument, ""},
        ValidationCase{"Ana", "(12) 3456-7890", "", "", kBadDocument, ""},
        ValidationCase{"Ana", "11.222.333/0001-80", "", "", kBadDocument, ""},
        ValidationCase{"Ana", "   ", "  ", "", "", ""},
        ValidationCase{"Ana", "", " ana@exemplo.com", "", "", kBadEmail},
        ValidationCase{"Ana", "", "ana@exemplo.com ", "", "", kBadEmail},
        ValidationCase{"Ana", "", "ana@exemplo", "", "", kBadEmail},
        ValidationCase{"Ana", "", "ana@@exemplo.com", "", "", kBadEmail},
        ValidationCase{"Ana", "", "ana maria@exemplo.com", "", "", kBadEmail},
        ValidationCase{"", "123", "x", kNoName, kBadDocument, kBadEmail},
        // Alphanumeric CNPJs: masked or not, in any case; a wrong check digit or a letter where one
        // goes is refused like any wrong number.
        ValidationCase{"Ana", "12.ABC.345/01DE-35", "", "", "", ""},
        ValidationCase{"Ana", "12abc34501de35", "", "", "", ""},
        ValidationCase{"Ana", "12.ABC.345/01DE-36", "", "", kBadDocument, ""},
        ValidationCase{"Ana", "12.ABC.345/01DE-3E", "", "", kBadDocument, ""},
        ValidationCase{"Ana", "123.456.78A-09", "", "", kBadDocument, ""}));

// Walks a message through its life: absent while typing, set by `save()`, kept while the new text
// is still wrong, and removed by the first valid value. After that the field is quiet again until
// another `save()`.
TEST(ClientFormMessagesTest, AMessageGoesAsSoonAsTheFieldHoldsAValidValueAndNoneAppearsWhileTyping)
{
    ClientFormController controller(nullptr, LookupEndpoints{});
    controller.load();
    controller.editDocumento(QStringLiteral("123"));
    controller.setEmail(QStringLiteral("ana@"));
    EXPECT_TRUE(controller.errors().isEmpty()) << "nothing is checked before the button is pressed";
    controller.save();
    // The keys are listed alphabetically here, not in the order of the form, so this line says
    // nothing about which field is reported first; the `invalid` signal is tested for that below.
    EXPECT_EQ(controller.errors().keys(), (QStringList{"documento", "email", "nome"}));

    // Still wrong: the message stays.
    controller.editDocumento(QStringLiteral("123.456.789-0"));
    controller.setEmail(QStringLiteral("ana@exemplo"));
    EXPECT_EQ(controller.error(QStringLiteral("documento")), QString::fromUtf8(kBadDocument));
    EXPECT_EQ(controller.error(QStringLiteral("email")), QString::fromUtf8(kBadEmail));

    // Valid: each message goes with its own field's fix, the others stay.
    QSignalSpy errorsChanged(&controller, &ClientFormController::errorsChanged);
    controller.editDocumento(QStringLiteral("123.456.789-09"));
    EXPECT_EQ(controller.error(QStringLiteral("documento")), QString());
    EXPECT_EQ(controller.error(QStringLiteral("email")), QString::fromUtf8(kBadEmail));
    controller.setEmail(QStringLiteral("ana@exemplo.com"));
    controller.setNome(QStringLiteral("Ana"));
    EXPECT_TRUE(controller.errors().isEmpty());
    // One emission for each message removed: documento, email and nome make 3. The spy was created
    // after the edits that left the messages standing.
    EXPECT_EQ(errorsChanged.count(), 3);

    // A field made wrong again shows nothing until the next attempt.
    controller.setEmail(QStringLiteral("ana"));
    EXPECT_EQ(controller.error(QStringLiteral("email")), QString());
}

// The limit is a rule of saving, not of typing: the setter takes all 200 characters, and the
// message gives the length found so that the user knows how much to shorten.
TEST(ClientFormMessagesTest, ANameOverTheLimitIsKeptWholeAndRefusedWithTheRule)
{
    const QString pasted(200, u'x');
    ClientFormController controller(nullptr, LookupEndpoints{});
    controller.load();
    QSignalSpy invalid(&controller, &ClientFormController::invalid);
    QSignalSpy messages(&controller, &ClientFormController::message);
    controller.setNome(pasted);
    EXPECT_EQ(controller.nome(), pasted) << "nothing is cut";
    controller.save();
    EXPECT_EQ(controller.error(QStringLiteral("nome")),
        QStringLiteral("O nome pode ter no máximo 150 caracteres (tem 200)."));
    // A refusal ends `save()` before anything asynchronous starts, so the flag can be checked
    // without running the event loop.
    EXPECT_FALSE(controller.saving());
    EXPECT_EQ(messagesOf(messages), QStringList{}) << "the rule shows under the field";
    ASSERT_EQ(invalid.count(), 1);
    EXPECT_EQ(invalid.at(0).at(0).toString(), QStringLiteral("nome"));

    // The stored name is the trimmed one: 150 characters between blanks fit.
    controller.setNome(QStringLiteral("  ") + QString(150, u'x') + QStringLiteral("  "));
    // 154 characters were typed and 150 remain after trimming, exactly the limit, so the check
    // must accept equality and must count after the trim.
    controller.save();
    EXPECT_EQ(controller.error(QStringLiteral("nome")), QString());
}

TEST(ClientFormMessagesTest, ARefusedSaveNamesTheFirstFieldWithAMessageInTheFormsOrder)
{
    struct Case
    {
        const char *nome;
        const char *documento;
        const char *email;
        const char *first;
    };
    // Each row mends the field that the row before it reported, so the next one in the order nome,
    // documento, email has to be named. The last row leaves the document empty, which is valid.
    const Case cases[] = {
        {"", "123", "x", "nome"},
        {"Ana", "123", "x", "documento"},
        {"Ana", "", "x", "email"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first);
        ClientFormController controller(nullptr, LookupEndpoints{});
        controller.load();
        controller.setNome(QString::fromUtf8(c.nome));
        controller.setDocumento(QString::fromUtf8(c.documento));
        controller.setEmail(QString::fromUtf8(c.email));
        // Created after the setters, so whatever is counted comes from `save()` alone.
        QSignalSpy invalid(&controller, &ClientFormController::invalid);
        controller.save();
        // One emission even when all three fields are wrong: the signal names a single field.
        ASSERT_EQ(invalid.count(), 1);
        EXPECT_EQ(invalid.at(0).at(0).toString(), QString::fromUtf8(c.first));
    }
}

// Dirty is a comparison with the values held at opening, not a flag that the first edit sets for
// good. Going back to the opening value therefore makes the form clean again.
TEST(ClientFormDirtyTest, OnlyChangesFromWhatTheFormOpenedWithMakeItDirty)
{
    ClientFormController controller(nullptr, LookupEndpoints{});
    controller.load();
    QSignalSpy dirtyChanged(&controller, &ClientFormController::dirtyChanged);
    EXPECT_FALSE(controller.dirty());
    controller.setNome(QStringLiteral("Ana"));
    EXPECT_TRUE(controller.dirty());
    controller.setNome(QString());
    EXPECT_FALSE(controller.dirty()) << "typed and erased again: nothing to lose";
    // The address fields live in an object of their own, yet a change there must reach the form's
    // dirty state as well.
    controller.address()->setUf(QStringLiteral("SP"));
    EXPECT_TRUE(controller.dirty());
    // The three changes of the flag: true with "Ana", false when the name is erased, true with the
    // UF.
    EXPECT_EQ(dirtyChanged.count(), 3);

    // Opening a client is not an edit; changing one of its fields is.
    ClientFormController editing(nullptr, LookupEndpoints{});
    editing.load();
    // `setClient()` after `load()` sets a new starting point, so the values it fills in do not
    // count as edits. The stored "1133334444" is held masked, which is why typing "(11) 3333-4444"
    // afterwards makes no difference.
    editing.setClient({{"id", 7}, {"nome", "Ana"}, {"telefone", "1133334444"}, {"uf", "SP"}});
    EXPECT_FALSE(editing.dirty());
    editing.editTelefone(QStringLiteral("(11) 3333-4444"));
    EXPECT_FALSE(editing.dirty()) << "the same number typed again";
    editing.setObservacoes(QStringLiteral("prefere PIX"));
    EXPECT_TRUE(editing.dirty());
}

// Every edit strips the typed text to its significant characters and builds the mask again,
// whatever punctuation was typed or is half gone. "(11 9" holds the digits 119 and becomes "(11)
// 9"; 123456 splits into 5 + 1 for the CEP; 12 digits are one more than a CPF has, so the document
// takes the CNPJ mask.
TEST(ClientFormMasksTest, EditsAreReMaskedAndAlwaysHandedBack)
{
    ClientFormController controller(nullptr, LookupEndpoints{});
    controller.load();
    controller.editTelefone(QStringLiteral("11999998888"));
    EXPECT_EQ(controller.telefone(), QStringLiteral("(11) 99999-8888"));
    controller.editWhatsapp(QStringLiteral("(11 9"));
    EXPECT_EQ(controller.whatsapp(), QStringLiteral("(11) 9"));
    controller.address()->editCep(QStringLiteral("123456"));
    EXPECT_EQ(controller.address()->cep(), QStringLiteral("12345-6"));
    controller.editDocumento(QStringLiteral("123456789012"));
    EXPECT_EQ(controller.documento(), QStringLiteral("12.345.678/9012"));

    // A letter typed where a check digit goes leaves the text as it was, and the field is told so.
    QSignalSpy changed(&controller, &ClientFormController::documentoChanged);
    controller.editDocumento(QStringLiteral("12.345.678/9012a"));
    EXPECT_EQ(controller.documento(), QStringLiteral("12.345.678/9012"));
    // The signal comes although the value is the same. Without it a text field bound to the
    // controller would go on showing the refused "a".
    EXPECT_EQ(changed.count(), 1);

    // In the first twelve positions a letter is kept, in upper case, and makes it a CNPJ.
    controller.editDocumento(QStringLiteral("12a"));
    // A CPF has no letters, so one letter settles the choice of mask: the third character already
    // goes behind the CNPJ's first dot.
    EXPECT_EQ(controller.documento(), QStringLiteral("12.A"));
    controller.editDocumento(QStringLiteral("12.abc.345/01de-35"));
    EXPECT_EQ(controller.documento(), QStringLiteral("12.ABC.345/01DE-35"));
}

// A new form starts with nothing chosen, while an edited client arrives as stored, with bare
// digits, and has to be masked on the way in. A null column such as "whatsapp" opens as an empty
// text.
TEST(ClientFormOpeningTest, AnEditedClientStartsMaskedAndANewOneEmpty)
{
    ClientFormController fresh(nullptr, LookupEndpoints{});
    fresh.load();
    EXPECT_EQ(fresh.title(), QStringLiteral("Novo cliente"));
    EXPECT_EQ(fresh.address()->uf(), QString());
    // With no UF chosen the index is -1, which is no position in the list of options.
    EXPECT_EQ(fresh.address()->ufIndex(), -1);
    EXPECT_EQ(fresh.saveLabel(), QStringLiteral("Salvar cliente"));
    // The order matters beyond display, since `ufIndex()` is a position in this list.
    EXPECT_EQ(AddressFields::ufOptions().join(u','),
        QStringLiteral("AC,AL,AM,AP,BA,CE,DF,ES,GO,MA,MG,MS,MT,PA,PB,PE,PI,PR,RJ,RN,RO,RR,RS,SC,SE,SP,TO"))
        << "in the order of the abbreviations the selector shows";

    ClientFormController editing(nullptr, LookupEndpoints{});

    editing.load();
    editing.setClient({{"id", 7}, {"nome", "Ana"}, {"documento", "12345678909"}, {"telefone", "1133334444"},
        {"whatsapp", QVariant()}, {"cep", "01310100"}, {"uf", "SP"}, {"ativo", false}});
    EXPECT_EQ(editing.title(), QStringLiteral("Editar cliente"));
    EXPECT_EQ(editing.documento(), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(editing.telefone(), QStringLiteral("(11) 3333-4444"));
    EXPECT_EQ(editing.whatsapp(), QString());
    EXPECT_EQ(editing.address()->cep(), QStringLiteral("01310-100"));
    // Counted from 0 over the 27 abbreviations: AC is 0, SP is 25 and TO is 26.
    EXPECT_EQ(editing.address()->ufIndex(), 25);
    editing.address()->setUf(QString());
    EXPECT_EQ(editing.address()->uf(), QStringLiteral("SP")) << "a chosen UF cannot be cleared";

    ClientFormController company(nullptr, LookupEndpoints{});

    company.load();
    company.setClient({{"id", 8}, {"nome", "Letras Ltda"}, {"documento", "12ABC34501DE35"}});
    EXPECT_EQ(company.documento(), QStringLiteral("12.ABC.345/01DE-35"));
}

} // namespace

// Gives look-up tests a form whose three endpoints all lead to one loopback server. The services
// are then told apart by path alone, "/cnpj/" for companies and "/ws/" for CEPs.
class ClientFormLookupTest : public ::testing::Test
{
protected:
    ClientFormController &controller()
    {
        // Created and loaded on first use, after the server member exists. Later calls return the
        // same form, so a test can go through `controller()` every time without losing what it
        // typed.
        if (!m_controller) {
            m_controller = std::make_unique<ClientFormController>(
                nullptr, LookupEndpoints{m_server.baseUrl(), m_server.baseUrl(), m_server.baseUrl()});
            m_controller->load();
        }
        return *m_controller;
    }

    // Runs the event loop until the look-up flag falls. It must follow the edit that starts the
    // look-up: before that the flag is already false and the wait would end at once.
    bool cnpjSettled()
    {
        return spinUntil([&] { return !controller().address()->lookingUpCnpj(); });
    }

    // Counts the requests whose path begins with `prefix`, which lets a test prove that a service
    // was not asked at all.
    int requestsFor(const QByteArray &prefix) const
    {
        int count = 0;
        for (const QByteArray &path : m_server.requestedPaths())
            count += path.startsWith(prefix) ? 1 : 0;
        return count;
    }

    // Members are destroyed in reverse order, so the form goes before the server that its requests
    // are addressed to. Keep the server declared first.
    LoopbackHttpServer m_server;
    std::unique_ptr<ClientFormController> m_controller;
};

// `changes` and `legalName` shape the service's answer; the other three are what the form must
// show afterwards. Empty `changes` leave the sample company as it is.
struct CnpjCase
{
    QJsonObject changes;
    QString legalName;
    QString nome;
    QString email;
    QString message;
};

// The parameter interface is added to the existing fixture because `TestWithParam` would bring in
// a second `::testing::Test` base.
class ClientFormCnpjTest : public ClientFormLookupTest, public ::testing::WithParamInterface<CnpjCase>
{
};

TEST_P(ClientFormCnpjTest, AValidCnpjFillsTheFieldsTheServiceKnows)
{
    const CnpjCase &c = GetParam();
    // The answer has to be registered before the document is typed, since the edit that completes
    // a valid CNPJ sends the request by itself.
    m_server.setAnswer(kCnpjPath, LoopbackAnswer::json(200, companyAnswer(c.changes, c.legalName)));
    // Typed beforehand to show what a look-up may replace: the number 9 gives way to 1000, the
    // e-mail is replaced only if the service has one, and the notes are never touched.
    controller().setEmail(QStringLiteral("antes@cliente.com"));
    controller().address()->setNumero(QStringLiteral("9"));
    controller().setObservacoes(QStringLiteral("bom pagador"));
    QSignalSpy messages(&controller(), &ClientFormController::message);

    controller().editDocumento(QStringLiteral("11.222.333/0001-81"));
    EXPECT_TRUE(controller().address()->lookingUpCnpj());
    ASSERT_TRUE(cnpjSettled());
    EXPECT_EQ(controller().nome(), c.nome);
    EXPECT_EQ(controller().telefone(), QStringLiteral("(11) 3333-4444"));
    // The service gives one number, "11" and "33334444", and it fills both the telephone and the
    // WhatsApp field.
    EXPECT_EQ(controller().whatsapp(), QStringLiteral("(11) 3333-4444"));
    EXPECT_EQ(controller().email(), c.email);
    EXPECT_EQ(controller().address()->cep(), QStringLiteral("01310-100"));
    // Joined from two members of the answer, "AVENIDA" and "PAULISTA".
    EXPECT_EQ(controller().address()->endereco(), QStringLiteral("AVENIDA PAULISTA"));
    EXPECT_EQ(controller().address()->numero(), QStringLiteral("1000"));
    EXPECT_EQ(controller().address()->cidade(), QStringLiteral("São Paulo"));
    EXPECT_EQ(controller().address()->uf(), QStringLiteral("SP"));
    EXPECT_EQ(controller().observacoes(), QStringLiteral("bom pagador"));
    EXPECT_EQ(messagesOf(messages), QStringList{c.message});
    EXPECT_FALSE(controller().address()->lookingUpCep()) << "a filled CEP starts no look-up";
    EXPECT_EQ(requestsFor("/ws/"), 0);

    // The same CNPJ typed again asks nothing.
    controller().editDocumento(QStringLiteral("11222333000181"));
    EXPECT_EQ(requestsFor("/cnpj/"), 1);
}

// The second company lacks three values, and each takes another way out: an empty trade name falls
// back to the legal name, a null e-mail keeps the typed one, and an empty situation shortens the
// message.
INSTANTIATE_TEST_SUITE_P(Companies, ClientFormCnpjTest,
    ::testing::Values(CnpjCase{{}, "EXEMPLO LTDA", "Mercadinho Exemplo", "contato@exemplo.com.br",
                          QStringLiteral("Dados preenchidos. Situação: Ativa.")},
        CnpjCase{{{"nome_fantasia", ""}, {"email", QJsonValue::Null}, {"situacao_cadastral", ""}},
            "EXEMPLO LTDA", "EXEMPLO LTDA", "antes@cliente.com",
            QStringLiteral("Dados do CNPJ preenchidos.")}));

TEST_F(ClientFormLookupTest, ALongNameFilledByTheCnpjLookUpIsRefusedWithTheRuleWhenSaved)
{
    // "COMERCIO " has 9 characters, so the name has 169, the number that the message must quote.
    // The trade name is emptied below so that this legal name is the one filled in.
    const QString legalName = QStringLiteral("COMERCIO ") + QString(160, u'A');
    m_server.setAnswer(
        kCnpjPath, LoopbackAnswer::json(200, companyAnswer({{"nome_fantasia", ""}}, legalName)));
    controller().editDocumento(QStringLiteral("11.222.333/0001-81"));
    ASSERT_TRUE(cnpjSettled());
    EXPECT_EQ(controller().nome(), legalName);
    EXPECT_TRUE(controller().dirty()) << "filled values are worth keeping too";

    QSignalSpy invalid(&controller(), &ClientFormController::invalid);
    controller().save();
    EXPECT_EQ(controller().error(QStringLiteral("nome")),
        QStringLiteral("O nome pode ter no máximo 150 caracteres (tem 169)."));
    EXPECT_EQ(invalid.count(), 1);
}

// A refused request must leave the form as typed. The body is an empty object, so the message
// cannot have been copied from the answer.
TEST_F(ClientFormLookupTest, ACnpjFailureShowsTheServiceMessage)
{
    m_server.setAnswer(kCnpjPath, LoopbackAnswer::json(429, "{}"));
    controller().setNome(QStringLiteral("Digitado"));
    QSignalSpy messages(&controller(), &ClientFormController::message);
    controller().editDocumento(QStringLiteral("11222333000181"));
    ASSERT_TRUE(cnpjSettled());
    EXPECT_EQ(messagesOf(messages),
        QStringList{QStringLiteral("Limite de consultas atingido. Aguarde um minuto e tente novamente.")});
    EXPECT_EQ(controller().nome(), QStringLiteral("Digitado"));
}

class ClientFormSaveTest : public RegistryFixture
{
protected:
    // All stored clients that are not deleted, active or not.
    std::vector<Cliente> storedClients()
    {
        // Reads the table itself and not the client list, whose filters could hide an inactive
        // client. Ordering by name makes `front()` predictable when several are stored.
        return awaitFuture(database().run([](Connection &c) {
            return c.select<Cliente>(QStringLiteral("excluido_em IS NULL"), {}, QStringLiteral("nome"));
        }));
    }
};

TEST_F(ClientFormSaveTest, ASavedClientClosesTheFormAndADuplicateDocumentKeepsItOpen)
{
    ClientFormController first(registry().clientsProvider(), LookupEndpoints{});
    first.load();
    first.setNome(QStringLiteral("Ana Lima"));
    first.editDocumento(QStringLiteral("12345678909"));
    first.editWhatsapp(QStringLiteral("11999998888"));
    first.address()->setUf(QStringLiteral("SP"));
    QSignalSpy saved(&first, &ClientFormController::saved);
    first.save();
    // True as soon as `save()` returns, before the event loop has run; the button's label changes
    // with it.
    EXPECT_TRUE(first.saving());
    EXPECT_EQ(first.saveLabel(), QStringLiteral("Salvando..."));
    first.save(); // the disabled button: no second save
    // `wait()` notices only emissions that come after it is called, so a signal that has already
    // arrived must be looked for first, or the test would wait for one that never comes.
    ASSERT_TRUE(!saved.isEmpty() || saved.wait());
    EXPECT_FALSE(first.saving());
    ASSERT_EQ(storedClients().size(), 1u);
    // Stored without the mask, as bare digits. The masked entry of the second form below is found
    // to be a duplicate because both come down to this same text.
    EXPECT_EQ(storedClients().front().documento, std::optional<QString>(QStringLiteral("12345678909")));
    EXPECT_TRUE(storedClients().front().ativo);

    ClientFormController second(registry().clientsProvider(), LookupEndpoints{});

    second.load();
    second.setNome(QStringLiteral("Outra Ana"));
    second.editDocumento(QStringLiteral("123.456.789-09"));
    QSignalSpy secondSaved(&second, &ClientFormController::saved);
    QSignalSpy messages(&second, &ClientFormController::message);
    second.save();
    // A refused save never emits `saved`, so the end is recognized by the flag falling.
    ASSERT_TRUE(spinUntil([&] { return !second.saving(); }));
    EXPECT_EQ(
        messagesOf(messages), QStringList{QStringLiteral("Já existe um cliente com este CPF ou CNPJ.")});
    EXPECT_EQ(second.saveLabel(), QStringLiteral("Salvar cliente"));
    EXPECT_EQ(secondSaved.count(), 0);
    EXPECT_EQ(storedClients().size(), 1u);
}

TEST_F(ClientFormSaveTest, AFailedSaveIsToldInAMessageAndTheFormKeepsEverything)
{
    // The disk refuses every new client, as a full or failing disk would.
    awaitFuture(database().run([](Connection &connection) {
        // The trigger makes SQLite abort every INSERT into the table with this text, so the error
        // takes the same way through the save as a real one. It is set before the form is used,
        // and updates are not affected.
        connection.execute(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON clientes "
                                          "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
    }));
    ClientFormController controller(registry().clientsProvider(), LookupEndpoints{});
    controller.load();
    controller.setNome(QStringLiteral("Ana Lima"));
    controller.editWhatsapp(QStringLiteral("11999998888"));
    QSignalSpy saved(&controller, &ClientFormController::saved);
    QSignalSpy messages(&controller, &ClientFormController::message);
    controller.save();
    ASSERT_TRUE(spinUntil([&] { return !controller.saving(); }));
    EXPECT_EQ(messagesOf(messages),
        QStringList{QStringLiteral("Não foi possível salvar o cliente: database or disk is full")});
    EXPECT_EQ(saved.count(), 0);
    EXPECT_EQ(controller.saveLabel(), QStringLiteral("Salvar cliente"));
    EXPECT_EQ(controller.nome(), QStringLiteral("Ana Lima"));
    EXPECT_EQ(controller.whatsapp(), QStringLiteral("(11) 99999-8888"));
    // A failed save must not become the new starting point, or the form could be closed without a
    // warning and the typed client lost.
    EXPECT_TRUE(controller.dirty());
    EXPECT_TRUE(storedClients().empty());

    // Without a database the form says so, in its own words.
    ClientFormController unready(nullptr, LookupEndpoints{});
    unready.load();
    unready.setNome(QStringLiteral("Ana"));
    QSignalSpy unreadyMessages(&unready, &ClientFormController::message);
    // With no list to save through, the call still ends like any other failure: the flag falls and
    // one message comes by the same signal.
    unready.save();
    ASSERT_TRUE(spinUntil([&] { return !unready.saving(); }));
    EXPECT_EQ(
        messagesOf(unreadyMessages), QStringList{QStringLiteral("O banco ainda não foi inicializado.")});
}

TEST_F(ClientFormSaveTest, AnEditedInactiveClientIsHandedBackWithItsIdAndStaysInactive)
{
    ClientProfile profile;
    profile.name = QStringLiteral("Bia");
    // Saved and then inactivated through the repository, so the form receives a client that
    // already has an id and an inactive status, neither of which it offers as a typed field here.
    const qint64 id = awaitFuture(registry().clientsRepositoryProvider().save(profile));
    awaitFuture(registry().clientsRepositoryProvider().setActive(id, false));

    ClientFormController controller(registry().clientsProvider(), LookupEndpoints{});

    controller.load();
    // `record()` turns the stored row into the map that `setClient()` expects, keyed by column
    // name.
    controller.setClient(ClientFormController::record(storedClients().front()));
    controller.setNome(QStringLiteral("Bia Souza"));
    controller.setObservacoes(QStringLiteral("prefere PIX"));
    // This is the profile to be saved. The id in it makes the save an update of Bia instead of a
    // second client, and the status must be carried along or the edit would reactivate her.
    const ClientProfile handed = controller.profile();
    EXPECT_EQ(handed.id, std::optional<qint64>(id));
    EXPECT_FALSE(handed.active);
    EXPECT_EQ(handed.state, QString());

    QSignalSpy saved(&controller, &ClientFormController::saved);
    controller.save();
    ASSERT_TRUE(!saved.isEmpty() || saved.wait());
    // Each round reads the table again until the new name is there; the checks below then look at
    // the updated row.
    ASSERT_TRUE(spinUntil([&] { return storedClients().front().nome == QStringLiteral("Bia Souza"); }));
    EXPECT_FALSE(storedClients().front().ativo);
    EXPECT_EQ(storedClients().front().observacoes, std::optional<QString>(QStringLiteral("prefere PIX")));
}

TEST_F(ClientFormSaveTest, AnAlphanumericCnpjIsSavedAndItsMaskedTextFindsTheClient)
{
    ClientFormController controller(registry().clientsProvider(), LookupEndpoints{});
    controller.load();
    controller.setNome(QStringLiteral("Letras Ltda"));
    // Each key is added to text that is already masked, so the mask is rebuilt over its own dots:
    // "12" + "a" gives "12.A", and "b" after that gives "12.AB".
    for (const QChar key : QStringLiteral("12abc34501de35")) // typed key by key
        controller.editDocumento(controller.documento() + key);
    EXPECT_EQ(controller.documento(), QStringLiteral("12.ABC.345/01DE-35"));
    QSignalSpy saved(&controller, &ClientFormController::saved);
    controller.save();
    EXPECT_EQ(controller.error(QStringLiteral("documento")), QString());
    ASSERT_TRUE(!saved.isEmpty() || saved.wait());
    ASSERT_EQ(storedClients().size(), 1u);
    // Stored in upper case without the mask, 14 characters, whichever way it was typed.
    EXPECT_EQ(storedClients().front().documento, std::optional<QString>(QStringLiteral("12ABC34501DE35")));

    // The list's search, typed as the form shows it or in lower case without the mask; each search
    // gives another list than the one before, so no stale list can pass.
    ClientProfile other;
    other.name = QStringLiteral("Outro Cliente");
    other.document = QStringLiteral("11.222.333/0001-81");
    awaitFuture(registry().clientsRepositoryProvider().save(other));
    ClientsList *list = registry().clientsProvider();
    const auto names = [&] {
        QStringList out;
        for (const Cliente &client : list->rows())
            out << client.nome;
        return out;
    };
    // The second search differs from the first in one letter, E against F, and finds nothing, so
    // the third has to fill the list anew.
    const std::vector<std::pair<QString, QStringList>> searches{
        {QStringLiteral("12.ABC.345/01DE-35"), {QStringLiteral("Letras Ltda")}},
        {QStringLiteral("12.ABC.345/01DF-35"), {}},
        {QStringLiteral("12abc34501de35"), {QStringLiteral("Letras Ltda")}},
        {QStringLiteral("11.222.333/0001-81"), {QStringLiteral("Outro Cliente")}},
    };
    for (const auto &[search, expected] : searches) {
        SCOPED_TRACE(search.toStdString());
        list->setSearch(search);
        // The result is not checked here: if the wait runs out, the comparison below fails and
        // prints the names that were found.
        spinUntil([&] { return !list->loading() && names() == expected; });
        EXPECT_EQ(names(), expected);
    }

    // The same CNPJ for another client, in another case, is a duplicate.
    ClientFormController second(registry().clientsProvider(), LookupEndpoints{});
    second.load();
    second.setNome(QStringLiteral("Outra"));
    second.editDocumento(QStringLiteral("12abc34501de35"));
    QSignalSpy messages(&second, &ClientFormController::message);
    second.save();
    ASSERT_TRUE(spinUntil([&] { return !second.saving(); }));
    EXPECT_EQ(
        messagesOf(messages), QStringList{QStringLiteral("Já existe um cliente com este CPF ou CNPJ.")});
}
