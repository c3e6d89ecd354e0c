/*
 * Exercises the company settings controller from loading through editing, look-ups and saving, and
 * compares what it shows with what lands in the database and on disk. Database tests build a chain
 * in which the repository feeds the state and the state feeds the controller; rows are then read
 * back directly, so a wrong value cannot hide behind the controller's own copy. Loading, saving
 * and look-ups finish asynchronously, so tests await a future, spin the event loop or wait on a
 * signal before checking results. Field validation answers at once, and its table-driven cases run
 * without state or database. Look-ups talk to a local HTTP server with scripted answers.
 */
#include "core/database/connection.h"
#include "features/company/data/company_settings_repository.h"
#include "features/company/presentation/company_settings_controller.h"
#include "features/company/presentation/company_settings_state.h"
#include "features/repository_fixture.h"
#include "support/loopback_http_server.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

namespace {

// Used both to script the server's answer and to check what was requested. It holds bare digits,
// so a request that kept the mask would not match.
const QByteArray kCnpjPath = "/cnpj/11222333000181";

// A company as CNPJ.ws describes it.
QByteArray companyAnswer(const QString &legalName = QStringLiteral("EXEMPLO COMERCIO LTDA"))
{
    // Phone and CEP come as bare digits, and the area code and street type come apart from the
    // rest. The look-up test therefore also checks the joining and masking: "11" and "33334444"
    // become "(11) 3333-4444", "AVENIDA" and "PAULISTA" become "AVENIDA PAULISTA".
    const QJsonObject est{{"nome_fantasia", "Mercadinho Exemplo"}, {"situacao_cadastral", "Ativa"},
        {"tipo_logradouro", "AVENIDA"}, {"logradouro", "PAULISTA"}, {"numero", "1000"}, {"complemento", ""},
        {"bairro", "BELA VISTA"}, {"cep", "01310100"}, {"ddd1", "11"}, {"telefone1", "33334444"},
        {"email", "contato@exemplo.com.br"}, {"estado", QJsonObject{{"sigla", "SP"}}},
        {"cidade", QJsonObject{{"nome", "São Paulo"}}}};
    return QJsonDocument(QJsonObject{{"razao_social", legalName}, {"estabelecimento", est}}).toJson();
}

// Encodes a plain image in memory, so tests need no image files of their own. Different sizes give
// different bytes, which keeps a 30 x 12 signature apart from the default 4 x 4 logo.
QByteArray pngBytes(int width = 4, int height = 4)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A QImage created from a size starts with uninitialised pixels; filling it makes the content
    // defined.
    image.fill(Qt::red);
    QByteArray bytes;
    // The buffer writes straight into `bytes`, which must therefore be declared first and outlive
    // it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Takes the first argument of each recorded emission, in order. Comparing the whole list with an
// expected one also proves that no further message was sent.
QStringList messagesOf(const QSignalSpy &spy)
{
    QStringList out;
    for (const auto &arguments : spy)
        out << arguments.at(0).toString();
    return out;
}

} // namespace

// Builds the repository and the state on first use and keeps one of each per test, so what a test
// seeds through repository() is what its controller later loads.
class CompanySettingsControllerTest : public RepositoryFixture
{
protected:
    CompanySettingsRepository &repository()
    {
        if (!m_repository)
            m_repository = std::make_unique<CompanySettingsRepository>(database(), documentsDir());
        return *m_repository;
    }
    // Calling repository() here guarantees that the repository exists before the state receives
    // its address, whichever accessor a test uses first.
    CompanySettingsState &state()
    {
        if (!m_state)
            m_state = std::make_unique<CompanySettingsState>(&repository());
        return *m_state;
    }

    // A controller over the state, loaded; look-ups go to `server` when given.
    std::unique_ptr<CompanySettingsController> loadedController(const LookupEndpoints &endpoints = {})
    {
        auto controller = std::make_unique<CompanySettingsController>(&state(), endpoints);
        controller->load();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
        // return the controller. After a timeout the test goes on with a controller that is still
        // loading.
        EXPECT_TRUE(spinUntil([&] { return !controller->loading(); }));
        return controller;
    }

    // Puts the file in a temporary directory apart from documentsDir(), as if the user had picked
    // it from elsewhere. The QFile closes when the function returns, so the bytes are flushed
    // before the caller uses the path.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = QDir(m_files.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // The state was given a pointer to the repository, so it goes first. Controllers are locals of
    // the test bodies and are already gone by now.
    void TearDown() override
    {
        m_state.reset();
        m_repository.reset();
    }

    // Removes its files when the fixture is destroyed. Being declared before the repository and
    // the state, it outlives both.
    QTemporaryDir m_files;
    std::unique_ptr<CompanySettingsRepository> m_repository;
    std::unique_ptr<CompanySettingsState> m_state;
};

TEST_F(CompanySettingsControllerTest, LoadFillsTheFieldsWithTheStoredValuesMasked)
{
    // Starts from what the repository returns for an empty database, so fields not set below keep
    // its defaults.
    CompanySettings stored = awaitFuture(repository().load());
    stored.profile.razaoSocial = QStringLiteral("Oficina do Zé Ltda");
    stored.profile.documento = QStringLiteral("11222333000181");
    stored.profile.responsavelDocumento = QStringLiteral("12345678909");
    stored.profile.telefone = QStringLiteral("1133334444");
    stored.profile.whatsapp = QStringLiteral("11999998888");
    stored.profile.cep = QStringLiteral("01310100");
    stored.profile.uf = QStringLiteral("SP");
    // This file really exists while the signature path below has none. That difference is what
    // makes hasLogo() true and hasSignature() false later on.
    stored.profile.logotipoPath = writeFile(QStringLiteral("logo.png"), pngBytes());
    // A signature whose file was deleted meanwhile shows the icon, and saving keeps its path.
    stored.profile.assinaturaPath = QDir(documentsDir()).filePath(QStringLiteral("empresa/assinatura.png"));
    // Must be finished before the controller loads, or it could read the database without these
    // values.
    awaitFuture(repository().save(stored));

    auto controller = loadedController();
    EXPECT_FALSE(controller->loadFailed());
    EXPECT_EQ(controller->razaoSocial(), QStringLiteral("Oficina do Zé Ltda"));
    EXPECT_EQ(controller->documento(), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(controller->responsavelDocumento(), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(controller->telefone(), QStringLiteral("(11) 3333-4444"));
    EXPECT_EQ(controller->whatsapp(), QStringLiteral("(11) 99999-8888"));
    EXPECT_EQ(controller->address()->cep(), QStringLiteral("01310-100"));
    EXPECT_EQ(controller->address()->ufIndex(), AddressFields::ufOptions().indexOf(QStringLiteral("SP")));
    // This field was not set above; a missing value shows as empty text. Null and empty QStrings
    // compare equal.
    EXPECT_EQ(controller->nomeFantasia(), QString());
    EXPECT_TRUE(controller->hasLogo());
    EXPECT_EQ(controller->logoSource(), QUrl::fromLocalFile(*stored.profile.logotipoPath));
    EXPECT_FALSE(controller->hasSignature());
    EXPECT_FALSE(controller->dirty()) << "what the screen opens with is not an edit";
    EXPECT_EQ(controller->profile().assinaturaPath, stored.profile.assinaturaPath);
}

TEST_F(CompanySettingsControllerTest, AFreshDatabaseShowsEmptyFieldsAndRefusesASaveWithoutRazaoSocial)
{
    auto controller = loadedController();
    // Goes through the controller's own key list, so a field added there is covered without
    // changing this test.
    for (const QString &key : CompanySettingsController::fieldKeys())
        EXPECT_EQ(controller->value(key), QString()) << key.toStdString();
    EXPECT_FALSE(controller->hasLogo());
    EXPECT_FALSE(controller->hasSignature());

    QSignalSpy invalid(controller.get(), &CompanySettingsController::invalid);
    controller->save();
    // No waiting is needed: the refusal happens inside save(), so the error, the signal and the
    // saving flag can be read right after the call.
    EXPECT_EQ(controller->error(QStringLiteral("razaoSocial")), QStringLiteral("Informe a razão social."));
    EXPECT_FALSE(controller->saving());
    ASSERT_EQ(invalid.count(), 1);
    // The signal carries the key of the refused field.
    EXPECT_EQ(invalid.at(0).at(0).toString(), QStringLiteral("razaoSocial"));
    EXPECT_TRUE(rows<Empresa>().empty());
}

// One edit and the message expected for it. An empty message means that the value is accepted.
struct CompanyValidationCase
{
    const char *key;
    // A QString rather than a C string, so that cases can build long values such as 151 repeated
    // characters.
    QString typed;
    const char *message;
};

// GoogleTest finds this through the argument's type, so it has to stay in the same namespace as
// the struct. The text is cut at 40 characters to keep the 400-character case readable in the test
// output.
void PrintTo(const CompanyValidationCase &c, std::ostream *os)
{
    *os << c.key << " = \"" << c.typed.left(40).toStdString() << "\"";
}

class CompanyFieldValidationTest : public ::testing::TestWithParam<CompanyValidationCase>
{
};

// Each field is checked as soon as the user edits it (all but the CEP), and every field again on save.
TEST_P(CompanyFieldValidationTest, MessageUnderTheField)
{
    const CompanyValidationCase &c = GetParam();
    const QString key = QString::fromUtf8(c.key);
    // Works without a state, so these cases touch no database and messages can be read directly
    // after each call.
    CompanySettingsController controller(nullptr, LookupEndpoints{});
    controller.load();
    // A valid name comes first so that the mandatory name is not what fails in cases about other
    // fields. Cases about razaoSocial overwrite it, and the empty one thereby has text to clear.
    controller.edit(QStringLiteral("razaoSocial"), QStringLiteral("Oficina"));
    controller.edit(key, c.typed);
    // A partly typed CEP such as "01310" is expected to show its message on save, so nothing is
    // asserted for it while typing.
    if (key != QLatin1String("cep")) {
        EXPECT_EQ(controller.error(key), QString::fromUtf8(c.message)) << "as typed";
    }
    controller.save();
    EXPECT_EQ(controller.error(key), QString::fromUtf8(c.message)) << "on save";
}

// The message quotes the actual length, here one character over the limit, so it belongs to the
// 151-character case.
const char *kLength150 = "Use no máximo 150 caracteres (há 151).";

// Several cases sit right beside a limit: the Pix CPF ending in 25 passes and the one ending in 26
// fails, and the random key fails for its final z, which lies outside a-f. An empty value is fine
// for cep and chavePix but not for razaoSocial, where blanks count as empty too. nomeFantasia
// accepts 400 characters, well past the limit of razaoSocial.
INSTANTIATE_TEST_SUITE_P(Cases, CompanyFieldValidationTest,
    ::testing::Values(CompanyValidationCase{"razaoSocial", "", "Informe a razão social."},
        CompanyValidationCase{"razaoSocial", " \t ", "Informe a razão social."},
        CompanyValidationCase{"razaoSocial", QString(151, u'x'), kLength150},
        // Stored trimmed: 150 characters between blanks fit.
        CompanyValidationCase{"razaoSocial", "  " + QString(150, u'x') + "  ", ""},
        CompanyValidationCase{"documento", "123.456.789-09", ""},
        CompanyValidationCase{"documento", "11.222.333/0001-81", ""},
        CompanyValidationCase{"documento", "123.456.789-00", "Informe um CPF ou CNPJ válido."},
        CompanyValidationCase{"documento", "11.222.333/0001-80", "Informe um CPF ou CNPJ válido."},
        CompanyValidationCase{"documento", "111.111.111-11", "Informe um CPF ou CNPJ válido."},
        CompanyValidationCase{"documento", "1234", "Informe um CPF ou CNPJ válido."},
        CompanyValidationCase{"responsavelDocumento", "12345678909", ""},
        // Masked like a CNPJ past 11 digits, and then refused: only a person's CPF goes here.
        CompanyValidationCase{"responsavelDocumento", "11222333000181", "Informe um CPF válido."},
        CompanyValidationCase{"email", " contato@exemplo.com.br ", ""},
        CompanyValidationCase{"email", "contato@exemplo", "Informe um e-mail válido."},
        CompanyValidationCase{"email", "contato @exemplo.com", "Informe um e-mail válido."},
        CompanyValidationCase{"cep", "01310-100", ""}, CompanyValidationCase{"cep", "", ""},
        CompanyValidationCase{"cep", "01310", "Informe um CEP com 8 dígitos."},
        CompanyValidationCase{"nomeFantasia", QString(400, u'y'), ""},
        // The Pix key: each kind with its own message, nothing when blank.
        CompanyValidationCase{"chavePix", "", ""}, CompanyValidationCase{"chavePix", "529.982.247-25", ""},
        CompanyValidationCase{"chavePix", "529.982.247-26", "CPF inválido: confira os dígitos da chave Pix."},
        CompanyValidationCase{
            "chavePix", "12.ABC.345/01DE-36", "CNPJ inválido: confira os caracteres da chave Pix."},
        CompanyValidationCase{
            "chavePix", "pix@loja", "E-mail inválido para chave Pix: use o formato nome@dominio.com.br."},
        CompanyValidationCase{"chavePix", "+55 11 1234",
            "Telefone inválido para chave Pix: informe o DDD e o número, como +55 11 91234-5678."},
        CompanyValidationCase{"chavePix", "123e4567-e12b-12d1-a456-42665544000z",
            "Chave aleatória inválida: são 32 letras (a–f) e números no formato 8-4-4-4-12, com hífens."},
        CompanyValidationCase{"chavePix", "minha chave",
            "Chave Pix não reconhecida: informe um CPF, CNPJ, e-mail, telefone ou chave aleatória."}));

TEST_F(CompanySettingsControllerTest, SaveStoresNormalisedValuesAndTheImageFilesThenShowsTheStoredValues)
{
    auto controller = loadedController();
    // Changed by the system settings screen after this screen loaded: the save keeps it.
    awaitFuture(database().run([](Connection &c) {
        return c.execute(QStringLiteral(
            "INSERT INTO configuracoes_documentos (validade_padrao_dias, "
            "modelo_padrao, modelo_orcamento, modelo_recibo, mostrar_pix) VALUES (30, 'moderno', "
            "'moderno', 'compacto', 0)"));
    }));
    // Kept in a variable because the stored file is later compared with it byte for byte.
    const QByteArray signature = pngBytes(30, 12);
    // The typed values differ on purpose from their stored forms: outer blanks are trimmed, the
    // e-mail is lowered, and the Pix phone "(11) 91234-5678" becomes "+5511912345678".
    controller->edit(QStringLiteral("razaoSocial"), QStringLiteral("  Oficina do Zé Ltda "));
    controller->edit(QStringLiteral("documento"), QStringLiteral("12345678909"));
    controller->edit(QStringLiteral("telefone"), QStringLiteral("1133334444"));
    controller->edit(QStringLiteral("email"), QStringLiteral(" Contato@Exemplo.COM "));
    controller->edit(QStringLiteral("cep"), QStringLiteral("01310100"));
    controller->edit(QStringLiteral("uf"), QStringLiteral("SP"));
    controller->edit(QStringLiteral("chavePix"), QStringLiteral("(11) 91234-5678"));
    // The key has eleven digits, as many as a CPF; the hint shows that it was recognised as a
    // phone number.
    EXPECT_EQ(controller->chavePixHint(),
        QStringLiteral(
            "Chave do tipo Telefone. Aparece como QR code nos orçamentos e nas notas promissórias."));
    // The upper-case name shows that the stored copy does not take its name from the source: it
    // ends up as logotipo.png.
    controller->chooseLogo(QUrl::fromLocalFile(writeFile(QStringLiteral("LOGO.PNG"), pngBytes())));
    controller->useSignature(signature);
    EXPECT_TRUE(controller->dirty());
    EXPECT_TRUE(controller->hasSignature());

    QSignalSpy saved(controller.get(), &CompanySettingsController::saved);
    QSignalSpy messages(controller.get(), &CompanySettingsController::message);
    // Records the label at each change of the saving flag, so the comparison below checks the
    // texts, their order and that the flag changed exactly twice.
    QStringList labels;
    QObject::connect(controller.get(), &CompanySettingsController::savingChanged,
        [&] { labels << controller->saveLabel(); });
    controller->save();
    // wait() sees only signals that arrive after it starts, so the spy is checked first in case
    // the save has already finished.
    ASSERT_TRUE(!saved.isEmpty() || saved.wait(5000));
    EXPECT_EQ(labels, (QStringList{"Salvando...", "Salvar"}));
    EXPECT_EQ(messagesOf(messages), QStringList{QStringLiteral("Dados da empresa salvos.")});

    const auto companies = rows<Empresa>();
    // Stops the test here on failure, since front() on an empty result would be undefined.
    ASSERT_EQ(companies.size(), 1u);
    const Empresa &company = companies.front();
    EXPECT_EQ(company.razaoSocial, QStringLiteral("Oficina do Zé Ltda"));
    EXPECT_EQ(company.documento, QStringLiteral("12345678909"));
    EXPECT_EQ(company.telefone, QStringLiteral("1133334444"));
    EXPECT_EQ(company.email, QStringLiteral("contato@exemplo.com"));
    EXPECT_EQ(company.cep, QStringLiteral("01310100"));
    // A field left blank is stored as null, not as an empty string.
    EXPECT_EQ(company.whatsapp, std::nullopt);
    EXPECT_EQ(company.chavePix, QStringLiteral("+5511912345678"));
    const QString companyDir = QDir(documentsDir()).filePath(QStringLiteral("empresa"));
    EXPECT_EQ(company.logotipoPath, QDir(companyDir).filePath(QStringLiteral("logotipo.png")));
    EXPECT_EQ(company.assinaturaPath, QDir(companyDir).filePath(QStringLiteral("assinatura.png")));
    QFile signatureFile(*company.assinaturaPath);
    ASSERT_TRUE(signatureFile.open(QIODevice::ReadOnly));
    // The signature is written as it was given, without being encoded again.
    EXPECT_EQ(signatureFile.readAll(), signature);
    EXPECT_TRUE(QFileInfo::exists(*company.logotipoPath));

    // Still one row, holding the values inserted after the controller had loaded. Writing back
    // settings remembered from the load would have lost them.
    const auto preferences = rows<ConfiguracoesDocumento>();
    ASSERT_EQ(preferences.size(), 1u);
    EXPECT_EQ(preferences.front().validadePadraoDias, 30);
    EXPECT_EQ(preferences.front().modeloRecibo, QStringLiteral("compacto"));
    EXPECT_FALSE(preferences.front().mostrarPix);

    // The fields show the stored values once they are read back.
    ASSERT_TRUE(spinUntil([&] { return controller->email() == QStringLiteral("contato@exemplo.com"); }));
    EXPECT_EQ(controller->razaoSocial(), QStringLiteral("Oficina do Zé Ltda"));
    EXPECT_EQ(controller->documento(), QStringLiteral("123.456.789-09"));
    // Reading back shows the stored form with its country code, which the user had not typed.
    EXPECT_EQ(controller->chavePix(), QStringLiteral("+55 (11) 91234-5678"));
    // Now points to the copy in the documents directory, no longer to the file the user chose.
    EXPECT_EQ(controller->logoSource(), QUrl::fromLocalFile(*company.logotipoPath));
    EXPECT_FALSE(controller->dirty());
    EXPECT_FALSE(controller->saving());

    // The next save updates the same row.
    controller->edit(QStringLiteral("nomeFantasia"), QStringLiteral("Oficina"));
    controller->save();
    // The spy still holds the first save, so its count must reach two; checking that it is not
    // empty would pass at once.
    ASSERT_TRUE(saved.count() == 2 || saved.wait(5000));
    EXPECT_EQ(rows<Empresa>().size(), 1u);
    EXPECT_EQ(rows<Empresa>().front().nomeFantasia, QStringLiteral("Oficina"));
}

TEST_F(CompanySettingsControllerTest, ARefusedImageShowsItsMessageOnlyWhenSavingAndKeepsEverything)
{
    auto controller = loadedController();
    QSignalSpy messages(controller.get(), &CompanySettingsController::message);
    controller->edit(QStringLiteral("razaoSocial"), QStringLiteral("Oficina"));
    // Only the file signature, with no picture behind it, which is enough for the refusal expected
    // here.
    const QString gif = writeFile(QStringLiteral("logo.gif"), QByteArray("GIF89a"));
    controller->chooseLogo(QUrl::fromLocalFile(gif));
    EXPECT_TRUE(messages.isEmpty()) << "the file is not checked before saving";
    EXPECT_EQ(controller->logoSource(), QUrl::fromLocalFile(gif));

    controller->save();
    // Waits for the saving flag to drop instead of for the saved signal, because this save is
    // refused.
    ASSERT_TRUE(spinUntil([&] { return !controller->saving(); }));
    EXPECT_EQ(messagesOf(messages), QStringList{QStringLiteral("Selecione uma imagem PNG, JPG ou WEBP.")});
    EXPECT_TRUE(rows<Empresa>().empty());
    EXPECT_EQ(controller->razaoSocial(), QStringLiteral("Oficina"));
    EXPECT_EQ(controller->logoSource(), QUrl::fromLocalFile(gif));
    // The edits stay pending along with the chosen file, so the user can pick another image and
    // save again.
    EXPECT_TRUE(controller->dirty());
}

TEST_F(CompanySettingsControllerTest, RemovedImagesAreStoredAsNullAndTheirFilesStay)
{
    CompanySettings stored = awaitFuture(repository().load());
    stored.profile.razaoSocial = QStringLiteral("Oficina");
    const QString logo = writeFile(QStringLiteral("logo.png"), pngBytes());
    // The logo lies outside the documents directory, so this stands for a file of the user's that
    // removal must not delete.
    stored.profile.logotipoPath = logo;
    awaitFuture(repository().save(stored));

    auto controller = loadedController();
    controller->removeLogo();
    EXPECT_FALSE(controller->hasLogo());
    EXPECT_TRUE(controller->dirty());
    QSignalSpy saved(controller.get(), &CompanySettingsController::saved);
    controller->save();
    ASSERT_TRUE(!saved.isEmpty() || saved.wait(5000));
    // Removal clears the column once saved; the file itself is checked separately below.
    EXPECT_EQ(rows<Empresa>().front().logotipoPath, std::nullopt);
    EXPECT_TRUE(QFileInfo::exists(logo));
}

TEST_F(CompanySettingsControllerTest, TheCnpjLookUpFillsOnlyTheFieldsItOwns)
{
    LoopbackHttpServer server;
    server.setAnswer(kCnpjPath, LoopbackAnswer::json(200, companyAnswer()));
    LookupEndpoints endpoints;
    // The CEP services point to the same server, so an unwanted CEP request would show up in
    // requestedPaths() at the end.
    endpoints.cnpjWs = server.baseUrl();
    endpoints.viaCep = server.baseUrl();
    endpoints.brasilApi = server.baseUrl();
    auto controller = loadedController(endpoints);
    // The scripted answer has no values for these three fields, so they must come through the
    // look-up unchanged.
    controller->edit(QStringLiteral("whatsapp"), QStringLiteral("11988887777"));
    controller->edit(QStringLiteral("responsavelNome"), QStringLiteral("Maria"));
    controller->edit(QStringLiteral("responsavelDocumento"), QStringLiteral("12345678909"));
    QSignalSpy messages(controller.get(), &CompanySettingsController::message);

    // A CPF starts no look-up; a CNPJ with wrong check digits neither.
    controller->edit(QStringLiteral("documento"), QStringLiteral("12345678909"));
    controller->edit(QStringLiteral("documento"), QStringLiteral("11222333000180"));
    EXPECT_FALSE(controller->address()->lookingUpCnpj());
    // Differs from the refused number above only in its last digit, 1 instead of 0. The look-up
    // flag is raised within edit(), so it can be checked before the event loop runs.
    controller->edit(QStringLiteral("documento"), QStringLiteral("11222333000181"));
    EXPECT_TRUE(controller->address()->lookingUpCnpj());
    ASSERT_TRUE(spinUntil([&] { return !controller->address()->lookingUpCnpj(); }));

    EXPECT_EQ(controller->razaoSocial(), QStringLiteral("EXEMPLO COMERCIO LTDA"));
    EXPECT_EQ(controller->nomeFantasia(), QStringLiteral("Mercadinho Exemplo"));
    EXPECT_EQ(controller->telefone(), QStringLiteral("(11) 3333-4444"));
    EXPECT_EQ(controller->email(), QStringLiteral("contato@exemplo.com.br"));
    EXPECT_EQ(controller->address()->cep(), QStringLiteral("01310-100"));
    EXPECT_EQ(controller->address()->endereco(), QStringLiteral("AVENIDA PAULISTA"));
    EXPECT_EQ(controller->address()->numero(), QStringLiteral("1000"));
    EXPECT_EQ(controller->address()->bairro(), QStringLiteral("BELA VISTA"));
    EXPECT_EQ(controller->address()->cidade(), QStringLiteral("São Paulo"));
    EXPECT_EQ(controller->address()->uf(), QStringLiteral("SP"));
    EXPECT_EQ(controller->whatsapp(), QStringLiteral("(11) 98888-7777"));
    EXPECT_EQ(controller->responsavelNome(), QStringLiteral("Maria"));
    EXPECT_EQ(controller->responsavelDocumento(), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(messagesOf(messages), QStringList{QStringLiteral("Dados preenchidos. Situação: Ativa.")});
    // Writing the CEP started no CEP look-up, and the same CNPJ is not asked again.
    controller->edit(QStringLiteral("documento"), QStringLiteral("11.222.333/0001-81"));
    // The masked text holds the same digits as before. A list with exactly one path proves both
    // that it was not asked again and that no CEP request was made.
    EXPECT_EQ(server.requestedPaths(), QList<QByteArray>{kCnpjPath});
}

TEST_F(CompanySettingsControllerTest, ALookedUpNameTooLongForTheColumnSaysSoUnderTheFieldBeforeSaving)
{
    LoopbackHttpServer server;
    // Ten characters over the 150 allowed for this field, as the message below counts: "há 160".
    server.setAnswer(kCnpjPath, LoopbackAnswer::json(200, companyAnswer(QString(160, u'A'))));
    LookupEndpoints endpoints;
    endpoints.cnpjWs = server.baseUrl();
    auto controller = loadedController(endpoints);
    controller->edit(QStringLiteral("documento"), QStringLiteral("11222333000181"));
    ASSERT_TRUE(spinUntil([&] { return !controller->address()->lookingUpCnpj(); }));
    EXPECT_EQ(controller->razaoSocial(), QString(160, u'A')) << "nothing is cut";
    EXPECT_EQ(controller->error(QStringLiteral("razaoSocial")),
        QStringLiteral("Use no máximo 150 caracteres (há 160)."));

    // Refused before anything is written: no failed save after the user typed everything.
    const QString logo = writeFile(QStringLiteral("logo.png"), pngBytes());
    // Gives the save an image to copy. Without it, the missing directory checked at the end would
    // prove nothing about the order of validation and copying.
    controller->chooseLogo(QUrl::fromLocalFile(logo));
    QSignalSpy invalid(controller.get(), &CompanySettingsController::invalid);
    controller->save();
    EXPECT_FALSE(controller->saving());
    ASSERT_EQ(invalid.count(), 1);
    EXPECT_EQ(invalid.at(0).at(0).toString(), QStringLiteral("razaoSocial"));
    EXPECT_FALSE(QDir(documentsDir()).exists(QStringLiteral("empresa"))) << "no image copied";
}

TEST_F(CompanySettingsControllerTest, ACepLookUpFillsTheAddress)
{
    LoopbackHttpServer server;
    // The path holds the bare digits although the test types "01310-100". The state arrives as
    // "sp" and must be shown as "SP".
    server.setAnswer("/ws/01310100/json/",
        LoopbackAnswer::json(200, R"({"logradouro": "Avenida Paulista", "bairro": "Bela Vista",
            "localidade": "São Paulo", "uf": "sp"})"));
    LookupEndpoints endpoints;
    endpoints.viaCep = server.baseUrl();
    // This service refuses connections, so the address can only come from the scripted ViaCEP
    // answer.
    endpoints.brasilApi = LoopbackHttpServer::refusingUrl();
    auto controller = loadedController(endpoints);
    // The answer contains no house number, so the one typed beforehand must survive.
    controller->edit(QStringLiteral("numero"), QStringLiteral("1000"));
    controller->edit(QStringLiteral("cep"), QStringLiteral("01310-100"));
    EXPECT_TRUE(controller->address()->lookingUpCep());
    ASSERT_TRUE(spinUntil([&] { return !controller->address()->lookingUpCep(); }));
    EXPECT_EQ(controller->address()->endereco(), QStringLiteral("Avenida Paulista"));
    EXPECT_EQ(controller->address()->bairro(), QStringLiteral("Bela Vista"));
    EXPECT_EQ(controller->address()->cidade(), QStringLiteral("São Paulo"));
    EXPECT_EQ(controller->address()->uf(), QStringLiteral("SP"));
    EXPECT_EQ(controller->address()->numero(), QStringLiteral("1000"));
}

TEST_F(CompanySettingsControllerTest, ALoadThatFailsShowsTheFailureView)
{
    // Without a repository the load has nothing to read from, which provokes the failure. The
    // state is declared before the controller and so outlives it.
    CompanySettingsState noDatabase(nullptr);
    CompanySettingsController controller(&noDatabase, LookupEndpoints{});
    controller.load();
    ASSERT_TRUE(spinUntil([&] { return !controller.loading(); }));
    EXPECT_TRUE(controller.loadFailed());
    // Retrying runs into the same missing repository. The controller must stop loading again and
    // stay in the failure view.
    controller.retry();
    ASSERT_TRUE(spinUntil([&] { return !controller.loading(); }));
    EXPECT_TRUE(controller.loadFailed());
}
