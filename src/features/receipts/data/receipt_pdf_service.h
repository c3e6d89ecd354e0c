#pragma once

#include "core/database/app_database.h"
#include "core/pdf/pdf_file.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <optional>

// Renders one stored receipt as a one-page A4 PDF in the receipt model of the document preferences
// ("tressa", "classico" with the logo as a faint watermark, "compacto"), with the company profile as
// issuer. Reads the tables directly and writes nothing. SQL runs on the database worker, the layout
// on a pool thread.
class ReceiptPdfService : public QObject
{
    Q_OBJECT
public:
    // What one receipt is made of, read in one job.
    struct Content
    {
        Recibo receipt;
        std::optional<Empresa> company;
        std::optional<ConfiguracoesDocumento> preferences;
    };

    explicit ReceiptPdfService(AppDatabase &database, QObject *parent = nullptr);

    // The PDF of receipt `id`. Fails with StateException when there is no such receipt, and with
    // AppError when a font cannot be loaded or a logo or signature file exists but cannot be read or
    // decoded.
    QCoro::Task<QByteArray> generate(qint64 id);

    // generate(id) under the name "recibo-" + number padded to 6 digits + ".pdf"; the caller hands it
    // to the share facility or a save-as dialog.
    QCoro::Task<PdfFile> share(qint64 id, qint64 number);

    // The layout alone, from content already read (runs on any thread).
    static QByteArray render(const Content &content);

    // "Código: VMR-<issue time in milliseconds since the epoch>-<number>", printed under every receipt.
    static QString _verificationCode(const Recibo &receipt);
    // "Recife - PE, 5 de março de 2025"; without a company the text begins with ", ".
    static QString _placeAndDate(const std::optional<Empresa> &company, const QDateTime &issueDate);

private:
    static Content _read(Connection &connection, qint64 id);

    AppDatabase &m_database;
};
