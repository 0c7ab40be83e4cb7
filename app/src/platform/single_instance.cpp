/*
 * Makes one process per folder and name the primary, and lets later starts send it a message over
 * a Unix socket. listen() takes the lock file, clears a leftover socket file and binds a new one;
 * a notifier then runs acceptPending() from the event loop, which passes connections of the same
 * user to take(). There the bytes are gathered until the sender closes, and that close is what
 * emits the message. m_open lists the connections still being read; m_lock and m_listener are -1
 * while not held.
 */
#include "platform/single_instance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace app::platform {

namespace {

// Asks the kernel for the user id at the other end of the connection. A failed lookup counts as a
// stranger.
bool peerIsUs(const QLocalSocket& socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials,
                        &length) == 0 &&
           credentials.uid == ::getuid();
}

} // namespace

SingleInstance::SingleInstance(QString folder, QString name, QObject* parent,
                               std::chrono::milliseconds messageTime)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_name(std::move(name))
    , m_messageTime(messageTime) {}

SingleInstance::~SingleInstance() {
    // Emptying m_open first means no handler can alter the list during the loop. Disconnecting
    // before abort() keeps a half-read message from being emitted by an object under destruction.
    for (QLocalSocket* socket : std::exchange(m_open, {})) {
        socket->disconnect(this);
        socket->abort();
        delete socket;
    }
    // The socket file is removed while the lock is still held; the other way round, this could
    // delete the new socket of an instance that had just taken the lock.
    closeListener();
    if (m_lock >= 0) {
        ::close(m_lock);
    }
}

bool SingleInstance::isListening() const {
    return m_listener >= 0;
}

QString SingleInstance::socketPath() const {
    return QDir(m_folder).filePath(m_name);
}

bool SingleInstance::ensurePrivateFolder() const {
    const QByteArray path = QFile::encodeName(m_folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat info {};
    // lstat() does not follow links, so a symbolic link in the folder's place is refused.
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid()) {
        return false;
    }
    // A mode of 0755 leaves 0055 under the mask and is tightened to 0700; a folder already at 0700
    // needs no chmod.
    return (info.st_mode & 0077) == 0 || ::chmod(path.constData(), 0700) == 0;
}

bool SingleInstance::sendToPrimary(const QString& message, int timeoutMs) const {
    if (!ensurePrivateFolder()) {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    socket.write(message.toUtf8().left(kMaxMessageBytes));
    // An empty message has nothing to write, so the wait reports false; the empty write buffer
    // then still counts as sent.
    const bool written = socket.waitForBytesWritten(timeoutMs) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(timeoutMs);
    }
    return written;
}

SingleInstance::Role SingleInstance::listen() {
    if (m_listener >= 0) {
        return Role::primary;
    }
    if (!ensurePrivateFolder()) {
        return Role::unavailable;
    }
    // A lock kept from an earlier call whose socket failed is reused, so calling again retries
    // just the socket.
    if (m_lock < 0) {
        const QByteArray path = QFile::encodeName(socketPath() + QStringLiteral(".lock"));
        m_lock = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_lock < 0) {
            return Role::unavailable;
        }
        if (::flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
            // Read before close(), which may change errno.
            const bool held = errno == EWOULDBLOCK;
            ::close(m_lock);
            m_lock = -1;
            return held ? Role::secondary : Role::unavailable;
        }
    }
    // Every running instance holds the lock: a socket file found now is a crashed run's.
    ::unlink(QFile::encodeName(socketPath()).constData());
    return listenOnSocket() ? Role::primary : Role::unavailable;
}

bool SingleInstance::listenOnSocket() {
    const QByteArray path = QFile::encodeName(socketPath());
    sockaddr_un address{};
    // Room is kept for the closing zero byte, which the zeroed struct supplies: with Linux's
    // 108-byte sun_path, 107 bytes fit and 108 are refused.
    if (size_t(path.size()) >= sizeof address.sun_path) {
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    // Non-blocking, so that the accept loop ends with EAGAIN instead of hanging once the backlog
    // is empty.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    // The mode is set before listen(), so nobody can connect while the file still has wider
    // rights.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.constData(), 0600) != 0 || ::listen(fd, 64) != 0) {
        ::close(fd);
        return false;
    }
    m_listener = fd;
    m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &SingleInstance::acceptPending);
    return true;
}

void SingleInstance::closeListener() {
    // The notifier goes before its descriptor is closed, so it does not watch a closed or reused
    // number.
    m_notifier.reset();
    if (m_listener >= 0) {
        ::close(m_listener);
        m_listener = -1;
        ::unlink(QFile::encodeName(socketPath()).constData());
    }
}

void SingleInstance::acceptPending() {
    while (m_listener >= 0) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            // These errors concern one call or one connection, so the loop goes on to the next.
            if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO) {
                continue;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                m_retry = std::chrono::milliseconds(0);
                return;
            }
            // Out of descriptors or memory: the connection waits in the backlog and the
            // listener stays; accepting resumes after a pause instead of spinning meanwhile.
            m_retry = m_retry.count() == 0 ? kAcceptRetry : std::min(m_retry * 2, kMaxAcceptRetry);
            // Repeated failures wait 50, 100, 200, 400, 800 and then 1000 ms; an emptied backlog
            // sets the pause back to zero.
            m_notifier->setEnabled(false);
            QTimer::singleShot(m_retry, this, [this] {
                if (m_notifier) {
                    m_notifier->setEnabled(true);
                    acceptPending();
                }
            });
            return;
        }
        auto* socket = new QLocalSocket();
        // The descriptor passes to the socket on success alone; after a failure it is closed by
        // hand.
        if (!socket->setSocketDescriptor(fd, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
            ::close(fd);
            delete socket;
            continue;
        }
        if (!peerIsUs(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        take(socket);
    }
}

void SingleInstance::take(QLocalSocket* socket) {
    // With 16 connections open, the next one pushes out the front of the queue. Its handlers are
    // cut before abort(), so its unfinished message is not emitted.
    if (int(m_open.size()) >= kMaxOpenConnections) {
        QLocalSocket* oldest = m_open.front();
        forget(oldest);
        oldest->disconnect(this);
        oldest->abort();
        oldest->deleteLater();
    }
    m_open.push_back(socket);
    auto buffer = std::make_shared<QByteArray>();
    auto tooLong = std::make_shared<bool>(false);
    connect(socket, &QLocalSocket::readyRead, this, [socket, buffer, tooLong] {
        buffer->append(socket->readAll());
        if (buffer->size() > kMaxMessageBytes) {
            *tooLong = true;
            // abort() runs the disconnected handler at once. The buffer is empty by then and would
            // pass the size test as an empty message, so tooLong must be set first.
            buffer->clear();
            socket->abort();
        }
    });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer, tooLong] {
        // Bytes that arrived together with the close may still be unread; without this the end of
        // the message would be lost.
        buffer->append(socket->readAll());
        forget(socket);
        socket->deleteLater();
        if (!*tooLong && buffer->size() <= kMaxMessageBytes) {
            emit messageReceived(QString::fromUtf8(*buffer));
        }
    });
    // A connection that has not said all within the time is closed unheard.
    QTimer::singleShot(m_messageTime, socket, [this, socket] {
        // The time runs from the accept, not from the last byte received. With the socket as its
        // context, the timer is dropped when the socket is deleted.
        forget(socket);
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    });
}

void SingleInstance::forget(QLocalSocket* socket) {
    const auto it = std::find(m_open.begin(), m_open.end(), socket);
    if (it != m_open.end()) {
        m_open.erase(it);
    }
}

} // namespace app::platform
