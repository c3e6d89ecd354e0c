#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// One screen opened through the page registry, from the push until the screen leaves the
// navigator: closed() tells the opener, which can then carry on ("after the form closes, show
// the list").
class PageRequest : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Given by PageRegistry.open")
    Q_PROPERTY(bool isClosed READ isClosed NOTIFY closed)

public:
    explicit PageRequest(QObject *parent = nullptr);

    bool isClosed() const { return m_closed; }
    // The window hands over the page it pushed; the request closes when that page is destroyed
    // (a navigator destroys a page it popped). A null page (the push failed) closes it at once.
    Q_INVOKABLE void track(QObject *page);
    // Closes the request (once); it deletes itself afterwards.
    void close();

signals:
    void closed();

private:
    bool m_closed = false;
};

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
    // Asks the window to push the named screen with the given initial properties. Gives the
    // request, whose closed() follows the screen's closing, or null (and nothing happens) when the
    // screen is unknown.
    Q_INVOKABLE PageRequest *open(const QString &name, const QVariantMap &properties = {});

signals:
    // `request` is to be given the pushed page (PageRequest::track).
    void openRequested(const QUrl &url, const QVariantMap &properties, PageRequest *request);

private:
    static QHash<QString, QUrl> &_table();
};
