/*
 * Accepts local-socket connections, picks the one to talk to by the credentials of the process
 * behind it, and turns its byte stream into frames for a handler. A connection goes from
 * onNewConnection to refuse, to the m_waiting list until admitPeer decides, or to admit, after
 * which onReadyRead collects bytes in m_buffer and cuts messages from them. What the handler hears
 * passes through deliver, which queues it with the current generation number. Because listen
 * begins with stop, and stop resets the admission to nobody, expectPeer has to come after listen
 * to affect the new server.
 */
#include "platform/local_socket_server.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app::platform {

namespace {

// Adds the text of errno to the message, so it belongs directly after the failing system call.
std::runtime_error systemFailure(const QString& what) {
    return std::runtime_error(
        (what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno))).toStdString());
}

// A fresh 0700 directory below the user's run-time directory (itself private to the user).
QString makePrivateDirectory() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty()) {
        base = QDir::tempPath();
    }
    QDir().mkpath(base);
    // mkdtemp replaces the six X characters in place, so the pattern is a writable byte array and
    // holds the real path afterwards.
    QByteArray pattern = QFile::encodeName(base + QStringLiteral("/ipc-XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        throw systemFailure(QStringLiteral("Cannot create the private socket directory in ") +
                            base);
    }
    // mkdtemp makes it 0700 already; say so explicitly against an unusual umask.
    ::chmod(pattern.constData(), 0700);
    return QFile::decodeName(pattern);
}

} // namespace

LocalSocketServer::LocalSocketServer(QObject* parent)
    : QObject(parent) {}

LocalSocketServer::~LocalSocketServer() {
    // Closing the server removes its socket file, and rmdir succeeds only on an empty directory,
    // so the stop comes first.
    stop();
    if (!m_directory.isEmpty()) {
        QDir().rmdir(m_directory);
    }
}

void LocalSocketServer::listen(const QString& name, FrameHandler handler) {
    // The old server ends before the name is checked, so even a rejected name leaves nothing
    // listening.
    stop();
    if (name.isEmpty() || name.contains(QLatin1Char('/'))) {
        throw std::runtime_error("The socket name must be a plain file name");
    }
    // Made once and kept for later calls of listen; the destructor removes it.
    if (m_directory.isEmpty()) {
        m_directory = makePrivateDirectory();
    }
    m_handler = std::move(handler);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString path = m_directory + QLatin1Char('/') + name;
    // A socket file left under this path would make the listen below fail with the address in use.
    QLocalServer::removeServer(path);
    if (!m_server->listen(path)) {
        const QString error = m_server->errorString();
        m_server.reset();
        throw std::runtime_error(
            (QStringLiteral("Cannot listen on ") + path + QStringLiteral(": ") + error)
                .toStdString());
    }
    connect(m_server.get(), &QLocalServer::newConnection, this,
            &LocalSocketServer::onNewConnection);
    deliver(Ready);
}

// Cuts the signals before abort, which may emit disconnected at once and would otherwise enter
// onClientGone. The socket is deleted later because this can run inside one of its own signals.
// Nothing is reported here: the callers decide whether a Disconnected frame is due.
void LocalSocketServer::dropClient() {
    if (m_client) {
        m_client->disconnect(this);
        m_client->abort();
        m_client->deleteLater();
        m_client = nullptr;
    }
    m_clientAnnounced = false;
    m_buffer.clear();
}

void LocalSocketServer::stop() {
    // Frames queued up to here carry the old number and are discarded when their turn comes.
    ++*m_generation;
    dropClient();
    m_admission = Admission::nobody;
    refuseWaiting(QStringLiteral("the server stopped"));
    if (m_server) {
        m_server->close();
        m_server.reset();
    }
}

bool LocalSocketServer::isListening() const {
    return m_server && m_server->isListening();
}

QString LocalSocketServer::serverPath() const {
    return isListening() ? m_server->fullServerName() : QString();
}

void LocalSocketServer::expectPeer(std::optional<qint64> pid) {
    m_admission = pid ? Admission::process : Admission::laterProcess;
    m_expectedPid = pid.value_or(0);
    m_expectedUid.reset();
    // Raised before the refusals and the Disconnected frame below are queued, so that those carry
    // the new number and get through while older frames are discarded.
    ++*m_generation;
    // Read before dropClient clears both. A client whose Connected frame is still queued is never
    // reported, since that frame has just become stale and a lone Disconnected would have no
    // counterpart.
    const bool announced = m_client && m_clientAnnounced;
    dropClient();
    refuseWaiting(QStringLiteral("a new core is expected"));
    if (announced) {
        deliver(Disconnected);
    }
}

void LocalSocketServer::admitPeer(qint64 pid, std::optional<uint> uid) {
    // Does nothing unless expectPeer was called without an id and that expectation still stands,
    // so a second call cannot replace a process already named.
    if (m_admission != Admission::laterProcess) {
        return;
    }
    m_admission = Admission::process;
    m_expectedPid = pid;
    m_expectedUid = uid;
    const auto it = std::find_if(m_waiting.begin(), m_waiting.end(), [&](const Waiting& entry) {
        return entry.pid == pid && (!uid || entry.uid == *uid);
    });
    // Taken out of the list first, because refuseWaiting refuses whatever is left in it. If one
    // process waits with two matching connections, the earlier is admitted and the other refused.
    // With none waiting, the id and uid stored above decide in onNewConnection.
    QLocalSocket* expected = nullptr;
    if (it != m_waiting.end()) {
        expected = it->socket;
        m_waiting.erase(it);
    }
    refuseWaiting(QStringLiteral("it is not the core that was started (%1)").arg(pid));
    if (expected) {
        // Removes the handler that watched the socket while it waited; admit connects its own.
        expected->disconnect(this);
        admit(expected);
    }
}

void LocalSocketServer::refusePeers() {
    m_admission = Admission::nobody;
    refuseWaiting(QStringLiteral("no client is expected"));
}

void LocalSocketServer::refuseWaiting(const QString& why) {
    // The list is emptied before the loop and each socket's signals are cut before its abort, so
    // no disconnect handler can change the entries being walked.
    for (const Waiting& waiting : std::exchange(m_waiting, {})) {
        waiting.socket->disconnect(this);
        refuse(waiting.socket, QStringLiteral("process %1: ").arg(waiting.pid) + why);
    }
}

void LocalSocketServer::send(const QByteArray& message) {
    if (!m_client || m_client->state() != QLocalSocket::ConnectedState) {
        throw std::runtime_error("No client is connected");
    }
    if (static_cast<quint64>(message.size()) > kMaxMessageBytes) {
        throw std::runtime_error("The message is too long");
    }
    m_client->write(frameMessage(message));
}

// Puts the length in front in network byte order: the two bytes "hi" become 00 00 00 02 68 69. The
// size limit is not checked here; send does that before it calls.
QByteArray LocalSocketServer::frameMessage(const QByteArray& message) {
    QByteArray framed(4, Qt::Uninitialized);
    qToBigEndian<quint32>(static_cast<quint32>(message.size()), framed.data());
    framed.append(message);
    return framed;
}

void LocalSocketServer::refuse(QLocalSocket* socket, const QString& why) {
    socket->abort();
    socket->deleteLater();
    deliver(Error, (QStringLiteral("Refused a client of the core channel: ") + why).toUtf8());
}

void LocalSocketServer::onNewConnection() {
    while (m_server && m_server->hasPendingConnections()) {
        QLocalSocket* socket = m_server->nextPendingConnection();
        // The socket comes as a child of the server and would be deleted with it. Detached, it
        // lives until dropClient, refuse or the waiting handler schedules its deletion.
        socket->setParent(nullptr);
        if (m_client) {
            refuse(socket, QStringLiteral("another client is connected"));
            continue;
        }
        if (m_admission == Admission::nobody) {
            refuse(socket, QStringLiteral("no client is expected"));
            continue;
        }
        ucred credentials{};
        socklen_t length = sizeof credentials;
        // The kernel supplies these values for the process that connected, so the client cannot
        // state an id of its own choosing in the stream.
        if (::getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                         &credentials, &length) != 0) {
            refuse(socket, QStringLiteral("its credentials cannot be read"));
            continue;
        }
        if (credentials.uid != ::geteuid() && credentials.uid != 0) {
            refuse(socket,
                   QStringLiteral("uid %1 is neither ours nor root's").arg(credentials.uid));
            continue;
        }
        if (m_admission == Admission::laterProcess) {
            // With a limit of 4, a fifth connection is refused while four wait.
            if (int(m_waiting.size()) >= kMaxWaitingPeers) {
                refuse(socket, QStringLiteral("too many clients wait for admission"));
                continue;
            }
            // Until the started process is named, nobody can tell whether this is it.
            m_waiting.push_back({socket, credentials.pid, credentials.uid});
            // A connection that ends while waiting frees its place, so it neither counts against
            // the limit nor can be picked by admitPeer.
            connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
                const auto it =
                    std::find_if(m_waiting.begin(), m_waiting.end(),
                                 [socket](const Waiting& e) { return e.socket == socket; });
                if (it != m_waiting.end()) {
                    m_waiting.erase(it);
                    socket->deleteLater();
                }
            });
            continue;
        }
        if (credentials.pid != m_expectedPid) {
            refuse(socket, QStringLiteral("process %1 is not the core we started (%2)")
                               .arg(credentials.pid)
                               .arg(m_expectedPid));
            continue;
        }
        // Set only by admitPeer; after expectPeer with a known id the process id alone decides.
        if (m_expectedUid && credentials.uid != *m_expectedUid) {
            refuse(socket, QStringLiteral("process %1 runs as uid %2, not as the helper's %3")
                               .arg(credentials.pid)
                               .arg(credentials.uid)
                               .arg(*m_expectedUid));
            continue;
        }
        admit(socket);
    }
}

// Expects that no client is held: onNewConnection checks this, and expectPeer has dropped the old
// one before any connection can wait. Connected is queued before any bytes are read, so the
// handler sees it ahead of the first Data frame.
void LocalSocketServer::admit(QLocalSocket* socket) {
    m_client = socket;
    m_buffer.clear();
    connect(socket, &QLocalSocket::readyRead, this, &LocalSocketServer::onReadyRead);
    connect(socket, &QLocalSocket::disconnected, this, &LocalSocketServer::onClientGone);
    deliver(Connected);
    // Bytes that came with the connection are read now; later ones through readyRead.
    if (socket->bytesAvailable() > 0) {
        onReadyRead();
    }
    // A client that went while it waited is gone already.
    if (m_client == socket && socket->state() != QLocalSocket::ConnectedState) {
        onClientGone();
    }
}

// Appends what has arrived and takes out every complete message. For a 5-byte message the buffer
// must hold 4 + 5 = 9 bytes; with 7 the loop returns and the next call goes on from there. A
// length of 0 is valid and gives a Data frame without payload.
void LocalSocketServer::onReadyRead() {
    if (!m_client) {
        return;
    }
    m_buffer.append(m_client->readAll());
    while (m_buffer.size() >= 4) {
        const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
        // Checked as soon as the four length bytes are in, so the server does not wait for a body
        // beyond the limit.
        if (length > kMaxMessageBytes) {
            deliver(Error, QByteArrayLiteral("The client sent a message longer than allowed"));
            // Cleared before abort, which can lead into onClientGone and from there back into this
            // method; the bad length must not be parsed again. The client may be gone after abort,
            // hence the return.
            m_buffer.clear();
            m_client->abort();
            return;
        }
        if (static_cast<quint64>(m_buffer.size()) < 4 + static_cast<quint64>(length)) {
            return;
        }
        deliver(Data, m_buffer.mid(4, length));
        m_buffer.remove(0, 4 + length);
    }
    // A large message leaves a large buffer behind; an empty one keeps no capacity.
    if (m_buffer.isEmpty()) {
        m_buffer = QByteArray();
    }
}

void LocalSocketServer::onClientGone() {
    if (!m_client) {
        return;
    }
    // What the client wrote just before it went still counts.
    onReadyRead();
    // The read above can abort the socket, and a nested run of this method may then have dropped
    // the client and reported it. Going on would send Disconnected twice.
    if (!m_client) {
        return;
    }
    dropClient();
    // The core that went was the one expected; whoever comes next is not.
    m_admission = Admission::nobody;
    deliver(Disconnected);
}

// Builds the frame and posts it to the event loop with the generation of this moment. Queued calls
// run in the order they were posted, which keeps messages in sequence. The handler therefore never
// runs in the middle of the loops and state changes above.
void LocalSocketServer::deliver(char type, const QByteArray& payload) {
    QByteArray frame(1, type);
    frame.append(payload);
    QMetaObject::invokeMethod(
        this,
        [this, frame, generation = *m_generation, current = std::weak_ptr<int>(m_generation)] {
            // The weak pointer fails once the server object is gone; a different number means that
            // stop or expectPeer came in between.
            const auto live = current.lock();
            if (!live || *live != generation) {
                return;
            }
            if (frame.at(0) == Connected) {
                m_clientAnnounced = m_client != nullptr;
            }
            if (m_handler) {
                m_handler(frame);
            }
        },
        Qt::QueuedConnection);
}

std::vector<QByteArray> MessageFramer::feed(const QByteArray& bytes) {
    m_buffer.append(bytes);
    std::vector<QByteArray> messages;
    while (m_buffer.size() >= 4) {
        const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
        // The offending length stays in the buffer, so a later feed throws again: past this point
        // the stream has no known message boundary.
        if (length > LocalSocketServer::kMaxMessageBytes) {
            throw std::runtime_error("A message is longer than allowed");
        }
        if (static_cast<quint64>(m_buffer.size()) < 4 + static_cast<quint64>(length)) {
            break;
        }
        messages.push_back(m_buffer.mid(4, length));
        m_buffer.remove(0, 4 + length);
    }
    return messages;
}

} // namespace app::platform
