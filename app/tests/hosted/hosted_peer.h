#pragma once

// The Python test peers of the hosted control plane (peers/hosted_peer.py): the tables of sealed
// and tampered messages they print, and their HTTPS server of the gateway and object storage.

#include "common/data/json.h"
#include "hosted/gateway/gateway_crypto.h"
#include "support/local_https_server.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace app::test {

inline const QString kPeerSiteKey = QStringLiteral("gw-site-key-test");
inline const QString kPeerKeyId = QStringLiteral("kid-test");

inline QString peerPython() {
    return QStringLiteral("/usr/bin/python3");
}

inline bool peerAvailable() {
    return QFile::exists(peerPython());
}

inline QString peerScript() {
    return QString::fromUtf8(qgetenv("APP_SOURCE_DIR")) +
           QStringLiteral("/app/tests/hosted/peers/hosted_peer.py");
}

// A master key of this test run: never a constant of the repository.
inline const QString& peerZovikKey() {
    static const QString key = encodeBase64Url(HostedGatewayCrypto::randomBytes(32));
    return key;
}

inline QStringList peerArguments(const QString& command) {
    // "=" keeps a key that begins with "-" from reading as an option.
    return {peerScript(), command, QStringLiteral("--site-key=") + kPeerSiteKey,
            QStringLiteral("--zovik-key=") + peerZovikKey(), QStringLiteral("--kid=") + kPeerKeyId};
}

// The case tables, computed once per test program.
inline const Json& peerCases() {
    static const Json cases = [] {
        QProcess process;
        process.start(peerPython(), peerArguments(QStringLiteral("cases")));
        process.waitForFinished(60000);
        const QByteArray out = process.readAllStandardOutput();
        if (process.exitCode() != 0 || out.isEmpty()) {
            qFatal("hosted_peer.py cases failed: %s", process.readAllStandardError().constData());
        }
        return parseJson(out);
    }();
    return cases;
}

inline QString peerText(const Json& value) {
    return QString::fromStdString(value.get<std::string>());
}

// The peer's HTTPS server on 127.0.0.1 for the life of the object.
class PeerServer {
public:
    explicit PeerServer(const QString& apiBase = QString()) {
        QStringList arguments = peerArguments(QStringLiteral("serve"));
        arguments << QStringLiteral("--cert") << testCertificatePath(QStringLiteral("server.pem"))
                  << QStringLiteral("--key") << testCertificatePath(QStringLiteral("server.key"));
        if (!apiBase.isEmpty()) {
            arguments << QStringLiteral("--api-base") << apiBase;
        }
        m_process.start(peerPython(), arguments);
        if (m_process.waitForReadyRead(30000)) {
            m_port = m_process.readLine().trimmed().toInt();
        }
    }
    ~PeerServer() {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    PeerServer(const PeerServer&) = delete;
    PeerServer& operator=(const PeerServer&) = delete;

    int port() const { return m_port; }
    QString url(const QString& path = QString()) const {
        return QStringLiteral("https://localhost:%1").arg(m_port) + path;
    }
    QString errors() { return QString::fromUtf8(m_process.readAllStandardError()); }

private:
    QProcess m_process;
    int m_port = 0;
};

} // namespace app::test
