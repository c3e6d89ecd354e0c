#pragma once

#include "app/dashboard_summary_model.h"
#include "app/live_list_model.h"
#include "core/theme/theme_mode_notifier.h"
#include "features/quotes/data/quote_pdf_service.h"

#include <QFuture>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

class AppDatabase;
class ClientsRepository;
class CompanySettingsRepository;
class SystemSettingsRepository;
class ThermalPrinterChannel;
struct CompanySettings;
class DashboardRepository;
class PromissoryNotesRepository;
class QJSEngine;
class QQmlEngine;
class QuotesRepository;
class ReceiptsRepository;

// The process-wide set of named state holders through which screens reach repositories,
// services and shared state. Created once by start-up with the opened database. An entry is
// computed on its first read; lists re-run when one of their filters changes.
class ServiceRegistry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ThemeModeNotifier *themeModeProvider READ themeModeProvider CONSTANT)

    // Clients list: search text, optional active flag (null = all), optional city and UF (null = any).
    Q_PROPERTY(QString clientsSearchProvider READ clientsSearch WRITE setClientsSearch NOTIFY clientsFilterChanged)
    Q_PROPERTY(QVariant clientsActiveProvider READ clientsActive WRITE setClientsActive NOTIFY clientsFilterChanged)
    Q_PROPERTY(QVariant clientsCityProvider READ clientsCity WRITE setClientsCity NOTIFY clientsFilterChanged)
    Q_PROPERTY(QVariant clientsStateProvider READ clientsState WRITE setClientsState NOTIFY clientsFilterChanged)
    Q_PROPERTY(LiveListModel *clientsProvider READ clientsProvider CONSTANT)
    Q_PROPERTY(LiveListModel *clientFilterOptionsProvider READ clientFilterOptionsProvider CONSTANT)

    Q_PROPERTY(QString quotesSearchProvider READ quotesSearch WRITE setQuotesSearch NOTIFY quotesFilterChanged)
    Q_PROPERTY(QString quotesStatusProvider READ quotesStatus WRITE setQuotesStatus NOTIFY quotesFilterChanged)
    Q_PROPERTY(LiveListModel *quotesProvider READ quotesProvider CONSTANT)

    Q_PROPERTY(QString receiptsSearchProvider READ receiptsSearch WRITE setReceiptsSearch NOTIFY receiptsFilterChanged)
    Q_PROPERTY(QString receiptsStatusProvider READ receiptsStatus WRITE setReceiptsStatus NOTIFY receiptsFilterChanged)
    Q_PROPERTY(LiveListModel *receiptsProvider READ receiptsProvider CONSTANT)

    Q_PROPERTY(QString promissorySearchProvider READ promissorySearch WRITE setPromissorySearch NOTIFY
                   promissoryFilterChanged)
    Q_PROPERTY(QString promissoryStatusProvider READ promissoryStatus WRITE setPromissoryStatus NOTIFY
                   promissoryFilterChanged)
    Q_PROPERTY(LiveListModel *promissoryNotesProvider READ promissoryNotesProvider CONSTANT)
    Q_PROPERTY(QVariantList selectedPromissoryNotesProvider READ selectedPromissoryNotes WRITE
                   setSelectedPromissoryNotes NOTIFY promissorySelectionChanged)
    Q_PROPERTY(bool promissorySelectionModeProvider READ promissorySelectionMode WRITE setPromissorySelectionMode
                   NOTIFY promissorySelectionChanged)

    Q_PROPERTY(DashboardSummaryModel *dashboardSummaryProvider READ dashboardSummaryProvider CONSTANT)
    // Null when the registry has no database.
    Q_PROPERTY(QuotePdfService *quotePdfServiceProvider READ quotePdfService CONSTANT)

public:
    // `database` may be null: reading appDatabaseProvider (or anything built on it) then fails.
    ServiceRegistry(AppDatabase *database, const QString &themeFile, QObject *parent = nullptr);
    ~ServiceRegistry() override;

    // The one AppDatabase; fails with "O banco ainda não foi inicializado." when none was supplied.
    AppDatabase &appDatabaseProvider() const;
    ThemeModeNotifier *themeModeProvider() const { return m_themeMode; }

    ClientsRepository &clientsRepositoryProvider();
    QuotesRepository &quotesRepositoryProvider();
    ReceiptsRepository &receiptsRepositoryProvider();
    PromissoryNotesRepository &promissoryNotesRepositoryProvider();
    DashboardRepository &dashboardRepositoryProvider();
    CompanySettingsRepository &companySettingsRepositoryProvider();
    // One load of the company settings, kept until discarded (after the company screen saves).
    QFuture<CompanySettings> companySettingsProvider();
    void invalidateCompanySettings();
    SystemSettingsRepository &systemSettingsRepositoryProvider();
    QuotePdfService &quotePdfServiceProvider();
    QuotePdfService *quotePdfService() { return m_database ? &quotePdfServiceProvider() : nullptr; }
    // The thermal printer channel of this computer (serial ports and network printers).
    ThermalPrinterChannel &thermalPrinterChannel();

    QString clientsSearch() const { return m_clientsSearch; }
    void setClientsSearch(const QString &search);
    QVariant clientsActive() const { return m_clientsActive; }
    void setClientsActive(const QVariant &active);
    QVariant clientsCity() const { return m_clientsCity; }
    void setClientsCity(const QVariant &city);
    QVariant clientsState() const { return m_clientsState; }
    void setClientsState(const QVariant &state);
    LiveListModel *clientsProvider();
    LiveListModel *clientFilterOptionsProvider();

    QString quotesSearch() const { return m_quotesSearch; }
    void setQuotesSearch(const QString &search);
    QString quotesStatus() const { return m_quotesStatus; }
    void setQuotesStatus(const QString &status);
    LiveListModel *quotesProvider();

    QString receiptsSearch() const { return m_receiptsSearch; }
    void setReceiptsSearch(const QString &search);
    QString receiptsStatus() const { return m_receiptsStatus; }
    void setReceiptsStatus(const QString &status);
    LiveListModel *receiptsProvider();

    QString promissorySearch() const { return m_promissorySearch; }
    void setPromissorySearch(const QString &search);
    QString promissoryStatus() const { return m_promissoryStatus; }
    void setPromissoryStatus(const QString &status);
    LiveListModel *promissoryNotesProvider();
    QVariantList selectedPromissoryNotes() const { return m_selectedPromissoryNotes; }
    void setSelectedPromissoryNotes(const QVariantList &ids);
    bool promissorySelectionMode() const { return m_promissorySelectionMode; }
    void setPromissorySelectionMode(bool on);

    DashboardSummaryModel *dashboardSummaryProvider();

    // Discarding an entry's value: it is computed afresh.
    Q_INVOKABLE void invalidateClients();
    Q_INVOKABLE void invalidateDashboardSummary();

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
    void _watchClients();
    void _watchQuotes();
    void _watchReceipts();
    void _watchPromissoryNotes();

    AppDatabase *m_database;
    ThemeModeNotifier *m_themeMode;
    std::unique_ptr<ClientsRepository> m_clientsRepository;
    std::unique_ptr<QuotesRepository> m_quotesRepository;
    std::unique_ptr<ReceiptsRepository> m_receiptsRepository;
    std::unique_ptr<PromissoryNotesRepository> m_promissoryNotesRepository;
    std::unique_ptr<DashboardRepository> m_dashboardRepository;
    std::unique_ptr<CompanySettingsRepository> m_companySettingsRepository;
    std::unique_ptr<QFuture<CompanySettings>> m_companySettings;
    std::unique_ptr<ThermalPrinterChannel> m_thermalPrinterChannel;
    std::unique_ptr<SystemSettingsRepository> m_systemSettingsRepository;
    std::unique_ptr<QuotePdfService> m_quotePdfService;

    QString m_clientsSearch;
    QVariant m_clientsActive = true;
    QVariant m_clientsCity;
    QVariant m_clientsState;
    LiveListModel *m_clients = nullptr;
    LiveListModel *m_clientFilterOptions = nullptr;
    bool m_clientsStarted = false;
    bool m_clientOptionsStarted = false;

    QString m_quotesSearch;
    QString m_quotesStatus = QStringLiteral("todos");
    LiveListModel *m_quotes = nullptr;
    bool m_quotesStarted = false;

    QString m_receiptsSearch;
    QString m_receiptsStatus = QStringLiteral("todos");
    LiveListModel *m_receipts = nullptr;
    bool m_receiptsStarted = false;

    QString m_promissorySearch;
    QString m_promissoryStatus = QStringLiteral("todos");
    LiveListModel *m_promissoryNotes = nullptr;
    bool m_promissoryStarted = false;
    QVariantList m_selectedPromissoryNotes;
    bool m_promissorySelectionMode = false;

    DashboardSummaryModel *m_dashboardSummary = nullptr;
    bool m_dashboardStarted = false;
};
