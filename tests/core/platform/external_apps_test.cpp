/*
 * Checks how ExternalApps turns a phone number into a conversation address and reports the result.
 * A callback stands in for the system's opener, so the tests record the requested URL and choose
 * the outcome themselves. The same operation is reached directly and by method name.
 */
#include "core/errors.h"
#include "core/platform/external_apps.h"

#include <gtest/gtest.h>

TEST(ExternalAppsTest, OpensTheConversationAddressWithOnlyTheDigitsOfTheNumber)
{
    struct Case
    {
        QString phone;
        QString url; // empty: nothing is opened
    };
    // In the third case only the digits 55 and 11 survive, so the address ends in 5511 with no
    // path, query or fragment from the input. Without a digit the callback must not run and the
    // call returns false.
    const std::vector<Case> cases{
        {QStringLiteral("5511999998888"), QStringLiteral("https://wa.me/5511999998888")},
        {QStringLiteral("+55 (11) 99999-8888"), QStringLiteral("https://wa.me/5511999998888")},
        {QStringLiteral("55/../x?text=oi#11"), QStringLiteral("https://wa.me/5511")},
        {QStringLiteral(""), QString()},
        {QStringLiteral("sem número"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.phone.toStdString());
        QList<QUrl> opened;
        ExternalApps apps([&](const QUrl &url) {
            opened << url;
            return true;
        });
        EXPECT_EQ(apps.openWhatsApp(c.phone), !c.url.isEmpty());
        EXPECT_EQ(opened, c.url.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(c.url)});
    }
}

TEST(ExternalAppsTest, TheChannelAnswersWhetherTheSystemCouldOpenIt)
{
    for (const bool couldOpen : {true, false}) {
        QUrl opened;
        ExternalApps apps([&](const QUrl &url) {
            opened = url;
            return couldOpen;
        });
        const QVariant answer = apps.invokeMethod(
            QStringLiteral("openWhatsApp"), {{QStringLiteral("phone"), QStringLiteral("5511999998888")}});
        EXPECT_EQ(answer, QVariant(couldOpen));
        EXPECT_EQ(opened, QUrl(QStringLiteral("https://wa.me/5511999998888")));
    }
    // The opener succeeds here, so the exception comes from the method name.
    ExternalApps apps([](const QUrl &) { return true; });
    EXPECT_THROW(apps.invokeMethod(QStringLiteral("openMaps"), {}), StateException);
}
