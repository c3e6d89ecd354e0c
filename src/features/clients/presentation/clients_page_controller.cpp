#include "clients_page_controller.h"

#include "app/live_list_model.h"
#include "app/service_registry.h"
#include "client_form_controller.h"
#include "core/database/search_folding.h"
#include "core/input/brazilian_masks.h"
#include "core/platform/external_apps.h"
#include "features/clients/data/clients_repository.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

const QString kAllCities = QStringLiteral("Todas as cidades");
const QString kAllStates = QStringLiteral("Todas");

QString textOf(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

// ---- cards ----

ClientCardsModel::ClientCardsModel(QObject *parent)
    : QIdentityProxyModel(parent)
{ }

QString ClientCardsModel::_text(const QModelIndex &index, const QByteArray &roleName) const
{
    const int role = sourceModel() ? sourceModel()->roleNames().key(roleName, -1) : -1;
    return role < 0 ? QString() : textOf(QIdentityProxyModel::data(index, role));
}

QVariant ClientCardsModel::data(const QModelIndex &index, int role) const
{
    switch (role) {
    case ClientIdRole:
        return QIdentityProxyModel::data(index, sourceModel()->roleNames().key("id", -1)).toLongLong();
    case InitialsRole:
        return ClientsPageController::_initials(_text(index, "nome"));
    case ContactRole: {
        // whatsapp first; telefone only when whatsapp is NULL.
        const QString digits = data(index, ContactDigitsRole).toString();
        // A number stored with Brazil's country code shows it in front of the usual mask, which
        // alone would keep the first 11 digits: 5511999998888 is not "(55) 11999-9988".
        if (digits.size() > 11 && digits.startsWith(QLatin1String("55")))
            return QStringLiteral("+55 ") + BrazilianMasks::phone(digits.mid(2));
        return BrazilianMasks::phone(digits);
    }
    case ContactDigitsRole: {
        // The stored digits, for WhatsApp: the mask shows at most 11 digits, so a number stored
        // with its country code would lose digits on the way through the displayed text.
        const int whatsappRole = sourceModel()->roleNames().key("whatsapp", -1);
        const QVariant whatsapp = QIdentityProxyModel::data(index, whatsappRole);
        return whatsapp.isNull() ? _text(index, "telefone") : whatsapp.toString();
    }
    case LocationRole: {
        QStringList parts;
        for (const QByteArray &name : {QByteArrayLiteral("cidade"), QByteArrayLiteral("uf")}) {
            const QString part = _text(index, name);
            if (!part.isEmpty())
                parts << part;
        }
        return parts.join(QStringLiteral(" • "));
    }
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

QHash<int, QByteArray> ClientCardsModel::roleNames() const
{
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
    : ClientsPageController(ServiceRegistry::instance(), parent)
{ }

ClientsPageController::ClientsPageController(ServiceRegistry *registry, QObject *parent)
    : QObject(parent)
    , m_registry(registry)
    , m_cards(new ClientCardsModel(this))
    , m_openWhatsApp([](const QString &digits) {
        // The external-apps channel: only digits reach the wa.me address.
        return ExternalApps().openWhatsApp(digits);
    })
{
    if (!m_registry)
        return;
    m_clients = m_registry->clientsProvider();
    m_options = m_registry->clientFilterOptionsProvider();
    m_cards->setSourceModel(m_clients);
    connect(m_registry, &ServiceRegistry::clientsFilterChanged, this, &ClientsPageController::filtersChanged);
    connect(
        m_registry, &ServiceRegistry::clientsFilterChanged, this, &ClientsPageController::_collectOptions);
    connect(m_options, &QAbstractItemModel::modelReset, this, &ClientsPageController::_collectOptions);
    connect(m_options, &LiveListModel::delivered, this, &ClientsPageController::_collectOptions);
    _collectOptions();
}

void ClientsPageController::_collectOptions()
{
    // Every client that is not deleted, whatever the list's own filters; the cities only of the
    // chosen UF, when one is chosen.
    const auto *rows = dynamic_cast<const LiveRowsModel<Cliente> *>(m_options);
    const std::vector<Cliente> none;
    const std::vector<Cliente> &clients = rows ? rows->rows() : none;
    const QString state = textOf(m_registry->clientsState());
    const QStringList cities = ClientsRepository::cityChoices(
        clients, state.isEmpty() ? std::nullopt : std::optional<QString>(state));
    const QStringList states = ClientsRepository::stateChoices(clients);
    if (cities == m_cities && states == m_states)
        return;
    m_cities = cities;
    m_states = states;
    emit filtersChanged();
}

QString ClientsPageController::searchText() const
{
    return m_registry ? m_registry->clientsSearch() : QString();
}

void ClientsPageController::setSearchText(const QString &text)
{
    if (m_registry)
        m_registry->setClientsSearch(text);
}

QStringList ClientsPageController::situationOptions() const
{
    return {QStringLiteral("Ativos"), QStringLiteral("Inativos"), QStringLiteral("Todos")};
}

int ClientsPageController::situationIndex() const
{
    if (!m_registry)
        return 0;
    const QVariant active = m_registry->clientsActive();
    if (active.isNull())
        return 2;
    return active.toBool() ? 0 : 1;
}

void ClientsPageController::setSituationIndex(int index)
{
    if (!m_registry || index < 0 || index > 2)
        return;
    m_registry->setClientsActive(index == 2 ? QVariant() : QVariant(index == 0));
}

QStringList ClientsPageController::cityOptions() const
{
    return QStringList{kAllCities} + m_cities;
}

int ClientsPageController::cityIndex() const
{
    const QString city = m_registry ? textOf(m_registry->clientsCity()) : QString();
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
    if (!m_registry || index < 0 || index > m_cities.size())
        return;
    m_registry->setClientsCity(index == 0 ? QVariant() : QVariant(m_cities.at(index - 1)));
}

QString ClientsPageController::cityLabel() const
{
    const QString city = m_registry ? textOf(m_registry->clientsCity()) : QString();
    return city.isEmpty() ? kAllCities : city;
}

QStringList ClientsPageController::stateOptions() const
{
    return QStringList{kAllStates} + m_states;
}

int ClientsPageController::stateIndex() const
{
    const QString state = m_registry ? textOf(m_registry->clientsState()) : QString();
    if (state.isEmpty())
        return 0;
    const qsizetype at = m_states.indexOf(state);
    return at < 0 ? -1 : int(at) + 1;
}

void ClientsPageController::setStateIndex(int index)
{
    if (!m_registry || index < 0 || index > m_states.size())
        return;
    const QVariant state = index == 0 ? QVariant() : QVariant(m_states.at(index - 1));
    if (state == m_registry->clientsState())
        return;
    // A city held from before stays only when the new UF has it; otherwise the list would be empty
    // for a reason the user cannot see in the city selector.
    const QString city = textOf(m_registry->clientsCity());
    m_registry->setClientsState(state);
    if (!city.isEmpty() && _cityAt(city) < 0)
        m_registry->setClientsCity(QVariant());
}

QString ClientsPageController::stateLabel() const
{
    const QString state = m_registry ? textOf(m_registry->clientsState()) : QString();
    return state.isEmpty() ? kAllStates : state;
}

void ClientsPageController::setWhatsAppOpener(WhatsAppOpener opener)
{
    m_openWhatsApp = std::move(opener);
}

void ClientsPageController::clearFilters()
{
    if (!m_registry)
        return;
    m_registry->setClientsSearch(QString());
    m_registry->setClientsActive(true);
    m_registry->setClientsCity(QVariant());
    m_registry->setClientsState(QVariant());
}

void ClientsPageController::refresh()
{
    if (m_registry)
        m_registry->invalidateClients();
}

QVariantMap ClientsPageController::clientAt(int row) const
{
    const auto *rows = dynamic_cast<const LiveRowsModel<Cliente> *>(m_clients);
    if (!rows || row < 0 || row >= int(rows->rows().size()))
        return {};
    return ClientFormController::record(rows->rows()[size_t(row)]);
}

void ClientsPageController::setClientActive(qint64 id, bool active)
{
    // The live list shows the change; a failure leaves the list as it was.
    if (m_registry)
        m_registry->clientsRepositoryProvider().setActive(id, active);
}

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
    return digits.size() == 10 || digits.size() == 11 ? QStringLiteral("55") + digits : digits;
}

void ClientsPageController::_openWhatsApp(const QString &number)
{
    bool opened = false;
    try {
        opened = m_openWhatsApp && m_openWhatsApp(_whatsAppDigits(number));
    } catch (...) {
        return; // a failing opener is not reported
    }
    if (!opened)
        emit message(QStringLiteral("WhatsApp não encontrado."));
}
