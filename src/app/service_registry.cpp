#include "app/service_registry.h"

#include "core/database/app_database.h"
#include "core/errors.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace {
QPointer<ServiceRegistry> g_instance;
}

ServiceRegistry::ServiceRegistry(AppDatabase *database, const QString &themeFile, QObject *parent)
    : QObject(parent), m_database(database), m_themeMode(new ThemeModeNotifier(themeFile, this))
{
}

ServiceRegistry::~ServiceRegistry()
{
    if (g_instance == this)
        g_instance = nullptr;
}

AppDatabase &ServiceRegistry::appDatabaseProvider() const
{
    if (!m_database)
        throw StateException(QStringLiteral("O banco ainda não foi inicializado."));
    return *m_database;
}

void ServiceRegistry::setInstance(ServiceRegistry *registry)
{
    g_instance = registry;
}

ServiceRegistry *ServiceRegistry::instance()
{
    return g_instance;
}

ServiceRegistry *ServiceRegistry::create(QQmlEngine *, QJSEngine *)
{
    ServiceRegistry *registry = g_instance;
    if (!registry)
        qFatal("ServiceRegistry used before start-up supplied it");
    // The registry outlives every engine; QML must not delete it.
    QJSEngine::setObjectOwnership(registry, QJSEngine::CppOwnership);
    return registry;
}
