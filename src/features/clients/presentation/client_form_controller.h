#pragma once

#include "core/network/lookup_endpoints.h"
#include "features/clients/presentation/clients_list.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

struct Cliente;
struct ClientProfile;

// State and actions of the client form: one text per field, masked as typed; the CEP and CNPJ
// look-ups started by the user's own edits; validation and the save.
class ClientFormController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The client being edited, as ClientFormController::record gives it; empty for a new client.
    Q_PROPERTY(QVariantMap client READ client WRITE setClient NOTIFY clientChanged)
    // The clients register the form saves to (its repository).
    Q_PROPERTY(ClientsList *clients READ clients WRITE setClients NOTIFY clientsChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY clientChanged)
    Q_PROPERTY(QString title READ title NOTIFY clientChanged)

    Q_PROPERTY(QString nome READ nome WRITE setNome NOTIFY nomeChanged)
    Q_PROPERTY(QString documento READ documento WRITE setDocumento NOTIFY documentoChanged)
    Q_PROPERTY(QString telefone READ telefone WRITE setTelefone NOTIFY telefoneChanged)
    Q_PROPERTY(QString whatsapp READ whatsapp WRITE setWhatsapp NOTIFY whatsappChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString cep READ cep WRITE setCep NOTIFY cepChanged)
    Q_PROPERTY(QString endereco READ endereco WRITE setEndereco NOTIFY enderecoChanged)
    Q_PROPERTY(QString numero READ numero WRITE setNumero NOTIFY numeroChanged)
    Q_PROPERTY(QString bairro READ bairro WRITE setBairro NOTIFY bairroChanged)
    Q_PROPERTY(QString cidade READ cidade WRITE setCidade NOTIFY cidadeChanged)
    Q_PROPERTY(QString observacoes READ observacoes WRITE setObservacoes NOTIFY observacoesChanged)
    // The selected UF; empty while none is chosen. It can be changed, not cleared.
    Q_PROPERTY(QString uf READ uf WRITE setUf NOTIFY ufChanged)
    Q_PROPERTY(int ufIndex READ ufIndex NOTIFY ufChanged)
    Q_PROPERTY(QStringList ufOptions READ ufOptions CONSTANT)

    Q_PROPERTY(QString nomeError READ nomeError NOTIFY errorsChanged)
    Q_PROPERTY(QString documentoError READ documentoError NOTIFY errorsChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY errorsChanged)

    // Some field differs from what the form opened with (typed, or filled by a look-up): leaving
    // the form then asks first.
    Q_PROPERTY(bool dirty READ dirty NOTIFY dirtyChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY savingChanged)
    Q_PROPERTY(bool lookingUpCep READ lookingUpCep NOTIFY lookingUpCepChanged)
    Q_PROPERTY(bool lookingUpCnpj READ lookingUpCnpj NOTIFY lookingUpCnpjChanged)

public:
    explicit ClientFormController(QObject *parent = nullptr);
    ClientFormController(ClientsList *clients, const LookupEndpoints &endpoints, QObject *parent = nullptr);

    // The form of a stored client that `client` takes: its columns under their row-field names.
    static QVariantMap record(const Cliente &client);

    ClientsList *clients() const { return m_clients; }
    void setClients(ClientsList *clients);
    QVariantMap client() const { return m_client; }
    void setClient(const QVariantMap &client);
    bool editing() const { return m_id.has_value(); }
    QString title() const;

    QString nome() const { return m_nome; }
    void setNome(const QString &value);
    QString documento() const { return m_documento; }
    void setDocumento(const QString &value);
    QString telefone() const { return m_telefone; }
    void setTelefone(const QString &value);
    QString whatsapp() const { return m_whatsapp; }
    void setWhatsapp(const QString &value);
    QString email() const { return m_email; }
    void setEmail(const QString &value);
    QString cep() const { return m_cep; }
    void setCep(const QString &value);
    QString endereco() const { return m_endereco; }
    void setEndereco(const QString &value);
    QString numero() const { return m_numero; }
    void setNumero(const QString &value);
    QString bairro() const { return m_bairro; }
    void setBairro(const QString &value);
    QString cidade() const { return m_cidade; }
    void setCidade(const QString &value);
    QString observacoes() const { return m_observacoes; }
    void setObservacoes(const QString &value);
    QString uf() const { return m_uf; }
    void setUf(const QString &value);
    int ufIndex() const { return int(ufOptions().indexOf(m_uf)); }
    QStringList ufOptions() const;

    QString nomeError() const { return m_nomeError; }
    QString documentoError() const { return m_documentoError; }
    QString emailError() const { return m_emailError; }

    bool dirty() const { return m_dirty; }
    bool saving() const { return m_saving; }
    QString saveLabel() const;
    bool lookingUpCep() const { return m_lookingUpCep; }
    bool lookingUpCnpj() const { return m_lookingUpCnpj; }

    // The user's edits of the masked fields: the text is re-masked (caret at the end) and the
    // document and CEP edits start their look-ups.
    Q_INVOKABLE void editDocumento(const QString &text);
    Q_INVOKABLE void editTelefone(const QString &text);
    Q_INVOKABLE void editWhatsapp(const QString &text);
    Q_INVOKABLE void editCep(const QString &text);

    // A key typed on the UF selector: letters typed in a quick row spell an abbreviation ("S", "P"
    // selects SP), a pause starts a new one. True when the key was a letter (the selector then
    // ignores it).
    Q_INVOKABLE bool typeUf(const QString &text);

    Q_INVOKABLE void lookupCep(const QString &text);
    Q_INVOKABLE void lookupCnpj(const QString &text);
    // Validates every field; when all pass, stores the client and emits saved(). A refused field
    // emits invalid() with the first field that has a message; a failed save emits message() with
    // what went wrong, and the form keeps every value.
    Q_INVOKABLE void save();

    // The most characters a name can have (the clientes table's rule).
    static constexpr int nameMaxLength = 150;

    // What save() hands to the repository.
    ClientProfile profile() const;

signals:
    void clientsChanged();
    void clientChanged();
    void nomeChanged();
    void documentoChanged();
    void telefoneChanged();
    void whatsappChanged();
    void emailChanged();
    void cepChanged();
    void enderecoChanged();
    void numeroChanged();
    void bairroChanged();
    void cidadeChanged();
    void observacoesChanged();
    void ufChanged();
    void errorsChanged();
    void dirtyChanged();
    void savingChanged();
    void lookingUpCepChanged();
    void lookingUpCnpjChanged();
    // A snack-bar message.
    void message(const QString &text);
    // The client was stored: the screen closes.
    void saved();
    // Save refused by validation; field is the key of the first field (in the form's order) with
    // a message: "nome", "documento" or "email".
    void invalid(const QString &field);

private:
    QCoro::Task<> _lookupCep(QString digits, int generation);
    QCoro::Task<> _lookupCnpj(QString cnpj, int generation);
    QCoro::Task<> _save(ClientProfile profile);
    bool _validate();
    void _setLookingUpCep(bool on);
    void _setLookingUpCnpj(bool on);
    void _setSaving(bool on);
    QStringList _values() const;
    void _updateDirty();
    // Sets a field, always notifying: the field shows the held text again after an edit that
    // the mask undid (a letter typed in a number).
    void _edit(QString &field, const QString &value, void (ClientFormController::*changed)());
    void _fill(QString &field, const QString &value, void (ClientFormController::*changed)());

    QPointer<ClientsList> m_clients;
    LookupEndpoints m_endpoints;
    QVariantMap m_client;
    std::optional<qint64> m_id;
    bool m_active = true;

    QString m_nome, m_documento, m_telefone, m_whatsapp, m_email, m_cep, m_endereco, m_numero, m_bairro,
        m_cidade, m_observacoes, m_uf;
    QString m_nomeError, m_documentoError, m_emailError;
    // The values the form opened with, in _values() order.
    QStringList m_initialValues;
    bool m_dirty = false;
    bool m_opening = false; // setClient is filling the fields

    bool m_saving = false;
    bool m_lookingUpCep = false;
    bool m_lookingUpCnpj = false;
    QString m_ufTyped;
    QElapsedTimer m_ufTypedAt;
    std::optional<QString> m_lastCep;
    std::optional<QString> m_lastCnpj;
    // Only the newest look-up of each kind fills the form: an older answer arriving late would
    // put the address of a CEP the user has already corrected.
    int m_cepGeneration = 0;
    int m_cnpjGeneration = 0;
};
