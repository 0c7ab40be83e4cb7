#pragma once

// A cpp-httplib HTTPS server on 127.0.0.1 and a free port, with a certificate for
// "api.test.example", "localhost" and 127.0.0.1 signed by the test CA in support/certs. Tests
// that use it link OpenSSL::SSL and build with CPPHTTPLIB_OPENSSL_SUPPORT.

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <cstdlib>
#include <httplib.h>
#include <string>
#include <thread>

#include "local_http_server.h"

namespace app::test {

inline QString testCertificatePath(const QString& name) {
    const char* root = std::getenv("APP_SOURCE_DIR");
    return QString::fromUtf8(root ? root : ".") + QStringLiteral("/app/tests/support/certs/") +
           name;
}

// Makes this process's TLS trust the test CA as well as the system's roots.
inline void trustTestCertificateAuthority() {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(testCertificatePath(QStringLiteral("ca.pem")));
    QSslConfiguration::setDefaultConfiguration(configuration);
}

class LocalHttpsServer {
public:
    LocalHttpsServer()
        : m_server(testCertificatePath(QStringLiteral("server.pem")).toStdString().c_str(),
                   testCertificatePath(QStringLiteral("server.key")).toStdString().c_str()) {
        // As LocalHttpServer: no connection outlives its reply, so stopping never waits.
        m_server.set_keep_alive_max_count(1);
    }
    ~LocalHttpsServer() { stop(); }
    LocalHttpsServer(const LocalHttpsServer&) = delete;
    LocalHttpsServer& operator=(const LocalHttpsServer&) = delete;

    httplib::SSLServer& routes() { return m_server; }
    bool valid() { return m_server.is_valid(); }

    void start() {
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = serveOnThread(m_server);
    }

    void stop() {
        if (m_thread.joinable()) {
            m_server.stop();
            m_thread.join();
        }
    }

    int port() const { return m_port; }

private:
    httplib::SSLServer m_server;
    std::thread m_thread;
    int m_port = 0;
};

} // namespace app::test
