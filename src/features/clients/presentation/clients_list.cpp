/*
 * Turns the clients register into two live models: the filtered list and the places its filter
 * choices come from. A filter setter converts the QML value to an optional and passes it to
 * _setFilter; _watch then hands the current filters and row limit to the repository. Both models
 * keep a plain pointer to a repository they do not own, and meet a null one only when a watch is
 * asked for.
 */
#include "features/clients/presentation/clients_list.h"

#include "core/errors.h"

namespace {

QVariant optionalText(const std::optional<QString> &value)
{
    // NULL reaches the view as an invalid QVariant, distinct from an empty stored text.
    return value ? QVariant(*value) : QVariant();
}

// Null, invalid and empty all mean "no filter".
std::optional<QString> textOf(const QVariant &value)
{
    if (value.isNull() || !value.isValid() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

ClientsRepository &repositoryOf(ClientsRepository *repository)
{
    // Both models build their watches through this check, so a missing database becomes an
    // exception rather than a null dereference.
    if (!repository)
        throw NoDatabaseException();
    return *repository;
}

} // namespace

std::vector<LiveRows<Cliente>::Role> ClientsList::roles()
{
    return {{"id", [](const Cliente &c) { return QVariant(c.id); }},
        {"nome", [](const Cliente &c) { return QVariant(c.nome); }},
        {"documento", [](const Cliente &c) { return optionalText(c.documento); }},
        {"telefone", [](const Cliente &c) { return optionalText(c.telefone); }},
        {"whatsapp", [](const Cliente &c) { return optionalText(c.whatsapp); }},
        {"email", [](const Cliente &c) { return optionalText(c.email); }},
        {"cidade", [](const Cliente &c) { return optionalText(c.cidade); }},
        {"uf", [](const Cliente &c) { return optionalText(c.uf); }},
        {"ativo", [](const Cliente &c) { return QVariant(c.ativo); }}};
}

ClientsList::ClientsList(ClientsRepository *repository, QObject *parent)
    : LiveListModel(parent)
    , m_repository(repository)
    , m_rows(roles())
{
    // Makes the list paged; _watch passes the resulting _limit() to the query.
    _setPaged();
}

QVariant ClientsList::active() const
{
    return m_active ? QVariant(*m_active) : QVariant();
}

void ClientsList::setActive(const QVariant &active)
{
    // Only null or invalid clears this filter; false is a choice of its own, inactive clients
    // only.
    _setFilter(
        m_active, active.isValid() && !active.isNull() ? std::optional<bool>(active.toBool()) : std::nullopt);
}

QVariant ClientsList::city() const
{
    return optionalText(m_city);
}

void ClientsList::setCity(const QVariant &city)
{
    _setFilter(m_city, textOf(city));
}

QVariant ClientsList::uf() const
{
    return optionalText(m_uf);
}

void ClientsList::setUf(const QVariant &uf)
{
    _setFilter(m_uf, textOf(uf));
}

std::unique_ptr<LiveQueryWatch> ClientsList::_watch()
{
    return repositoryOf(m_repository).watch(m_search, m_active, m_city, m_uf, _limit());
}

std::unique_ptr<LiveQueryWatch> ClientsList::_watchAny()
{
    // Takes the table alone, without search or filters, so it does not depend on what the list
    // currently selects.
    return RepositorySupport::watchAny(repositoryOf(m_repository).database(), QStringLiteral("clientes"));
}

// Not set to paged, unlike ClientsList: watchPlaces takes no limit, and a cut list would lose
// cities from the choices.
ClientFilterOptions::ClientFilterOptions(ClientsRepository *repository, QObject *parent)
    : LiveListModel(parent)
    , m_repository(repository)
    , m_rows({{"cidade", [](const ClientPlace &p) { return QVariant(p.city); }},
          {"uf", [](const ClientPlace &p) { return QVariant(p.state); }},
          {"clientes", [](const ClientPlace &p) { return QVariant(p.clients); }}})
{ }

std::unique_ptr<LiveQueryWatch> ClientFilterOptions::_watch()
{
    return repositoryOf(m_repository).watchPlaces();
}

std::unique_ptr<LiveQueryWatch> ClientFilterOptions::_watchAny()
{
    return RepositorySupport::watchAny(repositoryOf(m_repository).database(), QStringLiteral("clientes"));
}
