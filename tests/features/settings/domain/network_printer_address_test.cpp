/*
 * Fixes the rules that turn a typed printer address into the identifier the print channel uses, or
 * into nullopt when it is malformed, and that tell such identifiers from serial port names.
 */
#include "features/settings/domain/network_printer_address.h"

#include <gtest/gtest.h>

TEST(NetworkPrinterAddressTest, TypedAddressesBecomeChannelIdentifiers)
{
    struct Case
    {
        const char *typed;
        const char *identifier;
    };
    // A missing port becomes 9100, outer spaces go, and host and scheme end up in lower case. A
    // finished identifier comes back unchanged, so converting twice does no harm.
    const Case cases[] = {
        {"192.168.0.50", "tcp://192.168.0.50:9100"},
        {"192.168.0.50:9100", "tcp://192.168.0.50:9100"},
        {"  10.0.0.7:9101 ", "tcp://10.0.0.7:9101"},
        {"Impressora-Balcao.local", "tcp://impressora-balcao.local:9100"},
        {"printer:1", "tcp://printer:1"},
        {"tcp://192.168.0.50:9100", "tcp://192.168.0.50:9100"},
        {"TCP://192.168.0.50", "tcp://192.168.0.50:9100"},
        {"255.255.255.255:65535", "tcp://255.255.255.255:65535"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(NetworkPrinterAddress::identifier(QString::fromUtf8(c.typed)),
            std::optional<QString>(QString::fromUtf8(c.identifier)));
    }
}

TEST(NetworkPrinterAddressTest, MalformedAddressesAreRefused)
{
    // Ports 0 and 65536 lie just outside the accepted 1 to 65535. Dotted numbers must be four
    // parts up to 255; they do not pass as host names instead.
    const char *const refused[] = {"", "   ", "192.168.0", "192.168.0.256", "192.168.0.50:", "192.168.0.50:0",
        "192.168.0.50:65536", "192.168.0.50:91a", "192.168.0.50:9100:1", "192.168 .0.50", "impressora balcao",
        "-impressora", "impressora_1", "http://192.168.0.50", ":9100", "192.168.0.50/24", "1.2.3.4.5"};
    for (const char *typed : refused) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(NetworkPrinterAddress::identifier(QString::fromUtf8(typed)), std::nullopt);
    }
}

TEST(NetworkPrinterAddressTest, NetworkIdentifiersAreToldFromSerialPorts)
{
    EXPECT_TRUE(NetworkPrinterAddress::isNetwork(QStringLiteral("tcp://192.168.0.50:9100")));
    EXPECT_FALSE(NetworkPrinterAddress::isNetwork(QStringLiteral("/dev/rfcomm0")));
    EXPECT_FALSE(NetworkPrinterAddress::isNetwork(QStringLiteral("COM3")));
}
