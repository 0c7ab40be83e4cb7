#include "platform/single_instance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <algorithm>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app::platform {

namespace {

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
    for (QLocalSocket* socket : std::exchange(m_open, {})) {
        socket->disconnect(this);
        socket->abort();
        delete socket;
    }
}

bool SingleInstance::isListening() const {
    return m_server && m_server->isListening();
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
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid()) {
        return false;
    }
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
    const bool written = socket.waitForBytesWritten(timeoutMs) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(timeoutMs);
    }
    return written;
}

bool SingleInstance::listen() {
    if (!ensurePrivateFolder()) {
        return false;
    }
    if (listenOnce()) {
        return true;
    }
    // Nobody answers on a socket left by a run that crashed: take its place.
    QLocalServer::removeServer(socketPath());
    return listenOnce();
}

bool SingleInstance::listenOnce() {
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    return m_server->listen(socketPath());
}

void SingleInstance::keepListening() {
    if (!m_server || m_server->isListening()) {
        return;
    }
    // The socket file went with the closed server; another instance may have taken the name
    // since, and then it is the one later starts reach.
    if (!ensurePrivateFolder() || !QFileInfo::exists(socketPath())) {
        listenOnce();
    }
}

void SingleInstance::onNewConnection() {
    while (m_server && m_server->hasPendingConnections()) {
        QLocalSocket* socket = m_server->nextPendingConnection();
        // Ours from here on, not the server's: the server may be replaced while it is open.
        socket->setParent(nullptr);
        if (!peerIsUs(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        take(socket);
    }
    keepListening();
}

void SingleInstance::take(QLocalSocket* socket) {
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
            buffer->clear();
            socket->abort();
        }
    });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer, tooLong] {
        buffer->append(socket->readAll());
        forget(socket);
        socket->deleteLater();
        keepListening();
        if (!*tooLong && buffer->size() <= kMaxMessageBytes) {
            emit messageReceived(QString::fromUtf8(*buffer));
        }
    });
    // A connection that has not said all within the time is closed unheard.
    QTimer::singleShot(m_messageTime, socket, [this, socket] {
        forget(socket);
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        keepListening();
    });
}

void SingleInstance::forget(QLocalSocket* socket) {
    const auto it = std::find(m_open.begin(), m_open.end(), socket);
    if (it != m_open.end()) {
        m_open.erase(it);
    }
}

} // namespace app::platform
