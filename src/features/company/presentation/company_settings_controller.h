#pragma once

#include "core/network/lookup_endpoints.h"
#include "features/company/domain/company_settings.h"
#include "features/company/presentation/company_settings_state.h"
#include "features/company/presentation/signature_pad.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

// State and actions of the company screen: one text per field, masked as typed and checked as soon
// as the user has edited it; the logo chosen and the signature drawn since the last save; the CEP
// and CNPJ look-ups started by the user's own edits (only the newest answer of each kind fills the
// form); the save, which writes the image files, then the profile, and loads the stored values back.
class CompanySettingsController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(CompanySettingsState *state READ state WRITE setState NOTIFY stateChanged)

    Q_PROPERTY(bool loading READ loading NOTIFY statusChanged)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY statusChanged)

    Q_PROPERTY(QString razaoSocial READ razaoSocial NOTIFY valuesChanged)
    Q_PROPERTY(QString nomeFantasia READ nomeFantasia NOTIFY valuesChanged)
    Q_PROPERTY(QString documento READ documento NOTIFY valuesChanged)
    Q_PROPERTY(QString responsavelNome READ responsavelNome NOTIFY valuesChanged)
    Q_PROPERTY(QString responsavelDocumento READ responsavelDocumento NOTIFY valuesChanged)
    Q_PROPERTY(QString telefone READ telefone NOTIFY valuesChanged)
    Q_PROPERTY(QString whatsapp READ whatsapp NOTIFY valuesChanged)
    Q_PROPERTY(QString email READ email NOTIFY valuesChanged)
    Q_PROPERTY(QString cep READ cep NOTIFY valuesChanged)
    Q_PROPERTY(QString endereco READ endereco NOTIFY valuesChanged)
    Q_PROPERTY(QString numero READ numero NOTIFY valuesChanged)
    Q_PROPERTY(QString bairro READ bairro NOTIFY valuesChanged)
    Q_PROPERTY(QString cidade READ cidade NOTIFY valuesChanged)
    Q_PROPERTY(QString uf READ uf NOTIFY valuesChanged)
    Q_PROPERTY(int ufIndex READ ufIndex NOTIFY valuesChanged)
    Q_PROPERTY(QStringList ufOptions READ ufOptions CONSTANT)

    Q_PROPERTY(QString razaoSocialError READ razaoSocialError NOTIFY errorsChanged)
    Q_PROPERTY(QString nomeFantasiaError READ nomeFantasiaError NOTIFY errorsChanged)
    Q_PROPERTY(QString documentoError READ documentoError NOTIFY errorsChanged)
    Q_PROPERTY(QString responsavelNomeError READ responsavelNomeError NOTIFY errorsChanged)
    Q_PROPERTY(QString responsavelDocumentoError READ responsavelDocumentoError NOTIFY errorsChanged)
    Q_PROPERTY(QString telefoneError READ telefoneError NOTIFY errorsChanged)
    Q_PROPERTY(QString whatsappError READ whatsappError NOTIFY errorsChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY errorsChanged)
    Q_PROPERTY(QString enderecoError READ enderecoError NOTIFY errorsChanged)
    Q_PROPERTY(QString numeroError READ numeroError NOTIFY errorsChanged)
    Q_PROPERTY(QString bairroError READ bairroError NOTIFY errorsChanged)
    Q_PROPERTY(QString cidadeError READ cidadeError NOTIFY errorsChanged)

    // What the previews show: the chosen or stored logo, the drawn or stored signature; an empty
    // URL when there is none (the preview shows its icon).
    Q_PROPERTY(QUrl logoSource READ logoSource NOTIFY imagesChanged)
    Q_PROPERTY(bool hasLogo READ hasLogo NOTIFY imagesChanged)
    Q_PROPERTY(QUrl signatureSource READ signatureSource NOTIFY imagesChanged)
    Q_PROPERTY(bool hasSignature READ hasSignature NOTIFY imagesChanged)

    Q_PROPERTY(bool dirty READ dirty NOTIFY dirtyChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY savingChanged)
    Q_PROPERTY(bool lookingUpCep READ lookingUpCep NOTIFY lookingUpCepChanged)
    Q_PROPERTY(bool lookingUpCnpj READ lookingUpCnpj NOTIFY lookingUpCnpjChanged)

public:
    explicit CompanySettingsController(QObject *parent = nullptr);
    CompanySettingsController(
        CompanySettingsState *state, const LookupEndpoints &endpoints, QObject *parent = nullptr);
    ~CompanySettingsController() override;

    // The text fields, in the screen's order: the keys of edit() and of invalid().
    static QStringList fieldKeys();

    CompanySettingsState *state() const { return m_state; }
    void setState(CompanySettingsState *state);

    bool loading() const { return m_loading; }
    bool loadFailed() const { return m_loadFailed; }

    Q_INVOKABLE QString value(const QString &key) const { return m_values.value(key); }
    Q_INVOKABLE QString error(const QString &key) const { return m_errors.value(key); }
    QString razaoSocial() const { return value(QStringLiteral("razaoSocial")); }
    QString nomeFantasia() const { return value(QStringLiteral("nomeFantasia")); }
    QString documento() const { return value(QStringLiteral("documento")); }
    QString responsavelNome() const { return value(QStringLiteral("responsavelNome")); }
    QString responsavelDocumento() const { return value(QStringLiteral("responsavelDocumento")); }
    QString telefone() const { return value(QStringLiteral("telefone")); }
    QString whatsapp() const { return value(QStringLiteral("whatsapp")); }
    QString email() const { return value(QStringLiteral("email")); }
    QString cep() const { return value(QStringLiteral("cep")); }
    QString endereco() const { return value(QStringLiteral("endereco")); }
    QString numero() const { return value(QStringLiteral("numero")); }
    QString bairro() const { return value(QStringLiteral("bairro")); }
    QString cidade() const { return value(QStringLiteral("cidade")); }
    QString uf() const { return value(QStringLiteral("uf")); }
    int ufIndex() const { return int(ufOptions().indexOf(uf())); }
    QStringList ufOptions() const;

    QString razaoSocialError() const { return error(QStringLiteral("razaoSocial")); }
    QString nomeFantasiaError() const { return error(QStringLiteral("nomeFantasia")); }
    QString documentoError() const { return error(QStringLiteral("documento")); }
    QString responsavelNomeError() const { return error(QStringLiteral("responsavelNome")); }
    QString responsavelDocumentoError() const { return error(QStringLiteral("responsavelDocumento")); }
    QString telefoneError() const { return error(QStringLiteral("telefone")); }
    QString whatsappError() const { return error(QStringLiteral("whatsapp")); }
    QString emailError() const { return error(QStringLiteral("email")); }
    QString enderecoError() const { return error(QStringLiteral("endereco")); }
    QString numeroError() const { return error(QStringLiteral("numero")); }
    QString bairroError() const { return error(QStringLiteral("bairro")); }
    QString cidadeError() const { return error(QStringLiteral("cidade")); }

    QUrl logoSource() const;
    bool hasLogo() const { return !logoSource().isEmpty(); }
    QUrl signatureSource() const;
    bool hasSignature() const { return !signatureSource().isEmpty(); }

    bool dirty() const { return m_dirty; }
    bool saving() const { return m_saving; }
    QString saveLabel() const;
    bool lookingUpCep() const { return m_lookingUpCep; }
    bool lookingUpCnpj() const { return m_lookingUpCnpj; }

    void classBegin() override { }
    void componentComplete() override { load(); }

    // Loads the settings (the kept load, if any) and fills the fields from them.
    Q_INVOKABLE void load();
    // "Tentar novamente": discards the kept load and loads again.
    Q_INVOKABLE void retry();

    // The user's edit of a field: masked fields are re-masked, the field is checked at once (all but
    // the CEP), and the document and CEP edits start their look-ups.
    Q_INVOKABLE void edit(const QString &key, const QString &text);
    // A key typed on the UF selector, as in the client form. True when it was a letter.
    Q_INVOKABLE bool typeUf(const QString &text);

    // A file picked as the logo (a local file URL); checked and copied only by save().
    Q_INVOKABLE void chooseLogo(const QUrl &file);
    Q_INVOKABLE void removeLogo();
    // The PNG bytes of a signature drawn in the signature dialog.
    Q_INVOKABLE void useSignature(const QByteArray &png);
    // "Usar assinatura": the pad's drawing exported as PNG. False (and nothing changes) when the
    // pad has no stroke or the image could not be produced.
    Q_INVOKABLE bool useSignatureFrom(SignaturePad *pad);
    Q_INVOKABLE void removeSignature();

    // Checks every field; when all pass, stores the images and the profile and emits saved().
    // A refused field emits invalid() with the first field (in the screen's order) with a message.
    Q_INVOKABLE void save();

    // What save() hands to the repository as the profile (texts as typed; the repository normalises).
    CompanyProfile profile() const;

signals:
    void stateChanged();
    void statusChanged();
    void valuesChanged();
    void errorsChanged();
    void imagesChanged();
    void dirtyChanged();
    void savingChanged();
    void lookingUpCepChanged();
    void lookingUpCnpjChanged();
    // A snack-bar message.
    void message(const QString &text);
    void saved();
    void invalid(const QString &field);

private:
    QCoro::Task<> _load(int generation);
    QCoro::Task<> _lookupCep(QString digits, int generation);
    QCoro::Task<> _lookupCnpj(QString cnpj, int generation);
    QCoro::Task<> _save();
    void _fill(const CompanySettings &settings);
    void _set(const QString &key, const QString &text);
    // The message of one field for its current text, or an empty text.
    QString _check(const QString &key) const;
    void _checkField(const QString &key);
    bool _validateAll();
    void _setStatus(bool loading, bool failed);
    void _setSaving(bool on);
    void _setLookingUpCep(bool on);
    void _setLookingUpCnpj(bool on);
    void _updateDirty();
    QUrl _writeSignaturePreview();

    QPointer<CompanySettingsState> m_state;
    LookupEndpoints m_endpoints;
    bool m_loading = true;
    bool m_loadFailed = false;
    int m_loadGeneration = 0;
    std::optional<CompanySettings> m_loaded;

    QHash<QString, QString> m_values;
    QHash<QString, QString> m_errors;
    QHash<QString, QString> m_initialValues;

    std::optional<QString> m_storedLogoPath;
    std::optional<QString> m_storedSignaturePath;
    std::optional<QString> m_chosenLogo; // local path
    QByteArray m_drawnSignature;
    // The drawn signature's preview file; its URL changes with every drawing so the image reloads.
    std::unique_ptr<QTemporaryDir> m_previewDir;
    QUrl m_signaturePreview;
    int m_signatureRevision = 0;

    bool m_dirty = false;
    bool m_saving = false;
    bool m_lookingUpCep = false;
    bool m_lookingUpCnpj = false;
    std::optional<QString> m_lastCep;
    std::optional<QString> m_lastCnpj;
    int m_cepGeneration = 0;
    int m_cnpjGeneration = 0;
    QString m_ufTyped;
    qint64 m_ufTypedAt = 0;
};
