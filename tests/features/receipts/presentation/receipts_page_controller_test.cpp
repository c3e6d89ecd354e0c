/*
 * Exercises what the receipts list controller gives its screen: card texts, filter chips, search,
 * thermal printing and PDF sharing. Receipts are saved through the repository, reach the list
 * state and are read back from the controller's card model. Printing and sharing run first with
 * lambdas standing in for the printer, the PDF maker and the save dialog, then with the real
 * services. Both work asynchronously, so the tests start an action, spin until a flag or message
 * shows it has ended, and only then check the results.
 */
#include "core/errors.h"
#include "core/platform/thermal_printer_channel.h"
#include "features/receipts/presentation/receipts_page_controller.h"
#include "features/repository_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Takes the first argument of each recorded emission, in the order emitted, so a whole run of
// messages can be compared as one list.
QStringList messagesOf(const QSignalSpy &spy)
{
    QStringList out;
    for (const auto &arguments : spy)
        out << arguments.at(0).toString();
    return out;
}

} // namespace

// The receipts list screen's controller over a real database and the list state the registry
// would hand in.
class ReceiptsPageTest : public RepositoryFixture
{
protected:
    void SetUp() override
    {
        m_repository = std::make_unique<ReceiptsRepository>(database(), clock());
        m_list = std::make_unique<ReceiptsList>(m_repository.get());
        m_controller = std::make_unique<ReceiptsPageController>(m_list.get());
    }

    qint64 storedReceipt(qint64 clientId, qint64 cents, const QDateTime &issued, const QString &status)
    {
        ReceiptDraft draft;
        draft.clientId = clientId;
        draft.amountCents = cents;
        draft.description = QStringLiteral("Serviço de pintura");
        draft.status = status;
        draft.issueDate = issued;
        return awaitFuture(m_repository->save(draft));
    }

    bool delivered()
    {
        return spinUntil([&] { return !m_list->loading(); });
    }

    // Finds the role number by searching the model's role names for the given text, so the tests
    // read cards by the names QML uses. A name the model lacks yields role 0, which is
    // Qt::DisplayRole, rather than an error.
    QVariant card(int row, const char *role) const
    {
        ReceiptCardsModel *cards = m_controller->cards();
        return cards->data(cards->index(row, 0), cards->roleNames().key(role));
    }

    // Declaration order matters: members are destroyed in reverse, so the controller goes before
    // the list it was given a raw pointer to, and the list before its repository.
    std::unique_ptr<ReceiptsRepository> m_repository;
    std::unique_ptr<ReceiptsList> m_list;
    std::unique_ptr<ReceiptsPageController> m_controller;
};

TEST_F(ReceiptsPageTest, CardsShowNumberClientDescriptionDateAndAmount)
{
    const qint64 ana = insertClient(QStringLiteral("Ana"));
    storedReceipt(ana, 123456, QDateTime(QDate(2025, 3, 5), QTime(9, 0)), QStringLiteral("emitido"));
    const qint64 second = storedReceipt(ana, 50, now, QStringLiteral("cancelado"));
    // Saving does not fill the cards at once; the list delivers them later, so both rows are
    // awaited before any is read.
    ASSERT_TRUE(spinUntil([&] { return m_controller->cards()->rowCount() == 2; }));

    EXPECT_EQ(card(0, "receiptId").toLongLong(), second) << "newest number first";
    EXPECT_EQ(card(0, "numberText").toString(), QStringLiteral("#2"));
    EXPECT_EQ(card(1, "numberValue").toLongLong(), 1);
    EXPECT_EQ(card(1, "clientName").toString(), QStringLiteral("Ana"));
    EXPECT_EQ(card(1, "description").toString(), QStringLiteral("Serviço de pintura"));
    // Amounts are stored in cents: 123456 shows as 1.234,56 and 50 as 0,50. The space after the
    // currency sign is a non-breaking one, so an ordinary space here would not match.
    EXPECT_EQ(card(1, "detailText").toString(), QStringLiteral("05/03/2025 • R$\u00a01.234,56"));
    EXPECT_EQ(card(0, "detailText").toString(), QStringLiteral("14/03/2025 • R$\u00a00,50"));
}

// The chips write the list's filter key, the key the home screen sets shows as the chosen chip,
// and the search text lives in the list state.
TEST_F(ReceiptsPageTest, ChipsAndSearchAreTheListsOwnFilters)
{
    EXPECT_EQ(m_controller->filterLabels(),
        (QStringList{"Todos", "Este mês", "Recebidos no mês", "Emitidos", "Cancelados"}));
    EXPECT_EQ(m_controller->filterIndex(), 0);
    // Index 0 comes last on purpose: it is the starting index, so choosing it proves something
    // only after another chip has been chosen.
    const struct
    {
        int index;
        const char *key;
    } chips[] = {{1, "mes"}, {2, "recebido_mes"}, {3, "emitido"}, {4, "cancelado"}, {0, "todos"}};
    for (const auto &chip : chips) {
        m_controller->setFilterIndex(chip.index);
        EXPECT_EQ(m_list->status(), QString::fromLatin1(chip.key));
    }
    m_list->setStatus(QStringLiteral("recebido_mes")); // as the home screen's card does
    EXPECT_EQ(m_controller->filterIndex(), 2);
    m_list->setStatus(QStringLiteral("outro"));
    EXPECT_EQ(m_controller->filterIndex(), -1) << "no chip for a key the chips do not offer";

    // Created after the chip changes above, so the count of 1 belongs to the search text alone.
    QSignalSpy filters(m_controller.get(), &ReceiptsPageController::filtersChanged);
    m_controller->setSearchText(QStringLiteral("pintura"));
    EXPECT_EQ(m_list->search(), QStringLiteral("pintura"));
    EXPECT_EQ(filters.count(), 1);
}

// "Imprimir na térmica": success shows nothing; a failure shows its own text and nothing before it.
TEST_F(ReceiptsPageTest, AThermalFailureShowsItsOwnTextAlone)
{
    QList<qint64> printed;
    QString failure;
    // Stands in for the printer: an empty failure text means success, any other is thrown as the
    // error. The id is noted before the throw, so failed prints are listed too. Both locals are
    // captured by reference, which is why each print is waited out.
    m_controller->setThermalPrinter([&](qint64 id) -> QCoro::Task<void> {
        printed << id;
        if (!failure.isEmpty())
            throw StateException(failure);
        co_return;
    });
    QSignalSpy messages(m_controller.get(), &ReceiptsPageController::message);

    m_controller->printThermal(7);
    ASSERT_TRUE(spinUntil([&] { return !m_controller->printing(); }));
    EXPECT_TRUE(messages.isEmpty());

    for (const QString &text : {QStringLiteral("Configure uma impressora térmica padrão antes de imprimir."),
             QStringLiteral("O caractere \"€\" não pode ser impresso na impressora térmica.")}) {
        failure = text;
        m_controller->printThermal(8);
        // Each print must end before the loop changes the failure text and starts the next one.
        ASSERT_TRUE(spinUntil([&] { return !m_controller->printing(); }));
    }
    EXPECT_EQ(printed, (QList<qint64>{7, 8, 8}));
    EXPECT_EQ(messagesOf(messages),
        (QStringList{"Configure uma impressora térmica padrão antes de imprimir.",
            "O caractere \"€\" não pode ser impresso na impressora térmica."}));
}

// "Compartilhar" saves the PDF where the user chooses under "recibo-000007.pdf" and says where;
// a PDF that cannot be made is told and nothing is offered.
TEST_F(ReceiptsPageTest, SharingOffersThePaddedFileNameAndTellsFailures)
{
    EXPECT_EQ(m_controller->fileName(7), QStringLiteral("recibo-000007.pdf"));
    // The number is padded with zeros to six digits, and a longer one is kept whole rather than
    // cut.
    EXPECT_EQ(m_controller->fileName(1234567), QStringLiteral("recibo-1234567.pdf"));
    bool fails = false;
    // The number goes into the file name and the id into the bytes, so swapping the two would
    // show: share(3, 7) must propose recibo-000007.pdf and save a file ending in 3.
    m_controller->setPdfSharer([&](qint64 id, qint64 number) -> QCoro::Task<PdfFile> {
        if (fails)
            throw StateException(QStringLiteral("Recibo não encontrado."));
        co_return PdfFile{QStringLiteral("recibo-%1.pdf").arg(number, 6, 10, QLatin1Char('0')),
            QByteArray("%PDF receipt ") + QByteArray::number(id)};
    });
    QStringList proposed;
    // Differs from the proposed name, so the checks prove that the file and the message follow the
    // user's choice and not the proposal.
    const QString chosen = QDir(documentsDir()).filePath(QStringLiteral("copia.pdf"));
    m_controller->setSaveDialog([&](const QString &path) {
        proposed << QFileInfo(path).fileName();
        return chosen;
    });
    QSignalSpy messages(m_controller.get(), &ReceiptsPageController::message);

    m_controller->share(3, 7);
    // The message reports the finished save, so it is awaited before the file is opened.
    ASSERT_TRUE(spinUntil([&] { return !messages.isEmpty(); }));
    EXPECT_EQ(proposed, QStringList{"recibo-000007.pdf"});
    QFile saved(chosen);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("%PDF receipt 3"));
    EXPECT_EQ(messagesOf(messages).value(0),
        QStringLiteral("O arquivo copia.pdf foi salvo na pasta %1.")
            .arg(QDir::toNativeSeparators(documentsDir())));

    // The sharer already installed reads this flag by reference at each call, so the next share
    // fails without setting a new one.
    fails = true;
    m_controller->share(3, 7);
    ASSERT_TRUE(spinUntil([&] { return messages.count() == 2; }));
    EXPECT_EQ(messagesOf(messages).value(1), QStringLiteral("Recibo não encontrado."));
    EXPECT_EQ(proposed.size(), 1) << "no dialog for a PDF that was not made";
    EXPECT_FALSE(m_controller->sharing());
}

// Through the real service over the real database: with no default thermal printer the user reads
// the service's message exactly, and nothing else.
TEST_F(ReceiptsPageTest, WithoutADefaultPrinterTheThermalPrintSaysWhatToDo)
{
    const qint64 id
        = storedReceipt(insertClient(QStringLiteral("Ana")), 1500, now, QStringLiteral("emitido"));
    // The service takes the channel by reference, so the channel is declared first and outlives
    // it.
    ThermalPrinterChannel channel;
    ThermalReceiptService service(database(), channel);
    m_controller->setThermalService(&service);
    QSignalSpy messages(m_controller.get(), &ReceiptsPageController::message);

    m_controller->printThermal(id);
    ASSERT_TRUE(spinUntil([&] { return !m_controller->printing(); }));
    EXPECT_EQ(
        messagesOf(messages), QStringList{"Configure uma impressora térmica padrão antes de imprimir."});

    // A service gone before the list: the print is refused with a message, nothing crashes.
    auto gone = std::make_unique<ThermalReceiptService>(database(), channel);
    m_controller->setThermalService(gone.get());
    // The controller was handed a raw pointer and is not told of the deletion here. The count of 2
    // below is the earlier message plus this refusal.
    gone.reset();
    m_controller->printThermal(id);
    ASSERT_TRUE(spinUntil([&] { return !m_controller->printing(); }));
    EXPECT_EQ(messages.count(), 2);
}

// Through the real PDF service: the copy offered is the receipt's PDF under "recibo-000001.pdf".
TEST_F(ReceiptsPageTest, SharingThroughTheServiceSavesTheReceiptsPdf)
{
    const qint64 id
        = storedReceipt(insertClient(QStringLiteral("Ana")), 1500, now, QStringLiteral("emitido"));
    ReceiptPdfService service(database());
    m_controller->setPdfService(&service);
    QString proposed;
    const QString chosen = QDir(documentsDir()).filePath(QStringLiteral("recibo.pdf"));
    m_controller->setSaveDialog([&](const QString &path) {
        proposed = QFileInfo(path).fileName();
        return chosen;
    });
    QSignalSpy messages(m_controller.get(), &ReceiptsPageController::message);

    m_controller->share(id, 1);
    // Either outcome produces a message, so a failed share also ends this wait; the file check
    // below then prints the message text to tell why.
    ASSERT_TRUE(spinUntil([&] { return !messages.isEmpty(); }, 3000));
    EXPECT_EQ(proposed, QStringLiteral("recibo-000001.pdf"));
    QFile saved(chosen);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("%PDF")) << messagesOf(messages).join(u'|').toStdString();

    // The database holds a single receipt, so 999 matches none. Had the dialog opened, it would
    // have replaced the proposed name kept from the first share.
    m_controller->share(999, 9);
    ASSERT_TRUE(spinUntil([&] { return messages.count() == 2; }, 3000));
    EXPECT_EQ(proposed, QStringLiteral("recibo-000001.pdf")) << "no dialog for a receipt that does not exist";
    EXPECT_FALSE(messagesOf(messages).at(1).isEmpty());
}
