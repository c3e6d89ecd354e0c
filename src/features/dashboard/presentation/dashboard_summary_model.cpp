/*
 * Feeds the home screen from a live query: the source lambda opens the watch, each delivery is
 * copied into m_summary, and the getters read that copy. refresh() drops the copy before
 * restarting the watch.
 */
#include "features/dashboard/presentation/dashboard_summary_model.h"

#include "core/errors.h"

#include <QVariantMap>

DashboardSummaryModel::DashboardSummaryModel(DashboardRepository *repository, QObject *parent)
    : QObject(parent)
    , m_repository(repository)
{
    m_live.setSource([this] {
        // Checked when the source runs, so building the model with a null repository succeeds.
        if (!m_repository)
            throw NoDatabaseException();
        return m_repository->watchSummary();
    });
    connect(&m_live, &LiveWatch::delivered, this, &DashboardSummaryModel::_onDelivered);
    // _onDelivered emits nothing itself; QML re-reads the properties through this relay.
    connect(&m_live, &LiveWatch::stateChanged, this, &DashboardSummaryModel::changed);
}

void DashboardSummaryModel::refresh()
{
    m_summary.reset();
    m_live.refresh();
    emit changed();
}

void DashboardSummaryModel::_onDelivered()
{
    // The value is kept between deliveries: a table report must not blank the cards while the
    // summary runs again.
    if (m_live.hasValue())
        m_summary = m_live.watch().value<DashboardSummary>();
    else
        m_summary.reset();
}

QVariantList DashboardSummaryModel::recentClients() const
{
    QVariantList out;
    if (!m_summary)
        return out;
    for (const RecentClient &client : m_summary->recentClients) {
        // A missing contact keeps its key but holds an invalid QVariant, which QML sees as
        // undefined.
        out << QVariantMap{{QStringLiteral("name"), client.name},
            {QStringLiteral("contact"), client.contact ? QVariant(*client.contact) : QVariant()},
            {QStringLiteral("createdAt"), client.createdAt}};
    }
    return out;
}
