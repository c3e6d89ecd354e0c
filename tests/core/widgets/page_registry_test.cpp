/*
 * Checks the table that maps screen names to QML addresses and the request object that follows an
 * opened page. Opening a registered name emits a signal with the address, the properties and a
 * request; the receiver then gives the request the page to track, and the request closes when that
 * page is destroyed. The table is shared by the whole process, so each test removes the names it
 * adds.
 */
#include "core/widgets/page_registry.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(PageRegistryTest, OpensOnlyRegisteredScreens)
{
    const QUrl notes(QStringLiteral("qrc:/qt/qml/Velmora/PromissoryNotesPage.qml"));
    PageRegistry::add(QStringLiteral("PromissoryNotesPage"), notes);
    PageRegistry pages;
    QSignalSpy requested(&pages, &PageRegistry::openRequested);

    EXPECT_TRUE(pages.has(QStringLiteral("PromissoryNotesPage")));
    EXPECT_EQ(pages.url(QStringLiteral("PromissoryNotesPage")), notes);
    // open returns a pointer to the request, which counts as true here; an unknown name gives
    // null.
    EXPECT_TRUE(pages.open(
        QStringLiteral("PromissoryNotesPage"), {{QStringLiteral("status"), QStringLiteral("pendente")}}));
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.at(0).at(0).toUrl(), notes);
    EXPECT_EQ(
        requested.at(0).at(1).toMap().value(QStringLiteral("status")).toString(), QStringLiteral("pendente"));

    EXPECT_FALSE(pages.has(QStringLiteral("BackupPage")));
    EXPECT_TRUE(pages.url(QStringLiteral("BackupPage")).isEmpty());
    EXPECT_FALSE(pages.open(QStringLiteral("BackupPage")));
    EXPECT_EQ(requested.count(), 1) << "an unknown screen opens nothing";

    // Every registry instance (one per QML engine) sees the one table.
    PageRegistry::remove(QStringLiteral("PromissoryNotesPage"));
    EXPECT_FALSE(PageRegistry().has(QStringLiteral("PromissoryNotesPage")));
    EXPECT_FALSE(pages.has(QStringLiteral("PromissoryNotesPage")));
}

TEST(PageRegistryTest, RequestClosesWhenItsPageIsGone)
{
    PageRegistry::add(QStringLiteral("PromissoryNoteFormPage"), QUrl(QStringLiteral("qrc:/Form.qml")));
    PageRegistry pages;
    PageRequest *handed = nullptr;
    // The slot runs inside open, so handed is already set when open returns.
    QObject::connect(&pages, &PageRegistry::openRequested,
        [&](const QUrl &, const QVariantMap &, PageRequest *request) { handed = request; });

    PageRequest *request = pages.open(QStringLiteral("PromissoryNoteFormPage"));
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(handed, request) << "the window is given the request to track";
    QSignalSpy closed(request, &PageRequest::closed);
    auto *page = new QObject;
    request->track(page);
    EXPECT_FALSE(request->isClosed()) << "open while its page lives";
    delete page;
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(request->isClosed());

    // A push that gave no page closes the request at once.
    PageRequest *failed = pages.open(QStringLiteral("PromissoryNoteFormPage"));
    // The request must still be open when the spy is attached: it closes only at track, so the
    // signal can't be missed.
    QSignalSpy failedClosed(failed, &PageRequest::closed);
    failed->track(nullptr);
    EXPECT_EQ(failedClosed.count(), 1);

    EXPECT_EQ(pages.open(QStringLiteral("BackupPage")), nullptr);
    // Without this the name would stay registered for the tests that run later.
    PageRegistry::remove(QStringLiteral("PromissoryNoteFormPage"));
}
