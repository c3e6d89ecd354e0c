#include "features/dashboard/presentation/dashboard_controller.h"

#include "core/format/formats.h"
#include "core/input/brazilian_masks.h"
#include "features/dashboard/presentation/dashboard_summary_model.h"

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
    : DashboardController(nullptr, {}, parent)
{
}

DashboardController::DashboardController(QObject *registry, Clock clock, QObject *parent)
    : QObject(parent), m_registry(registry), m_clock(clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); })
{
    m_today = m_clock();
    _connect();
}

void DashboardController::setRegistry(QObject *registry)
{
    if (registry == m_registry)
        return;
    if (DashboardSummaryModel *summary = _summary())
        disconnect(summary, nullptr, this, nullptr);
    m_registry = registry;
    _connect();
    emit registryChanged();
    emit summaryChanged();
}

DashboardSummaryModel *DashboardController::_summary() const
{
    return m_registry ? m_registry->property("dashboardSummaryProvider").value<DashboardSummaryModel *>()
                      : nullptr;
}

void DashboardController::_write(const char *entry, const QVariant &value)
{
    m_registry->setProperty(entry, value);
}

void DashboardController::_connect()
{
    if (DashboardSummaryModel *summary = _summary())
        connect(summary, &DashboardSummaryModel::changed, this, &DashboardController::summaryChanged);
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
    return _summary() && _summary()->loading();
}

bool DashboardController::hasError() const
{
    return _summary() && _summary()->hasError();
}

QVariantList DashboardController::summaryCards() const
{
    if (!_summary() || !_summary()->hasValue())
        return {};
    const DashboardSummaryModel *s = _summary();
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
    const auto &summary = _summary()->summary();
    if (!summary)
        return out;
    for (const RecentClient &client : summary->recentClients) {
        const QString name = client.name;
        out << QVariantMap{{QStringLiteral("initial"), name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper()},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("contact"), _displayContact(client.contact.value_or(QString()))},
                           {QStringLiteral("date"), client.createdAt.toString(QStringLiteral("dd/MM"))}};
    }
    return out;
}

QColor DashboardController::readableTint(const QColor &tint, bool dark) const
{
    if (!dark)
        return tint;
    const QColor hsl = tint.toHsl();
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), std::max<float>(hsl.lightnessF(), 0.72f));
}

QString DashboardController::_displayContact(const QString &contact)
{
    // Telephones are stored as digits; an e-mail is shown as it is.
    if (!contact.isEmpty() && BrazilianMasks::digitsOnly(contact) == contact)
        return BrazilianMasks::phone(contact);
    return contact;
}

QVariantList DashboardController::alerts() const
{
    QVariantList out;
    if (!_summary() || !_summary()->hasValue())
        return out;
    const DashboardSummaryModel *s = _summary();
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
        _write("clientsActiveProvider", true);
        return QStringLiteral("ClientsPage");
    }
    if (key == QStringLiteral("orcamentos_pendentes")) {
        _write("quotesStatusProvider", QStringLiteral("pendente"));
        return QStringLiteral("QuotesPage");
    }
    if (key == QStringLiteral("orcamentos_aprovados")) {
        _write("quotesStatusProvider", QStringLiteral("aprovado"));
        return QStringLiteral("QuotesPage");
    }
    if (key == QStringLiteral("orcamentos_vencidos")) {
        _write("quotesStatusProvider", QStringLiteral("vencido"));
        return QStringLiteral("QuotesPage");
    }
    if (key == QStringLiteral("recibos_mes")) {
        _write("receiptsStatusProvider", QStringLiteral("mes"));
        return QStringLiteral("ReceiptsPage");
    }
    if (key == QStringLiteral("recebido_mes")) {
        _write("receiptsStatusProvider", QStringLiteral("recebido_mes"));
        return QStringLiteral("ReceiptsPage");
    }
    return {};
}

QString DashboardController::openAlert(const QString &key)
{
    if (!m_registry)
        return {};
    if (key == QStringLiteral("vencidos")) {
        _write("quotesSearchProvider", QString());
        _write("quotesStatusProvider", QStringLiteral("vencido"));
        return QStringLiteral("QuotesPage");
    }
    if (key == QStringLiteral("parcelas")) {
        _write("promissorySearchProvider", QString());
        _write("promissoryStatusProvider", QStringLiteral("proximos_7_dias"));
        _write("promissorySelectionModeProvider", false);
        _write("selectedPromissoryNotesProvider", QVariantList());
        return QStringLiteral("PromissoryNotesPage");
    }
    return {};
}

void DashboardController::refresh()
{
    m_today = m_clock();
    emit dateChanged();
    if (DashboardSummaryModel *summary = _summary())
        summary->refresh();
}
