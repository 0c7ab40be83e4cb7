/*
 * Carries one byte stream over an upstream socket, sealing what goes to the server and opening
 * what comes back. open() builds the tunnel and sends the salt and target header, after which
 * send() handles one direction and pipeTo() starts the other. Signals from both sockets lead into
 * consumeUpstream(), which moves data while the client keeps up. All endings meet in close(),
 * whose m_closed flag stops further work in either direction.
 */
#include "hosted/transport/shadowsocks_tunnel.h"

#include "common/async/completer.h"
#include "common/base/errors.h"

namespace app {

ShadowsocksTunnel::ShadowsocksTunnel(QTcpSocket* upstream, QByteArray masterKey,
                                     QByteArray sendSubkey)
    : m_upstream(upstream)
    , m_masterKey(std::move(masterKey))
    , m_sendCipher(sendSubkey)
    , m_opener(m_masterKey) {
    // As a child of the tunnel, the socket is deleted with it at the latest.
    upstream->setParent(this);
}

ShadowsocksTunnel::~ShadowsocksTunnel() {
    close();
}

QCoro::Task<std::unique_ptr<ShadowsocksTunnel>> ShadowsocksTunnel::open(QTcpSocket* upstream,
                                                                        const QString& host,
                                                                        int port,
                                                                        const QString& password) {
    // Holds the socket until the tunnel takes it, so a throw from the steps in between, such as an
    // unusable host, still deletes it.
    std::unique_ptr<QTcpSocket> owned(upstream);
    const QByteArray header = shadowsocks::encodeDestination(host, port);
    QByteArray masterKey = shadowsocks::evpBytesToKey(password.toUtf8());
    const QByteArray salt = shadowsocks::randomSalt();
    QByteArray subkey = shadowsocks::deriveSubkey(masterKey, salt);
    std::unique_ptr<ShadowsocksTunnel> tunnel(
        new ShadowsocksTunnel(owned.release(), std::move(masterKey), std::move(subkey)));
    // The salt goes out unsealed and first, because the server needs it to derive the subkey for
    // everything after it.
    tunnel->m_upstream->write(salt);
    // The header is sealed as the first chunk. host and password are references, so they are read
    // only before this suspension point.
    co_await tunnel->send(header);
    co_return tunnel;
}

void ShadowsocksTunnel::sendNow(QByteArrayView bytes) {
    QByteArray wire;
    shadowsocks::sealChunks(m_sendCipher, bytes, wire);
    if (m_upstream == nullptr || m_upstream->write(wire) != wire.size()) {
        // Sealing has already moved the nonce on and part of the data may have been queued, so the
        // stream cannot be resumed. The error is kept and send() throws it again on later calls.
        m_sendFailure = std::make_exception_ptr(
            StateError(m_upstream ? m_upstream->errorString() : QStringLiteral("closed")));
        std::rethrow_exception(m_sendFailure);
    }
    m_upstream->flush();
}

QCoro::Task<void> ShadowsocksTunnel::send(QByteArray bytes) {
    if (bytes.isEmpty() || m_closed) {
        co_return;
    }
    if (m_sendFailure) {
        std::rethrow_exception(m_sendFailure);
    }
    sendNow(bytes);
    QPointer<QTcpSocket> upstream = m_upstream;
    // Waits while more than 1 MiB is queued. Each wake-up only rechecks the conditions, since a
    // single bytesWritten may leave the backlog above the limit.
    while (!m_closed && upstream && upstream->bytesToWrite() > kSendBacklog &&
           upstream->state() == QAbstractSocket::ConnectedState) {
        Completer<void> drained;
        // Receives this round's connections and drops them when it goes out of scope. close()
        // disconnects only what is connected to the tunnel itself, so a waiting send still hears
        // the upstream go down.
        QObject context;
        auto wake = [drained]() mutable { drained.safeCompleter(); };
        connect(upstream.data(), &QTcpSocket::bytesWritten, &context, wake);
        connect(upstream.data(), &QTcpSocket::disconnected, &context, wake);
        connect(upstream.data(), &QObject::destroyed, &context, wake);
        connect(this, &QObject::destroyed, &context, wake);
        co_await drained;
    }
}

void ShadowsocksTunnel::pipeTo(QTcpSocket* downstream) {
    if (m_closed || m_upstream == nullptr) {
        return;
    }
    m_downstream = downstream;
    // A bounded read buffer lets TCP slow the server down while the client is behind.
    m_upstream->setReadBufferSize(kReceiveBacklog);
    connect(m_upstream.data(), &QTcpSocket::readyRead, this, &ShadowsocksTunnel::consumeUpstream);
    connect(m_upstream.data(), &QTcpSocket::disconnected, this, [this] {
        m_upstreamEnded = true;
        consumeUpstream();
    });
    connect(m_upstream.data(), &QTcpSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError error) {
                if (error == QAbstractSocket::RemoteHostClosedError) {
                    m_upstreamEnded = true;
                    consumeUpstream();
                } else {
                    close(true);
                }
            });
    // Resumes reading once the client has taken some bytes; without it a stream paused by a full
    // queue would stall.
    connect(downstream, &QTcpSocket::bytesWritten, this, &ShadowsocksTunnel::consumeUpstream);
    // Bytes that arrived before the connections were made raise no new readyRead, so they are
    // taken here.
    consumeUpstream();
}

void ShadowsocksTunnel::consumeUpstream() {
    if (m_closed || m_upstream == nullptr || m_downstream == nullptr) {
        return;
    }
    // The limit is checked before each read, so the queue can pass 1 MiB by the plaintext of one
    // block.
    while (m_upstream->bytesAvailable() > 0 && m_downstream->bytesToWrite() < kReceiveBacklog) {
        const QByteArray block = m_upstream->read(64 * 1024);
        QByteArray plain;
        try {
            m_opener.feed(block, plain);
        } catch (...) {
            // What authenticated before the broken chunk still belongs to the client.
            if (!plain.isEmpty()) {
                m_downstream->write(plain);
            }
            close(false);
            return;
        }
        if (!plain.isEmpty()) {
            m_downstream->write(plain);
        }
    }
    // An ended upstream may still hold unread bytes while the client is behind; a later
    // bytesWritten then brings control back here.
    if (m_upstreamEnded && m_upstream->bytesAvailable() == 0) {
        finishUpstream();
    }
}

void ShadowsocksTunnel::finishUpstream() {
    // The server ended the stream: the client gets what is queued for it and then the end.
    QPointer<QTcpSocket> downstream = m_downstream;
    close(false);
    if (downstream) {
        // Unlike abort(), this lets the socket write out its queued bytes before it closes.
        downstream->disconnectFromHost();
    }
}

void ShadowsocksTunnel::close(bool destroyDownstream) {
    if (m_closed) {
        return;
    }
    // Set before any socket is touched, so a nested call returns at once.
    m_closed = true;
    if (m_upstream) {
        // Disconnected first, because abort() can emit disconnected, which would lead back into
        // consumeUpstream().
        disconnect(m_upstream.data(), nullptr, this, nullptr);
        m_upstream->abort();
        // Deferred because close() may be running inside a slot called by this very socket.
        m_upstream->deleteLater();
        m_upstream = nullptr;
    }
    if (m_downstream) {
        disconnect(m_downstream.data(), nullptr, this, nullptr);
        if (destroyDownstream) {
            m_downstream->abort();
        }
    }
    emit closed();
}

} // namespace app
