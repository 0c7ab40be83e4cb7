#pragma once

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <utility>
#include <vector>

namespace app {

// The IPv6 addresses of two public DNS resolvers of different operators, port 443.
std::vector<std::pair<QString, quint16>> defaultIpv6ProbeTargets();

// Whether a TCP connection over IPv6 to at least one target succeeds within the limit (both
// tried at once); every error and time-out counts as false. Never fails.
QCoro::Task<bool>
detectUsableIpv6(std::vector<std::pair<QString, quint16>> targets = defaultIpv6ProbeTargets(),
                 std::chrono::milliseconds limit = std::chrono::milliseconds(1500));

} // namespace app
