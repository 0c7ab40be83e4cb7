#include "platform/single_instance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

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

SingleInstance::SingleInstance(QString folder, QString name, QObject* parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_name(std::move(name)) {}

SingleInstance::~SingleInstance() = default;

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
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    if (m_server->listen(socketPath())) {
        return true;
    }
    // Nobody answers on a socket left by a run that crashed: take its place.
    QLocalServer::removeServer(socketPath());
    return m_server->listen(socketPath());
}

void SingleInstance::onNewConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!peerIsUs(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto buffer = std::make_shared<QByteArray>();
        auto tooLong = std::make_shared<bool>(false);
        connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer, tooLong] {
            buffer->append(socket->readAll());
            if (buffer->size() > kMaxMessageBytes) {
                *tooLong = true;
                buffer->clear();
                socket->abort();
            }
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer, tooLong] {
            buffer->append(socket->readAll());
            socket->deleteLater();
            if (!*tooLong && buffer->size() <= kMaxMessageBytes) {
                emit messageReceived(QString::fromUtf8(*buffer));
            }
        });
    }
}

} // namespace app::platform
