#pragma once

#include "common/async/completer.h"
#include "hosted/transport/shadowsocks_tunnel.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace app {

class TimerSource;

// Where the tunnel really goes for a target: the test build maps its made-up public names to a
// local server; production never sets it.
using HostedTargetOverride =
    std::function<std::optional<std::pair<QString, int>>(const QString& host, int port)>;
void setHostedTargetOverrideForTesting(HostedTargetOverride override);

// A private CONNECT proxy on 127.0.0.1 for one request of the built-in route: it accepts one
// connection of this process, expects a CONNECT to the one target it was made for, opens a
// Shadowsocks tunnel there and relays bytes both ways.
class OneShotConnectProxy final : public QObject {
    Q_OBJECT
public:
    // Decides whether an accepted socket may be served; by default only connections that this
    // process opened.
    using PeerCheck = std::function<bool(const QTcpSocket&)>;

    // Listens on a port the system picks. Fails with SocketError when it cannot listen.
    static std::unique_ptr<OneShotConnectProxy> start(const QString& host, int port,
                                                      const ShadowsocksEndpoint& endpoint,
                                                      TimerSource& timers,
                                                      PeerCheck peerCheck = {});
    ~OneShotConnectProxy() override;

    quint16 port() const;
    // True from the moment the tunnel to the target stands (just before the success reply).
    bool tunnelEstablished() const { return m_tunnelEstablished; }
    bool accepted() const { return m_accepted; }
    // Idempotent: every call waits for the same clean-up.
    QCoro::Task<void> close();

    static constexpr int kHeadLimit = 8192;
    static constexpr std::chrono::milliseconds kHeadWait{5000};
    static constexpr std::chrono::milliseconds kConnectPhase{8000};

private:
    OneShotConnectProxy(QString host, int port, ShadowsocksEndpoint endpoint, TimerSource& timers,
                        PeerCheck peerCheck);
    void handleClient();
    QCoro::Task<void> serve(QPointer<QTcpSocket> client);
    QCoro::Task<void> serveSteps(QPointer<QTcpSocket> client, QByteArray& rest);
    QCoro::Task<QTcpSocket*> connectUpstream();
    // Waits until wake() or the limit; false when the limit passed first.
    QCoro::Task<bool> waitForWake(std::optional<std::chrono::milliseconds> limit);
    void wake();

    QTcpServer m_server;
    QString m_expectedHost;
    int m_expectedPort;
    ShadowsocksEndpoint m_endpoint;
    TimerSource& m_timers;
    PeerCheck m_peerCheck;
    QPointer<QTcpSocket> m_client;
    QPointer<QTcpSocket> m_upstream;
    std::unique_ptr<ShadowsocksTunnel> m_tunnel;
    std::optional<Completer<void>> m_wake;
    std::optional<Completer<void>> m_serveDone;
    std::optional<Completer<void>> m_closeDone;
    bool m_accepted = false;
    bool m_tunnelEstablished = false;
    bool m_closed = false;
};

} // namespace app
