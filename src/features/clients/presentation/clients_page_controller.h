#pragma once

#include "features/clients/presentation/clients_list.h"

#include <QIdentityProxyModel>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>

// The client list as cards: the registry's live list plus what each card shows, computed here
// (initials, the masked contact number, the location line).
class ClientCardsModel : public QIdentityProxyModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    // "clientId" repeats "id", which QML cannot name as a delegate property. "contact" is the number
    // as shown, "contactDigits" the same number as stored (what WhatsApp is opened with).
    enum Role {
        InitialsRole = Qt::UserRole + 100,
        ContactRole,
        LocationRole,
        ClientIdRole,
        ContactDigitsRole
    };

    explicit ClientCardsModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QString _text(const QModelIndex &index, const QByteArray &roleName) const;
};

// State and actions of the clients list screen. The search text and the three filters live in the
// list state the page hands in (ServiceRegistry.clientsProvider), so they outlast the screen; this
// object only translates them for the panel's controls.
class ClientsPageController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ClientsList *list READ list WRITE setList NOTIFY listChanged)
    // Every client, the source of the city and UF choices.
    Q_PROPERTY(ClientFilterOptions *filterOptions READ filterOptions WRITE setFilterOptions NOTIFY
            filterOptionsChanged)
    Q_PROPERTY(LiveListModel *clients READ clients NOTIFY listChanged)
    Q_PROPERTY(ClientCardsModel *cards READ cards CONSTANT)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY filtersChanged)
    Q_PROPERTY(QStringList situationOptions READ situationOptions CONSTANT)
    Q_PROPERTY(int situationIndex READ situationIndex WRITE setSituationIndex NOTIFY filtersChanged)
    Q_PROPERTY(QStringList cityOptions READ cityOptions NOTIFY filtersChanged)
    Q_PROPERTY(int cityIndex READ cityIndex WRITE setCityIndex NOTIFY filtersChanged)
    Q_PROPERTY(QString cityLabel READ cityLabel NOTIFY filtersChanged)
    Q_PROPERTY(QStringList stateOptions READ stateOptions NOTIFY filtersChanged)
    Q_PROPERTY(int stateIndex READ stateIndex WRITE setStateIndex NOTIFY filtersChanged)
    Q_PROPERTY(QString stateLabel READ stateLabel NOTIFY filtersChanged)

public:
    // Opens a WhatsApp conversation with the number (digits only); false when it could not.
    using WhatsAppOpener = std::function<bool(const QString &digits)>;

    explicit ClientsPageController(QObject *parent = nullptr);
    ClientsPageController(ClientsList *list, ClientFilterOptions *filterOptions, QObject *parent = nullptr);

    ClientsList *list() const { return m_list; }
    void setList(ClientsList *list);
    ClientFilterOptions *filterOptions() const { return m_options; }
    void setFilterOptions(ClientFilterOptions *options);
    LiveListModel *clients() const { return m_list; }
    ClientCardsModel *cards() const { return m_cards; }

    QString searchText() const;
    void setSearchText(const QString &text);
    QStringList situationOptions() const;
    int situationIndex() const;
    void setSituationIndex(int index);
    // The first entry stands for "any"; the others follow the live data.
    QStringList cityOptions() const;
    int cityIndex() const;
    void setCityIndex(int index);
    // The held city, also when no client has it any more (the selector keeps showing it).
    QString cityLabel() const;
    QStringList stateOptions() const;
    int stateIndex() const;
    void setStateIndex(int index);
    QString stateLabel() const;

    void setWhatsAppOpener(WhatsAppOpener opener);

    // Search emptied, active clients only, any city and UF.
    Q_INVOKABLE void clearFilters();
    // A client was just saved from this screen: the filters are cleared, and once the list holds
    // the client, revealRequested() gives its row.
    Q_INVOKABLE void reveal(int clientId);
    // Discards the list and runs its query again (pull to refresh).
    Q_INVOKABLE void refresh();
    // The whole client of a card, in the form the client form takes.
    Q_INVOKABLE QVariantMap clientAt(int row) const;
    Q_INVOKABLE void setClientActive(qint64 id, bool active);
    Q_INVOKABLE void openWhatsApp(const QString &number) { _openWhatsApp(number); }

    // First letter of the first and of the last word, upper case; "?" for a blank name.
    static QString _initials(const QString &name);
    // The digits to open WhatsApp with: a 10- or 11-digit Brazilian number gets the country code.
    static QString _whatsAppDigits(const QString &number);

signals:
    // The row of the client reveal() asked for, now in the list.
    void revealRequested(int row);
    void listChanged();
    void filterOptionsChanged();
    void filtersChanged();
    void message(const QString &text);

private:
    void _openWhatsApp(const QString &number);
    void _collectOptions();
    // Where the held city is among the offered ones, ignoring accents and case; -1 when absent.
    qsizetype _cityAt(const QString &city) const;

    QPointer<ClientsList> m_list;
    QPointer<ClientFilterOptions> m_options;
    ClientCardsModel *m_cards = nullptr;
    QStringList m_cities;
    QStringList m_states;
    WhatsAppOpener m_openWhatsApp;
    void _revealIfListed();
    qint64 m_revealId = 0;
};
