/*
 * Accepts local TCP clients, tells SOCKS5 from HTTP by the first byte, dials the destination the
 * client names and relays bytes both ways. A session moves forward through its stages: handshake,
 * connecting, relaying. Client bytes that arrive too early are held and go upstream first once the
 * connection is up. Sessions share the owner's byte totals, hooks and session map; a session
 * enters the map when it is accepted, leaves it in finish(), and deletes itself once its client
 * socket has closed.
 */
#include "mixed_port.h"

#include <QUrl>
#include <QUuid>
#include <QtEndian>

namespace core {

namespace {
// Bounds m_buffer, which holds the handshake and also whatever the client sends while the upstream
// connection is being made.
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
}

// One client of the mixed port and, once its request is read, its upstream connection.
class MixedPort::Session : public QObject {
public:
    Session(MixedPort& owner, QTcpSocket* client)
        : m_owner(owner)
        , m_client(client) {
        // A pending socket is a child of the server; taking it over ties its lifetime to the
        // session's.
        m_client->setParent(this);
        m_info.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_info.sourceIP = client->peerAddress().toString();
        m_info.sourcePort = client->peerPort();
        m_info.start = QDateTime::currentDateTimeUtc();
        connect(m_client, &QTcpSocket::readyRead, this, &Session::onClientData);
        connect(m_client, &QTcpSocket::disconnected, this, &Session::finish);
    }

    const Connection& info() const { return m_info; }
    bool isOpen() const { return m_relaying; }

    void finish() {
        if (m_finished) {
            return;
        }
        m_finished = true;
        // m_relaying stays true, so leaving the map is what takes the session out of
        // connections().
        m_owner.m_sessions.erase(m_info.id);
        if (m_upstream) {
            // The signals are cut before the close, so that the socket's own disconnected signal
            // does not lead back here.
            m_upstream->disconnect(this);
            m_upstream->disconnectFromHost();
        }
        m_client->disconnect(this);
        m_client->disconnectFromHost();
        // Bytes still queued for the client go out before the session goes.
        if (m_client->state() == QAbstractSocket::UnconnectedState) {
            // An unconnected socket emits no further disconnected signal, so there is nothing to
            // wait for.
            deleteLater();
        } else {
            connect(m_client, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        }
    }

private:
    enum class Stage { First, SocksGreeting, SocksRequest, HttpHeader, Connecting, Relaying };

    void onClientData() {
        if (m_stage == Stage::Relaying) {
            forwardUp(m_client->readAll());
            return;
        }
        m_buffer.append(m_client->readAll());
        if (m_buffer.size() > kMaxHeaderBytes) {
            return finish();
        }
        if (m_stage == Stage::First && !m_buffer.isEmpty()) {
            // A SOCKS5 client opens with version byte 5, which no HTTP method begins with.
            m_stage = m_buffer.at(0) == 0x05 ? Stage::SocksGreeting : Stage::HttpHeader;
        }
        // The stages are tested one after another, not as alternatives, because one read may hold
        // several steps: a greeting and a request that arrive together are handled in the same
        // call.
        if (m_stage == Stage::SocksGreeting) {
            readSocksGreeting();
        }
        if (m_stage == Stage::SocksRequest) {
            readSocksRequest();
        }
        if (m_stage == Stage::HttpHeader) {
            readHttpHeader();
        }
    }

    // Waits for the version, a method count and that many method bytes: `05 01 00` has count 1 and
    // is complete at 3 bytes. Without the quint8 casts a count above 127 would be negative where
    // char is signed.
    void readSocksGreeting() {
        if (m_buffer.size() < 2 || m_buffer.size() < 2 + quint8(m_buffer.at(1))) {
            return;
        }
        const QByteArray methods = m_buffer.mid(2, quint8(m_buffer.at(1)));
        m_buffer.remove(0, 2 + methods.size());
        // Only method 0, no authentication, is accepted; the reply 05 ff says that none of the
        // client's methods will do.
        if (!methods.contains(char(0x00))) {
            m_client->write(QByteArray::fromHex("05ff"));
            return finish();
        }
        m_client->write(QByteArray::fromHex("0500"));
        m_stage = Stage::SocksRequest;
    }

    // Reads version, command, a reserved byte, address type, address and port, and consumes
    // nothing until the whole request is there. An IPv4 request takes 4 + 4 + 2 = 10 bytes; a
    // five-letter domain takes 5 + 5 + 2 = 12, as its length byte moves the address to offset 5.
    void readSocksRequest() {
        if (m_buffer.size() < 5) {
            return;
        }
        const quint8 command = quint8(m_buffer.at(1));
        const quint8 type = quint8(m_buffer.at(3));
        qsizetype addressLength = 0;
        qsizetype offset = 4;
        if (type == 1) {
            addressLength = 4;
        } else if (type == 4) {
            addressLength = 16;
        } else if (type == 3) {
            addressLength = quint8(m_buffer.at(4));
            offset = 5;
        } else {
            m_client->write(QByteArray::fromHex("05080001000000000000"));
            return finish();
        }
        if (m_buffer.size() < offset + addressLength + 2) {
            return;
        }
        const QByteArray address = m_buffer.mid(offset, addressLength);
        const quint16 port = qFromBigEndian<quint16>(m_buffer.constData() + offset + addressLength);
        m_buffer.remove(0, offset + addressLength + 2);
        if (command != 1) {
            m_client->write(QByteArray::fromHex("05070001000000000000"));
            return finish();
        }
        QString host;
        if (type == 3) {
            host = QString::fromUtf8(address);
        } else if (type == 1) {
            // QHostAddress takes an IPv4 number in host byte order, but the 16 IPv6 bytes as they
            // came.
            host = QHostAddress(qFromBigEndian<quint32>(address.constData())).toString();
        } else {
            host = QHostAddress(reinterpret_cast<const quint8*>(address.constData())).toString();
        }
        m_info.kind = QStringLiteral("Socks5");
        openUpstream(host, port,
                     [this] { m_client->write(QByteArray::fromHex("05000001000000000000")); });
    }

    // Waits for the blank line that ends the header, then opens a tunnel (CONNECT) or rewrites a
    // plain request. Body bytes that came with the header go upstream through m_pendingUp.
    void readHttpHeader() {
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            return;
        }
        const QByteArray header = m_buffer.left(end);
        QByteArray rest = m_buffer.mid(end + 4);
        m_buffer.clear();
        QList<QByteArray> lines = header.split('\n');
        for (QByteArray& line : lines) {
            line = line.trimmed();
        }
        const QList<QByteArray> request = lines.value(0).split(' ');
        if (request.size() != 3) {
            m_client->write("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
            return finish();
        }
        const QByteArray method = request.at(0);
        const QByteArray target = request.at(1);
        if (method == "CONNECT") {
            // The last colon separates the port, so `[::1]:8443` gives host `::1` and port 8443; a
            // target without a colon gets 443.
            const qsizetype colon = target.lastIndexOf(':');
            const QString host = QString::fromUtf8(target.left(colon))
                                     .remove(QLatin1Char('['))
                                     .remove(QLatin1Char(']'));
            const quint16 port = colon > 0 ? target.mid(colon + 1).toUShort() : 443;
            m_info.kind = QStringLiteral("HTTPS");
            m_pendingUp = rest;
            openUpstream(host, port, [this] {
                m_client->write("HTTP/1.1 200 Connection established\r\n\r\n");
            });
            return;
        }
        const QUrl url(QString::fromUtf8(target));
        if (url.scheme() != QLatin1String("http") || url.host().isEmpty()) {
            m_client->write("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
            return finish();
        }
        // Origin form for the server, one request per connection.
        QByteArray forwarded =
            method + ' ' +
            url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment) + ' ' +
            request.at(2) + "\r\n";
        if (!forwarded.startsWith(method + " /")) {
            forwarded.replace(method.size() + 1, 0, "/");
        }
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray name = lines.at(i).left(lines.at(i).indexOf(':')).trimmed().toLower();
            // These headers concern the hop between client and proxy. Dropping them leaves one
            // Connection header, the `close` added below, which asks the server to end the
            // connection after its reply.
            if (name == "proxy-connection" || name == "proxy-authorization" ||
                name == "connection" || name == "keep-alive") {
                continue;
            }
            forwarded += lines.at(i) + "\r\n";
        }
        forwarded += "Connection: close\r\n\r\n";
        m_info.kind = QStringLiteral("HTTP");
        m_pendingUp = forwarded + rest;
        openUpstream(url.host(), quint16(url.port(80)), [] {});
    }

    // Dials the destination; onConnected writes the success reply in the client's protocol. For
    // plain HTTP it does nothing, since the server's own answer is the reply.
    void openUpstream(const QString& host, quint16 port, std::function<void()> onConnected) {
        m_stage = Stage::Connecting;
        m_info.host = host;
        m_info.port = port;
        m_upstream = new QTcpSocket(this);
        connect(m_upstream, &QTcpSocket::connected, this, [this, onConnected] {
            m_info.destinationIP = m_upstream->peerAddress().toString();
            // The success reply has to be queued before bytes from upstream, because the client
            // reads it as the end of its handshake.
            onConnected();
            m_stage = Stage::Relaying;
            m_relaying = true;
            if (m_owner.m_hooks.opened) {
                m_owner.m_hooks.opened(m_info);
            }
            if (m_owner.m_hooks.log) {
                m_owner.m_hooks.log(QStringLiteral("info"),
                                    QStringLiteral("[TCP] %1:%2 --> %3:%4 match Match using DIRECT")
                                        .arg(m_info.sourceIP)
                                        .arg(m_info.sourcePort)
                                        .arg(m_info.host)
                                        .arg(m_info.port));
            }
            // This is the order of arrival: bytes read with the header, bytes buffered while
            // dialling, then those still in the socket.
            forwardUp(m_pendingUp + m_buffer + m_client->readAll());
            m_pendingUp.clear();
            m_buffer.clear();
        });
        connect(m_upstream, &QTcpSocket::readyRead, this, [this] {
            const QByteArray bytes = m_upstream->readAll();
            m_info.download += bytes.size();
            m_owner.m_down += bytes.size();
            m_client->write(bytes);
        });
        // Connected ahead of the errorOccurred handler below that calls finish(): slots run in the
        // order of connection, so the failure reply is queued before the client is closed.
        connect(m_upstream, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
            if (m_stage == Stage::Connecting) {
                if (m_owner.m_hooks.log) {
                    m_owner.m_hooks.log(QStringLiteral("warning"),
                                        QStringLiteral("[TCP] dial %1:%2 failed: %3")
                                            .arg(m_info.host)
                                            .arg(m_info.port)
                                            .arg(m_upstream->errorString()));
                }
                if (m_info.kind == QLatin1String("Socks5")) {
                    m_client->write(QByteArray::fromHex("05050001000000000000"));
                } else {
                    m_client->write("HTTP/1.1 502 Bad Gateway\r\nConnection: close\r\n\r\n");
                }
            }
        });
        connect(m_upstream, &QTcpSocket::disconnected, this, [this] {
            // What the server sent last is already forwarded; the client's side closes after it.
            finish();
        });
        connect(m_upstream, &QTcpSocket::errorOccurred, this,
                [this](QAbstractSocket::SocketError error) {
                    // A close by the server is also reported as an error; it is left to the
                    // disconnected handler.
                    if (error != QAbstractSocket::RemoteHostClosedError) {
                        finish();
                    }
                });
        m_upstream->connectToHost(host, port);
    }

    void forwardUp(const QByteArray& bytes) {
        if (bytes.isEmpty() || !m_upstream) {
            return;
        }
        m_info.upload += bytes.size();
        m_owner.m_up += bytes.size();
        m_upstream->write(bytes);
    }

    MixedPort& m_owner;
    QTcpSocket* m_client;
    QTcpSocket* m_upstream = nullptr;
    QByteArray m_buffer;
    QByteArray m_pendingUp;
    Stage m_stage = Stage::First;
    bool m_relaying = false;
    bool m_finished = false;
    Connection m_info;
};

MixedPort::MixedPort(Hooks hooks)
    : m_hooks(std::move(hooks)) {
    connect(&m_server, &QTcpServer::newConnection, this, &MixedPort::onNewConnection);
}

// Runs while m_sessions still exists, which finish() needs for its erase.
MixedPort::~MixedPort() {
    closeAll();
}

// Listens anew, on all interfaces or on the IPv4 loopback alone, and returns false when the port
// cannot be bound. Sessions already accepted go on, because stop() closes just the listener.
bool MixedPort::start(quint16 port, bool allowLan) {
    stop();
    return m_server.listen(allowLan ? QHostAddress::Any : QHostAddress::LocalHost, port);
}

void MixedPort::stop() {
    m_server.close();
}

void MixedPort::onNewConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // The session has no parent and disposes of itself after finish(); the map's QPointer
        // turns null when it is gone.
        auto* session = new Session(*this, socket);
        m_sessions.emplace(session->info().id, session);
    }
}

// Returns copies, and leaves out sessions that are still in their handshake or dialling.
std::vector<Connection> MixedPort::connections() const {
    std::vector<Connection> open;
    for (const auto& [id, session] : m_sessions) {
        if (session && session->isOpen()) {
            open.push_back(session->info());
        }
    }
    return open;
}

bool MixedPort::close(const QString& id) {
    const auto it = m_sessions.find(id);
    if (it == m_sessions.end() || !it->second) {
        return false;
    }
    it->second->finish();
    return true;
}

// Works on a copy because finish() erases from m_sessions, which would break a loop over the map
// itself.
void MixedPort::closeAll() {
    std::vector<QPointer<Session>> sessions;
    for (const auto& [id, session] : m_sessions) {
        sessions.push_back(session);
    }
    for (const auto& session : sessions) {
        if (session) {
            session->finish();
        }
    }
}

} // namespace core
