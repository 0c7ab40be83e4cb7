#pragma once

// One running client per user: the first start holds a lock file in the user's private run-time
// folder and listens on a local socket beside it; a later start hands its command-line link (or
// nothing, which asks for the window) to the first and ends. The lock, not the socket, says who
// runs: starts that race find one winner, and the socket of a live instance is never taken for a
// crashed run's.

#include <QObject>
#include <QString>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>

class QLocalSocket;
class QSocketNotifier;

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

    // While accepting fails for lack of resources (descriptors, memory), the next attempt
    // waits this long at first, doubling up to kMaxAcceptRetry; the listener stays open.
    static constexpr std::chrono::milliseconds kAcceptRetry{50};
    static constexpr std::chrono::milliseconds kMaxAcceptRetry{1000};

    // folder: a folder of ours, made 0700 when missing; one owned by someone else is refused.
    SingleInstance(QString folder, QString name, QObject* parent = nullptr,
                   std::chrono::milliseconds messageTime = kMessageTime);
    ~SingleInstance() override;

    enum class Role {
        // This instance holds the lock and listens.
        primary,
        // Another instance holds the lock: it runs, or is about to listen.
        secondary,
        // The folder is not private to us, or the lock or the socket cannot be made.
        unavailable,
    };

    // Hands message to the running instance; false when none answers.
    bool sendToPrimary(const QString& message, int timeoutMs = 2000) const;
    // Becomes the running instance unless another holds the lock. A socket left by a crashed
    // run (whose lock went with it) is replaced. The lock stays held while the socket cannot be
    // made: this start still runs, and later starts know it.
    Role listen();

    QString socketPath() const;
    bool isListening() const;
    // Connections taken and not yet closed.
    int openConnections() const { return int(m_open.size()); }

Q_SIGNALS:
    // A message of a later start, after its sender closed; from the event loop.
    void messageReceived(const QString& message);

private:
    void acceptPending();
    void take(QLocalSocket* socket);
    void forget(QLocalSocket* socket);
    bool listenOnSocket();
    void closeListener();
    bool ensurePrivateFolder() const;

    QString m_folder;
    QString m_name;
    std::chrono::milliseconds m_messageTime;
    int m_lock = -1;
    int m_listener = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::chrono::milliseconds m_retry{0};
    // Oldest first.
    std::deque<QLocalSocket*> m_open;
};

} // namespace app::platform
