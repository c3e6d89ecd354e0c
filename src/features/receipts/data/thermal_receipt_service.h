#pragma once

#include "core/database/app_database.h"
#include "core/platform/thermal_printer_channel.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <optional>

// Prints a stored receipt as plain text on the default thermal printer: lays it out in lines of the
// printer's width in the text layout of the receipt model ("classico", "compacto", anything else the
// standard one), turns the lines into an ESC/POS byte stream and sends it through the thermal
// printer channel. Reads the tables directly and writes nothing.
//
// The stream selects character code table 2 (ESC t 2), which ESC/POS printers take as code page 850,
// so the text is encoded in code page 850: one byte per character, every Portuguese letter and "º"
// included.
class ThermalReceiptService : public QObject
{
    Q_OBJECT
public:
    // What one print is made of, read in one job.
    struct Content
    {
        ImpressorasTermica printer;
        Recibo receipt;
        std::optional<Empresa> company;
        std::optional<ConfiguracoesDocumento> preferences;
    };

    ThermalReceiptService(AppDatabase &database, ThermalPrinterChannel &channel, QObject *parent = nullptr);

    // Completes once the printer took the bytes. Fails, with nothing sent, with StateException
    // "Configure uma impressora térmica padrão antes de imprimir." when there is no default printer,
    // with StateException when the receipt does not exist, and with FormatException when a text
    // holds a character the printer cannot print; a failure of the channel passes through.
    QCoro::Task<void> printReceipt(qint64 receiptId);

    // The layout's lines (a wrapped text is one entry holding line feeds).
    static QStringList _lines(const Content &content);
    // The whole stream: initialise, code table, each line and the final feed lines, each followed by
    // a line feed, then the cut when the printer has a cutter.
    static QByteArray _stream(const Content &content);

    // The text cut to its first `width` characters, then preceded by half the room left (rounded
    // down) in blanks; nothing on the right.
    static QString _center(const QString &text, int width);
    // The text split at every single blank into words and laid into lines of at most `width`
    // characters; a longer word stands alone, unbroken; lines joined by line feeds. A line break in
    // the text ends a line, and each part is wrapped on its own.
    static QString _wrap(const QString &text, int width);
    // One byte per character in code page 850; FormatException naming the first character that has
    // no byte there (control characters included).
    static QByteArray _encode(const QString &text);

    static inline const QString noPrinterMessage
        = QStringLiteral("Configure uma impressora térmica padrão antes de imprimir.");

private:
    static Content _read(Connection &connection, qint64 receiptId);

    AppDatabase &m_database;
    ThermalPrinterChannel &m_channel;
};
