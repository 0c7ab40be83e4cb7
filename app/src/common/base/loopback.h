#pragma once

// Whether a host names this machine's loopback: "localhost" in any case, or a numeric address in
// 127.0.0.0/8 or ::1 (brackets allowed). No name is resolved. Header-only, so that the script
// runner can share the rule without linking the client's libraries.

#include <QHostAddress>
#include <QString>

namespace app {

inline bool isLoopbackHost(QString host) {
    if (host.startsWith(QLatin1Char('['))) {
        host.remove(0, 1);
    }
    if (host.endsWith(QLatin1Char(']'))) {
        host.chop(1);
    }
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

} // namespace app
