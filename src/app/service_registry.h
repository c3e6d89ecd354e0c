#pragma once

#include "core/theme/theme_mode_notifier.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AppDatabase;
class QJSEngine;
class QQmlEngine;

// The process-wide set of named state holders through which screens reach repositories,
// services and shared state. Created once by start-up with the opened database.
class ServiceRegistry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ThemeModeNotifier *themeModeProvider READ themeModeProvider CONSTANT)

public:
    // `database` may be null: reading appDatabaseProvider then fails.
    ServiceRegistry(AppDatabase *database, const QString &themeFile, QObject *parent = nullptr);
    ~ServiceRegistry() override;

    // The one AppDatabase; fails with "O banco ainda não foi inicializado." when none was supplied.
    AppDatabase &appDatabaseProvider() const;

    ThemeModeNotifier *themeModeProvider() const { return m_themeMode; }

    // The registry start-up made, handed to QML.
    static void setInstance(ServiceRegistry *registry);
    static ServiceRegistry *instance();
    static ServiceRegistry *create(QQmlEngine *, QJSEngine *);

private:
    AppDatabase *m_database;
    ThemeModeNotifier *m_themeMode;
};
