#pragma once

#include "core/state/live_list_model.h"
#include "features/clients/data/clients_repository.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The clients list's state: its search text and filters, and the live list of Cliente rows they
// select. Outlasts the screen (the registry holds it), so a reopened list shows the same filters.
class ClientsList : public LiveListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the service registry")
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY filtersChanged)
    // Optional yes/no: only active, only inactive, or all clients (null).
    Q_PROPERTY(QVariant active READ active WRITE setActive NOTIFY filtersChanged)
    // Optional city and UF; null for any.
    Q_PROPERTY(QVariant city READ city WRITE setCity NOTIFY filtersChanged)
    Q_PROPERTY(QVariant uf READ uf WRITE setUf NOTIFY filtersChanged)

public:
    // `repository` may be null (no database yet): the list then fails when read.
    explicit ClientsList(ClientsRepository *repository, QObject *parent = nullptr);

    ClientsRepository *repository() const { return m_repository; }
    const std::vector<Cliente> &rows() const { return m_rows.rows(); }

    QString search() const { return m_search; }
    void setSearch(const QString &search) { _setFilter(m_search, search); }
    QVariant active() const;
    void setActive(const QVariant &active);
    QVariant city() const;
    void setCity(const QVariant &city);
    QVariant uf() const;
    void setUf(const QVariant &uf);

    // The roles of a Cliente row: its row-field names.
    static std::vector<LiveRows<Cliente>::Role> roles();

protected:
    std::unique_ptr<LiveQueryWatch> _watch() override;
    std::unique_ptr<LiveQueryWatch> _watchAny() override;
    LiveRowsBase &_rows() override { return m_rows; }
    const LiveRowsBase &_rows() const override { return m_rows; }

private:
    ClientsRepository *m_repository;
    QString m_search;
    std::optional<bool> m_active = true;
    std::optional<QString> m_city;
    std::optional<QString> m_uf;
    LiveRows<Cliente> m_rows;
};

// The places (city and UF, with their number of clients) of every client that is not deleted,
// whatever the list's filters: the source of the city and UF choices.
class ClientFilterOptions : public LiveListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the service registry")

public:
    explicit ClientFilterOptions(ClientsRepository *repository, QObject *parent = nullptr);

    const std::vector<ClientPlace> &rows() const { return m_rows.rows(); }

protected:
    std::unique_ptr<LiveQueryWatch> _watch() override;
    std::unique_ptr<LiveQueryWatch> _watchAny() override;
    LiveRowsBase &_rows() override { return m_rows; }
    const LiveRowsBase &_rows() const override { return m_rows; }

private:
    ClientsRepository *m_repository;
    LiveRows<ClientPlace> m_rows;
};
