/*
 * Turns the dashboard summary and the clock into what the home screen shows, and turns its clicks
 * into list filters and page names. The summary model is looked up in the service registry; its
 * change signal leads to _onSummary, which rebuilds cards, recent clients and alerts from one
 * summary. Separately, _updateToday keeps greeting and date current by rearming a single-shot
 * timer for the next boundary. Cards and alerts write their filters to the registry before the
 * page name is returned, while quick actions open pages through the page registry. Both registries
 * are held as QPointer and can become null, so they are checked before use.
 */
#include "features/dashboard/presentation/dashboard_controller.h"

#include "core/format/formats.h"
#include "core/input/brazilian_masks.h"
#include "core/widgets/page_registry.h"
#include "features/dashboard/presentation/dashboard_summary_model.h"

#include <QCoreApplication>

namespace {

// The value starts empty; summaryTiles fills it in later. QColor::fromRgb ignores the alpha byte,
// so the tint 0 of the navigation entries becomes opaque black, not a transparent or invalid
// colour.
DashboardTile tile(const char *key, const QString &label, const char *icon, QRgb tint, const char *screen)
{
    return {QString::fromLatin1(key), label, QString(), QString::fromLatin1(icon), QColor::fromRgb(tint),
        QString::fromLatin1(screen)};
}

// openQuickAction compares the screen name "PromissoryNoteFormPage" to decide whether to wait for
// the form, so a rename has to be made in both places.
QList<DashboardTile> quickActionTiles()
{
    return {tile("novo_orcamento", QStringLiteral("Novo orçamento"), "request_quote", 0xFF087CC1,
                "QuoteFormPage"),
        tile("novo_recibo", QStringLiteral("Novo recibo"), "receipt_long", 0xFF16835D, "ReceiptFormPage"),
        tile("nova_promissoria", QStringLiteral("Nova promissória"), "event_note", 0xFF8A4D16,
            "PromissoryNoteFormPage"),
        tile("clientes", QStringLiteral("Clientes"), "groups", 0xFF031B3D, "ClientsPage")};
}

QList<DashboardTile> navigationTiles()
{
    return {tile("configuracoes", QStringLiteral("Configurações"), "settings", 0, "SystemSettingsPage"),
        tile("recibos", QStringLiteral("Recibos"), "receipt_long", 0, "ReceiptsPage"),
        tile("orcamentos", QStringLiteral("Orçamentos"), "request_quote", 0, "QuotesPage"),
        tile("promissorias", QStringLiteral("Notas promissórias"), "event_note", 0, "PromissoryNotesPage"),
        tile("empresa", QStringLiteral("Minha empresa"), "business", 0, "CompanySettingsPage")};
}

// The six cards with the summary's figures (empty values while there is none).
QList<DashboardTile> summaryTiles(const std::optional<DashboardSummary> &summary)
{
    // Takes a pointer to the field, so one lambda serves all the plain counts. A count of zero
    // shows as "0"; the text is empty only while there is no summary.
    const auto count = [&](qint64 DashboardSummary::*field) {
        return summary ? QString::number((*summary).*field) : QString();
    };
    QList<DashboardTile> tiles{
        tile("clientes_ativos", QStringLiteral("Clientes ativos"), "groups", 0xFF087CC1, "ClientsPage"),
        tile("orcamentos_pendentes", QStringLiteral("Orçamentos pendentes"), "pending_actions", 0xFFE28A12,
            "QuotesPage"),
        tile("orcamentos_aprovados", QStringLiteral("Orçamentos aprovados"), "task_alt", 0xFF16835D,
            "QuotesPage"),
        tile("recibos_mes", QStringLiteral("Recibos neste mês"), "receipt_long", 0xFF7047A3, "ReceiptsPage"),
        tile("recebido_mes", QStringLiteral("Recebido neste mês"), "payments", 0xFF16835D, "ReceiptsPage"),
        tile("orcamentos_vencidos", QStringLiteral("Orçamentos vencidos"), "event_busy", 0xFFB53A3A,
            "QuotesPage"),
    };
    // Values are matched to cards by position, so a card added or moved above shifts these
    // indexes. Index 4 is the money received, held in centavos, and is therefore formatted by
    // Formats::money instead of count.
    tiles[0].value = count(&DashboardSummary::activeClients);
    tiles[1].value = count(&DashboardSummary::pendingQuotes);
    tiles[2].value = count(&DashboardSummary::approvedQuotes);
    tiles[3].value = count(&DashboardSummary::receiptsMonth);
    tiles[4].value = summary ? Formats::money(summary->receivedMonth) : QString();
    tiles[5].value = count(&DashboardSummary::expiredQuotes);
    return tiles;
}

// Needs an actual summary: while there is none, _onSummary clears the list instead of calling
// this, so "Tudo em dia por aqui." cannot appear before the figures are known. Tiles appear in the
// order they are added, and their keys are what openAlert recognises.
QList<DashboardTile> alertTiles(const DashboardSummary &summary)
{
    QList<DashboardTile> tiles;
    // First things first: a document without its issuer is no document to hand over.
    if (!summary.hasCompanyProfile) {
        tiles << tile("empresa",
            QStringLiteral("Cadastre os dados da sua empresa: sem eles, os documentos saem sem emitente."),
            "business", 0xFFB53A3A, "CompanySettingsPage");
    }
    if (summary.expiredQuotes > 0) {
        tiles << tile("vencidos",
            QString::number(summary.expiredQuotes) + QStringLiteral(" orçamento(s) vencido(s)"), "warning",
            0xFFB53A3A, "QuotesPage");
    }
    if (summary.overdueInstallments > 0) {
        tiles << tile("parcelas_vencidas",
            QString::number(summary.overdueInstallments) + QStringLiteral(" parcela(s) vencida(s)"),
            "event_busy", 0xFFB53A3A, "PromissoryNotesPage");
    }
    if (summary.upcomingInstallments > 0) {
        tiles << tile("parcelas",
            QString::number(summary.upcomingInstallments) + QStringLiteral(" parcela(s) vencem em 7 dias"),
            "calendar_month", 0xFFE28A12, "PromissoryNotesPage");
    }
    // Added only when no other alert applies. It has no screen, and openAlert returns an empty
    // name for its key.
    if (tiles.isEmpty())
        tiles << tile("em_dia", QStringLiteral("Tudo em dia por aqui."), "task_alt", 0xFF16835D, "");
    return tiles;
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
{ }

// The models are created before the body runs because _connect ends in _onSummary, which writes to
// them. They are children of the controller and are destroyed with it. An empty clock is replaced
// by the system clock.
DashboardController::DashboardController(QObject *registry, Clock clock, QObject *parent)
    : QObject(parent)
    , m_registry(registry)
    , m_clock(clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); })
    , m_quickActions(new DashboardTilesModel(quickActionTiles(), this))
    , m_summaryCards(new DashboardTilesModel(summaryTiles(std::nullopt), this))
    , m_recentClients(new RecentClientsModel(this))
    , m_alerts(new DashboardTilesModel({}, this))
    , m_navigation(new DashboardTilesModel(navigationTiles(), this))
{
    // Single-shot because the wait differs each time. Precise because a coarse timer may be off by
    // 5 percent, which is 18 minutes on the six hours from noon to 18:00.
    m_todayTimer.setSingleShot(true);
    m_todayTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_todayTimer, &QTimer::timeout, this, &DashboardController::_updateToday);
    _updateToday();
    _connect();
}

void DashboardController::setRegistry(QObject *registry)
{
    if (registry == m_registry)
        return;
    // Has to come before m_registry changes, since _summary() looks the model up through it;
    // afterwards the old model could no longer be found and would keep calling _onSummary.
    if (DashboardSummaryModel *summary = _summary())
        disconnect(summary, nullptr, this, nullptr);
    m_registry = registry;
    _connect();
    emit registryChanged();
}

void DashboardController::setPages(PageRegistry *pages)
{
    if (pages == m_pages)
        return;
    m_pages = pages;
    emit pagesChanged();
}

// Null when there is no registry, or when its property is missing or holds another type; callers
// have to check the result.
DashboardSummaryModel *DashboardController::_summary() const
{
    return m_registry ? m_registry->property("dashboardSummaryProvider").value<DashboardSummaryModel *>()
                      : nullptr;
}

// Uses m_registry without a check, so callers make sure it is set first.
void DashboardController::_write(const char *entry, const QVariant &value)
{
    m_registry->setProperty(entry, value);
}

void DashboardController::_connect()
{
    if (DashboardSummaryModel *summary = _summary())
        connect(summary, &DashboardSummaryModel::changed, this, &DashboardController::_onSummary);
    // Run at once, because a summary that is already loaded sends no signal for the new
    // connection. Without a model, this empties the cards, clients and alerts left from the
    // previous registry.
    _onSummary();
}

void DashboardController::_onSummary()
{
    // A screen left open overnight greets with the day of the figures it shows.
    _updateToday();
    // Static, so the reference below still has something to refer to when there is no model.
    static const std::optional<DashboardSummary> none;
    const std::optional<DashboardSummary> &summary = _summary() ? _summary()->summary() : none;
    m_summaryCards->setTiles(summaryTiles(summary));
    QList<RecentClientRow> recent;
    if (summary) {
        for (const RecentClient &client : summary->recentClients) {
            // The initial is the first character in upper case, "A" for "ana", or "?" for an empty
            // name. A missing contact becomes an empty text.
            recent << RecentClientRow{client.id,
                client.name.isEmpty() ? QStringLiteral("?") : client.name.left(1).toUpper(), client.name,
                _displayContact(client.contact.value_or(QString())),
                client.createdAt.toString(QStringLiteral("dd/MM"))};
        }
    }
    m_recentClients->setRows(recent);
    m_alerts->setTiles(summary ? alertTiles(*summary) : QList<DashboardTile>());
    // Sent on every run, even if the figures are equal: loading, hasError and hasSummary keep no
    // copy here and share this signal.
    emit summaryChanged();
}

void DashboardController::_updateToday()
{
    const QDateTime now = m_clock();
    // Compared before m_today is overwritten, because greeting() is computed from it. On the first
    // call m_today is invalid, so its date differs and the change is signalled.
    const bool changed = greetingAt(now.time()) != greeting() || now.date() != m_today.date();
    // Stored even when nothing is signalled. Starting the timer again below replaces the pending
    // wait, so calls from refresh and _onSummary do not pile up. The wait is at least 1 ms, and
    // half a day is 43,200,000 ms, which fits an int.
    m_today = now;
    if (changed)
        emit dateChanged();
    // Timers may fire a little early: the next run then finds nothing changed and waits again.
    m_todayTimer.start(int(std::max<qint64>(1, now.msecsTo(nextGreetingChange(now)))));
}

QDateTime DashboardController::nextGreetingChange(const QDateTime &now)
{
    // The comparison is strict, so the result lies after now: 09:30 gives 12:00, exactly 12:00
    // gives 18:00, and 18:00 gives the next midnight, when both date and greeting change. These
    // boundaries have to match the hours in greetingAt.
    for (const QTime &boundary : {QTime(12, 0), QTime(18, 0)}) {
        if (now.time() < boundary)
            return QDateTime(now.date(), boundary);
    }
    return QDateTime(now.date().addDays(1), QTime(0, 0));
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

// Without a model, loading, hasError and hasSummary are all false, so the three together can also
// mean that no registry is set.
bool DashboardController::loading() const
{
    return _summary() && _summary()->loading();
}

bool DashboardController::hasError() const
{
    return _summary() && _summary()->hasError();
}

bool DashboardController::hasSummary() const
{
    return _summary() && _summary()->hasValue();
}

QString DashboardController::_displayContact(const QString &contact)
{
    return BrazilianMasks::contact(contact);
}

QString DashboardController::versionText() const
{
    QString version = QCoreApplication::applicationVersion();
    // The build number is joined with a plus sign only if something is left after trimming:
    // version 1.2.0 with build 45 reads "1.2.0+45", and with a blank build just "1.2.0".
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

// The filter is written before the name is returned, so it is in place when the caller opens the
// page. An empty name means that there is no registry or that the key is unknown, and nothing was
// written.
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
        // The search is cleared as well, since a leftover text could hide the very quotes the
        // alert counted.
        _write("quotesSearchProvider", QString());
        _write("quotesStatusProvider", QStringLiteral("vencido"));
        return QStringLiteral("QuotesPage");
    }
    if (key == QStringLiteral("empresa"))
        return QStringLiteral("CompanySettingsPage");
    if (key == QStringLiteral("parcelas") || key == QStringLiteral("parcelas_vencidas")) {
        _write("promissorySearchProvider", QString());
        // Only two keys reach this point, so anything other than "parcelas" is the overdue alert.
        _write("promissoryStatusProvider",
            key == QStringLiteral("parcelas") ? QStringLiteral("proximos_7_dias")
                                              : QStringLiteral("vencidas"));
        // Selection mode is switched off and the selection emptied, so notes picked earlier are
        // not still selected in the newly filtered list.
        _write("promissorySelectionModeProvider", false);
        _write("selectedPromissoryNotesProvider", QVariantList());
        return QStringLiteral("PromissoryNotesPage");
    }
    return {};
}

// Updates greeting and date even when there is no model to refresh.
void DashboardController::refresh()
{
    _updateToday();
    if (DashboardSummaryModel *summary = _summary())
        summary->refresh();
}

void DashboardController::openQuickAction(const QString &screen)
{
    // Null when no page registry is set; open() may also give no request. The other quick actions
    // need nothing after opening, so they stop at the next check.
    PageRequest *request = m_pages ? m_pages->open(screen) : nullptr;
    if (!request || screen != QStringLiteral("PromissoryNoteFormPage"))
        return;
    // Saved or not, the pending notes are shown next; only while this screen exists.
    connect(request, &PageRequest::closed, this, [this] {
        // Checked again because the form may stay open for long, and either registry may be gone
        // by the time it closes. The filters are then written before the list opens, so it starts
        // with them.
        if (!m_registry || !m_pages)
            return;
        _write("promissorySearchProvider", QString());
        _write("promissoryStatusProvider", QStringLiteral("pendente"));
        m_pages->open(QStringLiteral("PromissoryNotesPage"));
    });
}
