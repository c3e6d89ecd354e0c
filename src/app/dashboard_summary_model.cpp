/*
 * Keeps the latest dashboard result of a live query. Setting a source drops the old result and
 * starts a new watch; each update then stores either a summary or an error message, clears the
 * other and emits changed.
 */
#include "app/dashboard_summary_model.h"

#include <QVariantMap>

DashboardSummaryModel::DashboardSummaryModel(QObject *parent) : QObject(parent) { }

void DashboardSummaryModel::setSource(Source source)
{
    m_source = std::move(source);
    refresh();
}

void DashboardSummaryModel::refresh()
{
    m_watch.reset();
    m_summary.reset();
    m_errorMessage.clear();
    if (!m_source)
        return;
    m_watch = m_source();
    connect(m_watch.get(), &LiveQueryWatch::updated, this, &DashboardSummaryModel::_onUpdated);
    m_loading = true;
    // A watch may already hold its result when connected, so that is taken at once; otherwise
    // changed announces the loading state.
    if (m_watch->hasValue() || m_watch->hasError())
        _onUpdated();
    else
        emit changed();
}

void DashboardSummaryModel::_onUpdated()
{
    m_loading = false;
    if (m_watch->hasValue()) {
        m_summary = m_watch->value<DashboardSummary>();
        m_errorMessage.clear();
    } else {
        m_summary.reset();
        m_errorMessage = m_watch->errorMessage();
    }
    emit changed();
}

QVariantList DashboardSummaryModel::recentClients() const
{
    QVariantList out;
    if (!m_summary)
        return out;
    for (const RecentClient &client : m_summary->recentClients) {
        // A client without a contact still gets the key, with an invalid QVariant.
        out << QVariantMap{{QStringLiteral("name"), client.name},
                           {QStringLiteral("contact"), client.contact ? QVariant(*client.contact) : QVariant()},
                           {QStringLiteral("createdAt"), client.createdAt}};
    }
    return out;
}
