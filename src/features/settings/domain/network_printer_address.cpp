/*
 * Turns a typed printer address into one canonical identifier, so spellings that differ in case,
 * prefix or an omitted default port compare equal as strings. identifier() trims the text, takes
 * off a pasted prefix, splits at the first colon, checks port and host, and joins the parts again.
 * isNetwork() looks at the prefix alone and does not validate the rest.
 */
#include "features/settings/domain/network_printer_address.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

const QString tcpPrefix = QStringLiteral("tcp://");

bool _isIpv4(const QString &host)
{
    static const QRegularExpression dotted(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
    if (!dotted.match(host).hasMatch())
        return false;
    const QStringList parts = host.split(QLatin1Char('.'));
    for (const QString &part : parts) {
        // The pattern above allows three digits a part, so toInt() sees 999 at most and cannot
        // overflow.
        if (part.toInt() > 255)
            return false;
    }
    return true;
}

bool _isHostName(const QString &host)
{
    // Letters, digits and hyphens in dot-separated labels that neither start nor end with a hyphen.
    static const QRegularExpression name(
        QStringLiteral("^(?=.{1,253}$)[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?"
                       "(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
    return name.match(host).hasMatch();
}

} // namespace

namespace NetworkPrinterAddress {

std::optional<QString> identifier(const QString &text)
{
    QString address = text.trimmed();
    if (address.startsWith(tcpPrefix, Qt::CaseInsensitive))
        address = address.mid(tcpPrefix.size());
    QString host = address;
    int port = defaultPort;
    // A second colon ends up in the port text and fails the digit check, which also refuses IPv6
    // addresses.
    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        host = address.left(colon);
        const QString portText = address.mid(colon + 1);
        static const QRegularExpression digits(QStringLiteral("^\\d{1,5}$"));
        if (!digits.match(portText).hasMatch())
            return std::nullopt;
        port = portText.toInt();
        if (port < 1 || port > 65535)
            return std::nullopt;
    }
    // All digits and dots is meant as an IPv4 address and must be one ("192.168.0" is not a name).
    static const QRegularExpression numeric(QStringLiteral("^[\\d.]+$"));
    const bool valid = numeric.match(host).hasMatch() ? _isIpv4(host) : _isHostName(host);
    if (!valid)
        return std::nullopt;
    return tcpPrefix + host.toLower() + QLatin1Char(':') + QString::number(port);
}

bool isNetwork(const QString &identifier)
{
    return identifier.startsWith(tcpPrefix, Qt::CaseInsensitive);
}

} // namespace NetworkPrinterAddress
