#pragma once

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>

class DashboardSummaryModel;

// State and actions of the home screen: greeting and date, the summary as cards, the recent
// clients and the alerts, the arrangement by width, and the filters written before opening a list.
class DashboardController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The service registry: the summary entry, and the list filters a card or an alert writes,
    // reached by their documented entry names.
    Q_PROPERTY(QObject *registry READ registry WRITE setRegistry NOTIFY registryChanged)
    Q_PROPERTY(QString greeting READ greeting NOTIFY dateChanged)
    Q_PROPERTY(QString todayText READ todayText NOTIFY dateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY summaryChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY summaryChanged)
    // [{key, label, value, tint, icon, enabled}] in the fixed order of the summary cards
    Q_PROPERTY(QVariantList summaryCards READ summaryCards NOTIFY summaryChanged)
    // [{initial, name, contact, date}] newest first
    Q_PROPERTY(QVariantList recentClients READ recentClients NOTIFY summaryChanged)
    // [{key, icon, tint, text, enabled}]
    Q_PROPERTY(QVariantList alerts READ alerts NOTIFY summaryChanged)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)

public:
    using Clock = std::function<QDateTime()>;

    explicit DashboardController(QObject *parent = nullptr);
    // For tests: a registry and a clock of their own.
    DashboardController(QObject *registry, Clock clock, QObject *parent = nullptr);

    QObject *registry() const { return m_registry; }
    void setRegistry(QObject *registry);

    QString greeting() const { return greetingAt(m_today.time()); }
    QString todayText() const;
    bool loading() const;
    bool hasError() const;
    QVariantList summaryCards() const;
    QVariantList recentClients() const;
    QVariantList alerts() const;
    QString versionText() const;

    // "Bom dia!" before 12:00, "Boa tarde!" until 17:59, "Boa noite!" from 18:00.
    static QString greetingAt(const QTime &time);
    // "twoColumns" from 1100, "oneColumnWide" from 900, "oneColumnNarrow" below.
    static QString arrangementAt(qreal availableWidth);
    Q_INVOKABLE QString arrangementFor(qreal availableWidth) const { return arrangementAt(availableWidth); }
    // The full row of top-bar actions from 720 wide.
    static bool isWideTopBar(qreal windowWidth) { return windowWidth >= 720; }
    Q_INVOKABLE bool wideTopBar(qreal windowWidth) const { return isWideTopBar(windowWidth); }

    // Writes the filters a summary card or an alert stands for; returns the screen to open.
    Q_INVOKABLE QString openCard(const QString &key);
    Q_INVOKABLE QString openAlert(const QString &key);
    // Pull-down or "Tentar novamente": the summary is computed afresh (new reference instants).
    Q_INVOKABLE void refresh();

    // Screens that exist in this build; entries leading elsewhere are shown disabled.
    static bool isScreenAvailable(const QString &screen);
    // A tint readable on the theme's background: on dark, very dark tints are lifted.
    Q_INVOKABLE QColor readableTint(const QColor &tint, bool dark) const;
    // A stored contact as shown: telephones masked, e-mails unchanged.
    static QString _displayContact(const QString &contact);
    Q_INVOKABLE bool screenAvailable(const QString &screen) const { return isScreenAvailable(screen); }

signals:
    void registryChanged();
    void dateChanged();
    void summaryChanged();

private:
    void _connect();
    DashboardSummaryModel *_summary() const;
    void _write(const char *entry, const QVariant &value);

    QPointer<QObject> m_registry;
    Clock m_clock;
    QDateTime m_today;
};
