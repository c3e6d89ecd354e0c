#pragma once

#include <QHash>
#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The screens the application can open, each registered once by name with the URL of its page.
// Screens open one another through it (open("ClientsPage")), and an entry leading to a screen
// this build does not have is shown disabled because has() says so. The application fills the
// table at start-up, before any page loads; the window that owns the navigation stack carries
// out openRequested.
class PageRegistry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit PageRegistry(QObject *parent = nullptr);

    // Registers (or replaces) a screen; called once per screen at start-up.
    static void add(const QString &name, const QUrl &url);
    // For tests that register a screen of their own.
    static void remove(const QString &name);

    Q_INVOKABLE bool has(const QString &name) const;
    // The page's URL, or an empty URL for an unknown screen.
    Q_INVOKABLE QUrl url(const QString &name) const;
    // Asks the window to push the named screen with the given initial properties; false (and
    // nothing happens) when the screen is unknown.
    Q_INVOKABLE bool open(const QString &name, const QVariantMap &properties = {});

signals:
    void openRequested(const QUrl &url, const QVariantMap &properties);

private:
    static QHash<QString, QUrl> &_table();
};
