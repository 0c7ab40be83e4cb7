#pragma once

#include <QDateTime>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <map>
#include <memory>

namespace core {

// One connection through the mixed port.
struct Connection {
    QString id;
    QString network = QStringLiteral("tcp");
    QString kind; // "HTTP", "HTTPS" or "Socks5"
    QString sourceIP;
    quint16 sourcePort = 0;
    QString host;
    quint16 port = 0;
    QString destinationIP;
    qint64 upload = 0;
    qint64 download = 0;
    QDateTime start;
};

// The local listener: HTTP CONNECT, plain HTTP proxying and SOCKS5 CONNECT on one port, each
// forwarded straight to its destination, with the bytes of both directions counted.
class MixedPort : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // A connection reached its destination.
        std::function<void(const Connection&)> opened;
        // A line for the core's log.
        std::function<void(const QString& level, const QString& text)> log;
    };

    explicit MixedPort(Hooks hooks);
    ~MixedPort() override;

    bool start(quint16 port, bool allowLan);
    void stop();
    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }

    qint64 totalUp() const { return m_up; }
    qint64 totalDown() const { return m_down; }
    void resetTotals() { m_up = m_down = 0; }
    std::vector<Connection> connections() const;
    bool close(const QString& id);
    void closeAll();

private:
    class Session;
    void onNewConnection();

    Hooks m_hooks;
    QTcpServer m_server;
    std::map<QString, QPointer<Session>> m_sessions;
    qint64 m_up = 0;
    qint64 m_down = 0;
    friend class Session;
};

} // namespace core
