#pragma once

#include <QString>
#include <optional>

// The address of a network (raw TCP, ESC/POS) thermal printer as the user types it: an IPv4
// address or a host name, optionally followed by ":port" ("192.168.0.50", "192.168.0.50:9100",
// "impressora.local:9101"); an identifier "tcp://host:port" pasted back is taken too. The thermal
// printer channel reaches it by the identifier "tcp://host:port".
namespace NetworkPrinterAddress {

// The port of a raw network printer when the address names none.
constexpr int defaultPort = 9100;

// The channel identifier ("tcp://192.168.0.50:9100"), or nothing when the text is not an address:
// empty, blanks inside, an IPv4 part above 255, a port that is not 1 to 65535, a host name with
// characters other than letters, digits, hyphens and dots.
std::optional<QString> identifier(const QString &text);

// Whether a printer identifier names a network printer rather than a serial port.
bool isNetwork(const QString &identifier);

// What the screen shows under the address field when identifier() refuses the text.
inline const QString invalidMessage
    = QStringLiteral("Informe um endereço como 192.168.0.50 ou 192.168.0.50:9100.");

} // namespace NetworkPrinterAddress
