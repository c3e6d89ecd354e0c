#pragma once

#include "core/network/lookup_endpoints.h"
#include "core/state/address_fields.h"
#include "core/state/form_controller.h"
#include "features/clients/presentation/clients_list.h"

#include <QPointer>
#include <QVariantMap>
#include <optional>

struct Cliente;
struct ClientProfile;

// The client form: one text per field, masked as typed; the address with its CEP look-up; the
// CNPJ look-up started by the user's own edit of the document; validation and the save.
// Field keys: "nome", "documento", "telefone", "whatsapp", "email", "observacoes" and those of
// the address ("cep", "endereco", "numero", "bairro", "cidade", "uf").
class ClientFormController : public FormController
{
    Q_OBJECT
    QML_ELEMENT
    // The client being edited, as ClientFormController::record gives it; empty for a new client.
    Q_PROPERTY(QVariantMap client READ client WRITE setClient NOTIFY clientChanged)
    // The clients register the form saves to (its repository).
    Q_PROPERTY(ClientsList *clients READ clients WRITE setClients NOTIFY clientsChanged)

    Q_PROPERTY(QString nome READ nome WRITE setNome NOTIFY nomeChanged)
    Q_PROPERTY(QString documento READ documento WRITE setDocumento NOTIFY documentoChanged)
    Q_PROPERTY(QString telefone READ telefone WRITE setTelefone NOTIFY telefoneChanged)
    Q_PROPERTY(QString whatsapp READ whatsapp WRITE setWhatsapp NOTIFY whatsappChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString observacoes READ observacoes WRITE setObservacoes NOTIFY observacoesChanged)
    Q_PROPERTY(AddressFields *address READ address CONSTANT)
    // The id the last save stored the client under; 0 before a save.
    Q_PROPERTY(int savedId READ savedId NOTIFY saved)

public:
    explicit ClientFormController(QObject *parent = nullptr);
    ClientFormController(ClientsList *clients, const LookupEndpoints &endpoints, QObject *parent = nullptr);

    // The form of a stored client that `client` takes: its columns under their row-field names.
    static QVariantMap record(const Cliente &client);

    ClientsList *clients() const { return m_clients; }
    void setClients(ClientsList *clients);
    QVariantMap client() const { return m_client; }
    void setClient(const QVariantMap &client);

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
    QString observacoes() const { return m_observacoes; }
    void setObservacoes(const QString &value);
    AddressFields *address() const { return m_address; }
    int savedId() const { return int(m_savedId); }

    // The user's edits of the masked fields: the text is masked again (caret at the end), and a
    // complete, valid CNPJ in the document starts its look-up.
    Q_INVOKABLE void editDocumento(const QString &text);
    Q_INVOKABLE void editTelefone(const QString &text);
    Q_INVOKABLE void editWhatsapp(const QString &text);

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
    void observacoesChanged();

protected:
    QCoro::Task<> _read() override;
    QCoro::Task<> _write() override;
    QStringList _fields() const override;
    QString _check(const QString &field) const override;
    QString _saveFailure(const std::exception_ptr &failure) const override;
    QVariantList _snapshot() const override;

private:
    void _fillFromCompany(const CnpjCompanyData &company);
    // A masked field's edit: always notified, so the field shows the held text again after an
    // edit the mask undid (a letter typed in a number).
    void _edit(
        QString &field, const QString &value, void (ClientFormController::*changed)(), const char *key);

    QPointer<ClientsList> m_clients;
    AddressFields *m_address;
    QVariantMap m_client;
    std::optional<qint64> m_id;
    bool m_active = true;
    qint64 m_savedId = 0;

    QString m_nome, m_documento, m_telefone, m_whatsapp, m_email, m_observacoes;
};
