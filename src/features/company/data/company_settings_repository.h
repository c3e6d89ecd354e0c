#pragma once

#include "core/database/app_database.h"
#include "core/database/repository_support.h"
#include "features/company/domain/company_settings.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

// Loads and stores the company profile (empresas) with the document preferences
// (configuracoes_documentos), and keeps the company image files in "empresa" under the documents
// directory: "logotipo" + extension for the logo and "assinatura.png" for the signature.
// Both tables are single-row by use: the first row that is not deleted is the one read and
// written back; a row is inserted only when there is none.
class CompanySettingsRepository
{
public:
    static constexpr qint64 maxLogoBytes = 8 * 1024 * 1024;
    static constexpr qint64 maxSignatureBytes = 4 * 1024 * 1024;

    // documentsDir empty: the application's documents directory (AppPaths::documentsDir()).
    explicit CompanySettingsRepository(
        AppDatabase &database, QString documentsDir = {}, NowFunction now = {});

    // The stored profile and preferences, or the empty profile and the default preferences.
    QFuture<CompanySettings> load();

    // Both rows in one transaction, normalised (digits only, trimmed texts, NULL for empty...); the
    // company's document keeps the upper-case letters of an alphanumeric CNPJ as well.
    // A record without id is inserted; with an id, the row with that id is updated.
    QFuture<void> save(const CompanySettings &settings);

    // Copies the picked image to "empresa/logotipo.<ext>" and gives the copy's full path.
    // Fails with FormatException for an extension other than png, jpg, jpeg or webp (any case) and
    // for a file over 8 MiB. Nothing is written to the database.
    QFuture<QString> persistLogo(const QString &filePath);

    // Writes the PNG bytes of a drawn signature to "empresa/assinatura.png", flushed to disk, and
    // gives its full path. Fails with FormatException when empty or over 4 MiB.
    QFuture<QString> persistSignature(const QByteArray &pngBytes);

    QString companyDir() const;

    // The stored forms of the two records, with alterado_em = now.
    static EmpresasCompanion _profileCompanion(const CompanyProfile &profile, const QDateTime &now);
    static ConfiguracoesDocumentosCompanion _preferencesCompanion(
        const DocumentPreferences &preferences, const QDateTime &now);

private:
    static QString _storeLogo(const QString &companyDir, const QString &filePath);
    static QString _storeSignature(const QString &companyDir, const QByteArray &pngBytes);
    static void _writeReplacing(const QString &path, const QByteArray &bytes);

    AppDatabase &m_database;
    QString m_documentsDir;
    NowFunction m_now;
};
