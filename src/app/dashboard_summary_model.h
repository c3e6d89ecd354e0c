/*
 * Exposes the latest result of a live query to QML as flat, read-only properties. A source
 * function produces a LiveQueryWatch, which the model owns; the summary, the loading flag and the
 * error text are held beside it, and the inline getters answer from those three. The properties
 * share one change signal, so a single emission makes bindings re-read the whole state.
 */
#pragma once

#include "core/database/live_query.h"
#include "features/dashboard/domain/dashboard_summary.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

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
    using Source = std::function<std::unique_ptr<LiveQueryWatch>()>;

    explicit DashboardSummaryModel(QObject *parent = nullptr);

    void setSource(Source source);
    // Discards the value: a new watch takes new reference instants.
    Q_INVOKABLE void refresh();

    bool loading() const { return m_loading; }
    bool hasValue() const { return m_summary.has_value(); }
    // The error state is the text itself: an error shows only while the message is non-empty,
    // independently of hasValue.
    bool hasError() const { return !m_errorMessage.isEmpty(); }
    QString errorMessage() const { return m_errorMessage; }
    // Refers to the member itself, so a caller that needs the old value after an update must copy
    // it.
    const std::optional<DashboardSummary> &summary() const { return m_summary; }

    // Without a summary the counts read 0, so a 0 alone does not tell "none" from "not loaded
    // yet"; check hasValue first.
    qint64 activeClients() const { return m_summary ? m_summary->activeClients : 0; }
    qint64 pendingQuotes() const { return m_summary ? m_summary->pendingQuotes : 0; }
    qint64 approvedQuotes() const { return m_summary ? m_summary->approvedQuotes : 0; }
    qint64 expiredQuotes() const { return m_summary ? m_summary->expiredQuotes : 0; }
    qint64 receiptsMonth() const { return m_summary ? m_summary->receiptsMonth : 0; }
    qint64 receivedMonth() const { return m_summary ? m_summary->receivedMonth : 0; }
    qint64 upcomingInstallments() const { return m_summary ? m_summary->upcomingInstallments : 0; }
    QVariantList recentClients() const;

signals:
    void changed();

private:
    void _onUpdated();

    // Kept as a function, not a watch, so that a new watch can be started from it again.
    Source m_source;
    std::unique_ptr<LiveQueryWatch> m_watch;
    std::optional<DashboardSummary> m_summary;
    bool m_loading = false;
    QString m_errorMessage;
};
