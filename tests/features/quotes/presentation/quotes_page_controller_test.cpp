/*
 * These tests write quotes to a real database and read back what the list's cards, filters and
 * share action show. A write goes through the repository; the live list queries again and
 * delivers, and the controller turns the rows into card texts that the tests compare as strings.
 * List and controller share one status filter and one search, so a change made on either side must
 * show on the other. Deliveries arrive through the event loop, so the tests spin it before they
 * read. The test's own `now` decides which quotes have expired.
 */
#include "core/platform/app_paths.h"
#include "features/quotes/presentation/quotes_page_controller.h"
#include "features/repository_fixture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The quotes list screen's state over a real database, its clock the test's.
class QuotesPageTest : public RepositoryFixture
{
protected:
    void SetUp() override
    {
        // The variable belongs to the whole process, so TearDown removes it again to keep later
        // tests from inheriting this folder.
        qputenv("VELMORA_DOCUMENTS_DIR", documentsDir().toUtf8());
        m_client = insertClient(QStringLiteral("Ana Souza"));
        m_repository = std::make_unique<QuotesRepository>(database(), clock());
        m_service = std::make_unique<QuotePdfService>(database());
        m_list = std::make_unique<QuotesList>(m_repository.get());
        m_controller = std::make_unique<QuotesPageController>(m_list.get(), m_service.get(), clock());
        // The first (empty) result, so that later deliveries are those of the test's writes.
        ASSERT_TRUE(spinUntil([&] { return !m_list->loading(); }));
    }

    void TearDown() override { qunsetenv("VELMORA_DOCUMENTS_DIR"); }

    // Dates are relative to `now`, so a negative `validityDays` gives a quote that has already
    // expired. It returns after the list's next delivery, so the caller can read the cards at
    // once.
    qint64 addQuote(const QString &status, qint64 validityDays, qint64 unitCents = 10000)
    {
        QuoteDraft draft;
        draft.clientId = m_client;
        draft.issueDate = now.addDays(-10);
        draft.validUntil = now.addDays(validityDays);
        draft.status = status;
        draft.discountType = QStringLiteral("valor");
        draft.surchargeType = QStringLiteral("valor");
        // A quantity of 1000 counts as one unit: with 123456 cents the card's total is R$
        // 1.234,56.
        draft.items = {{QStringLiteral("Serviço"), 1000, unitCents}};
        qint64 id = 0;
        settle([&] { id = awaitFuture(m_repository->save(draft)); });
        return id;
    }

    // Runs `action` and waits for the list's next delivery (a save or a filter runs the query again).
    void settle(const std::function<void()> &action)
    {
        // The spy must exist before the action runs, because a delivery may come while the action
        // itself waits for its future.
        QSignalSpy delivered(m_list.get(), &LiveListModel::delivered);
        action();
        EXPECT_TRUE(spinUntil([&] { return delivered.count() > 0; }));
    }

    // Waits for the list to settle, then the cards' column of a role.
    QStringList column(int role)
    {
        // A filter that changed watches anew: loading until its result is in.
        EXPECT_TRUE(spinUntil([&] { return !m_list->loading(); }));
        QStringList out;
        QuoteCardsModel *cards = m_controller->cards();
        for (int row = 0; row < cards->rowCount(); ++row)
            out << cards->index(row, 0).data(role).toString();
        return out;
    }

    // Declaration order matters: members are destroyed in reverse, so the controller goes before
    // the list and service it was given as raw pointers, and the list before its repository.
    std::unique_ptr<QuotesRepository> m_repository;
    std::unique_ptr<QuotePdfService> m_service;
    std::unique_ptr<QuotesList> m_list;
    std::unique_ptr<QuotesPageController> m_controller;
    qint64 m_client = 0;
};

struct FilterCase
{
    // Serves as filter key, as the expected chip's key and as the test's name suffix, so it must
    // be unique and valid in a test name.
    const char *key;
    QStringList statusTexts; // newest number first
};

class QuotesFilterTest : public QuotesPageTest, public ::testing::WithParamInterface<FilterCase>
{
};

// A quote past its validity shows "Vencido" under every filter unless it was approved or refused.
TEST_P(QuotesFilterTest, EachFilterListsItsQuotesWithTheExpiredRule)
{
    const FilterCase &c = GetParam();
    // The trailing numbers are the quotes' numbers in order of insertion; the expected lists run
    // the other way, from 8 down to 1.
    addQuote(QStringLiteral("rascunho"), 5); // 1
    addQuote(QStringLiteral("rascunho"), -1); // 2
    addQuote(QStringLiteral("enviado"), -1); // 3
    addQuote(QStringLiteral("aprovado"), -1); // 4
    addQuote(QStringLiteral("recusado"), -1); // 5
    addQuote(QStringLiteral("cancelado"), -1); // 6
    addQuote(QStringLiteral("pendente"), 3); // 7
    addQuote(QStringLiteral("cancelado"), 3); // 8
    m_list->setStatus(QString::fromLatin1(c.key));
    EXPECT_EQ(column(QuoteCardsModel::StatusTextRole), c.statusTexts);
    EXPECT_EQ(m_controller->filterIndex(), QuotesPageController::filterKeys().indexOf(QLatin1String(c.key)));
}

INSTANTIATE_TEST_SUITE_P(Keys, QuotesFilterTest,
    ::testing::Values(FilterCase{"todos",
                          {"cancelado", "Pendentes", "Vencido", "Recusados", "Aprovados", "Vencido",
                              "Vencido", "Rascunhos"}},
        FilterCase{"pendente", {"Pendentes", "Vencido", "Vencido", "Rascunhos"}},
        FilterCase{"rascunho", {"Vencido", "Rascunhos"}}, FilterCase{"enviado", {"Vencido"}},
        FilterCase{"vencido", {"Vencido", "Vencido", "Vencido"}}, FilterCase{"aprovado", {"Aprovados"}},
        FilterCase{"recusado", {"Recusados"}}),
    [](const auto &info) { return std::string(info.param.key); });

TEST_F(QuotesPageTest, ACardShowsItsNumberDatesTotalAndStatus)
{
    // The expected dates imply that `now` falls on 14/03/2025: ten days back is 04/03, five days
    // ahead is 19/03.
    addQuote(QStringLiteral("enviado"), 5, 123456);
    EXPECT_EQ(column(QuoteCardsModel::NumberTextRole), QStringList{"#1"});
    EXPECT_EQ(column(QuoteCardsModel::ClientNameRole), QStringList{"Ana Souza"});
    EXPECT_EQ(column(QuoteCardsModel::DatesTextRole),
        QStringList{QStringLiteral("Emissão 04/03/2025 • Validade 19/03/2025")});
    // The total in the text, the status in the badge beside it.
    EXPECT_EQ(column(QuoteCardsModel::SummaryTextRole), QStringList{QStringLiteral("R$\u00a01.234,56")});
    EXPECT_EQ(column(QuoteCardsModel::StatusTextRole), QStringList{QStringLiteral("Enviados")});
    EXPECT_EQ(column(QuoteCardsModel::StatusToneRole), QStringList{QStringLiteral("neutral")});

    // The validity runs out while the list is open: the card says so at its next reading.
    now = now.addDays(6);
    // The clock now stands at 20/03, one day past the validity. Nothing was written and the list
    // delivers nothing new, so the text has to be worked out from the clock on each reading.
    EXPECT_EQ(column(QuoteCardsModel::StatusTextRole), QStringList{QStringLiteral("Vencido")});
    EXPECT_EQ(column(QuoteCardsModel::StatusToneRole), QStringList{QStringLiteral("negative")});
    EXPECT_EQ(column(QuoteCardsModel::ExpiredRole), QStringList{"true"});
}

TEST_F(QuotesPageTest, TheChipsFollowAndSetTheStatusFilterAndTheSearchIsTheListsOwn)
{
    EXPECT_EQ(m_controller->filterLabels(),
        (QStringList{"Todos", "Pendentes", "Rascunhos", "Enviados", "Vencidos", "Aprovados", "Recusados"}));
    EXPECT_EQ(m_controller->filterIndex(), 0);
    QSignalSpy filters(m_controller.get(), &QuotesPageController::filtersChanged);
    // The home screen writes the key before it opens the list.
    m_list->setStatus(QStringLiteral("vencido"));
    EXPECT_EQ(m_controller->filterIndex(), 4);
    m_controller->setFilterIndex(6);
    EXPECT_EQ(m_list->status(), QStringLiteral("recusado"));
    // The seven chips have indexes 0 to 6, so 9 is out of range and leaves the filter as it was.
    m_controller->setFilterIndex(9);
    EXPECT_EQ(m_list->status(), QStringLiteral("recusado"));
    m_controller->setSearchText(QStringLiteral("ana"));
    EXPECT_EQ(m_list->search(), QStringLiteral("ana"));
    // One signal each for the status set on the list, the chip chosen and the search; the ignored
    // index adds none.
    EXPECT_EQ(filters.count(), 3);
    // Without this wait, addQuote could take the delivery of the filter change for that of its own
    // save.
    ASSERT_TRUE(spinUntil([&] { return !m_list->loading(); }));

    // The quote has to pass both filters left on: status "recusado" and the search "ana", which
    // matches the client Ana Souza.
    addQuote(QStringLiteral("recusado"), 5);
    EXPECT_EQ(column(QuoteCardsModel::NumberTextRole), QStringList{"#1"});
    m_controller->setSearchText(QStringLiteral("Bruno"));
    EXPECT_EQ(column(QuoteCardsModel::NumberTextRole), QStringList{}) << "a search that matches nothing";
}

TEST_F(QuotesPageTest, ThePreviewPadsTheFileNameAndSharingSavesTheUnpaddedOne)
{
    EXPECT_EQ(m_controller->previewFileName(27), QStringLiteral("orcamento-000027.pdf"));
    // Padding to six digits is a minimum, so a seven-digit number is kept whole.
    EXPECT_EQ(m_controller->previewFileName(1234567), QStringLiteral("orcamento-1234567.pdf"));

    const qint64 id = addQuote(QStringLiteral("rascunho"), 5);
    QString proposed;
    const QString chosen = documentsDir() + QStringLiteral("/copia.pdf");
    // The callback stands in for the file dialog: it receives the proposed path and returns the
    // chosen one, with an empty string meaning cancelled.
    m_controller->setSaveDialog([&](const QString &path) {
        proposed = path;
        return chosen;
    });
    QSignalSpy messages(m_controller.get(), &QuotesPageController::message);
    m_controller->share(id, 1);
    // Sharing runs asynchronously, so the flag is already set when share() returns, before any
    // file is written.
    EXPECT_TRUE(m_controller->sharing());
    ASSERT_TRUE(spinUntil([&] { return messages.count() == 1; }));
    EXPECT_EQ(proposed, documentsDir() + QStringLiteral("/orcamento-1.pdf"));
    QFile saved(chosen);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("%PDF"));
    EXPECT_EQ(messages.at(0).at(0).toString(),
        QStringLiteral("O arquivo copia.pdf foi salvo na pasta %1.")
            .arg(QDir::toNativeSeparators(documentsDir())));

    // Cancelled: nothing to tell.
    m_controller->setSaveDialog([](const QString &) { return QString(); });
    m_controller->share(id, 1);
    ASSERT_TRUE(spinUntil([&] { return !m_controller->sharing(); }));
    // The condition never holds, so this just keeps the event loop turning a little longer, giving
    // a stray message the chance to arrive before the count.
    spinUntil([] { return false; }, 3);
    EXPECT_EQ(messages.count(), 1);
}

TEST_F(QuotesPageTest, AFailedShareIsToldInAMessage)
{
    bool asked = false;
    m_controller->setSaveDialog([&](const QString &) {
        asked = true;
        return QString();
    });
    QSignalSpy messages(m_controller.get(), &QuotesPageController::message);
    // No quote has this id, so the share fails before the dialog is reached and `asked` stays
    // false.
    m_controller->share(999, 999);
    ASSERT_TRUE(spinUntil([&] { return messages.count() == 1; }));
    EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("Orçamento não encontrado."));
    EXPECT_FALSE(asked);
    EXPECT_FALSE(m_controller->sharing());

    // With no PDF service the controller still answers a share with a message, and no clock is
    // needed to get that far.
    QuotesPageController unready(m_list.get(), nullptr, {});
    QSignalSpy unreadyMessages(&unready, &QuotesPageController::message);
    unready.share(1, 1);
    ASSERT_TRUE(spinUntil([&] { return unreadyMessages.count() == 1; }));
    EXPECT_EQ(unreadyMessages.at(0).at(0).toString(), QStringLiteral("O serviço de PDF não foi informado."));
}

} // namespace
