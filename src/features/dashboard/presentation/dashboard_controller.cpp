#include "features/dashboard/presentation/dashboard_controller.h"

#include "app/service_registry.h"
#include "core/format/formats.h"

#include <QCoreApplication>
#include <QVariantMap>

namespace {

QVariantMap card(const QString &key, const QString &label, const QString &value, const char *tint,
                 const QString &icon, const QString &screen)
{
    return {{QStringLiteral("key"), key},       {QStringLiteral("label"), label},
            {QStringLiteral("value"), value},   {QStringLiteral("tint"), QString::fromLatin1(tint)},
            {QStringLiteral("icon"), icon},     {QStringLiteral("enabled"), DashboardController::isScreenAvailable(screen)}};
}

QString platformName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macOS");
#else
    return QStringLiteral("Linux");
#endif
}

} // namespace

DashboardController::DashboardController(QObject *parent)
    : DashboardController(ServiceRegistry::instance(), {}, parent)
{
}

DashboardController::DashboardController(ServiceRegistry *registry, Clock clock, QObject *parent)
    : QObject(parent), m_registry(registry), m_clock(clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); })
{
    m_today = m_clock();
    _connect();
}

void DashboardController::_connect()
{
    if (!m_registry)
        return;
    connect(m_registry->dashboardSummaryProvider(), &DashboardSummaryModel::changed, this,
            &DashboardController::summaryChanged);
}

QString DashboardController::greetingAt(const QTime &time)
{
    if (time.hour() < 12)
        return QStringLiteral("Bom dia!");
    if (time.hour() < 18)
        return QStringLiteral("Boa tarde!");
    return QStringLiteral("Boa noite!");
}

QString DashboardController::todayText() const
{
    return Formats::weekdayAndDate(m_today);
}

bool DashboardController::loading() const
{
    return m_registry && m_registry->dashboardSummaryProvider()->loading();
}

bool DashboardController::hasError() const
{
    return m_registry && m_registry->dashboardSummaryProvider()->hasError();
}

QVariantList DashboardController::summaryCards() const
{
    if (!m_registry || !m_registry->dashboardSummaryProvider()->hasValue())
        return {};
    const DashboardSummaryModel *s = m_registry->dashboardSummaryProvider();
    return {
        card("clientes_ativos", QStringLiteral("Clientes ativos"), QString::number(s->activeClients()), "#087CC1",
             QStringLiteral("groups"), QStringLiteral("ClientsPage")),
        card("orcamentos_pendentes", QStringLiteral("Orçamentos pendentes"), QString::number(s->pendingQuotes()),
             "#E28A12", QStringLiteral("pending_actions"), QStringLiteral("QuotesPage")),
        card("orcamentos_aprovados", QStringLiteral("Orçamentos aprovados"), QString::number(s->approvedQuotes()),
             "#16835D", QStringLiteral("task_alt"), QStringLiteral("QuotesPage")),
        card("recibos_mes", QStringLiteral("Recibos neste mês"), QString::number(s->receiptsMonth()), "#7047A3",
             QStringLiteral("receipt_long"), QStringLiteral("ReceiptsPage")),
        card("recebido_mes", QStringLiteral("Recebido neste mês"), Formats::money(s->receivedMonth()), "#16835D",
             QStringLiteral("payments"), QStringLiteral("ReceiptsPage")),
        card("orcamentos_vencidos", QStringLiteral("Orçamentos vencidos"), QString::number(s->expiredQuotes()),
             "#B53A3A", QStringLiteral("event_busy"), QStringLiteral("QuotesPage")),
    };
}

QVariantList DashboardController::recentClients() const
{
    QVariantList out;
    if (!m_registry)
        return out;
    const auto &summary = m_registry->dashboardSummaryProvider()->summary();
    if (!summary)
        return out;
    for (const RecentClient &client : summary->recentClients) {
        const QString name = client.name;
        out << QVariantMap{{QStringLiteral("initial"), name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper()},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("contact"), client.contact.value_or(QString())},
                           {QStringLiteral("date"), client.createdAt.toString(QStringLiteral("dd/MM"))}};
    }
    return out;
}

QVariantList DashboardController::alerts() const
{
    QVariantList out;
    if (!m_registry || !m_registry->dashboardSummaryProvider()->hasValue())
        return out;
    const DashboardSummaryModel *s = m_registry->dashboardSummaryProvider();
    if (s->expiredQuotes() > 0) {
        out << QVariantMap{{QStringLiteral("key"), QStringLiteral("vencidos")},
                           {QStringLiteral("icon"), QStringLiteral("warning")},
                           {QStringLiteral("tint"), QStringLiteral("#B53A3A")},
                           {QStringLiteral("text"), QString::number(s->expiredQuotes()) + QStringLiteral(" orçamento(s) vencido(s)")},
                           {QStringLiteral("enabled"), isScreenAvailable(QStringLiteral("QuotesPage"))}};
    }
    if (s->upcomingInstallments() > 0) {
        out << QVariantMap{{QStringLiteral("key"), QStringLiteral("parcelas")},
                           {QStringLiteral("icon"), QStringLiteral("calendar_month")},
                           {QStringLiteral("tint"), QStringLiteral("#E28A12")},
                           {QStringLiteral("text"),
                            QString::number(s->upcomingInstallments()) + QStringLiteral(" parcela(s) vencem em 7 dias")},
                           {QStringLiteral("enabled"), isScreenAvailable(QStringLiteral("PromissoryNotesPage"))}};
    }
    if (out.isEmpty()) {
        out << QVariantMap{{QStringLiteral("key"), QStringLiteral("em_dia")},
                           {QStringLiteral("icon"), QStringLiteral("task_alt")},
                           {QStringLiteral("tint"), QStringLiteral("#16835D")},
                           {QStringLiteral("text"), QStringLiteral("Tudo em dia por aqui.")},
                           {QStringLiteral("enabled"), false}};
    }
    return out;
}

QString DashboardController::versionText() const
{
    QString version = QCoreApplication::applicationVersion();
    const QString build = QStringLiteral(VELMORA_BUILD_NUMBER).trimmed();
    if (!build.isEmpty())
        version += QLatin1Char('+') + build;
    return QStringLiteral("Versão ") + version + QStringLiteral(" • ") + platformName();
}

QString DashboardController::arrangementAt(qreal availableWidth)
{
    if (availableWidth >= 1100)
        return QStringLiteral("twoColumns");
    if (availableWidth >= 900)
        return QStringLiteral("oneColumnWide");
    return QStringLiteral("oneColumnNarrow");
}

bool DashboardController::isScreenAvailable(const QString &screen)
{
    return screen == QStringLiteral("ClientsPage");
}

QString DashboardController::openCard(const QString &key)
{
    if (!m_registry)
        return {};
    if (key == QStringLiteral("clientes_ativos") || key == QStringLiteral("clientes")) {
        m_registry->setClientsActive(true);
        return QStringLiteral("ClientsPage");
    }
    if (key == QStringLiteral("orcamentos_pendentes")) {
        m_registry->setQuotesStatus(QStringLiteral("pendente"));
        return QStringLiteral("QuotesPage");
    }
    if (key == QStringLiteral("orcamentos_aprovados")) {
        m_registry->setQuotesStatus(QStringLiteral("aprovado"));
        return QStringLiteral("QuotesPage");
    }
    if (key == QStringLiteral("orcamentos_vencidos")) {
        m_registry->setQuotesStatus(QStringLiteral("vencido"));
        return QStringLiteral("QuotesPage");
    }
    if (key == QStringLiteral("recibos_mes")) {
        m_registry->setReceiptsStatus(QStringLiteral("mes"));
        return QStringLiteral("ReceiptsPage");
    }
    if (key == QStringLiteral("recebido_mes")) {
        m_registry->setReceiptsStatus(QStringLiteral("recebido_mes"));
        return QStringLiteral("ReceiptsPage");
    }
    return {};
}

QString DashboardController::openAlert(const QString &key)
{
    if (!m_registry)
        return {};
    if (key == QStringLiteral("vencidos")) {
        m_registry->setQuotesSearch(QString());
        m_registry->setQuotesStatus(QStringLiteral("vencido"));
        return QStringLiteral("QuotesPage");
    }
    if (key == QStringLiteral("parcelas")) {
        m_registry->setPromissorySearch(QString());
        m_registry->setPromissoryStatus(QStringLiteral("proximos_7_dias"));
        m_registry->setPromissorySelectionMode(false);
        m_registry->setSelectedPromissoryNotes({});
        return QStringLiteral("PromissoryNotesPage");
    }
    return {};
}

void DashboardController::refresh()
{
    m_today = m_clock();
    emit dateChanged();
    if (m_registry)
        m_registry->invalidateDashboardSummary();
}
