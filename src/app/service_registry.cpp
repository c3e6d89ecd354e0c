#include "app/service_registry.h"

#include "core/database/app_database.h"
#include "core/errors.h"
#include "core/platform/thermal_printer_channel.h"
#include "features/clients/data/clients_repository.h"
#include "features/company/data/company_settings_repository.h"
#include "features/settings/data/system_settings_repository.h"
#include "features/dashboard/data/dashboard_repository.h"
#include "features/promissory_notes/data/promissory_notes_repository.h"
#include "features/quotes/data/quote_pdf_service.h"
#include "features/quotes/data/quotes_repository.h"
#include "features/receipts/data/receipts_repository.h"

#include <QJSEngine>
#include <QPointer>
#include <QQmlEngine>

namespace {

QPointer<ServiceRegistry> g_instance;

QVariant optionalText(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant();
}

std::optional<QString> textOf(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    return value.toString();
}

LiveListModel *clientModel(QObject *parent)
{
    using Model = LiveRowsModel<Cliente>;
    return new Model({{"id", [](const Cliente &c) { return QVariant(c.id); }},
                      {"nome", [](const Cliente &c) { return QVariant(c.nome); }},
                      {"documento", [](const Cliente &c) { return optionalText(c.documento); }},
                      {"telefone", [](const Cliente &c) { return optionalText(c.telefone); }},
                      {"whatsapp", [](const Cliente &c) { return optionalText(c.whatsapp); }},
                      {"email", [](const Cliente &c) { return optionalText(c.email); }},
                      {"cidade", [](const Cliente &c) { return optionalText(c.cidade); }},
                      {"uf", [](const Cliente &c) { return optionalText(c.uf); }},
                      {"ativo", [](const Cliente &c) { return QVariant(c.ativo); }}},
                     parent);
}

LiveListModel *quoteModel(QObject *parent)
{
    using Model = LiveRowsModel<QuoteListItem>;
    return new Model({{"id", [](const QuoteListItem &q) { return QVariant(q.id); }},
                      {"number", [](const QuoteListItem &q) { return QVariant(q.number); }},
                      {"totalCents", [](const QuoteListItem &q) { return QVariant(q.totalCents); }},
                      {"clientName", [](const QuoteListItem &q) { return QVariant(q.clientName); }},
                      {"status", [](const QuoteListItem &q) { return QVariant(q.status); }},
                      {"issueDate", [](const QuoteListItem &q) { return QVariant(q.issueDate); }},
                      {"validUntil", [](const QuoteListItem &q) { return QVariant(q.validUntil); }}},
                     parent);
}

LiveListModel *receiptModel(QObject *parent)
{
    using Model = LiveRowsModel<ReceiptListItem>;
    return new Model({{"id", [](const ReceiptListItem &r) { return QVariant(r.id); }},
                      {"number", [](const ReceiptListItem &r) { return QVariant(r.number); }},
                      {"amountCents", [](const ReceiptListItem &r) { return QVariant(r.amountCents); }},
                      {"clientName", [](const ReceiptListItem &r) { return QVariant(r.clientName); }},
                      {"description", [](const ReceiptListItem &r) { return QVariant(r.description); }},
                      {"issueDate", [](const ReceiptListItem &r) { return QVariant(r.issueDate); }}},
                     parent);
}

LiveListModel *promissoryModel(QObject *parent)
{
    using Model = LiveRowsModel<PromissoryNoteListItem>;
    return new Model(
        {{"id", [](const PromissoryNoteListItem &n) { return QVariant(n.id); }},
         {"number", [](const PromissoryNoteListItem &n) { return QVariant(n.number); }},
         {"clientName", [](const PromissoryNoteListItem &n) { return QVariant(n.clientName); }},
         {"totalCents", [](const PromissoryNoteListItem &n) { return QVariant(n.totalCents); }},
         {"installmentCount", [](const PromissoryNoteListItem &n) { return QVariant(n.installmentCount); }},
         {"nextDueDate",
          [](const PromissoryNoteListItem &n) { return n.nextDueDate ? QVariant(*n.nextDueDate) : QVariant(); }}},
        parent);
}

} // namespace

ServiceRegistry::ServiceRegistry(AppDatabase *database, const QString &themeFile, QObject *parent)
    : QObject(parent)
    , m_database(database)
    , m_themeMode(new ThemeModeNotifier(themeFile, this))
    , m_clients(clientModel(this))
    , m_clientFilterOptions(clientModel(this))
    , m_quotes(quoteModel(this))
    , m_receipts(receiptModel(this))
    , m_promissoryNotes(promissoryModel(this))
    , m_dashboardSummary(new DashboardSummaryModel(this))
{
}

ServiceRegistry::~ServiceRegistry()
{
    if (g_instance == this)
        g_instance = nullptr;
    // The models' watches go before the repositories they came from.
    delete m_clients;
    delete m_clientFilterOptions;
    delete m_quotes;
    delete m_receipts;
    delete m_promissoryNotes;
    delete m_dashboardSummary;
}

AppDatabase &ServiceRegistry::appDatabaseProvider() const
{
    if (!m_database)
        throw StateException(QStringLiteral("O banco ainda não foi inicializado."));
    return *m_database;
}

ClientsRepository &ServiceRegistry::clientsRepositoryProvider()
{
    if (!m_clientsRepository)
        m_clientsRepository = std::make_unique<ClientsRepository>(appDatabaseProvider());
    return *m_clientsRepository;
}

QuotesRepository &ServiceRegistry::quotesRepositoryProvider()
{
    if (!m_quotesRepository)
        m_quotesRepository = std::make_unique<QuotesRepository>(appDatabaseProvider());
    return *m_quotesRepository;
}

ReceiptsRepository &ServiceRegistry::receiptsRepositoryProvider()
{
    if (!m_receiptsRepository)
        m_receiptsRepository = std::make_unique<ReceiptsRepository>(appDatabaseProvider());
    return *m_receiptsRepository;
}

PromissoryNotesRepository &ServiceRegistry::promissoryNotesRepositoryProvider()
{
    if (!m_promissoryNotesRepository)
        m_promissoryNotesRepository = std::make_unique<PromissoryNotesRepository>(appDatabaseProvider());
    return *m_promissoryNotesRepository;
}

DashboardRepository &ServiceRegistry::dashboardRepositoryProvider()
{
    if (!m_dashboardRepository)
        m_dashboardRepository = std::make_unique<DashboardRepository>(appDatabaseProvider());
    return *m_dashboardRepository;
}

CompanySettingsRepository &ServiceRegistry::companySettingsRepositoryProvider()
{
    if (!m_companySettingsRepository)
        m_companySettingsRepository = std::make_unique<CompanySettingsRepository>(appDatabaseProvider());
    return *m_companySettingsRepository;
}

QFuture<CompanySettings> ServiceRegistry::companySettingsProvider()
{
    if (!m_companySettings)
        m_companySettings = std::make_unique<QFuture<CompanySettings>>(companySettingsRepositoryProvider().load());
    return *m_companySettings;
}

void ServiceRegistry::invalidateCompanySettings()
{
    m_companySettings.reset();
}

ThermalPrinterChannel &ServiceRegistry::thermalPrinterChannel()
{
    if (!m_thermalPrinterChannel)
        m_thermalPrinterChannel = std::make_unique<ThermalPrinterChannel>();
    return *m_thermalPrinterChannel;
}

SystemSettingsRepository &ServiceRegistry::systemSettingsRepositoryProvider()
{
    if (!m_systemSettingsRepository)
        m_systemSettingsRepository =
            std::make_unique<SystemSettingsRepository>(appDatabaseProvider(), thermalPrinterChannel());
    return *m_systemSettingsRepository;
}

QuotePdfService &ServiceRegistry::quotePdfServiceProvider()
{
    if (!m_quotePdfService)
        m_quotePdfService = std::make_unique<QuotePdfService>(appDatabaseProvider());
    return *m_quotePdfService;
}

// ---- clients ----

void ServiceRegistry::setClientsSearch(const QString &search)
{
    if (m_clientsSearch == search)
        return;
    m_clientsSearch = search;
    emit clientsFilterChanged();
    _watchClients();
}

void ServiceRegistry::setClientsActive(const QVariant &active)
{
    const QVariant normalised = active.isValid() && !active.isNull() ? QVariant(active.toBool()) : QVariant();
    if (m_clientsActive == normalised && m_clientsActive.isNull() == normalised.isNull())
        return;
    m_clientsActive = normalised;
    emit clientsFilterChanged();
    _watchClients();
}

void ServiceRegistry::setClientsCity(const QVariant &city)
{
    const QVariant normalised = textOf(city) ? QVariant(*textOf(city)) : QVariant();
    if (m_clientsCity == normalised && m_clientsCity.isNull() == normalised.isNull())
        return;
    m_clientsCity = normalised;
    emit clientsFilterChanged();
    _watchClients();
}

void ServiceRegistry::setClientsState(const QVariant &state)
{
    const QVariant normalised = textOf(state) ? QVariant(*textOf(state)) : QVariant();
    if (m_clientsState == normalised && m_clientsState.isNull() == normalised.isNull())
        return;
    m_clientsState = normalised;
    emit clientsFilterChanged();
    _watchClients();
}

void ServiceRegistry::_watchClients()
{
    if (!m_clientsStarted)
        return; // computed on first read
    const QString search = m_clientsSearch;
    const std::optional<bool> active =
        m_clientsActive.isNull() ? std::nullopt : std::optional<bool>(m_clientsActive.toBool());
    const auto city = textOf(m_clientsCity);
    const auto state = textOf(m_clientsState);
    m_clients->setSource(
        [this, search, active, city, state] { return clientsRepositoryProvider().watch(search, active, city, state); });
}

LiveListModel *ServiceRegistry::clientsProvider()
{
    if (!m_clientsStarted) {
        m_clientsStarted = true;
        _watchClients();
    }
    return m_clients;
}

LiveListModel *ServiceRegistry::clientFilterOptionsProvider()
{
    if (!m_clientOptionsStarted) {
        m_clientOptionsStarted = true;
        m_clientFilterOptions->setSource(
            [this] { return clientsRepositoryProvider().watch(QString(), std::nullopt); });
    }
    return m_clientFilterOptions;
}

void ServiceRegistry::invalidateClients()
{
    if (m_clientsStarted)
        m_clients->refresh();
}

// ---- quotes ----

void ServiceRegistry::setQuotesSearch(const QString &search)
{
    if (m_quotesSearch == search)
        return;
    m_quotesSearch = search;
    emit quotesFilterChanged();
    _watchQuotes();
}

void ServiceRegistry::setQuotesStatus(const QString &status)
{
    if (m_quotesStatus == status)
        return;
    m_quotesStatus = status;
    emit quotesFilterChanged();
    _watchQuotes();
}

void ServiceRegistry::_watchQuotes()
{
    if (!m_quotesStarted)
        return;
    m_quotes->setSource([this, search = m_quotesSearch, status = m_quotesStatus] {
        return quotesRepositoryProvider().watch(search, status);
    });
}

LiveListModel *ServiceRegistry::quotesProvider()
{
    if (!m_quotesStarted) {
        m_quotesStarted = true;
        _watchQuotes();
    }
    return m_quotes;
}

// ---- receipts ----

void ServiceRegistry::setReceiptsSearch(const QString &search)
{
    if (m_receiptsSearch == search)
        return;
    m_receiptsSearch = search;
    emit receiptsFilterChanged();
    _watchReceipts();
}

void ServiceRegistry::setReceiptsStatus(const QString &status)
{
    if (m_receiptsStatus == status)
        return;
    m_receiptsStatus = status;
    emit receiptsFilterChanged();
    _watchReceipts();
}

void ServiceRegistry::_watchReceipts()
{
    if (!m_receiptsStarted)
        return;
    m_receipts->setSource([this, search = m_receiptsSearch, status = m_receiptsStatus] {
        return receiptsRepositoryProvider().watch(search, status);
    });
}

LiveListModel *ServiceRegistry::receiptsProvider()
{
    if (!m_receiptsStarted) {
        m_receiptsStarted = true;
        _watchReceipts();
    }
    return m_receipts;
}

// ---- promissory notes ----

void ServiceRegistry::setPromissorySearch(const QString &search)
{
    if (m_promissorySearch == search)
        return;
    m_promissorySearch = search;
    emit promissoryFilterChanged();
    _watchPromissoryNotes();
}

void ServiceRegistry::setPromissoryStatus(const QString &status)
{
    if (m_promissoryStatus == status)
        return;
    m_promissoryStatus = status;
    emit promissoryFilterChanged();
    _watchPromissoryNotes();
}

void ServiceRegistry::_watchPromissoryNotes()
{
    if (!m_promissoryStarted)
        return;
    m_promissoryNotes->setSource([this, search = m_promissorySearch, status = m_promissoryStatus] {
        return promissoryNotesRepositoryProvider().watch(search, status);
    });
}

LiveListModel *ServiceRegistry::promissoryNotesProvider()
{
    if (!m_promissoryStarted) {
        m_promissoryStarted = true;
        _watchPromissoryNotes();
    }
    return m_promissoryNotes;
}

void ServiceRegistry::setSelectedPromissoryNotes(const QVariantList &ids)
{
    if (m_selectedPromissoryNotes == ids)
        return;
    m_selectedPromissoryNotes = ids;
    emit promissorySelectionChanged();
}

void ServiceRegistry::setPromissorySelectionMode(bool on)
{
    if (m_promissorySelectionMode == on)
        return;
    m_promissorySelectionMode = on;
    emit promissorySelectionChanged();
}

// ---- dashboard ----

DashboardSummaryModel *ServiceRegistry::dashboardSummaryProvider()
{
    if (!m_dashboardStarted) {
        m_dashboardStarted = true;
        m_dashboardSummary->setSource([this] { return dashboardRepositoryProvider().watchSummary(); });
    }
    return m_dashboardSummary;
}

void ServiceRegistry::invalidateDashboardSummary()
{
    if (m_dashboardStarted)
        m_dashboardSummary->refresh();
}

// ---- QML ----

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
