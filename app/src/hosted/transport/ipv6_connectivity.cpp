/*
 * Tests for working IPv6 by opening TCP connections to literal addresses, so no name lookup takes
 * part. detectUsableIpv6 starts one probe for each target, and each probe reports through its own
 * completer. The answers are joined once all probes have ended.
 */
#include "hosted/transport/ipv6_connectivity.h"

#include "common/async/completer.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace app {

std::vector<std::pair<QString, quint16>> defaultIpv6ProbeTargets() {
    return {{QStringLiteral("2606:4700:4700::1111"), 443},
            {QStringLiteral("2001:4860:4860::8888"), 443}};
}

namespace {

// One probe: completes true when the socket connects to an IPv6 peer, false on an error or the
// limit; the socket is dropped at once either way.
void startIpv6Probe(const QString& text, quint16 port, std::chrono::milliseconds limit,
                    Completer<bool> done) {
    // Only a literal address is accepted; a host name fails here, before a socket exists.
    QHostAddress address;
    if (!address.setAddress(text)) {
        done.complete(false);
        return;
    }
    auto* socket = new QTcpSocket();
    // As a child of the socket, the timer is deleted along with it.
    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    // Connection, error and timer can each call this, and the first one decides. deleteLater is
    // needed because the call may come from inside the socket's own signal.
    auto finish = [socket, done](bool result) mutable {
        if (done.isCompleted()) {
            return;
        }
        done.complete(result);
        socket->abort();
        socket->deleteLater();
    };
    QObject::connect(socket, &QTcpSocket::connected, socket, [socket, finish]() mutable {
        finish(socket->peerAddress().protocol() == QAbstractSocket::IPv6Protocol);
    });
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket,
                     [finish](QAbstractSocket::SocketError) mutable { finish(false); });
    QObject::connect(timer, &QTimer::timeout, socket, [finish]() mutable { finish(false); });
    timer->start(limit);
    socket->connectToHost(address, port);
}

} // namespace

QCoro::Task<bool> detectUsableIpv6(std::vector<std::pair<QString, quint16>> targets,
                                   std::chrono::milliseconds limit) {
    // All probes are started before the first wait, so two targets at 1500 ms take about 1500 ms
    // together, not 3000.
    std::vector<Completer<bool>> probes;
    for (const auto& [address, port] : targets) {
        Completer<bool> done;
        probes.push_back(done);
        startIpv6Probe(address, port, limit, done);
    }
    bool usable = false;
    for (Completer<bool>& probe : probes) {
        try {
            // The await stands left of ||, so later probes are still awaited after a success. An
            // empty target list gives false.
            usable = (co_await probe) || usable;
        } catch (...) {
        }
    }
    co_return usable;
}

} // namespace app
