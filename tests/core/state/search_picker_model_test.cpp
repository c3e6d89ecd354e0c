/*
 * Checks how the picker model asks a loader for pages of entries and what it does with the
 * answers. Each request is recorded and left open as a promise, so a test decides when, in which
 * order and with how many entries it is answered. Answers reach the model through futures, so the
 * tests spin the event loop until loading is over before they look at the rows. Search text,
 * paging and the chosen entry are followed from the request to the state the model shows.
 */
#include "core/errors.h"
#include "core/state/search_picker_model.h"
#include "support/async_wait.h"

#include <QPromise>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

// A loader whose answers the test gives when it wants, recording what was asked.
struct ControlledLoader
{
    struct Ask
    {
        QString search;
        int offset;
        int limit;
    };
    QList<Ask> asked;
    std::vector<std::shared_ptr<QPromise<QList<PickerEntry>>>> pending;

    SearchPickerModel::Loader loader()
    {
        // The lambda keeps a pointer to this object, so the tests declare the loader before the
        // model and it is destroyed after it.
        return [this](const QString &search, int offset, int limit) {
            asked.append({search, offset, limit});
            auto promise = std::make_shared<QPromise<QList<PickerEntry>>>();
            promise->start();
            // Holding the promise keeps the request open: a QPromise destroyed before it is
            // finished cancels its future.
            pending.push_back(promise);
            return promise->future();
        };
    }

    // `count` entries named after the search, from `offset` on.
    void answer(size_t which, int count)
    {
        // One call of the loader adds one item to both lists, so the same index finds a request
        // and its promise.
        const Ask &ask = asked.at(qsizetype(which));
        QList<PickerEntry> page;
        // Ids run one ahead of the position: at offset 0 the second entry has id 2 and the title
        // "an 1" for the search "an".
        for (int i = 0; i < count; ++i)
            page.append(
                {ask.offset + i + 1, QStringLiteral("%1 %2").arg(ask.search).arg(ask.offset + i), {}});
        pending.at(which)->addResult(page);
        pending.at(which)->finish();
    }
};

QStringList titles(const SearchPickerModel &model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.entryAt(row).title;
    return out;
}

} // namespace

TEST(SearchPickerModelTest, OnlyTheNewestSearchFillsTheList)
{
    ControlledLoader loader;
    SearchPickerModel model;
    model.setLoader(loader.loader());
    model.setSearch(QStringLiteral("a"));
    model.setSearch(QStringLiteral("an"));
    ASSERT_EQ(loader.asked.size(), 2);
    EXPECT_TRUE(model.loading());

    loader.answer(1, 2);
    ASSERT_TRUE(spinUntil([&] { return !model.loading(); }));
    EXPECT_EQ(titles(model), (QStringList{"an 0", "an 1"}));
    // The answer to the older search arrives late and changes nothing.
    loader.answer(0, 5);
    // The condition never holds; the wait only gives the late answer time to do damage.
    spinUntil([] { return false; }, 5);
    EXPECT_EQ(titles(model), (QStringList{"an 0", "an 1"}));
}

TEST(SearchPickerModelTest, AScreenfulAtATimeUntilAShortPage)
{
    ControlledLoader loader;
    SearchPickerModel model;
    model.setLoader(loader.loader());
    EXPECT_FALSE(model.canFetchMore({})) << "nothing asked yet";
    model.refresh();
    loader.answer(0, SearchPickerModel::pageSize);
    ASSERT_TRUE(spinUntil([&] { return !model.loading(); }));
    EXPECT_EQ(model.rowCount(), SearchPickerModel::pageSize);
    ASSERT_TRUE(model.canFetchMore({})) << "a full page: there may be more";

    model.fetchMore({});
    EXPECT_FALSE(model.canFetchMore({})) << "one page at a time";
    ASSERT_EQ(loader.asked.size(), 2);
    // The next offset is the number of rows already read, so pages neither overlap nor leave gaps.
    EXPECT_EQ(loader.asked.at(1).offset, SearchPickerModel::pageSize);
    EXPECT_EQ(loader.asked.at(1).limit, SearchPickerModel::pageSize);
    loader.answer(1, 3);
    ASSERT_TRUE(spinUntil([&] { return !model.loading(); }));
    EXPECT_EQ(model.rowCount(), SearchPickerModel::pageSize + 3);
    EXPECT_FALSE(model.canFetchMore({})) << "a short page is the last";

    // A new search starts again from the first page.
    model.setSearch(QStringLiteral("b"));
    EXPECT_EQ(loader.asked.last().offset, 0);
}

TEST(SearchPickerModelTest, ChoosingKeepsTheEntryAndAFailureIsTold)
{
    ControlledLoader loader;
    SearchPickerModel model;
    model.setLoader(loader.loader());
    QSignalSpy byUser(&model, &SearchPickerModel::chosenByUser);
    model.refresh();
    loader.answer(0, 2);
    ASSERT_TRUE(spinUntil([&] { return !model.loading(); }));
    model.choose(1);
    EXPECT_EQ(model.chosenId(), std::optional<qint64>(2));
    // No search was set, so the title is the empty search, a space and position 1.
    EXPECT_EQ(model.chosenTitle(), QStringLiteral(" 1"));
    model.choose(7);
    EXPECT_EQ(model.chosenId(), std::optional<qint64>(2)) << "outside the list: nothing changes";
    EXPECT_EQ(byUser.count(), 1);

    // The chosen entry outlives a search that no longer shows it.
    model.setSearch(QStringLiteral("z"));
    // The last promise belongs to the request that setSearch has just made; the error travels
    // through its future.
    loader.pending.back()->setException(
        std::make_exception_ptr(FormatException(QStringLiteral("Sem conexão."))));
    loader.pending.back()->finish();
    ASSERT_TRUE(spinUntil([&] { return !model.loading(); }));
    EXPECT_EQ(model.failure(), QStringLiteral("Sem conexão."));
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.chosenId(), std::optional<qint64>(2));
}
