/*
 * Exposes one dashboard summary to QML as flat, read-only properties. Loading and error state come
 * straight from m_live, while the figures come from m_summary, a copy that outlasts a rerun of the
 * query. start() begins the watch, deliveries replace the copy, and refresh() clears it. Every
 * property shares the changed signal, so one emission makes QML re-read all that it has bound.
 */
#pragma once

#include "core/state/live_watch.h"
#include "features/dashboard/data/dashboard_repository.h"
#include "features/dashboard/domain/dashboard_summary.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The home screen's summary: loading, a value, or an error, kept live.
class DashboardSummaryModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the service registry")
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool hasValue READ hasValue NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(qint64 activeClients READ activeClients NOTIFY changed)
    Q_PROPERTY(qint64 pendingQuotes READ pendingQuotes NOTIFY changed)
    Q_PROPERTY(qint64 approvedQuotes READ approvedQuotes NOTIFY changed)
    Q_PROPERTY(qint64 expiredQuotes READ expiredQuotes NOTIFY changed)
    Q_PROPERTY(qint64 receiptsMonth READ receiptsMonth NOTIFY changed)
    Q_PROPERTY(qint64 receivedMonth READ receivedMonth NOTIFY changed)
    Q_PROPERTY(qint64 upcomingInstallments READ upcomingInstallments NOTIFY changed)
    // [{name, contact, createdAt}], newest first
    Q_PROPERTY(QVariantList recentClients READ recentClients NOTIFY changed)

public:
    // `repository` may be null (no database yet): the summary then fails when read.
    explicit DashboardSummaryModel(DashboardRepository *repository, QObject *parent = nullptr);

    // The entry's first read: starts watching. Later calls do nothing.
    void start() { m_live.start(); }
    // Discards the value: a new watch takes new reference instants.
    Q_INVOKABLE void refresh();

    bool loading() const { return m_live.loading(); }
    // Asks the kept copy, not m_live, so it can be true while loading() or hasError() is also
    // true.
    bool hasValue() const { return m_summary.has_value(); }
    bool hasError() const { return m_live.hasError(); }
    QString errorMessage() const { return m_live.errorMessage(); }
    // Refers to the member itself: a later delivery or refresh() changes or empties what the
    // caller sees, so copy it to keep a snapshot.
    const std::optional<DashboardSummary> &summary() const { return m_summary; }

    // This and the counters below give 0 without a summary; only hasValue() tells that from a real
    // count of 0.
    qint64 activeClients() const { return m_summary ? m_summary->activeClients : 0; }
    qint64 pendingQuotes() const { return m_summary ? m_summary->pendingQuotes : 0; }
    qint64 approvedQuotes() const { return m_summary ? m_summary->approvedQuotes : 0; }
    qint64 expiredQuotes() const { return m_summary ? m_summary->expiredQuotes : 0; }
    qint64 receiptsMonth() const { return m_summary ? m_summary->receiptsMonth : 0; }
    qint64 receivedMonth() const { return m_summary ? m_summary->receivedMonth : 0; }
    qint64 upcomingInstallments() const { return m_summary ? m_summary->upcomingInstallments : 0; }
    // Builds a new list on each call, empty without a summary.
    QVariantList recentClients() const;

signals:
    void changed();

private:
    void _onDelivered();

    // Not deleted here. The source lambda uses it whenever it runs, so the repository must outlive
    // the watching.
    DashboardRepository *m_repository;
    LiveWatch m_live;
    std::optional<DashboardSummary> m_summary;
};
