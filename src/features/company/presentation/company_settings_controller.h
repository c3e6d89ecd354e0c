#pragma once

#include "core/network/lookup_endpoints.h"
#include "core/state/address_fields.h"
#include "core/state/form_controller.h"
#include "features/company/domain/company_settings.h"
#include "features/company/presentation/company_settings_state.h"
#include "features/company/presentation/signature_pad.h"

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>
#include <optional>

// The company screen: one text per field, masked as typed and checked as soon as the user has
// edited it; the address with its CEP look-up; the CNPJ look-up started by the user's own edit of
// the document; the logo chosen and the signature drawn since the last save; the save, which
// writes the image files, then the profile, and reads the stored values back into the fields.
// Field keys: those of fieldKeys() and of the address.
class CompanySettingsController : public FormController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CompanySettingsState *state READ state WRITE setState NOTIFY stateChanged)

    Q_PROPERTY(QString razaoSocial READ razaoSocial NOTIFY valuesChanged)
    Q_PROPERTY(QString nomeFantasia READ nomeFantasia NOTIFY valuesChanged)
    Q_PROPERTY(QString documento READ documento NOTIFY valuesChanged)
    Q_PROPERTY(QString responsavelNome READ responsavelNome NOTIFY valuesChanged)
    Q_PROPERTY(QString responsavelDocumento READ responsavelDocumento NOTIFY valuesChanged)
    Q_PROPERTY(QString telefone READ telefone NOTIFY valuesChanged)
    Q_PROPERTY(QString whatsapp READ whatsapp NOTIFY valuesChanged)
    Q_PROPERTY(QString email READ email NOTIFY valuesChanged)
    Q_PROPERTY(QString chavePix READ chavePix NOTIFY valuesChanged)
    // Under the key: its kind once it reads as a key, otherwise the kinds a key may be.
    Q_PROPERTY(QString chavePixHint READ chavePixHint NOTIFY valuesChanged)
    Q_PROPERTY(AddressFields *address READ address CONSTANT)

    // What the previews show: the chosen or stored logo, the drawn or stored signature; an empty
    // URL when there is none (the preview shows its icon).
    Q_PROPERTY(QUrl logoSource READ logoSource NOTIFY imagesChanged)
    Q_PROPERTY(bool hasLogo READ hasLogo NOTIFY imagesChanged)
    Q_PROPERTY(QUrl signatureSource READ signatureSource NOTIFY imagesChanged)
    Q_PROPERTY(bool hasSignature READ hasSignature NOTIFY imagesChanged)

public:
    explicit CompanySettingsController(QObject *parent = nullptr);
    CompanySettingsController(
        CompanySettingsState *state, const LookupEndpoints &endpoints, QObject *parent = nullptr);
    ~CompanySettingsController() override;

    // The text fields outside the address, in the screen's order: the keys of edit().
    static QStringList fieldKeys();

    CompanySettingsState *state() const { return m_state; }
    void setState(CompanySettingsState *state);

    // The text of a field by its key, the address's included.
    Q_INVOKABLE QString value(const QString &key) const;
    QString razaoSocial() const { return value(QStringLiteral("razaoSocial")); }
    QString nomeFantasia() const { return value(QStringLiteral("nomeFantasia")); }
    QString documento() const { return value(QStringLiteral("documento")); }
    QString responsavelNome() const { return value(QStringLiteral("responsavelNome")); }
    QString responsavelDocumento() const { return value(QStringLiteral("responsavelDocumento")); }
    QString telefone() const { return value(QStringLiteral("telefone")); }
    QString whatsapp() const { return value(QStringLiteral("whatsapp")); }
    QString email() const { return value(QStringLiteral("email")); }
    QString chavePix() const { return value(QStringLiteral("chavePix")); }
    QString chavePixHint() const;
    AddressFields *address() const { return m_address; }

    QUrl logoSource() const;
    bool hasLogo() const { return !logoSource().isEmpty(); }
    QUrl signatureSource() const;
    bool hasSignature() const { return !signatureSource().isEmpty(); }

    // The user's edit of a field: masked fields are masked again, the field is checked at once, the
    // document's edit starts its CNPJ look-up and the CEP's its CEP look-up.
    Q_INVOKABLE void edit(const QString &key, const QString &text);

    // A file picked as the logo (a local file URL); checked and copied only by save().
    Q_INVOKABLE void chooseLogo(const QUrl &file);
    Q_INVOKABLE void removeLogo();
    // The PNG bytes of a signature drawn in the signature dialog.
    Q_INVOKABLE void useSignature(const QByteArray &png);
    // "Usar assinatura": the pad's drawing exported as PNG. False (and nothing changes) when the
    // pad has no stroke or the image could not be produced.
    Q_INVOKABLE bool useSignatureFrom(SignaturePad *pad);
    Q_INVOKABLE void removeSignature();

    // What save() hands to the repository as the profile (texts as typed; the repository normalises).
    CompanyProfile profile() const;

signals:
    void stateChanged();
    void valuesChanged();
    void imagesChanged();

protected:
    QCoro::Task<> _read() override;
    QCoro::Task<> _write() override;
    QStringList _fields() const override;
    QString _check(const QString &field) const override;
    std::optional<Refusal> _refusal() const override;
    QString _saveFailure(const std::exception_ptr &failure) const override;
    QVariantList _snapshot() const override;
    // The page shows the failure with "Tentar novamente".
    void _loadFailed(const QString &) override { }
    void _beforeRetry() override;
    void _stored() override;

private:
    QCoro::Task<> _refill();
    void _fill(const CompanySettings &settings);
    void _fillFromCompany(const CnpjCompanyData &company);
    void _set(const QString &key, const QString &text);
    // Shows the field's message for its present text (the fields check themselves as edited).
    void _checkField(const QString &key);
    QUrl _writeSignaturePreview();

    QPointer<CompanySettingsState> m_state;
    AddressFields *m_address;
    std::optional<CompanySettings> m_loaded;
    QHash<QString, QString> m_values;

    std::optional<QString> m_storedLogoPath;
    std::optional<QString> m_storedSignaturePath;
    std::optional<QString> m_chosenLogo; // local path
    QByteArray m_drawnSignature;
    // The drawn signature's preview file; its URL changes with every drawing so the image reloads.
    std::unique_ptr<QTemporaryDir> m_previewDir;
    QUrl m_signaturePreview;
    int m_signatureRevision = 0;
    // What the last save wrote: the paths it stored.
    std::optional<QString> m_savedLogoPath;
    std::optional<QString> m_savedSignaturePath;
};
