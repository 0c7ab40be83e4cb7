#pragma once

#include "hosted/transport/shadowsocks_cipher.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpSocket>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace app {

// The server of one request of the built-in route.
struct ShadowsocksEndpoint {
    QString host;
    int port = 0;
    QString password;
    bool operator==(const ShadowsocksEndpoint&) const = default;
};

// One TCP byte stream to a target through a Shadowsocks server (AEAD, chacha20-ietf-poly1305).
// Everything runs on the event thread of the sockets.
class ShadowsocksTunnel final : public QObject {
    Q_OBJECT
public:
    // Takes the connected upstream socket (the tunnel owns it from here on), writes the salt and
    // the target address header and hands the tunnel back. "invalid destination" when the target
    // name is unusable; nothing is sent then.
    static QCoro::Task<std::unique_ptr<ShadowsocksTunnel>>
    open(QTcpSocket* upstream, const QString& host, int port, const QString& password);

    ~ShadowsocksTunnel() override;

    // Sends plaintext; empty input or a closed tunnel completes at once. Completes once the
    // bytes are handed to the socket and its backlog is small again, so a relay that awaits each
    // send never buffers a fast peer's whole stream. After a failed write every send fails.
    QCoro::Task<void> send(QByteArray bytes);
    // Starts writing the server's decrypted stream to downstream (not owned).
    void pipeTo(QTcpSocket* downstream);
    // Only the first call acts. Destroys the upstream and, when asked, the downstream.
    void close(bool destroyDownstream = false);
    bool isClosed() const { return m_closed; }

    // Bytes queued for the server beyond which send() waits.
    static constexpr qint64 kSendBacklog = 1 << 20;
    // Bytes queued for the client beyond which the server's stream is left unread.
    static constexpr qint64 kReceiveBacklog = 1 << 20;

signals:
    void closed();

private:
    ShadowsocksTunnel(QTcpSocket* upstream, QByteArray masterKey, QByteArray sendSubkey);
    void sendNow(QByteArrayView bytes);
    void consumeUpstream();
    void finishUpstream();

    QPointer<QTcpSocket> m_upstream;
    QByteArray m_masterKey;
    shadowsocks::AeadCipher m_sendCipher;
    shadowsocks::StreamOpener m_opener;
    QPointer<QTcpSocket> m_downstream;
    std::exception_ptr m_sendFailure;
    bool m_upstreamEnded = false;
    bool m_closed = false;
    bool m_sendWaiting = false;
};

} // namespace app
