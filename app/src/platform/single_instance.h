#pragma once

// One running client per user: the first start listens on a local socket in the user's private
// run-time folder; a later start hands its command-line link (or nothing, which asks for the
// window) to the first and ends.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;

namespace app::platform {

class SingleInstance : public QObject {
    Q_OBJECT

public:
    // The longest message taken; a longer one is dropped.
    static constexpr qint64 kMaxMessageBytes = 64 * 1024;

    // folder: a folder of ours, made 0700 when missing; one owned by someone else is refused.
    SingleInstance(QString folder, QString name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Hands message to the running instance; false when none answers.
    bool sendToPrimary(const QString& message, int timeoutMs = 2000) const;
    // Becomes the running instance; false when the folder is not private to us or the socket
    // cannot be made. A socket left by a crashed run is replaced.
    bool listen();

    QString socketPath() const;

Q_SIGNALS:
    // A message of a later start, after its sender closed; from the event loop.
    void messageReceived(const QString& message);

private:
    void onNewConnection();
    bool ensurePrivateFolder() const;

    QString m_folder;
    QString m_name;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace app::platform
