#pragma once

#include "core/network/cnpj_lookup_service.h"
#include "core/network/lookup_endpoints.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The address part of a form (the client's and the company's): CEP, street, number, district,
// city and UF, under the keys "cep", "endereco", "numero", "bairro", "cidade" and "uf". The CEP
// is masked as typed and looked up when the user's own edit completes its 8 digits; a CNPJ typed in
// the form's document field is looked up too, and the registry's address fills these fields while
// the form fills its own. Only the newest answer of each kind fills anything: an older answer
// arriving late would put back an address the user has already corrected.
class AddressFields : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a form controller")
    Q_PROPERTY(QString cep READ cep WRITE setCep NOTIFY valuesChanged)
    Q_PROPERTY(QString endereco READ endereco WRITE setEndereco NOTIFY valuesChanged)
    Q_PROPERTY(QString numero READ numero WRITE setNumero NOTIFY valuesChanged)
    Q_PROPERTY(QString bairro READ bairro WRITE setBairro NOTIFY valuesChanged)
    Q_PROPERTY(QString cidade READ cidade WRITE setCidade NOTIFY valuesChanged)
    // The chosen UF; empty while none is chosen. It can be changed, not cleared.
    Q_PROPERTY(QString uf READ uf WRITE setUf NOTIFY valuesChanged)
    Q_PROPERTY(int ufIndex READ ufIndex NOTIFY valuesChanged)
    Q_PROPERTY(QStringList ufOptions READ ufOptions CONSTANT)
    Q_PROPERTY(bool lookingUpCep READ lookingUpCep NOTIFY lookingUpChanged)
    Q_PROPERTY(bool lookingUpCnpj READ lookingUpCnpj NOTIFY lookingUpChanged)

public:
    explicit AddressFields(const LookupEndpoints &endpoints, QObject *parent = nullptr);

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
    QString uf() const { return m_uf; }
    void setUf(const QString &value);
    int ufIndex() const { return int(ufOptions().indexOf(m_uf)); }
    // The 27 federative units by abbreviation, the text the selector shows and the user types.
    static QStringList ufOptions();
    bool lookingUpCep() const { return m_lookingUpCep; }
    bool lookingUpCnpj() const { return m_lookingUpCnpj; }

    // The six values in the order of the keys above.
    QStringList values() const;
    // Fills every field at once (what the form opens with): CEP masked; no look-up starts.
    void fill(const QString &cep, const QString &endereco, const QString &numero, const QString &bairro,
        const QString &cidade, const QString &uf);
    // The value of a field by its key; empty for another key.
    QString value(const QString &key) const;
    static QStringList keys();

    // The user's edit of the CEP: masked again (caret at the end); 8 new digits start a look-up.
    Q_INVOKABLE void editCep(const QString &text);
    // A key typed on the UF selector: letters typed in a quick row spell an abbreviation ("S", "P"
    // selects SP), a pause starts a new one. True when the key was a letter (the selector then
    // ignores it).
    Q_INVOKABLE bool typeUf(const QString &text);

    // Looks up a CNPJ typed in the form's document field, when it is a valid CNPJ not looked up
    // before. The answer fills the address fields and reaches the form through companyFound().
    void lookupCnpj(const QString &text);

signals:
    void valuesChanged();
    void lookingUpChanged();
    // A field changed, by its key (a look-up fills several, one signal each).
    void edited(const QString &key);
    // The registry's data of the CNPJ looked up; the address fields are filled already.
    void companyFound(const CnpjCompanyData &company);
    // A snack-bar message (a look-up that found nothing).
    void message(const QString &text);

private:
    QCoro::Task<> _lookupCep(QString digits, int generation);
    QCoro::Task<> _lookupCnpj(QString cnpj, int generation);
    // Sets a field and notifies; false when it held that value already.
    bool _set(QString &field, const QString &value, const char *key);
    // Sets a field only when the value is not empty (what a look-up found).
    void _fillFound(QString &field, const QString &value, const char *key);
    void _setLookingUp(bool &flag, bool on);

    LookupEndpoints m_endpoints;
    QString m_cep, m_endereco, m_numero, m_bairro, m_cidade, m_uf;
    bool m_lookingUpCep = false;
    bool m_lookingUpCnpj = false;
    std::optional<QString> m_lastCep;
    std::optional<QString> m_lastCnpj;
    int m_cepGeneration = 0;
    int m_cnpjGeneration = 0;
    QString m_ufTyped;
    QElapsedTimer m_ufTypedAt;
};
