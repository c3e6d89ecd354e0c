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
