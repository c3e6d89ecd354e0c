#pragma once

#include "core/theme/theme_mode_notifier.h"
#include "features/clients/presentation/clients_list.h"
#include "features/company/presentation/company_settings_state.h"
#include "features/dashboard/presentation/dashboard_summary_model.h"
#include "features/promissory_notes/data/promissory_note_pdf_service.h"
#include "features/promissory_notes/presentation/promissory_notes_list.h"
#include "features/quotes/data/quote_pdf_service.h"
#include "features/quotes/presentation/quotes_list.h"
#include "features/receipts/data/receipt_pdf_service.h"
#include "features/receipts/data/thermal_receipt_service.h"
#include "features/receipts/presentation/receipts_list.h"
#include "features/settings/presentation/system_settings_services.h"

#include <QFuture>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>

Q_MOC_INCLUDE("core/database/app_database.h")

class AppDatabase;
class ClientsRepository;
class CompanySettingsRepository;
class DashboardRepository;
class PromissoryNotesRepository;
class QJSEngine;
class QQmlEngine;
class QuotesRepository;
class ReceiptsRepository;
class SystemSettingsRepository;
class ThermalPrinterChannel;
struct CompanySettings;

// The process-wide set of named entries through which screens reach repositories, services and
// shared state. Created once by start-up with the opened database and handed to QML as a
// singleton; pages pass its entries to their controllers. It only composes: each feature's list
// state lives in that feature's presentation folder, and the filter entries below forward to it.
class ServiceRegistry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ThemeModeNotifier *themeModeProvider READ themeModeProvider CONSTANT)
    // The one database, for the backup screen, which builds its BackupService over it each time.
    // Null when the registry has no database.
    Q_PROPERTY(AppDatabase *appDatabaseProvider READ appDatabase CONSTANT)

    // Screens reach the list states below; the filter entries are QML properties only where a
    // screen or the home screen writes them by name (the home screen's cards and alerts). The
    // others are C++ accessors of the same state.
    Q_PROPERTY(ClientsList *clientsProvider READ clientsProvider CONSTANT)
    Q_PROPERTY(ClientFilterOptions *clientFilterOptionsProvider READ clientFilterOptionsProvider CONSTANT)
    Q_PROPERTY(
        QVariant clientsActiveProvider READ clientsActive WRITE setClientsActive NOTIFY clientsFilterChanged)

    Q_PROPERTY(QuotesList *quotesProvider READ quotesProvider CONSTANT)
    Q_PROPERTY(
        QString quotesSearchProvider READ quotesSearch WRITE setQuotesSearch NOTIFY quotesFilterChanged)
    Q_PROPERTY(
        QString quotesStatusProvider READ quotesStatus WRITE setQuotesStatus NOTIFY quotesFilterChanged)
    // Null when the registry has no database.
    Q_PROPERTY(QuotePdfService *quotePdfServiceProvider READ quotePdfService CONSTANT)

    Q_PROPERTY(ReceiptsList *receiptsProvider READ receiptsProvider CONSTANT)
    Q_PROPERTY(QString receiptsStatusProvider READ receiptsStatus WRITE setReceiptsStatus NOTIFY
            receiptsFilterChanged)
    // Null when the registry has no database.
    Q_PROPERTY(ReceiptPdfService *receiptPdfServiceProvider READ receiptPdfService CONSTANT)
    Q_PROPERTY(ThermalReceiptService *thermalReceiptServiceProvider READ thermalReceiptService CONSTANT)

    Q_PROPERTY(PromissoryNotesList *promissoryNotesProvider READ promissoryNotesProvider CONSTANT)
    Q_PROPERTY(QString promissorySearchProvider READ promissorySearch WRITE setPromissorySearch NOTIFY
            promissoryFilterChanged)
    Q_PROPERTY(QString promissoryStatusProvider READ promissoryStatus WRITE setPromissoryStatus NOTIFY
            promissoryFilterChanged)
    Q_PROPERTY(QVariantList selectedPromissoryNotesProvider READ selectedPromissoryNotes WRITE
            setSelectedPromissoryNotes NOTIFY promissorySelectionChanged)
    Q_PROPERTY(bool promissorySelectionModeProvider READ promissorySelectionMode WRITE
            setPromissorySelectionMode NOTIFY promissorySelectionChanged)
    // Null when the registry has no database.
    Q_PROPERTY(
        PromissoryNotePdfService *promissoryNotePdfServiceProvider READ promissoryNotePdfService CONSTANT)

    Q_PROPERTY(DashboardSummaryModel *dashboardSummaryProvider READ dashboardSummaryProvider CONSTANT)

    // The company settings (repository and the kept load) for the company screen.
    Q_PROPERTY(CompanySettingsState *companySettingsState READ companySettingsState CONSTANT)
    // The settings repository and the printer channel for the system settings screen.
    Q_PROPERTY(SystemSettingsServices *systemSettingsServices READ systemSettingsServices CONSTANT)

public:
    // `database` may be null: reading appDatabaseProvider (or anything built on it) then fails.
    ServiceRegistry(AppDatabase *database, const QString &themeFile, QObject *parent = nullptr);
    ~ServiceRegistry() override;

    // The one AppDatabase; fails with "O banco ainda não foi inicializado." when none was supplied.
    AppDatabase &appDatabaseProvider() const;
    AppDatabase *appDatabase() const { return m_database; }
    ThemeModeNotifier *themeModeProvider() const { return m_themeMode; }

    // Repositories and services over the one database; each fails without it.
    ClientsRepository &clientsRepositoryProvider() { return _required(m_clientsRepository); }
    QuotesRepository &quotesRepositoryProvider() { return _required(m_quotesRepository); }
    ReceiptsRepository &receiptsRepositoryProvider() { return _required(m_receiptsRepository); }
    PromissoryNotesRepository &promissoryNotesRepositoryProvider()
    {
        return _required(m_promissoryNotesRepository);
    }
    DashboardRepository &dashboardRepositoryProvider() { return _required(m_dashboardRepository); }
    CompanySettingsRepository &companySettingsRepositoryProvider()
    {
        return _required(m_companySettingsRepository);
    }
    SystemSettingsRepository &systemSettingsRepositoryProvider()
    {
        return _required(m_systemSettingsRepository);
    }
    QuotePdfService &quotePdfServiceProvider() { return _required(m_quotePdfService); }
    QuotePdfService *quotePdfService() const { return m_quotePdfService.get(); }
    ReceiptPdfService &receiptPdfServiceProvider() { return _required(m_receiptPdfService); }
    ReceiptPdfService *receiptPdfService() const { return m_receiptPdfService.get(); }
    ThermalReceiptService &thermalReceiptServiceProvider() { return _required(m_thermalReceiptService); }
    ThermalReceiptService *thermalReceiptService() const { return m_thermalReceiptService.get(); }
    PromissoryNotePdfService &promissoryNotePdfServiceProvider()
    {
        return _required(m_promissoryNotePdfService);
    }
    PromissoryNotePdfService *promissoryNotePdfService() const { return m_promissoryNotePdfService.get(); }
    // The thermal printer channel of this computer (serial ports and network printers).
    ThermalPrinterChannel &thermalPrinterChannel() { return *m_thermalPrinterChannel; }
    // One load of the company settings, kept until discarded (after the company screen saves).
    QFuture<CompanySettings> companySettingsProvider() { return m_companySettingsState->settings(); }
    void invalidateCompanySettings() { m_companySettingsState->invalidate(); }
    CompanySettingsState *companySettingsState() const { return m_companySettingsState; }
    SystemSettingsServices *systemSettingsServices() const { return m_systemSettingsServices; }

    // The live entries: computed on their first read.
    ClientsList *clientsProvider() { return _read(m_clients); }
    ClientFilterOptions *clientFilterOptionsProvider() { return _read(m_clientFilterOptions); }
    QuotesList *quotesProvider() { return _read(m_quotes); }
    ReceiptsList *receiptsProvider() { return _read(m_receipts); }
    PromissoryNotesList *promissoryNotesProvider() { return _read(m_promissoryNotes); }
    DashboardSummaryModel *dashboardSummaryProvider() { return _read(m_dashboardSummary); }

    // Discarding an entry's value: it is computed afresh.
    Q_INVOKABLE void invalidateClients() { m_clients->refresh(); }
    Q_INVOKABLE void invalidateDashboardSummary() { m_dashboardSummary->refresh(); }

    // The filter entries, forwarded to the feature's list state.
    QString clientsSearch() const { return m_clients->search(); }
    void setClientsSearch(const QString &search) { m_clients->setSearch(search); }
    QVariant clientsActive() const { return m_clients->active(); }
    void setClientsActive(const QVariant &active) { m_clients->setActive(active); }
    QVariant clientsCity() const { return m_clients->city(); }
    void setClientsCity(const QVariant &city) { m_clients->setCity(city); }
    QVariant clientsState() const { return m_clients->uf(); }
    void setClientsState(const QVariant &uf) { m_clients->setUf(uf); }
    QString quotesSearch() const { return m_quotes->search(); }
    void setQuotesSearch(const QString &search) { m_quotes->setSearch(search); }
    QString quotesStatus() const { return m_quotes->status(); }
    void setQuotesStatus(const QString &status) { m_quotes->setStatus(status); }
    QString receiptsSearch() const { return m_receipts->search(); }
    void setReceiptsSearch(const QString &search) { m_receipts->setSearch(search); }
    QString receiptsStatus() const { return m_receipts->status(); }
    void setReceiptsStatus(const QString &status) { m_receipts->setStatus(status); }
    QString promissorySearch() const { return m_promissoryNotes->search(); }
    void setPromissorySearch(const QString &search) { m_promissoryNotes->setSearch(search); }
    QString promissoryStatus() const { return m_promissoryNotes->status(); }
    void setPromissoryStatus(const QString &status) { m_promissoryNotes->setStatus(status); }
    QVariantList selectedPromissoryNotes() const { return m_promissoryNotes->selectedIds(); }
    void setSelectedPromissoryNotes(const QVariantList &ids) { m_promissoryNotes->setSelectedIds(ids); }
    bool promissorySelectionMode() const { return m_promissoryNotes->selectionMode(); }
    void setPromissorySelectionMode(bool on) { m_promissoryNotes->setSelectionMode(on); }

    // The registry start-up made, handed to QML.
    static void setInstance(ServiceRegistry *registry);
    static ServiceRegistry *instance();
    static ServiceRegistry *create(QQmlEngine *, QJSEngine *);

signals:
    void clientsFilterChanged();
    void quotesFilterChanged();
    void receiptsFilterChanged();
    void promissoryFilterChanged();
    void promissorySelectionChanged();

private:
    template <typename T> T &_required(const std::unique_ptr<T> &entry) const
    {
        appDatabaseProvider(); // fails without a database
        return *entry;
    }
    template <typename T> static T *_read(T *entry)
    {
        entry->start();
        return entry;
    }

    AppDatabase *m_database;
    ThemeModeNotifier *m_themeMode;
    std::unique_ptr<ClientsRepository> m_clientsRepository;
    std::unique_ptr<QuotesRepository> m_quotesRepository;
    std::unique_ptr<ReceiptsRepository> m_receiptsRepository;
    std::unique_ptr<PromissoryNotesRepository> m_promissoryNotesRepository;
    std::unique_ptr<DashboardRepository> m_dashboardRepository;
    std::unique_ptr<CompanySettingsRepository> m_companySettingsRepository;
    std::unique_ptr<ThermalPrinterChannel> m_thermalPrinterChannel;
    std::unique_ptr<SystemSettingsRepository> m_systemSettingsRepository;
    std::unique_ptr<QuotePdfService> m_quotePdfService;
    std::unique_ptr<ReceiptPdfService> m_receiptPdfService;
    std::unique_ptr<ThermalReceiptService> m_thermalReceiptService;
    std::unique_ptr<PromissoryNotePdfService> m_promissoryNotePdfService;

    ClientsList *m_clients;
    ClientFilterOptions *m_clientFilterOptions;
    QuotesList *m_quotes;
    ReceiptsList *m_receipts;
    PromissoryNotesList *m_promissoryNotes;
    DashboardSummaryModel *m_dashboardSummary;
    CompanySettingsState *m_companySettingsState;
    SystemSettingsServices *m_systemSettingsServices;
};
