#pragma once

// One running client per user: the first start listens on a local socket in the user's private
// run-time folder; a later start hands its command-line link (or nothing, which asks for the
// window) to the first and ends.

#include <QObject>
#include <QString>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace app::platform {

class SingleInstance : public QObject {
    Q_OBJECT

public:
    // The longest message taken; a longer one is dropped.
    static constexpr qint64 kMaxMessageBytes = 64 * 1024;
    // A later start writes its message and closes at once: a connection still open after this
    // long is closed unheard.
    static constexpr std::chrono::milliseconds kMessageTime{2000};
    // Connections open at once; the oldest goes to make room for a new one, so that idle
    // connections can neither use up the descriptors nor shut a later start out for long.
    static constexpr int kMaxOpenConnections = 16;

    // folder: a folder of ours, made 0700 when missing; one owned by someone else is refused.
    SingleInstance(QString folder, QString name, QObject* parent = nullptr,
                   std::chrono::milliseconds messageTime = kMessageTime);
    ~SingleInstance() override;

    // Hands message to the running instance; false when none answers.
    bool sendToPrimary(const QString& message, int timeoutMs = 2000) const;
    // Becomes the running instance; false when the folder is not private to us or the socket
    // cannot be made. A socket left by a crashed run is replaced.
    bool listen();

    QString socketPath() const;
    bool isListening() const;
    // Connections taken and not yet closed.
    int openConnections() const { return int(m_open.size()); }

Q_SIGNALS:
    // A message of a later start, after its sender closed; from the event loop.
    void messageReceived(const QString& message);

private:
    void onNewConnection();
    void take(QLocalSocket* socket);
    void forget(QLocalSocket* socket);
    // Listens again when the server stopped (an accept that failed closes it).
    void keepListening();
    bool listenOnce();
    bool ensurePrivateFolder() const;

    QString m_folder;
    QString m_name;
    std::chrono::milliseconds m_messageTime;
    std::unique_ptr<QLocalServer> m_server;
    // Oldest first.
    std::deque<QLocalSocket*> m_open;
};

} // namespace app::platform
