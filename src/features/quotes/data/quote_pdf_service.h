#pragma once

#include "core/database/app_database.h"
#include "core/pdf/pdf_file.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <optional>
#include <vector>

// Renders one stored quote as an A4 PDF in the model of the document preferences ("classico",
// "moderno", "minimalista"), with the company profile as issuer. Reads the tables directly and
// writes nothing. SQL runs on the database worker, the layout on a pool thread.
class QuotePdfService : public QObject
{
    Q_OBJECT
public:
    // What one document is made of, read in one job.
    struct Content
    {
        Orcamento quote;
        std::vector<OrcamentoIten> items;
        std::optional<Empresa> company;
        std::optional<ConfiguracoesDocumento> preferences;
    };

    explicit QuotePdfService(AppDatabase &database, QObject *parent = nullptr);

    // The PDF of quote `id`. Fails with StateException when there is no such quote, and with AppError
    // when a font cannot be loaded or a logo or signature file exists but cannot be read or decoded.
    QCoro::Task<QByteArray> generate(qint64 id);

    // generate(id) under the name "orcamento-" + number + ".pdf" (plain digits, as the quotes list
    // shares it); the caller hands it to the share facility or a save-as dialog.
    QCoro::Task<PdfFile> share(qint64 id, qint64 number);

    // The "Pix copia e cola" text of quote `id`. Fails with StateException saying why when the quote
    // carries none (cancelled, nothing to pay, no key, Pix switched off).
    QCoro::Task<QString> pixText(qint64 id);

    // The layout alone, from content already read (runs on any thread).
    static QByteArray render(const Content &content);

    // The "Pix copia e cola" text of the quote's total, or empty when it carries none: no key, Pix
    // switched off, a cancelled quote or nothing to pay.
    static QString pixPayload(const Content &content);

private:
    static Content _read(Connection &connection, qint64 id);

    AppDatabase &m_database;
};
