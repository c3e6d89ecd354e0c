#pragma once

#include "support/app_window_fixture.h"

#include <QDir>

// For the programs that take the pictures of screens looked at before a change of them is merged:
// the window over a database of its own, pictures saved as PNG into VELMORA_SCREENSHOTS_DIR.
class ScreenCaptureFixture : public AppWindowFixture
{
protected:
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        m_out = qEnvironmentVariable("VELMORA_SCREENSHOTS_DIR", QStringLiteral("/tmp/velmora_screens"));
        QDir().mkpath(m_out);
    }

    // Saves the window as `name`.png once transitions and the theme's animation have ended.
    void shoot(const QString &name)
    {
        spinUntil([] { return false; }, 40);
        ASSERT_TRUE(window()->grabWindow().save(QDir(m_out).filePath(name + QStringLiteral(".png"))));
    }

    // Resizes the window and waits until the current page has taken the width.
    void settle(int width, int height = 800)
    {
        window()->resize(width, height);
        ASSERT_TRUE(spinUntil([&] { return currentPage() && int(currentPage()->width()) == width; }));
    }

    // A client with only a name; its id.
    qint64 client(const QString &name)
    {
        return awaitFuture(database().run([name](Connection &c) {
            c.execute(QStringLiteral("INSERT INTO clientes (nome) VALUES (?)"), {name});
            return qint64(c.db().getLastInsertRowid());
        }));
    }

    QString m_out;
};
