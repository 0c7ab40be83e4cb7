/*
 * Reads the machine's network interfaces and picks one address to show for it.
 * systemNetworkInterfaces copies what Qt reports into plain structs; pickLocalIpAddress works on
 * such a list alone, so it can be given any list. It filters first, then ranks, then takes the
 * first usable address.
 */
#include "common/base/network_interface.h"

#include <QNetworkInterface>
#include <algorithm>

namespace app {

namespace {
bool isIPv4(const QHostAddress& address) {
    return address.protocol() == QAbstractSocket::IPv4Protocol;
}
} // namespace

// The two short names must match in full, so "en1" does not count, while "Wi-Fi 2" does.
bool isWifi(const NetworkInterfaceInfo& interface) {
    const QString name = interface.name.toLower();
    return name.contains(QLatin1String("wlan")) || name.contains(QLatin1String("wi-fi")) ||
           name == QLatin1String("en0") || name == QLatin1String("eth0");
}

bool includesIPv4(const NetworkInterfaceInfo& interface) {
    return std::any_of(interface.addresses.begin(), interface.addresses.end(), isIPv4);
}

QList<NetworkInterfaceInfo> systemNetworkInterfaces() {
    QList<NetworkInterfaceInfo> out;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& interface : interfaces) {
        NetworkInterfaceInfo info;
        info.name = interface.name();
        info.loopback = interface.flags().testFlag(QNetworkInterface::IsLoopBack);
        const auto entries = interface.addressEntries();
        for (const QNetworkAddressEntry& entry : entries) {
            info.addresses << entry.ip();
        }
        out << info;
    }
    return out;
}

QString pickLocalIpAddress(const QList<NetworkInterfaceInfo>& interfaces) {
    QList<NetworkInterfaceInfo> candidates;
    for (const auto& interface : interfaces) {
        if (interface.loopback) {
            continue;
        }
        // Filtering a copy before the sort makes the IPv4 rank count only usable addresses: an
        // interface whose sole IPv4 address is link-local ranks as having none.
        NetworkInterfaceInfo kept = interface;
        kept.addresses.removeIf([](const QHostAddress& address) {
            return address.isLinkLocal() || address.isLoopback() || address.isNull();
        });
        candidates << kept;
    }
    // Wi-Fi first, then interfaces with IPv4; a stable sort keeps the listed order otherwise.
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        // Pairs compare by their first member first, so Wi-Fi with only IPv6 (0, 1) precedes a
        // wired interface with IPv4 (1, 0).
        const auto rank = [](const NetworkInterfaceInfo& i) {
            return std::pair{isWifi(i) ? 0 : 1, includesIPv4(i) ? 0 : 1};
        };
        return rank(a) < rank(b);
    });
    for (const auto& interface : candidates) {
        // Interfaces that lost all their addresses to the filter are still in the list.
        if (interface.addresses.isEmpty()) {
            continue;
        }
        const auto ipv4 =
            std::find_if(interface.addresses.begin(), interface.addresses.end(), isIPv4);
        const QHostAddress& chosen =
            ipv4 != interface.addresses.end() ? *ipv4 : interface.addresses.first();
        return chosen.toString();
    }
    return {};
}

} // namespace app
