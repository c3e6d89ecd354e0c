#pragma once

#include <QString>
#include <optional>

// The issuer's company profile as the company screen edits it. Texts are never absent: a NULL
// column reads as the empty text. CompanySettingsRepository::save normalises them.
struct CompanyProfile
{
    std::optional<qint64> id; // absent while no row exists
    QString razaoSocial;
    QString nomeFantasia;
    QString documento;
    QString telefone;
    QString whatsapp;
    QString email;
    QString endereco;
    QString numero;
    QString bairro;
    QString cidade;
    QString uf;
    QString cep;
    QString responsavelNome;
    QString responsavelDocumento;
    std::optional<QString> logotipoPath;
    std::optional<QString> assinaturaPath;
    // The Pix key in its stored form (PixKey); empty: none.
    QString chavePix;

    friend bool operator==(const CompanyProfile &, const CompanyProfile &) = default;
};

// How documents look by default; the defaults are those of a fresh database.
struct DocumentPreferences
{
    std::optional<qint64> id;
    bool mostrarLogomarca = true;
    bool mostrarAssinatura = true;
    bool mostrarDocumento = true;
    bool mostrarEndereco = true;
    bool mostrarTelefone = true;
    qint64 validadePadraoDias = 7;
    QString observacaoPadrao;
    QString textoPadrao;
    QString modeloPadrao = QStringLiteral("classico");
    QString modeloOrcamento = QStringLiteral("classico");
    QString modeloRecibo = QStringLiteral("tressa");
    // Quotes and notes carry a Pix QR code when a key exists and this is on.
    bool mostrarPix = true;

    friend bool operator==(const DocumentPreferences &, const DocumentPreferences &) = default;
};

struct CompanySettings
{
    CompanyProfile profile;
    DocumentPreferences preferences;

    friend bool operator==(const CompanySettings &, const CompanySettings &) = default;
};
