#pragma once

#include "core/platform/thermal_printer_channel.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

// The short printout that shows a thermal printer is reachable and prints Portuguese letters: ESC @
// (initialise), ESC t 2 (code page 850), the title and an accented line in code page 850, four
// line feeds, and GS V 0 (full cut) when the printer has a cutter.
namespace PrinterTestPrint {

QByteArray bytes(bool cut);

// Sends the printout through the channel's "print" method; its failures pass through (a
// FormatException with the Portuguese message when the printer cannot be reached).
QCoro::Task<void> send(ThermalPrinterChannel &channel, QString identifier, bool cut);

} // namespace PrinterTestPrint
