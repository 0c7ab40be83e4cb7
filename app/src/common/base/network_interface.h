#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>
#include <functional>

namespace app {

// One network interface of this machine, as far as the client needs it.
struct NetworkInterfaceInfo {
    QString name;
    QList<QHostAddress> addresses;
    bool loopback = false;
    bool operator==(const NetworkInterfaceInfo&) const = default;
};

// True when the lower-case name contains "wlan" or "wi-fi", or is "en0" or "eth0".
bool isWifi(const NetworkInterfaceInfo& interface);
// True when any address is IPv4.
bool includesIPv4(const NetworkInterfaceInfo& interface);

using NetworkInterfaceLister = std::function<QList<NetworkInterfaceInfo>()>;

// This machine's interfaces, from the operating system.
QList<NetworkInterfaceInfo> systemNetworkInterfaces();

// The address to show as this machine's: leaving out loopback interfaces and link-local
// addresses, the first address (IPv4 first) of the first interface that has one, Wi-Fi
// interfaces first and then those with IPv4; the empty text when none has an address.
QString pickLocalIpAddress(const QList<NetworkInterfaceInfo>& interfaces);

} // namespace app
