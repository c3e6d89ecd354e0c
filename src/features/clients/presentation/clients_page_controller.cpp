/*
 * Backs the clients screen with two pieces: a proxy model that adds computed card texts to each
 * client row, and a controller that turns the filter values held by the list into the indexes,
 * labels and choices of the selectors. The setters write to the list and emit nothing themselves;
 * the list's filtersChanged() comes back through the controller, refreshes the properties and
 * recomputes the city and UF choices. Those choices come from a second model with its own rows, so
 * the list's filters do not shrink them. A pending reveal waits in m_revealId until the cards hold
 * that client.
 */
#include "clients_page_controller.h"

#include "client_form_controller.h"
#include "core/database/search_folding.h"
#include "core/input/brazilian_masks.h"
#include "core/platform/external_apps.h"
#include "features/clients/data/clients_repository.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

// Entry 0 of each selector, and the label shown while that filter is not set.
const QString kAllCities = QStringLiteral("Todas as cidades");
const QString kAllStates = QStringLiteral("Todas");

// Maps NULL to an empty string, so the callers below test "no filter" and "no value" with a single
// isEmpty().
QString textOf(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

// ---- cards ----

ClientCardsModel::ClientCardsModel(QObject *parent)
    : QIdentityProxyModel(parent)
{ }

// Finds the source role by its name, because the role numbers belong to the source model. With no
// source, or a name it does not have, the text is empty.
QString ClientCardsModel::_text(const QModelIndex &index, const QByteArray &roleName) const
{
    const int role = sourceModel() ? sourceModel()->roleNames().key(roleName, -1) : -1;
    return role < 0 ? QString() : textOf(QIdentityProxyModel::data(index, role));
}

// The added roles are worked out on every request and not cached, so they follow the source row.
// ContactRole goes through ContactDigitsRole, which keeps the number shown and the number opened
// the same.
QVariant ClientCardsModel::data(const QModelIndex &index, int role) const
{
    switch (role) {
    case ClientIdRole:
        return QIdentityProxyModel::data(index, sourceModel()->roleNames().key("id", -1)).toLongLong();
    case InitialsRole:
        return ClientsPageController::_initials(_text(index, "nome"));
    case ContactRole: {
        // whatsapp first; telefone only when whatsapp is NULL.
        return BrazilianMasks::storedPhone(data(index, ContactDigitsRole).toString());
    }
    case ContactDigitsRole: {
        // The stored digits, for WhatsApp: the mask shows at most 11 digits, so a number stored
        // with its country code would lose digits on the way through the displayed text.
        const int whatsappRole = sourceModel()->roleNames().key("whatsapp", -1);
        const QVariant whatsapp = QIdentityProxyModel::data(index, whatsappRole);
        // Only NULL falls back to telefone.
        return whatsapp.isNull() ? _text(index, "telefone") : whatsapp.toString();
    }
    case LocationRole: {
        QStringList parts;
        for (const QByteArray &name : {QByteArrayLiteral("cidade"), QByteArrayLiteral("uf")}) {
            const QString part = _text(index, name);
            if (!part.isEmpty())
                parts << part;
        }
        // Empty parts were skipped above, so no stray separator appears: "Natal" and "RN" give
        // "Natal • RN", while a client with only the UF gives "RN".
        return parts.join(QStringLiteral(" • "));
    }
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

QHash<int, QByteArray> ClientCardsModel::roleNames() const
{
    // Starts from the source's names so that delegates can still read the plain fields. The
    // numbers added here must stay apart from those the source uses, or insert() would replace a
    // source name.
    QHash<int, QByteArray> names = QIdentityProxyModel::roleNames();
    names.insert(InitialsRole, "initials");
    names.insert(ContactRole, "contact");
    names.insert(LocationRole, "location");
    names.insert(ClientIdRole, "clientId");
    names.insert(ContactDigitsRole, "contactDigits");
    return names;
}

// ---- controller ----

ClientsPageController::ClientsPageController(QObject *parent)
    : ClientsPageController(nullptr, nullptr, parent)
{ }

ClientsPageController::ClientsPageController(
    ClientsList *list, ClientFilterOptions *filterOptions, QObject *parent)
    : QObject(parent)
    , m_cards(new ClientCardsModel(this))
    , m_openWhatsApp([](const QString &digits) {
        // The external-apps channel: only digits reach the wa.me address.
        return ExternalApps().openWhatsApp(digits);
    })
{
    // Both setters return at once for a null argument, since the members start out null. The
    // default constructor therefore wires nothing, and the later property writes do it.
    setList(list);
    setFilterOptions(filterOptions);
    // A client to reveal shows once the list is delivered again.
    connect(m_cards, &QAbstractItemModel::modelReset, this, &ClientsPageController::_revealIfListed);
    // Watching the cards and not the list keeps these two connections valid when setList() swaps
    // the source.
    connect(m_cards, &QAbstractItemModel::rowsInserted, this, &ClientsPageController::_revealIfListed);
}

void ClientsPageController::setList(ClientsList *list)
{
    if (list == m_list)
        return;
    // Without this, filter changes in the former list would still refresh this controller. A list
    // that was destroyed has already turned the QPointer null and needs no disconnect.
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = list;
    m_cards->setSourceModel(list);
    if (list) {
        list->start(); // the entry's first read
        // The only notification for a filter changed through the setters below; without it the
        // selectors would keep their old values.
        connect(list, &LiveListModel::filtersChanged, this, &ClientsPageController::filtersChanged);
        // The city choices follow the chosen UF.
        connect(list, &LiveListModel::filtersChanged, this, &ClientsPageController::_collectOptions);
    }
    emit listChanged();
    emit filtersChanged();
}

void ClientsPageController::setFilterOptions(ClientFilterOptions *options)
{
    if (options == m_options)
        return;
    if (m_options)
        disconnect(m_options, nullptr, this, nullptr);
    m_options = options;
    if (options) {
        options->start();
        // One delivery may call _collectOptions() through both signals; the second call finds
        // nothing changed and returns.
        connect(options, &QAbstractItemModel::modelReset, this, &ClientsPageController::_collectOptions);
        connect(options, &LiveListModel::delivered, this, &ClientsPageController::_collectOptions);
    }
    emit filterOptionsChanged();
    // Takes the rows the model may already hold; with a null model it empties both choices.
    _collectOptions();
}

void ClientsPageController::_collectOptions()
{
    // Every client that is not deleted, whatever the list's own filters; the cities only of the
    // chosen UF, when one is chosen.
    const std::vector<ClientPlace> none;
    // With no options model both choices come out empty, and each selector offers just its "any"
    // entry.
    const std::vector<ClientPlace> &clients = m_options ? m_options->rows() : none;
    const QString state = m_list ? textOf(m_list->uf()) : QString();
    const QStringList cities = ClientsRepository::cityChoices(
        clients, state.isEmpty() ? std::nullopt : std::optional<QString>(state));
    const QStringList states = ClientsRepository::stateChoices(clients);
    // Compared first so that a delivery with the same places does not make the selectors rebuild.
    if (cities == m_cities && states == m_states)
        return;
    m_cities = cities;
    m_states = states;
    emit filtersChanged();
}

QString ClientsPageController::searchText() const
{
    return m_list ? m_list->search() : QString();
}

void ClientsPageController::setSearchText(const QString &text)
{
    if (m_list)
        m_list->setSearch(text);
}

// The order is a contract with situationIndex() and setSituationIndex(): 0 active, 1 inactive, 2
// both.
QStringList ClientsPageController::situationOptions() const
{
    return {QStringLiteral("Ativos"), QStringLiteral("Inativos"), QStringLiteral("Todos")};
}

int ClientsPageController::situationIndex() const
{
    if (!m_list)
        return 0;
    // Three-state filter: NULL means no restriction (index 2), true gives 0 and false gives 1.
    const QVariant active = m_list->active();
    if (active.isNull())
        return 2;
    return active.toBool() ? 0 : 1;
}

void ClientsPageController::setSituationIndex(int index)
{
    if (!m_list || index < 0 || index > 2)
        return;
    m_list->setActive(index == 2 ? QVariant() : QVariant(index == 0));
}

QStringList ClientsPageController::cityOptions() const
{
    return QStringList{kAllCities} + m_cities;
}

// Position in cityOptions(), one more than in m_cities because of the "any" entry: with Natal and
// Recife offered, Recife is at 1 and gives 2. A held city that is no longer offered gives -1,
// while cityLabel() still names it.
int ClientsPageController::cityIndex() const
{
    const QString city = m_list ? textOf(m_list->city()) : QString();
    if (city.isEmpty())
        return 0;
    const qsizetype at = _cityAt(city);
    return at < 0 ? -1 : int(at) + 1;
}

qsizetype ClientsPageController::_cityAt(const QString &city) const
{
    const QString folded = SearchFolding::fold(city);
    for (qsizetype i = 0; i < m_cities.size(); ++i) {
        if (SearchFolding::fold(m_cities.at(i)) == folded)
            return i;
    }
    return -1;
}

void ClientsPageController::setCityIndex(int index)
{
    // An index equal to m_cities.size() is valid: it is the last city, again because of the entry
    // in front.
    if (!m_list || index < 0 || index > m_cities.size())
        return;
    m_list->setCity(index == 0 ? QVariant() : QVariant(m_cities.at(index - 1)));
}

QString ClientsPageController::cityLabel() const
{
    const QString city = m_list ? textOf(m_list->city()) : QString();
    return city.isEmpty() ? kAllCities : city;
}

QStringList ClientsPageController::stateOptions() const
{
    return QStringList{kAllStates} + m_states;
}

int ClientsPageController::stateIndex() const
{
    const QString state = m_list ? textOf(m_list->uf()) : QString();
    if (state.isEmpty())
        return 0;
    // UFs are matched exactly, unlike cities, which _cityAt() compares folded.
    const qsizetype at = m_states.indexOf(state);
    return at < 0 ? -1 : int(at) + 1;
}

void ClientsPageController::setStateIndex(int index)
{
    if (!m_list || index < 0 || index > m_states.size())
        return;
    const QVariant state = index == 0 ? QVariant() : QVariant(m_states.at(index - 1));
    // Choosing the same UF again must change nothing; going on could drop a held city that is not
    // among the choices.
    if (state == m_list->uf())
        return;
    // A city held from before stays only when the new UF has it; otherwise the list would be empty
    // for a reason the user cannot see in the city selector.
    const QString city = textOf(m_list->city());
    // The check below relies on setUf() emitting filtersChanged() before it returns, so that
    // _collectOptions() has already refilled m_cities for the new UF. With a delayed signal, the
    // city would be looked up among the previous UF's cities.
    m_list->setUf(state);
    if (!city.isEmpty() && _cityAt(city) < 0)
        m_list->setCity(QVariant());
}

QString ClientsPageController::stateLabel() const
{
    const QString state = m_list ? textOf(m_list->uf()) : QString();
    return state.isEmpty() ? kAllStates : state;
}

void ClientsPageController::setWhatsAppOpener(WhatsAppOpener opener)
{
    m_openWhatsApp = std::move(opener);
}

void ClientsPageController::clearFilters()
{
    if (!m_list)
        return;
    m_list->setSearch(QString());
    m_list->setActive(true);
    m_list->setCity(QVariant());
    m_list->setUf(QVariant());
}

// The id is stored before the filters are cleared, because clearing may already deliver the
// client. The direct check at the end covers filters that were clear from the start, where no new
// delivery need follow. A second call replaces a reveal still pending.
void ClientsPageController::reveal(int clientId)
{
    m_revealId = clientId;
    clearFilters();
    _revealIfListed();
}

void ClientsPageController::_revealIfListed()
{
    // Zero means nothing is pending. An id that is not found stays pending for the next delivery.
    if (m_revealId == 0)
        return;
    for (int row = 0; row < m_cards->rowCount(); ++row) {
        if (m_cards->index(row, 0).data(ClientCardsModel::ClientIdRole).toLongLong() == m_revealId) {
            // Reset before the signal, so a slot that makes the model deliver again does not cause
            // a second request.
            m_revealId = 0;
            emit revealRequested(row);
            return;
        }
    }
}

void ClientsPageController::refresh()
{
    if (m_list)
        m_list->refresh();
}

QVariantMap ClientsPageController::clientAt(int row) const
{
    // The identity proxy keeps the row order, so a card's row indexes the list's records directly.
    // A row outside them gives an empty map.
    if (!m_list || row < 0 || row >= int(m_list->rows().size()))
        return {};
    return ClientFormController::record(m_list->rows()[size_t(row)]);
}

void ClientsPageController::setClientActive(qint64 id, bool active)
{
    // The live list shows the change; a failure leaves the list as it was.
    if (m_list && m_list->repository())
        m_list->repository()->setActive(id, active);
}

// "maria da silva" gives "MS" and "Ana" gives "A"; the words in between are ignored.
QString ClientsPageController::_initials(const QString &name)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList parts = name.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QStringLiteral("?");
    QString initials = parts.first().left(1);
    if (parts.size() >= 2)
        initials += parts.last().left(1);
    return initials.toUpper();
}

QString ClientsPageController::_whatsAppDigits(const QString &number)
{
    const QString digits = BrazilianMasks::digitsOnly(number);
    // The size tests bind tighter than "?:". "(11) 3333-4444" has 10 digits and becomes
    // "551133334444"; a 13-digit number that already carries its country code passes unchanged.
    return digits.size() == 10 || digits.size() == 11 ? QStringLiteral("55") + digits : digits;
}

void ClientsPageController::_openWhatsApp(const QString &number)
{
    bool opened = false;
    // Exceptions are stopped here because QML calls this through openWhatsApp(), and Qt does not
    // support exceptions passing through its call machinery.
    try {
        // An unset opener counts as "not opened" and leads to the message; calling an empty
        // std::function would throw instead.
        opened = m_openWhatsApp && m_openWhatsApp(_whatsAppDigits(number));
    } catch (...) {
        return; // a failing opener is not reported
    }
    if (!opened)
        emit message(QStringLiteral("WhatsApp não encontrado."));
}
