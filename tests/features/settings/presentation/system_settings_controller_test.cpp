/*
 * Drives the system settings controller without a window, over a real database and, for test
 * printouts, a real socket on the local machine. The serial port list comes from the test, while
 * printing goes through the real channel to a small server that keeps the bytes. A test builds a
 * loaded controller, changes properties, saves or prints, and then looks at signals, rows or
 * received bytes. Saving and printing may end inside the call that starts them, so the spies are
 * connected before the call and checked before waiting.
 */
#include "core/database/connection.h"
#include "features/repository_fixture.h"
#include "features/settings/data/system_settings_repository.h"
#include "features/settings/presentation/system_settings_controller.h"
#include "support/refusing_port.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// Lists the serial ports the test sets; prints through the real channel (network printers).
class ListedPortsChannel : public ThermalPrinterChannel
{
public:
    QVariantList ports;
    bool failListing = false;

    // Answers the port listing from the test's values and passes the other methods on to the real
    // channel, so a printout really travels over the network.
    QCoro::Task<QVariant> invokeMethod(QString method, QVariantMap arguments) override
    {
        if (method == QLatin1String("bondedDevices")) {
            // Thrown inside the coroutine, so it reaches the controller where the listing is
            // awaited, as a failing platform call would.
            if (failListing)
                throw std::runtime_error("no ports");
            co_return QVariant(ports);
        }
        // Held in a local so that the task stays alive until its result has been awaited.
        QCoro::Task<QVariant> call = ThermalPrinterChannel::invokeMethod(method, arguments);
        co_return co_await std::move(call);
    }
};

QVariantMap port(const QString &name, const QString &identifier)
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("identifier"), identifier}};
}

// A raw network printer on 127.0.0.1 that keeps what it received.
class LoopbackPrinter
{
public:
    // A constructor cannot use the ASSERT macros, as they return from the function, so a failed
    // listen is reported with EXPECT.
    LoopbackPrinter()
    {
        // Port 0 lets the system pick a free port, which keeps tests running side by side from
        // colliding. The address method reads the picked one back.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One signal can stand for several waiting connections, so they are taken until none
            // is left.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                    [this, socket] { m_received += socket->readAll(); });
                // Takes bytes that came in together with the close. The socket is released later
                // because this runs inside its own signal.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                    m_received += socket->readAll();
                    socket->deleteLater();
                });
            }
        });
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }
    // Grows only while the event loop runs, so callers poll it before comparing.
    QByteArray received() const { return m_received; }

private:
    QTcpServer m_server;
    QByteArray m_received;
};

// The first argument of each emission, in order, so that one comparison also catches a message too
// many.
QStringList messagesOf(const QSignalSpy &spy)
{
    QStringList out;
    for (const auto &arguments : spy)
        out << arguments.at(0).toString();
    return out;
}

QStringList texts(const ChoiceListModel *model)
{
    QStringList out;
    for (const auto &choice : model->choices())
        out << choice.text;
    return out;
}

} // namespace

// Repository, services and channel are shared by the controllers of one test. A second controller
// therefore sees what the first one saved, as if the screen had been opened again.
class SystemSettingsControllerTest : public RepositoryFixture
{
protected:
    // The services get plain pointers to the repository and the channel and are built after both.
    SystemSettingsServices &services()
    {
        if (!m_services) {
            m_repository = std::make_unique<SystemSettingsRepository>(database(), channel, clock());
            m_services = std::make_unique<SystemSettingsServices>(m_repository.get(), &channel);
        }
        return *m_services;
    }

    // Returns once loading has ended, whether it worked or not; a test that cares asks loadFailed.
    std::unique_ptr<SystemSettingsController> loadedController()
    {
        auto controller = std::make_unique<SystemSettingsController>(&services());
        controller->load();
        EXPECT_TRUE(spinUntil([&] { return !controller->loading(); }));
        return controller;
    }

    // Gives the success flag that saveFinished carried. Along the way it checks that the button
    // label changed exactly twice, to busy and back, which must hold for failed saves too.
    bool saveAndWait(SystemSettingsController &controller)
    {
        QSignalSpy finished(&controller, &SystemSettingsController::saveFinished);
        QStringList labels;
        // Read at each change of the saving state, because the busy label may be gone again by the
        // time save() returns.
        const auto watching = QObject::connect(
            &controller, &SystemSettingsController::savingChanged, [&] { labels << controller.saveLabel(); });
        controller.save();
        // The save may end before save() returns when the database is quick.
        EXPECT_TRUE(!finished.isEmpty() || finished.wait(5000));
        // The lambda refers to the local list, so it must not stay connected to a controller that
        // outlives this function.
        QObject::disconnect(watching);
        EXPECT_EQ(labels, (QStringList{"Salvando...", "Salvar configurações"}));
        EXPECT_FALSE(controller.saving());
        // After a timeout the spy is empty and has no front entry; that counts as a failed save.
        return !finished.isEmpty() && finished.front().at(0).toBool();
    }

    void TearDown() override
    {
        // The services point to the repository, so they go first.
        m_services.reset();
        m_repository.reset();
    }

    ListedPortsChannel channel;
    std::unique_ptr<SystemSettingsRepository> m_repository;
    std::unique_ptr<SystemSettingsServices> m_services;
};

TEST_F(SystemSettingsControllerTest, SavedSettingsLoadBackIntoTheScreen)
{
    channel.ports = {port("USB Thermal", "/dev/ttyUSB0"), port("Balcão", "/dev/rfcomm0")};
    auto first = loadedController();
    EXPECT_FALSE(first->loadFailed());
    EXPECT_EQ(first->property("validade").toString(), QStringLiteral("7"));
    EXPECT_EQ(first->modeloOrcamento(), QStringLiteral("classico"));
    EXPECT_EQ(first->modeloRecibo(), QStringLiteral("tressa"));
    EXPECT_TRUE(first->property("mostrarLogomarca").toBool());
    EXPECT_TRUE(first->property("mostrarPix").toBool());
    EXPECT_EQ(texts(first->printers()), (QStringList{"USB Thermal — /dev/ttyUSB0", "Balcão — /dev/rfcomm0"}));
    // -1 stands for no chosen printer: two are listed, but none has been stored as the default
    // yet.
    EXPECT_EQ(first->printerIndex(), -1);
    EXPECT_FALSE(first->property("paper80mm").toBool());

    first->setProperty("mostrarLogomarca", false);
    first->setProperty("mostrarTelefone", false);
    first->setProperty("mostrarPix", false);
    first->setProperty("validade", QStringLiteral("15"));
    first->setProperty("observacao", QStringLiteral("Pagamento em 30 dias."));
    first->setProperty("texto", QStringLiteral("Obrigado pela preferência."));
    first->setModeloOrcamento(QStringLiteral("moderno"));
    first->setModeloRecibo(QStringLiteral("compacto"));
    // The second entry, /dev/rfcomm0. Its paper width is stored with the printer and not with the
    // preferences.
    first->setPrinterIndex(1);
    first->setProperty("paper80mm", true);
    QSignalSpy messages(first.get(), &SystemSettingsController::message);
    ASSERT_TRUE(saveAndWait(*first));
    EXPECT_EQ(messagesOf(messages), QStringList{QStringLiteral("Configurações salvas.")});

    auto second = loadedController();
    EXPECT_FALSE(second->property("mostrarLogomarca").toBool());
    EXPECT_TRUE(second->property("mostrarAssinatura").toBool());
    EXPECT_FALSE(second->property("mostrarTelefone").toBool());
    EXPECT_FALSE(second->property("mostrarPix").toBool());
    EXPECT_EQ(second->property("validade").toString(), QStringLiteral("15"));
    EXPECT_EQ(second->property("observacao").toString(), QStringLiteral("Pagamento em 30 dias."));
    EXPECT_EQ(second->property("texto").toString(), QStringLiteral("Obrigado pela preferência."));
    EXPECT_EQ(second->modeloOrcamento(), QStringLiteral("moderno"));
    EXPECT_EQ(second->modeloRecibo(), QStringLiteral("compacto"));
    // The index itself is not what counts: the stored identifier is looked up in the new list,
    // where it is again second.
    EXPECT_EQ(second->printerIndex(), 1);
    EXPECT_TRUE(second->property("paper80mm").toBool());

    // Saving again updates the one preferences row, from either screen's loaded record.
    ASSERT_TRUE(saveAndWait(*first));
    // The first controller was loaded while the table was empty, the second after the insert. Both
    // must end up on the same row, as must their printer.
    ASSERT_TRUE(saveAndWait(*second));
    EXPECT_EQ(rows<ConfiguracoesDocumento>().size(), 1u);
    EXPECT_EQ(rows<ImpressorasTermica>().size(), 1u);
}

TEST_F(SystemSettingsControllerTest, TheValidityTextIsSavedAsAWholeNumberOrSeven)
{
    struct Case
    {
        const char *typed;
        qint64 saved;
    };
    // Fractions with comma or point are no whole numbers and give 7, like empty text. Outer spaces
    // are ignored, and 0 and -3 are kept because the value has no lower limit here.
    const Case cases[] = {{"abc", 7}, {"", 7}, {"2,5", 7}, {"2.5", 7}, {"0", 0}, {"-3", -3}, {" 30 ", 30}};
    // One controller serves all cases, so each save overwrites the same row and the front row is
    // the one just written.
    auto controller = loadedController();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        controller->setProperty("validade", QString::fromUtf8(c.typed));
        ASSERT_TRUE(saveAndWait(*controller));
        EXPECT_EQ(rows<ConfiguracoesDocumento>().front().validadePadraoDias, c.saved);
    }
}

TEST_F(SystemSettingsControllerTest, ADefaultPrinterNoLongerListedIsStillShownFirstAndChosen)
{
    channel.ports = {port("USB Thermal", "/dev/ttyUSB0")};
    SystemSettingsChoice stored;
    stored.printer = PairedPrinter{QStringLiteral("Balcão"), QStringLiteral("/dev/rfcomm3")};
    stored.paper80mm = true;
    // Stored through the repository, before the screen loads, since the screen could not choose a
    // printer that its list does not contain.
    awaitFuture(services().repository().save(awaitFuture(services().repository().loadDocuments()), stored));

    auto controller = loadedController();
    // Without the added entry the stored default would seem lost, and a save would have nothing to
    // choose. It goes in front with the name it was stored under.
    EXPECT_EQ(
        texts(controller->printers()), (QStringList{"Balcão — /dev/rfcomm3", "USB Thermal — /dev/ttyUSB0"}));
    EXPECT_EQ(controller->printerIndex(), 0);
    EXPECT_TRUE(controller->property("paper80mm").toBool());

    // Listed again, it keeps its place in the system's order.
    channel.ports.append(port("Balcão (renomeada)", "/dev/rfcomm3"));
    // The name has changed but the identifier matches, so nothing is added: two entries, and the
    // stored printer at index 1 where the channel lists it.
    auto relisted = loadedController();
    EXPECT_EQ(relisted->printers()->count(), 2);
    EXPECT_EQ(relisted->printerIndex(), 1);
}

TEST_F(SystemSettingsControllerTest, NoPrintersAndAFailedListingLeaveTheChoiceEmptyAndThePrinterRowsAlone)
{
    // A failed listing is not a failed load: the preferences are still usable and the printer list
    // is just empty.
    channel.failListing = true;
    auto controller = loadedController();
    EXPECT_FALSE(controller->loadFailed());
    EXPECT_EQ(controller->printers()->count(), 0);
    EXPECT_EQ(controller->printerIndex(), -1);
    // The paper width belongs to a printer row. With no printer chosen there is no row to hold it,
    // and the save must not create one.
    controller->setProperty("paper80mm", true);
    ASSERT_TRUE(saveAndWait(*controller));
    EXPECT_TRUE(rows<ImpressorasTermica>().empty());

    QSignalSpy messages(controller.get(), &SystemSettingsController::message);
    // Refused before anything is sent, so the message is there without waiting.
    controller->testPrint();
    EXPECT_EQ(messagesOf(messages), QStringList{QStringLiteral("Escolha uma impressora para testar.")});
}

TEST_F(SystemSettingsControllerTest, ANetworkPrinterIsAddedByItsAddressAndAMalformedOneIsRefused)
{
    channel.ports = {port("USB Thermal", "/dev/ttyUSB0")};
    auto controller = loadedController();

    // Three parts are no address. The refusal leaves both the list and the typed text alone, so
    // that the user can correct it.
    controller->setNetworkAddress(QStringLiteral("192.168.0"));
    EXPECT_FALSE(controller->addNetworkPrinter());
    EXPECT_EQ(controller->networkAddressError(),
        QStringLiteral("Informe um endereço como 192.168.0.50 ou 192.168.0.50:9100."));
    EXPECT_EQ(controller->printers()->count(), 1);
    EXPECT_EQ(controller->networkAddress(), QStringLiteral("192.168.0")) << "what was typed stays";
    controller->setNetworkAddress(QStringLiteral("192.168.0.5"));
    EXPECT_EQ(controller->networkAddressError(), QString()) << "a new text clears the message";

    // An accepted address is put after the listed ports, chosen at once, and the input is emptied.
    controller->setNetworkAddress(QStringLiteral("192.168.0.50"));
    ASSERT_TRUE(controller->addNetworkPrinter());
    EXPECT_EQ(texts(controller->printers()),
        (QStringList{"USB Thermal — /dev/ttyUSB0", "Impressora de rede — tcp://192.168.0.50:9100"}));
    EXPECT_EQ(controller->printerIndex(), 1);
    EXPECT_EQ(controller->networkAddress(), QString());
    // The same printer typed again is chosen, not listed twice.
    controller->setPrinterIndex(0);
    // The choice was moved away first, so index 1 afterwards shows that it was chosen again. The
    // full form and the short form give the same identifier, which is how the repeat is noticed.
    controller->setNetworkAddress(QStringLiteral("tcp://192.168.0.50:9100"));
    ASSERT_TRUE(controller->addNetworkPrinter());
    EXPECT_EQ(controller->printers()->count(), 2);
    EXPECT_EQ(controller->printerIndex(), 1);

    ASSERT_TRUE(saveAndWait(*controller));
    // Two printers are listed but one row is stored: saving writes the chosen printer, not the
    // list.
    const auto printers = rows<ImpressorasTermica>();
    ASSERT_EQ(printers.size(), 1u);
    EXPECT_EQ(printers.front().identificador, QStringLiteral("tcp://192.168.0.50:9100"));
    EXPECT_EQ(printers.front().nome, QStringLiteral("Impressora de rede"));
    EXPECT_TRUE(printers.front().padrao);
}

TEST_F(SystemSettingsControllerTest, TheTestPrintoutReachesTheChosenPrinterInCodePage850)
{
    LoopbackPrinter printer;
    auto controller = loadedController();
    // The server's port is not the default one, so the typed port has to survive into the
    // connection.
    controller->setNetworkAddress(printer.address());
    ASSERT_TRUE(controller->addNetworkPrinter());

    QSignalSpy finished(controller.get(), &SystemSettingsController::testFinished);
    QSignalSpy messages(controller.get(), &SystemSettingsController::message);
    QSignalSpy busy(controller.get(), &SystemSettingsController::testingChanged);
    controller->testPrint();
    // The printout may end before testPrint() returns when the printer answers at once.
    ASSERT_TRUE(!finished.isEmpty() || finished.wait(10000));
    EXPECT_TRUE(finished.front().at(0).toBool());
    // One change to busy and one back; the count also rules out a repeated signal for the same
    // state.
    EXPECT_EQ(busy.count(), 2) << "busy while it runs, then not";
    EXPECT_FALSE(controller->testing());
    EXPECT_EQ(messagesOf(messages), QStringList{QStringLiteral("Teste enviado para Impressora de rede.")});

    // Initialise, code table 2, the title (the dash printed as "-"), the accented line in code page
    // 850, four feeds; no cut for a printer not known to have a cutter.
    const QByteArray expected = QByteArray::fromHex("1b401b7402") + "Velmora - teste de impress"
        + QByteArray::fromHex("c6") + "o\n" + QByteArray::fromHex("87c66f20c68220e4a32080c7900a")
        + "\n\n\n\n";
    // The printout can be finished for the sender before the server has read it, as both share
    // this event loop. The size is counted in bytes of the code page, where an accented letter
    // takes one.
    ASSERT_TRUE(spinUntil([&] { return printer.received().size() >= expected.size(); }));
    // Compared as spaced hex so that a failure shows the differing byte readably.
    EXPECT_EQ(printer.received().toHex(' '), expected.toHex(' '));
}

TEST_F(SystemSettingsControllerTest, TheStoredPrinterWithACutterGetsTheCut)
{
    LoopbackPrinter printer;
    // This path skips the address field, so the scheme must be added here for the channel to treat
    // it as a network printer.
    const QString identifier = QStringLiteral("tcp://") + printer.address();
    SystemSettingsChoice stored;
    stored.printer = PairedPrinter{QStringLiteral("Caixa"), identifier};
    awaitFuture(services().repository().save(awaitFuture(services().repository().loadDocuments()), stored));
    // A saved printer starts without a cutter and the choice has no field for it, so the column is
    // set by hand. It comes after the save, which creates the row, and before the controller loads
    // it.
    awaitFuture(database().run([](Connection &c) {
        return c.execute(QStringLiteral("UPDATE impressoras_termicas SET suporta_corte = 1"));
    }));

    auto controller = loadedController();
    // The channel lists no ports, so the stored printer is the single entry and already chosen.
    ASSERT_EQ(controller->printerIndex(), 0);
    QSignalSpy finished(controller.get(), &SystemSettingsController::testFinished);
    controller->testPrint();
    ASSERT_TRUE(!finished.isEmpty() || finished.wait(10000));
    EXPECT_TRUE(finished.front().at(0).toBool());
    // Just the end is compared: the cut has to be the last thing sent, after the text and the
    // feeds.
    ASSERT_TRUE(spinUntil([&] { return printer.received().endsWith(QByteArray::fromHex("1d5600")); }));
}

TEST_F(SystemSettingsControllerTest, AnUnreachablePrinterGetsItsMessage)
{
    auto controller = loadedController();
    // A port where nothing listens.
    const RefusingPort refusing;
    const quint16 closedPort = refusing.port();
    controller->setNetworkAddress(QStringLiteral("127.0.0.1:%1").arg(closedPort));
    ASSERT_TRUE(controller->addNetworkPrinter());
    QSignalSpy messages(controller.get(), &SystemSettingsController::message);
    QSignalSpy finished(controller.get(), &SystemSettingsController::testFinished);
    controller->testPrint();
    // A refused connection fails at once: the test may end before testPrint() returns.
    ASSERT_TRUE(!finished.isEmpty() || finished.wait(15000));
    EXPECT_FALSE(finished.back().at(0).toBool());
    // A single message: the failure must not be followed by the success text or reported twice.
    ASSERT_EQ(messages.count(), 1);
    // Only the start is fixed, with the identifier in it; what follows is left open.
    EXPECT_TRUE(messages.front().at(0).toString().startsWith(
        QStringLiteral("Não foi possível conectar à impressora de rede (tcp://127.0.0.1:%1).")
            .arg(closedPort)));
}

TEST_F(SystemSettingsControllerTest, AFailedSaveSaysSoAndKeepsTheValues)
{
    auto controller = loadedController();
    // An edit that is not stored yet, to see whether it survives the failed save.
    controller->setProperty("validade", QStringLiteral("12"));
    // The table gone under the screen: the write fails.
    awaitFuture(database().run(
        [](Connection &c) { return c.execute(QStringLiteral("DROP TABLE configuracoes_documentos")); }));
    QSignalSpy messages(controller.get(), &SystemSettingsController::message);
    // The helper also checks the labels, so this shows that the button leaves its busy state after
    // a failure.
    EXPECT_FALSE(saveAndWait(*controller));
    EXPECT_EQ(messagesOf(messages), QStringList{QStringLiteral("Não foi possível salvar. Tente novamente.")});
    EXPECT_EQ(controller->property("validade").toString(), QStringLiteral("12"));
}

TEST_F(SystemSettingsControllerTest, AStoredModelOutsideTheChoicesIsOfferedAndKept)
{
    // Inserted before the controller loads. The columns not named take the table's defaults.
    awaitFuture(database().run([](Connection &c) {
        return c.execute(
            QStringLiteral("INSERT INTO configuracoes_documentos (modelo_padrao, modelo_orcamento, "
                           "modelo_recibo) VALUES ('antigo', 'antigo', 'tressa')"));
    }));
    auto controller = loadedController();
    EXPECT_EQ(
        texts(controller->quoteModels()), (QStringList{"Clássico", "Moderno", "Minimalista", "antigo"}));
    // The unknown model is added after the three known ones, hence index 3. The receipt model is a
    // known one, so the receipt list stays at three.
    EXPECT_EQ(controller->quoteModels()->indexOf(controller->modeloOrcamento()), 3);
    EXPECT_EQ(texts(controller->receiptModels()), (QStringList{"Padrão", "Clássico", "Compacto"}));
    // Saving without touching the model must write the stored value back, not fall back to a known
    // one.
    ASSERT_TRUE(saveAndWait(*controller));
    EXPECT_EQ(rows<ConfiguracoesDocumento>().front().modeloOrcamento, QStringLiteral("antigo"));
}
