#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The one place a screen hands a transient message to: SnackBarHost.show(text). The window's
// snack bar shows each message for 4 seconds; a new message replaces the one on screen.
class SnackBarHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The last message asked for, kept so tests and late views can read it.
    Q_PROPERTY(QString lastMessage READ lastMessage NOTIFY messageRequested)

public:
    explicit SnackBarHost(QObject *parent = nullptr);

    QString lastMessage() const { return m_lastMessage; }
    Q_INVOKABLE void show(const QString &message);

signals:
    void messageRequested(const QString &message);

private:
    QString m_lastMessage;
};
