/*
 * Builds the application's repositories, services and list states over one database and publishes
 * the registry to QML as a singleton. Start-up passes the registry it made to setInstance; the QML
 * engine later obtains that same object through create, so setInstance has to come before QML
 * first uses the type. Without a database the entries that need one stay null, while the printer
 * channel, the theme and the list states still exist.
 */
#include "app/service_registry.h"

#include "core/database/app_database.h"
#include "core/errors.h"
#include "core/platform/thermal_printer_channel.h"
#include "features/clients/data/clients_repository.h"
#include "features/company/data/company_settings_repository.h"
#include "features/dashboard/data/dashboard_repository.h"
#include "features/promissory_notes/data/promissory_notes_repository.h"
#include "features/quotes/data/quotes_repository.h"
#include "features/receipts/data/receipts_repository.h"
#include "features/settings/data/system_settings_repository.h"

#include <QJSEngine>
#include <QPointer>
#include <QQmlEngine>

namespace {

// Does not own the registry; a QPointer turns null by itself when its object is destroyed.
QPointer<ServiceRegistry> g_instance;

// Built over the database when there is one; a null entry fails when read.
template <typename T, typename... Args> std::unique_ptr<T> over(AppDatabase *database, Args &&...args)
{
    // A null entry is not dereferenced by the reference accessors: _required calls
    // appDatabaseProvider first, which throws when there is no database.
    return database ? std::make_unique<T>(*database, std::forward<Args>(args)...) : nullptr;
}

} // namespace

// Members are initialised in the order the header declares them, not the order written here. The
// printer channel must therefore stay declared before the settings repository and the thermal
// receipt service, which take a reference to it, and the repositories before the list states that
// receive their pointers.
ServiceRegistry::ServiceRegistry(AppDatabase *database, const QString &themeFile, QObject *parent)
    : QObject(parent)
    , m_database(database)
    , m_themeMode(new ThemeModeNotifier(themeFile, this))
    , m_clientsRepository(over<ClientsRepository>(database))
    , m_quotesRepository(over<QuotesRepository>(database))
    , m_receiptsRepository(over<ReceiptsRepository>(database))
    , m_promissoryNotesRepository(over<PromissoryNotesRepository>(database))
    , m_dashboardRepository(over<DashboardRepository>(database))
    , m_companySettingsRepository(over<CompanySettingsRepository>(database))
    , m_thermalPrinterChannel(std::make_unique<ThermalPrinterChannel>())
    , m_systemSettingsRepository(over<SystemSettingsRepository>(database, *m_thermalPrinterChannel))
    , m_quotePdfService(over<QuotePdfService>(database))
    , m_receiptPdfService(over<ReceiptPdfService>(database))
    , m_thermalReceiptService(over<ThermalReceiptService>(database, *m_thermalPrinterChannel))
    , m_promissoryNotePdfService(over<PromissoryNotePdfService>(database))
    , m_clients(new ClientsList(m_clientsRepository.get(), this))
    , m_clientFilterOptions(new ClientFilterOptions(m_clientsRepository.get(), this))
    , m_quotes(new QuotesList(m_quotesRepository.get(), this))
    , m_receipts(new ReceiptsList(m_receiptsRepository.get(), this))
    , m_promissoryNotes(new PromissoryNotesList(m_promissoryNotesRepository.get(), this))
    , m_dashboardSummary(new DashboardSummaryModel(m_dashboardRepository.get(), this))
    , m_companySettingsState(new CompanySettingsState(m_companySettingsRepository.get(), this))
    , m_systemSettingsServices(new SystemSettingsServices(
          m_systemSettingsRepository.get(), m_database ? m_thermalPrinterChannel.get() : nullptr, this))
{
    // The registry's filter properties keep no value of their own, so the list's signal is passed
    // on as their NOTIFY signal; otherwise QML bindings on them would not update.
    connect(m_clients, &LiveListModel::filtersChanged, this, &ServiceRegistry::clientsFilterChanged);
    connect(m_quotes, &LiveListModel::filtersChanged, this, &ServiceRegistry::quotesFilterChanged);
    connect(m_receipts, &LiveListModel::filtersChanged, this, &ServiceRegistry::receiptsFilterChanged);
    connect(
        m_promissoryNotes, &LiveListModel::filtersChanged, this, &ServiceRegistry::promissoryFilterChanged);
    connect(m_promissoryNotes, &PromissoryNotesList::selectionChanged, this,
        &ServiceRegistry::promissorySelectionChanged);
}

// The list states are QObject children, which the base destructor would delete only after the
// unique_ptr members, repositories included, are gone. Deleting them here reverses that, and a
// deleted child leaves its parent's list, so it is not deleted twice.
ServiceRegistry::~ServiceRegistry()
{
    // A registry that has already been replaced through setInstance must not clear its successor.
    if (g_instance == this)
        g_instance = nullptr;
    // The live entries' watches go before the repositories they came from.
    delete m_clients;
    delete m_clientFilterOptions;
    delete m_quotes;
    delete m_receipts;
    delete m_promissoryNotes;
    delete m_dashboardSummary;
    delete m_companySettingsState;
    delete m_systemSettingsServices;
}

AppDatabase &ServiceRegistry::appDatabaseProvider() const
{
    if (!m_database)
        throw NoDatabaseException();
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
