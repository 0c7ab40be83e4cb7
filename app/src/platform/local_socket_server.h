#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace app::platform {

// The server end of the channel to the proxy core: a Unix local socket in a private (0700)
// directory of its own, which keeps other users out whatever the socket's name. One client at a
// time, and only the one the caller expects, told by its process id: nobody until expectPeer is
// called, then that process only. When the id is known only after the process has started (a
// core that another program starts), connections wait until admitPeer names it. Once the
// admitted client has gone nobody is admitted until the next expectation, so that no other
// process can take the channel between two cores. Messages travel with a 4-byte big-endian
// length in front.
//
// What happens is reported as frames: a type byte and a payload (0 listening, 1 a client
// connected, 2 it went, 3 one message from it, 4 a problem as UTF-8 text). Frames are delivered
// from the event loop, never inside a call of this class.
class LocalSocketServer : public QObject {
    Q_OBJECT
public:
    enum FrameType : char { Ready = 0, Connected = 1, Disconnected = 2, Data = 3, Error = 4 };
    using FrameHandler = std::function<void(const QByteArray&)>;

    // Longest message either side may send.
    static constexpr quint32 kMaxMessageBytes = 64u * 1024 * 1024;

    explicit LocalSocketServer(QObject* parent = nullptr);
    ~LocalSocketServer() override;

    // (Re)starts listening on `name` in the private directory and sends frames to `handler`.
    // Throws std::runtime_error when the directory or the socket cannot be made.
    void listen(const QString& name, FrameHandler handler);
    // Stops listening and drops the client; no frames follow.
    void stop();
    bool isListening() const;
    // The socket's full path, which the client connects to; empty while not listening.
    QString serverPath() const;

    // Writes one message to the connected client. Throws std::runtime_error without one.
    void send(const QByteArray& message);

    // Connections of ours or root's that may wait for admitPeer at once; further ones are refused.
    static constexpr int kMaxWaitingPeers = 4;

    // From now on admits only the process `pid` (a child whose id the caller knows) or, without
    // one, the process that admitPeer will name: connections of processes whose uid is ours or
    // root's wait for that. The client connected so far is dropped, with its frames not yet
    // delivered: a client admitted under an earlier rule never counts as the one expected now.
    // It is reported gone (Disconnected) when its connection had been reported.
    void expectPeer(std::optional<qint64> pid);
    // Names the process that expectPeer(none) waits for: its waiting connection, or its next one,
    // is admitted, and with `uid` only while that process runs as that user (the helper's core
    // runs as root); every other waiting connection is refused.
    void admitPeer(qint64 pid, std::optional<uint> uid = std::nullopt);
    // Admits nobody (the state after construction); a connected client stays, waiting ones are
    // refused.
    void refusePeers();

    // Frames a message the way this server reads it (for clients written against it).
    static QByteArray frameMessage(const QByteArray& message);

private:
    void onNewConnection();
    void admit(QLocalSocket* socket);
    void refuseWaiting(const QString& why);
    void onReadyRead();
    void onClientGone();
    void deliver(char type, const QByteArray& payload = {});
    void refuse(QLocalSocket* socket, const QString& why);
    void dropClient();

    std::unique_ptr<QLocalServer> m_server;
    QLocalSocket* m_client = nullptr;
    QByteArray m_buffer;
    FrameHandler m_handler;
    QString m_directory;
    enum class Admission { nobody, process, laterProcess };
    Admission m_admission = Admission::nobody;
    qint64 m_expectedPid = 0;
    std::optional<uint> m_expectedUid;
    // Connections waiting for admitPeer, each with its process's id and user.
    struct Waiting {
        QLocalSocket* socket;
        qint64 pid;
        uint uid;
    };
    std::vector<Waiting> m_waiting;
    // The client's Connected frame has reached the handler.
    bool m_clientAnnounced = false;
    // Frames go out through queued calls; a stop makes the ones still queued stale.
    std::shared_ptr<int> m_generation = std::make_shared<int>(0);
};

// Reads a stream of length-prefixed messages; the client side of the same framing.
class MessageFramer {
public:
    // Appends bytes; returns the whole messages they complete. Throws std::runtime_error for a
    // length above LocalSocketServer::kMaxMessageBytes.
    std::vector<QByteArray> feed(const QByteArray& bytes);

private:
    QByteArray m_buffer;
};

} // namespace app::platform
