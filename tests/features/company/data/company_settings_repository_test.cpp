/*
 * Checks how the repository stores and reads the company profile with the document preferences,
 * and how it puts logo and signature images into the "empresa" folder. The base fixture supplies
 * the database, a documents directory and a clock; the repository is built over these on first
 * use. The settings tests save, look at the raw rows and then load, so the stored form and the
 * form handed back are checked apart. The image tests look at the files on disk and turn
 * exceptions into text with formatFailure, so one comparison covers both the kind of failure and
 * its message.
 */
#include "core/errors.h"
#include "core/input/brazilian_document_validator.h"
#include "core/input/brazilian_masks.h"
#include "features/company/data/company_settings_repository.h"
#include "features/repository_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The message of the FormatException that `action` raises, or a description of what happened instead.
template <typename F> QString formatFailure(F &&action)
{
    // Handlers are tried in order, so the specific type stands before std::exception. The angle
    // brackets keep the two descriptions from being mistaken for a message meant for the user.
    try {
        action();
    } catch (const FormatException &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QStringLiteral("<other failure: %1>").arg(QString::fromUtf8(e.what()));
    }
    return QStringLiteral("<no failure>");
}

// A failure other than the user-facing format ones (a file-system error, for example).
template <typename F> bool isOtherFailure(F &&action)
{
    // A format message and "<no failure>" both give false, so a call that succeeds by mistake is
    // caught too.
    return formatFailure(std::forward<F>(action)).startsWith(QStringLiteral("<other failure"));
}

// These are compared for equality with what the repository throws, so a change of wording there
// has to be made here as well.
const QString notAnImage = QStringLiteral("Selecione uma imagem PNG, JPG ou WEBP.");
const QString tooLarge = QStringLiteral("A imagem deve possuir no máximo 8 MB.");
const QString badSignature = QStringLiteral("A assinatura gerada é inválida.");

} // namespace

class CompanySettingsRepositoryTest : public RepositoryFixture
{
protected:
    // Built on the first call and kept for the rest of the test. GoogleTest makes a new fixture
    // object for each test, so no repository is carried over.
    CompanySettingsRepository &repository()
    {
        if (!m_repository)
            m_repository = std::make_unique<CompanySettingsRepository>(database(), documentsDir(), clock());
        return *m_repository;
    }

    CompanySettings load() { return awaitFuture(repository().load()); }
    void save(const CompanySettings &settings) { awaitFuture(repository().save(settings)); }

    QString companyDir() const { return QDir(documentsDir()).filePath(QStringLiteral("empresa")); }
    // Sorted by name, which gives a fixed order to compare with: "logotipo.jpg" comes before
    // "logotipo.png". A folder that does not exist gives an empty list.
    QStringList companyFiles() const { return QDir(companyDir()).entryList(QDir::Files, QDir::Name); }

    // A picked file of `size` bytes in a folder outside the documents directory.
    QString pickedFile(const QString &relativePath, qint64 size, char fill = 'x')
    {
        const QString path = QDir(m_picked.path()).filePath(relativePath);
        // The relative path may name a folder of its own, as "pasta.png/logo" does, and opening a
        // file does not create folders.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // At most 16 bytes are written and resize stretches the file to its full size, so a file
        // of 8 MB needs no buffer that large. A size of 10 writes 10 bytes and the resize changes
        // nothing. The fill character at the start is what tells two files apart.
        file.write(QByteArray(qMin<qint64>(size, 16), fill));
        EXPECT_TRUE(file.resize(size));
        // The file is closed as the function ends, so its contents are complete before the
        // repository opens it.
        return path;
    }

    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        // A file that cannot be opened gives a marker, so it is not taken for an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

private:
    std::unique_ptr<CompanySettingsRepository> m_repository;
    // Deleted with its contents at the end of each test.
    QTemporaryDir m_picked;
};

TEST_F(CompanySettingsRepositoryTest, FreshDatabaseGivesDefaultsThenFirstSaveInsertsAndNextSaveUpdates)
{
    const CompanySettings fresh = load();
    EXPECT_EQ(fresh.profile, CompanyProfile{});
    // A missing id means that no row backs these values, and it is what makes the next save
    // insert.
    EXPECT_FALSE(fresh.profile.id.has_value());
    EXPECT_FALSE(fresh.preferences.id.has_value());
    EXPECT_TRUE(fresh.preferences.mostrarLogomarca && fresh.preferences.mostrarAssinatura
        && fresh.preferences.mostrarDocumento && fresh.preferences.mostrarEndereco
        && fresh.preferences.mostrarTelefone);
    EXPECT_EQ(fresh.preferences.validadePadraoDias, 7);
    EXPECT_EQ(fresh.preferences.modeloPadrao, QStringLiteral("classico"));
    EXPECT_EQ(fresh.preferences.modeloOrcamento, QStringLiteral("classico"));
    EXPECT_EQ(fresh.preferences.modeloRecibo, QStringLiteral("tressa"));

    // The copy keeps the empty ids of the fresh settings, which the last step of this test relies
    // on.
    CompanySettings edited = fresh;
    edited.profile.razaoSocial = QStringLiteral("Oficina do Zé Ltda");
    edited.preferences.validadePadraoDias = 15;
    save(edited);
    // One save writes a row in each of the two tables.
    ASSERT_EQ(rows<Empresa>().size(), 1u);
    ASSERT_EQ(rows<ConfiguracoesDocumento>().size(), 1u);

    // Loading again brings the ids, so the next save changes these rows and adds none.
    CompanySettings reloaded = load();
    ASSERT_TRUE(reloaded.profile.id.has_value());
    ASSERT_TRUE(reloaded.preferences.id.has_value());
    EXPECT_EQ(reloaded.profile.razaoSocial, QStringLiteral("Oficina do Zé Ltda"));
    EXPECT_EQ(reloaded.preferences.validadePadraoDias, 15);

    // Moves the time on by a day, so the change stamps of the second save differ from those of the
    // first.
    now = now.addDays(1);
    reloaded.profile.nomeFantasia = QStringLiteral("Oficina do Zé");
    reloaded.preferences.mostrarTelefone = false;
    save(reloaded);
    const auto companies = rows<Empresa>();
    const auto preferences = rows<ConfiguracoesDocumento>();
    ASSERT_EQ(companies.size(), 1u);
    ASSERT_EQ(preferences.size(), 1u);
    EXPECT_EQ(companies[0].nomeFantasia, OptText(QStringLiteral("Oficina do Zé")));
    EXPECT_EQ(seconds(companies[0].alteradoEm), seconds(now));
    EXPECT_FALSE(preferences[0].mostrarTelefone);
    EXPECT_EQ(seconds(preferences[0].alteradoEm), seconds(now));
    // The whole round trip must compare equal, ids included, so no field may change between save
    // and load.
    EXPECT_EQ(load(), reloaded);

    // Saving again without the ids (no reload) inserts second rows, as documented.
    save(edited);
    EXPECT_EQ(rows<Empresa>().size(), 2u);
}

TEST_F(CompanySettingsRepositoryTest, NormalisesWhatIsStoredAndReadsNullsBackAsEmptyTexts)
{
    CompanySettings typed;
    typed.profile.razaoSocial = QStringLiteral("  Oficina do Zé Ltda ");
    // Blank by spaces here and by an empty text in whatsapp below: both have to end up as null.
    typed.profile.nomeFantasia = QStringLiteral("   ");
    typed.profile.documento = QStringLiteral("11.222.333/0001-81");
    typed.profile.telefone = QStringLiteral("(11) 3333-4444");
    typed.profile.whatsapp = QStringLiteral("");
    typed.profile.email = QStringLiteral(" Contato@Oficina.COM.br ");
    typed.profile.endereco = QStringLiteral(" Av. Paulista ");
    typed.profile.numero = QStringLiteral(" 1000 ");
    typed.profile.bairro = QStringLiteral("Bela Vista");
    typed.profile.cidade = QStringLiteral(" São Paulo");
    // Trimmed and put in upper case, so " sp" becomes "SP".
    typed.profile.uf = QStringLiteral(" sp");
    typed.profile.cep = QStringLiteral("01310-100");
    typed.profile.responsavelNome = QStringLiteral(" José ");
    typed.profile.responsavelDocumento = QStringLiteral("529.982.247-25");
    typed.profile.logotipoPath = QStringLiteral("/docs/empresa/logotipo.png");
    typed.preferences.observacaoPadrao = QStringLiteral("    ");
    typed.preferences.textoPadrao = QStringLiteral(" Obrigado pela preferência. ");
    typed.preferences.modeloPadrao = QStringLiteral("classico");
    typed.preferences.modeloOrcamento = QStringLiteral("moderno");
    typed.preferences.modeloRecibo = QStringLiteral("compacto");
    save(typed);

    // at() throws if the save wrote no row, where an index would read past the end.
    const Empresa stored = rows<Empresa>().at(0);
    EXPECT_EQ(stored.razaoSocial, QStringLiteral("Oficina do Zé Ltda"));
    EXPECT_EQ(stored.nomeFantasia, std::nullopt);
    // Punctuation goes and the digits stay: 11.222.333/0001-81 becomes 11222333000181. Telephone,
    // postal code and the CPF below follow the same pattern.
    EXPECT_EQ(stored.documento, OptText(QStringLiteral("11222333000181")));
    EXPECT_EQ(stored.telefone, OptText(QStringLiteral("1133334444")));
    EXPECT_EQ(stored.whatsapp, std::nullopt);
    // The e-mail is also put in lower case, while names keep the case they were typed in.
    EXPECT_EQ(stored.email, OptText(QStringLiteral("contato@oficina.com.br")));
    EXPECT_EQ(stored.endereco, OptText(QStringLiteral("Av. Paulista")));
    EXPECT_EQ(stored.numero, OptText(QStringLiteral("1000")));
    EXPECT_EQ(stored.cidade, OptText(QStringLiteral("São Paulo")));
    EXPECT_EQ(stored.uf, OptText(QStringLiteral("SP")));
    EXPECT_EQ(stored.cep, OptText(QStringLiteral("01310100")));
    EXPECT_EQ(stored.responsavelNome, OptText(QStringLiteral("José")));
    EXPECT_EQ(stored.responsavelDocumento, OptText(QStringLiteral("52998224725")));
    EXPECT_EQ(stored.logotipoPath, OptText(QStringLiteral("/docs/empresa/logotipo.png")));
    // This path was never set and stays null, unlike the logo path above, which is stored as
    // given.
    EXPECT_EQ(stored.assinaturaPath, std::nullopt);
    EXPECT_EQ(seconds(stored.alteradoEm), seconds(now));

    const ConfiguracoesDocumento preferences = rows<ConfiguracoesDocumento>().at(0);
    EXPECT_EQ(preferences.observacaoPadrao, std::nullopt);
    EXPECT_EQ(preferences.textoPadrao, OptText(QStringLiteral("Obrigado pela preferência.")));
    EXPECT_EQ(preferences.modeloOrcamento, QStringLiteral("moderno"));
    EXPECT_EQ(preferences.modeloRecibo, QStringLiteral("compacto"));

    // Null texts come back as empty ones, but a missing image path stays nullopt. Numbers come
    // back as bare digits, without the punctuation that was typed.
    const CompanySettings loaded = load();
    EXPECT_EQ(loaded.profile.nomeFantasia, QString());
    EXPECT_EQ(loaded.profile.whatsapp, QString());
    EXPECT_EQ(loaded.profile.cep, QStringLiteral("01310100"));
    EXPECT_EQ(loaded.profile.assinaturaPath, std::nullopt);
    EXPECT_EQ(loaded.preferences.observacaoPadrao, QString());
}

TEST_F(CompanySettingsRepositoryTest, AnAlphanumericCnpjIsStoredAsItsUpperCaseLettersAndDigits)
{
    CompanySettings typed;
    typed.profile.razaoSocial = QStringLiteral("Letras Ltda");
    // The letters are part of this number, so they must survive the removal of punctuation:
    // 12.abc.345/01de-35 becomes the 14 characters 12ABC34501DE35.
    typed.profile.documento = QStringLiteral("12.abc.345/01de-35");
    // The person in charge has a CPF: letters there are no part of it.
    typed.profile.responsavelDocumento = QStringLiteral("529.982.247-25 a");
    save(typed);

    const Empresa stored = rows<Empresa>().at(0);
    EXPECT_EQ(stored.documento, OptText(QStringLiteral("12ABC34501DE35")));
    EXPECT_EQ(stored.responsavelDocumento, OptText(QStringLiteral("52998224725")));
    const CompanySettings loaded = load();
    EXPECT_EQ(loaded.profile.documento, QStringLiteral("12ABC34501DE35"));
    // The mask rebuilds the punctuated form from the stored one, so dropping the separators loses
    // nothing.
    EXPECT_EQ(BrazilianMasks::document(loaded.profile.documento), QStringLiteral("12.ABC.345/01DE-35"));
    EXPECT_TRUE(BrazilianDocumentValidator::isValid(loaded.profile.documento));

    // Saved back unchanged, it stays as it is.
    save(loaded);
    // Normalising a value that is already normal must not change it. The loaded settings carry
    // their id, so this is still the same row.
    EXPECT_EQ(rows<Empresa>().at(0).documento, OptText(QStringLiteral("12ABC34501DE35")));
}

TEST_F(CompanySettingsRepositoryTest, LoadSkipsDeletedRows)
{
    // A value in excluido_em marks a row as deleted. The deleted company goes in first, so a load
    // that simply took the first row would return "Antiga".
    exec(QStringLiteral("INSERT INTO empresas (razao_social, excluido_em) VALUES ('Antiga', 1)"));
    exec(QStringLiteral("INSERT INTO empresas (razao_social) VALUES ('Atual')"));
    exec(QStringLiteral(
        "INSERT INTO configuracoes_documentos (validade_padrao_dias, excluido_em) VALUES (30, 1)"));
    const CompanySettings loaded = load();
    EXPECT_EQ(loaded.profile.razaoSocial, QStringLiteral("Atual"));
    // The sole preferences row is deleted, so the defaults apply: no id, and 7 days in place of
    // the stored 30.
    EXPECT_FALSE(loaded.preferences.id.has_value());
    EXPECT_EQ(loaded.preferences.validadePadraoDias, 7);
}

TEST_F(CompanySettingsRepositoryTest, AFailedSaveWritesNeitherTable)
{
    CompanySettings blank;
    blank.profile.razaoSocial = QStringLiteral("   ");
    // A name of spaces counts as empty, and the save is refused.
    EXPECT_THROW(save(blank), ValidationException);

    // A failure in the second table rolls back the company row written first.
    exec(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON configuracoes_documentos "
                        "BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
    CompanySettings named;
    named.profile.razaoSocial = QStringLiteral("Oficina do Zé");
    // Any exception will do here, because what matters is the state of the tables afterwards.
    EXPECT_ANY_THROW(save(named));
    // Both tables must be empty, which covers the refused blank save as well as the aborted one.
    EXPECT_TRUE(rows<Empresa>().empty());
    EXPECT_TRUE(rows<ConfiguracoesDocumento>().empty());
}

TEST_F(CompanySettingsRepositoryTest, LogoKeepsOnlyAllowedExtensionsAndSizes)
{
    // 8388608 bytes; the cases below put one file exactly at this size and one a single byte over
    // it.
    constexpr qint64 limit = 8 * 1024 * 1024;
    struct Case
    {
        QString picked;
        qint64 size;
        QString storedAs; // empty when refused
        QString message;
    };
    // The last extension of the file name decides, in any letter case, and is stored in lower
    // case. "logo.png.exe" therefore counts as exe, and the dot in the folder name of
    // "pasta.png/logo" does not count at all.
    const std::vector<Case> cases{
        {QStringLiteral("LOGO.PNG"), 100, QStringLiteral("logotipo.png"), {}},
        {QStringLiteral("foto.Jpeg"), 100, QStringLiteral("logotipo.jpeg"), {}},
        {QStringLiteral("marca.jpg"), 100, QStringLiteral("logotipo.jpg"), {}},
        {QStringLiteral("marca.webp"), limit, QStringLiteral("logotipo.webp"), {}},
        {QStringLiteral("grande.png"), limit + 1, {}, tooLarge},
        {QStringLiteral("logo.gif"), 100, {}, notAnImage},
        {QStringLiteral("logo"), 100, {}, notAnImage},
        {QStringLiteral("pasta.png/logo"), 100, {}, notAnImage},
        {QStringLiteral("logo.png.exe"), 100, {}, notAnImage},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.picked.toStdString());
        // Empties the folder first, so the file list after each case shows what that case alone
        // left behind.
        QDir(companyDir()).removeRecursively();
        const QString source = pickedFile(c.picked, c.size);
        if (c.storedAs.isEmpty()) {
            EXPECT_EQ(formatFailure([&] { awaitFuture(repository().persistLogo(source)); }), c.message);
            // A refused logo must leave no file behind, not even a partial one.
            EXPECT_TRUE(companyFiles().isEmpty());
        } else {
            const QString stored = awaitFuture(repository().persistLogo(source));
            EXPECT_EQ(stored, QDir(companyDir()).filePath(c.storedAs));
            EXPECT_EQ(companyFiles(), QStringList{c.storedAs});
            EXPECT_EQ(contents(stored), contents(source));
        }
    }
    // Storing a logo touches files only; its path reaches the database when the settings are
    // saved.
    EXPECT_TRUE(rows<Empresa>().empty());
}

TEST_F(CompanySettingsRepositoryTest, NewLogoReplacesItsNamesakeAndLeavesOtherExtensionsBeside)
{
    awaitFuture(repository().persistLogo(pickedFile(QStringLiteral("a.png"), 10, 'a')));
    const QString replaced
        = awaitFuture(repository().persistLogo(pickedFile(QStringLiteral("b.PNG"), 20, 'b')));
    // "b.PNG" is stored as logotipo.png, the name the first logo already had. The first byte and
    // the size of 20 show that the old file was replaced and not added to.
    EXPECT_EQ(contents(replaced).left(1), QByteArray("b"));
    EXPECT_EQ(QFileInfo(replaced).size(), 20);
    awaitFuture(repository().persistLogo(pickedFile(QStringLiteral("c.jpg"), 30, 'c')));
    EXPECT_EQ(companyFiles(), (QStringList{QStringLiteral("logotipo.jpg"), QStringLiteral("logotipo.png")}));
}

TEST_F(CompanySettingsRepositoryTest, SignatureIsWrittenWhenItsSizeIsValid)
{
    // 4194304 bytes, which is half the limit for the logo. One byte more is refused here, and
    // exactly this size is accepted further down.
    constexpr qint64 limit = 4 * 1024 * 1024;
    EXPECT_EQ(formatFailure([&] { awaitFuture(repository().persistSignature({})); }), badSignature);
    EXPECT_EQ(formatFailure([&] { awaitFuture(repository().persistSignature(QByteArray(limit + 1, 's'))); }),
        badSignature);
    // Both refusals come before the folder is created.
    EXPECT_FALSE(QFileInfo::exists(companyDir()));

    // The length is given explicitly: 8 bytes of PNG signature and 6 of "-first" make 14.
    const QByteArray png("\x89PNG\r\n\x1a\n-first", 14);
    const QString path = awaitFuture(repository().persistSignature(png));
    EXPECT_EQ(path, QDir(companyDir()).filePath(QStringLiteral("assinatura.png")));
    EXPECT_EQ(contents(path), png);

    const QByteArray largest(limit, 'z');
    // A second signature gets the same path and takes the place of the first, so one file remains.
    EXPECT_EQ(awaitFuture(repository().persistSignature(largest)), path);
    EXPECT_EQ(contents(path), largest);
    EXPECT_EQ(companyFiles(), QStringList{QStringLiteral("assinatura.png")});
}

TEST_F(CompanySettingsRepositoryTest, FileSystemFailuresReachTheCaller)
{
    // "empresa" taken by a plain file: the folder cannot be created.
    QFile blocker(companyDir());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // These errors must not arrive as a FormatException, which carries messages meant for the
    // user; isOtherFailure tells the two apart.
    EXPECT_TRUE(isOtherFailure([&] { awaitFuture(repository().persistSignature(QByteArray("png"))); }));
    EXPECT_TRUE(isOtherFailure(
        [&] { awaitFuture(repository().persistLogo(pickedFile(QStringLiteral("logo.png"), 10))); }));
    // A picked file that is gone.
    QFile::remove(companyDir());
    // The blocking file was removed just before this, so the missing source is now the one thing
    // that can fail.
    const QString gone = QDir(documentsDir()).filePath(QStringLiteral("sumiu.png"));
    EXPECT_TRUE(isOtherFailure([&] { awaitFuture(repository().persistLogo(gone)); }));
    // The copy of a missing file must fail without leaving a new folder behind.
    EXPECT_FALSE(QFileInfo::exists(companyDir()));
}
