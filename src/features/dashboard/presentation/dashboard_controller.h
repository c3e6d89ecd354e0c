#pragma once

#include "core/widgets/page_registry.h"
#include "features/dashboard/presentation/dashboard_models.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <functional>

class DashboardSummaryModel;

// State and actions of the home screen: greeting and date, the summary as cards, the recent
// clients and the alerts, the navigation entries, the arrangement by width, and the filters
// written before opening a list. Whether a screen exists is the page registry's matter: every
// entry carries the name of the screen it opens.
class DashboardController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The service registry: the summary entry, and the list filters a card or an alert writes,
    // reached by their documented entry names.
    Q_PROPERTY(QObject *registry READ registry WRITE setRegistry NOTIFY registryChanged)
    // The screens a quick action opens, and waits for, go through the page registry.
    Q_PROPERTY(PageRegistry *pages READ pages WRITE setPages NOTIFY pagesChanged)
    Q_PROPERTY(QString greeting READ greeting NOTIFY dateChanged)
    Q_PROPERTY(QString todayText READ todayText NOTIFY dateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY summaryChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY summaryChanged)
    Q_PROPERTY(bool hasSummary READ hasSummary NOTIFY summaryChanged)
    // "Novo orçamento", "Novo recibo", "Nova promissória", "Clientes".
    Q_PROPERTY(DashboardTilesModel *quickActions READ quickActions CONSTANT)
    // The six summary cards in their fixed order; `value` follows the summary.
    Q_PROPERTY(DashboardTilesModel *summaryCards READ summaryCards CONSTANT)
    // Newest clients first.
    Q_PROPERTY(RecentClientsModel *recentClients READ recentClients CONSTANT)
    // Expired quotes and instalments due soon, or "Tudo em dia por aqui.".
    Q_PROPERTY(DashboardTilesModel *alerts READ alerts CONSTANT)
    // The screens of the top bar, in the order of the "Mais opções" menu.
    Q_PROPERTY(DashboardTilesModel *navigation READ navigation CONSTANT)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)

public:
    using Clock = std::function<QDateTime()>;

    explicit DashboardController(QObject *parent = nullptr);
    // For tests: a registry and a clock of their own.
    DashboardController(QObject *registry, Clock clock, QObject *parent = nullptr);

    QObject *registry() const { return m_registry; }
    void setRegistry(QObject *registry);
    PageRegistry *pages() const { return m_pages; }
    void setPages(PageRegistry *pages);

    QString greeting() const { return greetingAt(m_today.time()); }
    QString todayText() const;
    bool loading() const;
    bool hasError() const;
    bool hasSummary() const;
    DashboardTilesModel *quickActions() const { return m_quickActions; }
    DashboardTilesModel *summaryCards() const { return m_summaryCards; }
    RecentClientsModel *recentClients() const { return m_recentClients; }
    DashboardTilesModel *alerts() const { return m_alerts; }
    DashboardTilesModel *navigation() const { return m_navigation; }
    QString versionText() const;

    // "Bom dia!" before 12:00, "Boa tarde!" until 17:59, "Boa noite!" from 18:00.
    static QString greetingAt(const QTime &time);
    // The next instant after `now` at which the greeting or the date changes: 12:00, 18:00 or
    // the next midnight.
    static QDateTime nextGreetingChange(const QDateTime &now);
    // "twoColumns" from 1100, "oneColumnWide" from 900, "oneColumnNarrow" below.
    static QString arrangementAt(qreal availableWidth);
    Q_INVOKABLE QString arrangementFor(qreal availableWidth) const { return arrangementAt(availableWidth); }
    // The full row of top-bar actions from 720 wide.
    static bool isWideTopBar(qreal windowWidth) { return windowWidth >= 720; }
    Q_INVOKABLE bool wideTopBar(qreal windowWidth) const { return isWideTopBar(windowWidth); }

    // Writes the filters a summary card or an alert stands for; returns the screen to open.
    Q_INVOKABLE QString openCard(const QString &key);
    Q_INVOKABLE QString openAlert(const QString &key);
    // Opens a quick action's screen. "Nova promissória" then waits for its form to close and, if
    // the home screen is still there, shows the pending notes with an empty search.
    Q_INVOKABLE void openQuickAction(const QString &screen);
    // Pull-down or "Tentar novamente": the summary is computed afresh (new reference instants).
    Q_INVOKABLE void refresh();

    // A stored contact as shown: telephones masked, e-mails unchanged.
    static QString _displayContact(const QString &contact);

signals:
    void registryChanged();
    void pagesChanged();
    void dateChanged();
    void summaryChanged();

private:
    void _connect();
    void _onSummary();
    // Greeting and date from the clock, then the timer to their next change.
    void _updateToday();
    DashboardSummaryModel *_summary() const;
    void _write(const char *entry, const QVariant &value);

    QPointer<QObject> m_registry;
    QPointer<PageRegistry> m_pages;
    Clock m_clock;
    QDateTime m_today;
    QTimer m_todayTimer;
    DashboardTilesModel *m_quickActions;
    DashboardTilesModel *m_summaryCards;
    RecentClientsModel *m_recentClients;
    DashboardTilesModel *m_alerts;
    DashboardTilesModel *m_navigation;
};
