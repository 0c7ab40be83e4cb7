/*
 * Serves one CONNECT request on a local port and carries it through a Shadowsocks tunnel. The
 * first client that passes the peer check starts serve, which runs serveSteps: read the head,
 * check the destination, connect upstream, open the tunnel, relay. Socket signals do no work of
 * their own but call wake, and the coroutine parked in waitForWake then looks at the socket states
 * again. close() sets m_closed, cuts the connections and waits until serve has cleaned up.
 */
#include "hosted/transport/one_shot_connect_proxy.h"

#include "common/async/timer_source.h"
#include "common/log/log.h"
#include "hosted/transport/transport_errors.h"
#include "platform/socket_owner.h"

#include <QHostAddress>
#include <QUrl>

namespace app {

namespace {

// One value for the whole process, shared by all proxies; while it is empty, targets are used as
// requested.
HostedTargetOverride& targetOverride() {
    static HostedTargetOverride value;
    return value;
}

// The ports are passed as the connecting side sees them: this socket's peer port is the client's
// local port.
bool ownConnection(const QTcpSocket& socket) {
    return platform::isLoopbackConnectionOfThisProcess(socket.peerPort(), socket.localPort());
}

// The host and port of a CONNECT authority ("host:port", "[v6]:port" or a bare host).
std::pair<QString, int> parseAuthority(const QString& authority) {
    // With a scheme in front, QUrl can do the parsing. "example.com:8443" gives port 8443,
    // "example.com" falls back to 443, and "example.com/x" is refused because it has a path.
    const QUrl url(QStringLiteral("https://") + authority, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.hasQuery() || url.hasFragment() ||
        !url.userInfo().isEmpty() || (!url.path().isEmpty())) {
        throw FormatError("invalid authority");
    }
    return {url.host(), url.port(443)};
}

} // namespace

void setHostedTargetOverrideForTesting(HostedTargetOverride override) {
    targetOverride() = std::move(override);
}

// The host is stored in lower case because serveSteps compares it with a lower-cased request. An
// empty peer check is replaced by ownConnection, so handleClient can call m_peerCheck without
// testing it.
OneShotConnectProxy::OneShotConnectProxy(QString host, int port, ShadowsocksEndpoint endpoint,
                                         TimerSource& timers, PeerCheck peerCheck)
    : m_expectedHost(host.toLower())
    , m_expectedPort(port)
    , m_endpoint(std::move(endpoint))
    , m_timers(timers)
    , m_peerCheck(peerCheck ? std::move(peerCheck) : PeerCheck(ownConnection)) {}

std::unique_ptr<OneShotConnectProxy> OneShotConnectProxy::start(const QString& host, int port,
                                                                const ShadowsocksEndpoint& endpoint,
                                                                TimerSource& timers,
                                                                PeerCheck peerCheck) {
    std::unique_ptr<OneShotConnectProxy> proxy(
        new OneShotConnectProxy(host, port, endpoint, timers, std::move(peerCheck)));
    if (!proxy->m_server.listen(QHostAddress::LocalHost, 0)) {
        throw SocketError(proxy->m_server.errorString());
    }
    connect(&proxy->m_server, &QTcpServer::newConnection, proxy.get(),
            &OneShotConnectProxy::handleClient);
    return proxy;
}

OneShotConnectProxy::~OneShotConnectProxy() {
    m_closed = true;
    // The tunnel goes first, before the socket it was opened on. The QPointers below turn null
    // when a socket is already gone, so neither is deleted twice.
    m_tunnel.reset();
    if (m_upstream) {
        delete m_upstream.data();
    }
    if (m_client) {
        delete m_client.data();
    }
}

quint16 OneShotConnectProxy::port() const {
    return m_server.serverPort();
}

void OneShotConnectProxy::wake() {
    // Resumed from the event loop, never inside a socket's own signal.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Several signals may queue several calls; the extra ones find the completer already
            // completed and do nothing. A wake that comes while nobody waits is lost, so callers
            // must check the socket state before each wait.
            if (m_wake && !m_wake->isCompleted()) {
                m_wake->complete();
            }
        },
        Qt::QueuedConnection);
}

// Each wait replaces m_wake, so only one wait may be pending at a time.
QCoro::Task<bool> OneShotConnectProxy::waitForWake(std::optional<std::chrono::milliseconds> limit) {
    m_wake.emplace();
    Completer<void> wakeUp = *m_wake;
    bool timedOut = false;
    std::optional<TimerSource::TimerId> timer;
    if (limit) {
        // The timer writes into this coroutine's frame, so it must have fired or been cancelled
        // before the function returns. If wake came first, the completed check keeps timedOut
        // false even when the timer still fires.
        timer = m_timers.start(*limit, [wakeUp, &timedOut]() mutable {
            if (!wakeUp.isCompleted()) {
                timedOut = true;
                wakeUp.complete();
            }
        });
    }
    co_await wakeUp;
    if (timer && !timedOut) {
        m_timers.cancel(*timer);
    }
    co_return !timedOut;
}

void OneShotConnectProxy::handleClient() {
    // One signal can stand for several pending connections, so the queue is emptied here.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // A connection that this process did not open never gets the one slot.
        if (m_closed || m_accepted || !m_peerCheck(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Never set back, so a second client is refused even after the first has ended. A socket
        // that fails the peer check does not use up the slot.
        m_accepted = true;
        socket->setParent(this);
        m_client = socket;
        connect(socket, &QTcpSocket::readyRead, this, &OneShotConnectProxy::wake);
        connect(socket, &QTcpSocket::disconnected, this, &OneShotConnectProxy::wake);
        connect(socket, &QTcpSocket::errorOccurred, this, &OneShotConnectProxy::wake);
        // Must exist before serve starts, since serve completes it at its end and close() waits on
        // it.
        m_serveDone.emplace();
        serve(socket);
    }
}

// The coroutine is not awaited by handleClient, so errors are dealt with here. rest lives in this
// frame and stays valid for serveSteps, which is awaited to its end.
QCoro::Task<void> OneShotConnectProxy::serve(QPointer<QTcpSocket> client) {
    QByteArray rest;
    try {
        co_await serveSteps(client, rest);
    } catch (const std::exception& e) {
        // After the tunnel stands, the client has been sent its success reply, and a 502 would
        // land in the middle of the relayed bytes.
        if (!m_tunnelEstablished && client) {
            client->write("HTTP/1.1 502 Bad Gateway\r\n\r\n");
            client->flush();
        }
        if (client) {
            client->disconnectFromHost();
            client->abort();
        }
    }
    if (m_tunnel) {
        m_tunnel->close(false);
    }
    if (client) {
        // The wake connections are cut before the socket is let go, as it may outlive this step.
        disconnect(client.data(), nullptr, this, nullptr);
        m_client = nullptr;
        if (client->state() == QAbstractSocket::ClosingState) {
            // The server's stream ended: the client still gets what is queued for it.
            connect(client.data(), &QTcpSocket::disconnected, client.data(), &QObject::deleteLater);
        } else {
            client->abort();
            client->deleteLater();
        }
    }
    // Comes last, so that a waiting close() resumes only after the clean-up above.
    m_serveDone->complete();
}

QCoro::Task<void> OneShotConnectProxy::serveSteps(QPointer<QTcpSocket> client, QByteArray& rest) {
    // The request head.
    QByteArray buffer;
    qsizetype headEnd = -1;
    for (;;) {
        if (m_closed || !client) {
            throw SocketError("proxy closed");
        }
        // Waiting bytes are taken before the state is looked at, so a head that arrived just
        // before the client disconnected is still read. The size limit covers everything read so
        // far, including bytes after the head.
        if (client->bytesAvailable() > 0) {
            buffer += client->readAll();
            if (buffer.size() > kHeadLimit) {
                throw FormatError("header too large");
            }
            headEnd = buffer.indexOf("\r\n\r\n");
            if (headEnd >= 0) {
                break;
            }
            continue;
        }
        if (client->state() != QAbstractSocket::ConnectedState) {
            throw SocketError("closed");
        }
        // The limit starts afresh with each wait, so it bounds a pause between bytes rather than
        // the whole head.
        if (!co_await waitForWake(kHeadWait)) {
            throw TimeoutError("Timed out waiting for the CONNECT request.");
        }
    }
    const QByteArray head = buffer.left(headEnd);
    // The 4 skips the blank line's "\r\n\r\n". What follows is early data for the target, sent on
    // once the tunnel is open.
    rest = buffer.mid(headEnd + 4);
    for (const char c : head) {
        if (static_cast<unsigned char>(c) > 127) {
            throw FormatError("CONNECT required");
        }
    }
    const qsizetype lineEnd = head.indexOf("\r\n");
    const QString firstLine = QString::fromLatin1(lineEnd < 0 ? head : head.left(lineEnd));
    const QStringList parts = firstLine.split(QLatin1Char(' '));
    // The request line must have exactly three parts, as in "CONNECT example.com:443 HTTP/1.1";
    // the method may be in any case.
    if (parts.size() != 3 || parts[0].toUpper() != QLatin1String("CONNECT")) {
        throw FormatError("CONNECT required");
    }
    const auto [host, port] = parseAuthority(parts[1]);
    if (host.toLower() != m_expectedHost || port != m_expectedPort) {
        throw FormatError("destination denied");
    }

    QTcpSocket* upstream = co_await connectUpstream();
    QString targetHost = host;
    int targetPort = port;
    // The mapping comes after the destination check, so the check applies to the name the client
    // asked for.
    if (targetOverride()) {
        if (const auto mapped = targetOverride()(host, port)) {
            std::tie(targetHost, targetPort) = *mapped;
        }
    }
    m_tunnel =
        co_await ShadowsocksTunnel::open(upstream, targetHost, targetPort, m_endpoint.password);
    connect(m_tunnel.get(), &ShadowsocksTunnel::closed, this, &OneShotConnectProxy::wake);
    // The proxy may have been closed or the client deleted during the awaits above, so both are
    // checked again before writing.
    if (m_closed || !client) {
        throw SocketError("proxy closed");
    }
    m_tunnelEstablished = true;
    client->write("HTTP/1.1 200 Connection Established\r\n\r\n");
    client->flush();
    if (!rest.isEmpty()) {
        // Early data goes out before the relay loop reads more, which keeps the client's bytes in
        // order.
        co_await m_tunnel->send(std::exchange(rest, {}));
    }
    // Starts only after the success reply is written, so the target's bytes cannot come ahead of
    // it.
    m_tunnel->pipeTo(client);

    // Relay until the client's stream ends; a closed tunnel ends it from its side.
    for (;;) {
        if (m_closed || !client) {
            co_return;
        }
        // Reading comes before the state check, so bytes left by a client that has disconnected
        // are still forwarded. Each piece of at most 256 KiB is awaited before the next is read.
        if (client->bytesAvailable() > 0) {
            co_await m_tunnel->send(client->read(256 * 1024));
            continue;
        }
        if (client->state() != QAbstractSocket::ConnectedState) {
            co_return;
        }
        co_await waitForWake(std::nullopt);
    }
}

// The socket state drives both phases, and the signals only end a wait. The limit applies to each
// wait within a phase.
QCoro::Task<QTcpSocket*> OneShotConnectProxy::connectUpstream() {
    auto* socket = new QTcpSocket(this);
    m_upstream = socket;
    connect(socket, &QTcpSocket::hostFound, this, &OneShotConnectProxy::wake);
    connect(socket, &QTcpSocket::connected, this, &OneShotConnectProxy::wake);
    connect(socket, &QTcpSocket::errorOccurred, this, &OneShotConnectProxy::wake);
    socket->connectToHost(m_endpoint.host, quint16(m_endpoint.port));
    // Throws in every case, so the code after a call to it is not reached. m_upstream is cleared
    // first, so close() no longer finds the dropped socket.
    auto fail = [&](auto error) {
        m_upstream = nullptr;
        socket->abort();
        socket->deleteLater();
        throw error;
    };
    // Phase one: resolving the server's name.
    while (socket->state() == QAbstractSocket::HostLookupState) {
        if (!co_await waitForWake(kConnectPhase)) {
            fail(TimeoutError("Shadowsocks resolution timed out."));
        }
        if (m_closed) {
            fail(SocketError("proxy closed"));
        }
    }
    // Phase two: the TCP connection.
    while (socket->state() == QAbstractSocket::ConnectingState) {
        if (!co_await waitForWake(kConnectPhase)) {
            fail(TimeoutError("Shadowsocks connect timed out."));
        }
        if (m_closed) {
            fail(SocketError("proxy closed"));
        }
    }
    if (m_closed) {
        fail(SocketError("proxy closed"));
    }
    // The loop above ends on any state but connecting, so a refused connection is told apart from
    // a successful one here.
    if (socket->state() != QAbstractSocket::ConnectedState) {
        fail(SocketError(socket->errorString()));
    }
    // The tunnel works with the socket from here on, so its signals no longer wake this coroutine.
    disconnect(socket, nullptr, this, nullptr);
    co_return socket;
}

// A later call finds m_closeDone set and waits on the same completer.
QCoro::Task<void> OneShotConnectProxy::close() {
    if (m_closeDone) {
        co_await *m_closeDone;
        co_return;
    }
    m_closeDone.emplace();
    Completer<void> done = *m_closeDone;
    m_closed = true;
    m_server.close();
    // Before the tunnel exists the socket is aborted directly; afterwards the tunnel is closed
    // instead.
    if (m_upstream && !m_tunnel) {
        m_upstream->abort();
    }
    if (m_tunnel) {
        m_tunnel->close(false);
    }
    if (m_client) {
        m_client->abort();
    }
    // Frees a coroutine parked in waitForWake, which then sees m_closed. Without an accepted
    // client there is no m_serveDone, and close() ends at once.
    wake();
    if (m_serveDone) {
        co_await *m_serveDone;
    }
    done.complete();
}

} // namespace app
