/*
 * Runs the settings repository against a real database file and reads the stored rows back. A test
 * fills a choice and hands it to the save helper, which loads the current preferences record first
 * and passes both on, so a later save updates the row the first one made. Printers live in a table
 * of their own, matched by identifier, and the tests expect one live default among them. A
 * scripted channel answers for the native side, and the fixture's clock decides the change stamps,
 * so a test moves it before a save whose stamp it wants to tell apart.
 */
#include "core/errors.h"
#include "features/repository_fixture.h"
#include "features/settings/data/system_settings_repository.h"

#include <gtest/gtest.h>

namespace {

// Answers bondedDevices with what the test sets, or fails as the native side would.
class ScriptedPrinterChannel : public ThermalPrinterChannel
{
public:
    QVariant answer;
    // Looked at before the answer, so once it is set the calls that follow throw. The test that
    // uses it sets it last.
    std::exception_ptr failure;
    QStringList calls;

    // The call is noted before a failure can leave the body. As this is a coroutine, the rethrown
    // exception is kept in the task and comes out where the task is awaited, not where it is
    // called.
    QCoro::Task<QVariant> invokeMethod(QString method, QVariantMap) override
    {
        calls << method;
        if (failure)
            std::rethrow_exception(failure);
        co_return answer;
    }
};

// An invalid QVariant leaves its key out of the map, while a null QString is still a valid
// QVariant and adds an entry with empty text. That gives two different cases: no identifier at
// all, and an empty one.
QVariantMap device(const QVariant &name, const QVariant &identifier)
{
    QVariantMap map;
    if (name.isValid())
        map.insert(QStringLiteral("name"), name);
    if (identifier.isValid())
        map.insert(QStringLiteral("identifier"), identifier);
    return map;
}

PairedPrinter printer(const QString &name, const QString &identifier)
{
    return PairedPrinter{name, identifier};
}

// What is not set here keeps the defaults of the choice, so saving it also writes default
// preferences.
SystemSettingsChoice withPrinter(const PairedPrinter &chosen, bool paper80mm)
{
    SystemSettingsChoice choice;
    choice.printer = chosen;
    choice.paper80mm = paper80mm;
    return choice;
}

} // namespace

class SystemSettingsRepositoryTest : public RepositoryFixture
{
protected:
    SystemSettingsRepository &repository()
    {
        // Built on first use and kept for the whole test. The clock reads now at the moment it is
        // called, so moving now needs no new repository.
        if (!m_repository)
            m_repository = std::make_unique<SystemSettingsRepository>(database(), channel, clock());
        return *m_repository;
    }

    ConfiguracoesDocumento loadDocuments() { return awaitFuture(repository().loadDocuments()); }
    std::optional<ImpressorasTermica> loadPrinter() { return awaitFuture(repository().loadPrinter()); }
    // The freshly loaded record is the base of the save. It carries the id of the stored row, or 0
    // when there is none yet.
    void save(const SystemSettingsChoice &choice) { awaitFuture(repository().save(loadDocuments(), choice)); }

    // With no matching row, at(0) throws and the test fails there, instead of reading past the
    // end.
    ImpressorasTermica printerRow(const QString &identifier)
    {
        return rows<ImpressorasTermica>(QStringLiteral("identificador = ?"), {identifier}).at(0);
    }

    // Declared before the repository that uses it, so it is destroyed after it.
    ScriptedPrinterChannel channel;

private:
    std::unique_ptr<SystemSettingsRepository> m_repository;
};

TEST_F(SystemSettingsRepositoryTest, FirstSaveInsertsThePreferencesRowAndLaterSavesUpdateIt)
{
    // With an empty table the load still gives a record: the defaults, with id 0 and both stamps
    // at the epoch. Id 0 is how an unsaved record is told from a stored one.
    const ConfiguracoesDocumento fresh = loadDocuments();
    EXPECT_EQ(fresh.id, 0);
    EXPECT_EQ(seconds(fresh.criadoEm), 0);
    EXPECT_EQ(seconds(fresh.alteradoEm), 0);
    EXPECT_FALSE(fresh.excluidoEm.has_value());
    EXPECT_TRUE(fresh.mostrarLogomarca && fresh.mostrarAssinatura && fresh.mostrarDocumento
        && fresh.mostrarEndereco && fresh.mostrarTelefone);
    EXPECT_EQ(fresh.validadePadraoDias, 7);
    EXPECT_FALSE(fresh.observacaoPadrao.has_value());
    EXPECT_FALSE(fresh.textoPadrao.has_value());
    EXPECT_EQ(fresh.modeloPadrao, QStringLiteral("classico"));
    EXPECT_EQ(fresh.modeloOrcamento, QStringLiteral("classico"));
    EXPECT_EQ(fresh.modeloRecibo, QStringLiteral("tressa"));

    SystemSettingsChoice choice;
    choice.mostrarAssinatura = false;
    choice.validadePadraoDias = 30;
    // Texts are trimmed on save. Four spaces leave nothing and are stored as null, while the next
    // text loses just its outer spaces.
    choice.observacaoPadrao = QStringLiteral("    ");
    choice.textoPadrao = QStringLiteral("  Garantia de 90 dias. ");
    choice.modeloOrcamento = QStringLiteral("moderno");
    choice.modeloRecibo = QStringLiteral("compacto");
    save(choice);

    const ConfiguracoesDocumento first = loadDocuments();
    EXPECT_NE(first.id, 0);
    EXPECT_FALSE(first.mostrarAssinatura);
    EXPECT_TRUE(first.mostrarTelefone);
    EXPECT_EQ(first.validadePadraoDias, 30);
    EXPECT_EQ(first.observacaoPadrao, std::nullopt);
    EXPECT_EQ(first.textoPadrao, OptText(QStringLiteral("Garantia de 90 dias.")));
    // The choice never sets this field. It follows the quote model, so both read "moderno"
    // although "classico" was the default.
    EXPECT_EQ(first.modeloPadrao, QStringLiteral("moderno"));
    EXPECT_EQ(first.modeloOrcamento, QStringLiteral("moderno"));
    EXPECT_EQ(first.modeloRecibo, QStringLiteral("compacto"));
    EXPECT_EQ(seconds(first.alteradoEm), seconds(now));
    // The choice names no printer, so the save adds no printer row.
    EXPECT_TRUE(rows<ImpressorasTermica>().empty());

    // Two days on, the change stamp must differ from the first one, while id and creation stamp
    // must stay: proof of an update instead of a second insert.
    now = now.addDays(2);
    choice.observacaoPadrao = QStringLiteral(" Validade sujeita a estoque ");
    save(choice);
    const auto stored = rows<ConfiguracoesDocumento>();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].id, first.id);
    EXPECT_EQ(stored[0].criadoEm, first.criadoEm);
    EXPECT_EQ(seconds(stored[0].alteradoEm), seconds(now));
    EXPECT_EQ(stored[0].observacaoPadrao, OptText(QStringLiteral("Validade sujeita a estoque")));
}

TEST_F(SystemSettingsRepositoryTest, ChoosingAPrinterMakesItTheOnlyDefaultWithTheProfileOfItsPaper)
{
    EXPECT_FALSE(loadPrinter().has_value());
    const PairedPrinter a = printer(QStringLiteral("MPT-II"), QStringLiteral("/dev/rfcomm0"));
    const PairedPrinter b = printer(QStringLiteral("Loja"), QStringLiteral("tcp://192.168.0.50:9100"));

    // 80 mm paper gives 576 dots and 48 characters, 58 mm gives 384 and 32. Both come to 12 dots a
    // character, so the two values have to change together.
    save(withPrinter(a, true));
    ImpressorasTermica rowA = printerRow(a.identifier);
    EXPECT_TRUE(rowA.padrao);
    EXPECT_EQ(rowA.nome, QStringLiteral("MPT-II"));
    EXPECT_EQ(rowA.perfil, QStringLiteral("esc_pos_80mm"));
    EXPECT_EQ(rowA.larguraDots, 576);
    EXPECT_EQ(rowA.caracteresPorLinha, 48);
    EXPECT_TRUE(rowA.suportaImagem);
    // Margin 0, feed 4 and no cutter are what a newly inserted printer starts with. The later part
    // of the test changes them by hand.
    EXPECT_EQ(rowA.margemEsquerdaDots, 0);
    EXPECT_EQ(rowA.avancoFinalLinhas, 4);
    EXPECT_FALSE(rowA.suportaCorte);
    EXPECT_EQ(seconds(rowA.alteradoEm), seconds(now));

    // Choosing B has to take the default flag from A in the same save, as A itself is not
    // mentioned in the choice.
    save(withPrinter(b, false));
    EXPECT_FALSE(printerRow(a.identifier).padrao);
    const ImpressorasTermica rowB = printerRow(b.identifier);
    EXPECT_TRUE(rowB.padrao);
    EXPECT_EQ(rowB.perfil, QStringLiteral("esc_pos_58mm"));
    EXPECT_EQ(rowB.larguraDots, 384);
    EXPECT_EQ(rowB.caracteresPorLinha, 32);
    ASSERT_TRUE(loadPrinter().has_value());
    EXPECT_EQ(loadPrinter()->identificador, b.identifier);

    // Without a chosen printer the default stays.
    save(SystemSettingsChoice{});
    EXPECT_EQ(loadPrinter()->identificador, b.identifier);

    // Back to A on 58 mm paper: its profile is rewritten, its own margin and feed stay.
    exec(QStringLiteral("UPDATE impressoras_termicas SET margem_esquerda_dots = 8, avanco_final_linhas = 6, "
                        "suporta_corte = 1 WHERE identificador = ?"),
        {a.identifier});
    now = now.addSecs(60);
    // Same identifier under a new name: the row is found by identifier, so it is renamed and
    // becomes the default again, and the table still holds two rows at the end.
    save(withPrinter(printer(QStringLiteral("MPT-II (balcão)"), a.identifier), false));
    rowA = printerRow(a.identifier);
    EXPECT_TRUE(rowA.padrao);
    EXPECT_EQ(rowA.nome, QStringLiteral("MPT-II (balcão)"));
    EXPECT_EQ(rowA.perfil, QStringLiteral("esc_pos_58mm"));
    EXPECT_EQ(rowA.larguraDots, 384);
    EXPECT_EQ(rowA.caracteresPorLinha, 32);
    EXPECT_EQ(rowA.margemEsquerdaDots, 8);
    EXPECT_EQ(rowA.avancoFinalLinhas, 6);
    EXPECT_TRUE(rowA.suportaCorte);
    EXPECT_EQ(seconds(rowA.alteradoEm), seconds(now));
    EXPECT_FALSE(printerRow(b.identifier).padrao);
    EXPECT_EQ(rows<ImpressorasTermica>().size(), 2u);
    EXPECT_EQ(rows<ImpressorasTermica>(QStringLiteral("padrao = 1")).size(), 1u);
}

TEST_F(SystemSettingsRepositoryTest, ADeletedDefaultIsNotLoadedAndDoesNotBlockANewOne)
{
    // A filled excluido_em marks the row as deleted although its default flag is still 1. Loading
    // must go by both columns, and a new default must be accepted beside the old flag.
    exec(QStringLiteral("INSERT INTO impressoras_termicas (nome, identificador, padrao, excluido_em) "
                        "VALUES ('Antiga', 'COM3', 1, 1)"));
    EXPECT_FALSE(loadPrinter().has_value());
    save(withPrinter(printer(QStringLiteral("Nova"), QStringLiteral("COM4")), false));
    EXPECT_EQ(loadPrinter()->identificador, QStringLiteral("COM4"));
}

TEST_F(SystemSettingsRepositoryTest, AFailedPrinterWriteRollsBackPreferencesAndTheOldDefault)
{
    save(withPrinter(printer(QStringLiteral("A"), QStringLiteral("COM3")), false));
    const ConfiguracoesDocumento before = loadDocuments();
    // The trigger refuses new printer rows but not updates. COM4 is not stored yet, so saving it
    // needs an insert and fails.
    exec(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON impressoras_termicas "
                        "BEGIN SELECT RAISE(ABORT, 'recusado'); END"));

    SystemSettingsChoice choice = withPrinter(printer(QStringLiteral("B"), QStringLiteral("COM4")), true);
    choice.validadePadraoDias = 99;
    EXPECT_ANY_THROW(save(choice));
    // The whole record is compared, so neither the 99 days nor a new change stamp may survive the
    // failed save.
    EXPECT_EQ(loadDocuments(), before);
    ASSERT_TRUE(loadPrinter().has_value());
    // COM3 must still hold the flag: taking it away and adding the new printer succeed or fail
    // together.
    EXPECT_EQ(loadPrinter()->identificador, QStringLiteral("COM3"));
}

TEST_F(SystemSettingsRepositoryTest, PairedPrintersKeepTheChannelOrderAndDropEntriesWithoutIdentifier)
{
    struct Case
    {
        const char *what;
        QVariant answer;
        QList<PairedPrinter> expected;
    };
    const QString fallback = QStringLiteral("Impressora Bluetooth");
    // The mixed case sends six entries and expects four. The missing and the empty identifier are
    // dropped, the missing name gets the fallback, and the repeated printer stays twice because
    // duplicates are not merged.
    const std::vector<Case> cases{
        {"no answer", QVariant(), {}},
        {"empty list", QVariantList{}, {}},
        {"mixed entries",
            QVariantList{device(QStringLiteral("MPT-II"), QStringLiteral("/dev/rfcomm1")),
                device(QStringLiteral("Sem id"), QVariant()), device(QVariant(), QStringLiteral("COM5")),
                device(QStringLiteral("Id vazio"), QString()),
                device(QStringLiteral("Auxiliar"), QStringLiteral("COM2")),
                device(QStringLiteral("MPT-II"), QStringLiteral("/dev/rfcomm1"))},
            {printer(QStringLiteral("MPT-II"), QStringLiteral("/dev/rfcomm1")),
                printer(fallback, QStringLiteral("COM5")),
                printer(QStringLiteral("Auxiliar"), QStringLiteral("COM2")),
                printer(QStringLiteral("MPT-II"), QStringLiteral("/dev/rfcomm1"))}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        channel.answer = c.answer;
        EXPECT_EQ(awaitTask(repository().pairedPrinters()), c.expected);
    }
    // Three cases, three recorded calls: the list is asked for anew each time and not cached, even
    // after an empty answer.
    EXPECT_EQ(channel.calls, QStringList(cases.size(), QStringLiteral("bondedDevices")));

    // A failing channel is not turned into an empty list; the exception reaches the caller with
    // its type.
    channel.failure = std::make_exception_ptr(FormatException(QStringLiteral("Bluetooth desligado.")));
    EXPECT_THROW(awaitTask(repository().pairedPrinters()), FormatException);
}
