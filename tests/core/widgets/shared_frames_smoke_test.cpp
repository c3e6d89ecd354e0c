#include "core/theme/app_theme.h"
#include "support/app_window_fixture.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The shared frames in the application window, in the dark theme.
class SharedFramesTest : public AppWindowFixture
{
protected:
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        loadWindow();
        ASSERT_NE(window(), nullptr) << logged();
        m_registry->themeModeProvider()->setDark(true);
        ASSERT_TRUE(spinUntil([&] { return window()->color() == QColor(0xFF0B1220); }, 100));
    }

    QQuickItem *create(const QByteArray &qml)
    {
        QQmlComponent component(m_engine.get());
        // Beside the module's own files, as a page of the module would be.
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport Velmora.Widgets\n" + qml,
            QUrl(QStringLiteral("qrc:/qt/qml/Velmora/Widgets/SharedFramesProbe.qml")));
        auto *item = qobject_cast<QQuickItem *>(component.create());
        EXPECT_NE(item, nullptr) << component.errorString().toStdString();
        if (item)
            item->setParentItem(window()->contentItem());
        return item;
    }
};

QColor colourOf(const QObject *item, const char *property)
{
    return item->property(property).value<QColor>();
}

} // namespace

// An input frame: the theme's fill and border, a thicker focus-coloured border while its field
// has the focus, and the error colour while the field shows a message.
TEST_F(SharedFramesTest, TheInputFrameFollowsFocusAndError)
{
    QQuickItem *field = create("TextField { background: InputFrame { objectName: \"frame\"; error: "
                               "parent.text === \"x\" } }");
    ASSERT_NE(field, nullptr);
    QQuickItem *frame = field->property("background").value<QQuickItem *>();
    ASSERT_NE(frame, nullptr);
    QObject *border = frame->property("border").value<QObject *>();
    ASSERT_NE(border, nullptr);

    EXPECT_EQ(colourOf(frame, "color"), QColor(0xFF172033));
    EXPECT_EQ(colourOf(border, "color"), QColor(0xFF2A3850));
    EXPECT_EQ(border->property("width").toReal(), 1);

    field->forceActiveFocus();
    ASSERT_TRUE(field->hasActiveFocus());
    EXPECT_EQ(colourOf(border, "color"), QColor(0xFF69A5FF));
    EXPECT_EQ(border->property("width").toReal(), 2);

    field->setProperty("text", QStringLiteral("x"));
    EXPECT_EQ(colourOf(border, "color"), AppTheme().dark()->error());
    delete field;
}

// A card frame: the dark card colour, border and radius; a top bar: the bar colour of the theme.
TEST_F(SharedFramesTest, TheCardFrameAndTopBarTakeTheTheme)
{
    QQuickItem *card = create("CardFrame {}");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(colourOf(card, "color"), QColor(0xFF172033));
    EXPECT_EQ(colourOf(card->property("border").value<QObject *>(), "color"), QColor(0xFF2A3850));
    EXPECT_EQ(card->property("radius").toReal(), 18);
    delete card;

    QQuickItem *bar = create("TopBar { title: \"Clientes\" }");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->height(), 64);
    EXPECT_EQ(colourOf(bar->property("background").value<QObject *>(), "color"), QColor(0xFF0B1220));
    delete bar;
}

// A screen hands its message to the declared host; the window's snack bar shows it.
TEST_F(SharedFramesTest, AMessageGivenToTheHostReachesTheSnackBar)
{
    QQuickItem *screen = create("Item { Component.onCompleted: SnackBarHost.show(\"Cliente salvo.\") }");
    ASSERT_NE(screen, nullptr);
    QQuickItem *snackBar = itemsNamed(QStringLiteral("snackBar")).value(0);
    QQuickItem *body = itemsNamed(QStringLiteral("snackBarBody")).value(0);
    ASSERT_NE(snackBar, nullptr);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(snackBar->property("text").toString(), QStringLiteral("Cliente salvo."));
    EXPECT_TRUE(spinUntil([&] { return body->isVisible(); }));
    delete screen;
}

// A client's name with an emoji: the letters in Roboto, the emoji from the colour emoji font
// (yellow face, red heart), not an empty box or a black outline.
TEST_F(SharedFramesTest, CharactersRobotoLacksAreDrawnFromTheColourEmojiFont)
{
    QQuickItem *label = create("Rectangle { z: 100; width: 320; height: 80; color: \"#ffffff\"\n"
                               "  Label { x: 8; y: 8; color: \"#000000\"; font.pixelSize: 40;\n"
                               "    text: \"Ana \\u{1F600} \\u{2764}\\u{FE0F}\" } }");
    ASSERT_NE(label, nullptr);
    spinUntil([] { return false; }, 5);
    const QImage shot = window()->grabWindow().copy(QRect(0, 0, 320, 80));
    int yellow = 0;
    int red = 0;
    int ink = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            yellow += c.red() > 200 && c.green() > 150 && c.blue() < 100 ? 1 : 0;
            red += c.red() > 180 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
            ink += qGray(c.rgb()) < 60 ? 1 : 0;
        }
    }
    EXPECT_GT(yellow, 200) << "the face";
    EXPECT_GT(red, 200) << "the heart";
    EXPECT_GT(ink, 150) << "the letters";
    delete label;
}
