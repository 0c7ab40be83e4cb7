/*
 * Runs ss-server as a child process so that tests can talk to a real peer. start() picks a port,
 * launches the program and polls that port until something accepts; stop(), which the destructor
 * calls too, ends the process. port() is 0 until start() has been called.
 */
#pragma once

// Debian's ss-server (shadowsocks-libev) on 127.0.0.1 and a free port for the life of the
// object, with the cipher chacha20-ietf-poly1305.

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace app::test {

// Listening on port 0 lets the system pick a port; the probe gives it up when it goes out of
// scope, so the server can bind it.
inline quint16 freeLoopbackPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

class ShadowsocksServer {
public:
    explicit ShadowsocksServer(QString password, QString program = QStringLiteral("ss-server"))
        : m_password(std::move(password))
        , m_program(std::move(program)) {}
    ~ShadowsocksServer() { stop(); }

    static bool available() { return !QStandardPaths::findExecutable("ss-server").isEmpty(); }

    // Starts the server and waits (at most 5 s) until it accepts connections.
    bool start() {
        m_port = freeLoopbackPort();
        // Standard error joins the same stream, so output() returns both.
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(m_program, {"-s", "127.0.0.1", "-p", QString::number(m_port), "-k",
                                    m_password, "-m", "chacha20-ietf-poly1305", "-t", "10"});
        if (!m_process.waitForStarted(5000)) {
            return false;
        }
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000) {
            // A started process may not listen yet: each round tries a new socket for up to 200 ms
            // and pauses 20 ms after a failure.
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(200)) {
                socket.abort();
                return true;
            }
            QThread::msleep(20);
        }
        return false;
    }

    void stop() {
        if (m_process.state() != QProcess::NotRunning) {
            // Asks for an orderly end first and kills the process after 3 s without one.
            m_process.terminate();
            if (!m_process.waitForFinished(3000)) {
                m_process.kill();
                m_process.waitForFinished(3000);
            }
        }
    }

    quint16 port() const { return m_port; }
    QString output() { return QString::fromLocal8Bit(m_process.readAll()); }

private:
    QString m_password;
    QString m_program;
    QProcess m_process;
    quint16 m_port = 0;
};

} // namespace app::test
