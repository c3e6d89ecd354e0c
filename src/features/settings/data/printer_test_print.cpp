/*
 * Builds a short ESC/POS test page as raw bytes and passes it to the printer channel along with
 * the printer's identifier.
 */
#include "features/settings/data/printer_test_print.h"

#include "core/format/code_page_850.h"

namespace PrinterTestPrint {

QByteArray bytes(bool cut)
{
    // Must come first: the text below is encoded for the code page selected here.
    QByteArray out = QByteArrayLiteral("\x1b\x40\x1b\x74\x02");
    out += CodePage850::encode(QStringLiteral("Velmora — teste de impressão\n"));
    out += CodePage850::encode(QStringLiteral("ção ãé õú ÇÃÉ\n"));
    out += QByteArrayLiteral("\n\n\n\n");
    // The literal's length is fixed at three bytes, so the final zero byte is sent too.
    if (cut)
        out += QByteArrayLiteral("\x1d\x56\x00");
    return out;
}

QCoro::Task<void> send(ThermalPrinterChannel &channel, QString identifier, bool cut)
{
    QCoro::Task<QVariant> printing = channel.invokeMethod(QStringLiteral("print"),
        {{QStringLiteral("identifier"), identifier}, {QStringLiteral("bytes"), bytes(cut)}});
    co_await std::move(printing);
}

} // namespace PrinterTestPrint
