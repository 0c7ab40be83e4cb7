#pragma once

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace app {

// The client's side of the helper's loopback hub: ping with the digest check, start and stop of
// the core, and the core's recent output. Any local program may listen on the hub's port, so a
// hub is trusted only once it proves that it holds the caller secret the install shared: the
// client sends a fresh challenge and the hub answers with a keyed digest of it (HMAC-SHA256 with
// the secret, see hubProof). Start, stop and logs carry the secret itself, and each goes out only
// after the hub has answered a challenge of its own; a start counts only when its answer proves
// the process it names. Without a secret nothing is trusted. Every call waits at most two
// seconds; a late, cut or oversized answer counts as a failure.
class HelperHubClient {
public:
    struct Settings {
        int port = 0;
        // The SHA-256 digest (lower-case hex) of the core this client ships: what ping must give.
        QString expectedCoreDigest;
        // The secret the hub expects in "Authorization: Bearer <secret>".
        std::optional<QString> token;
        std::chrono::milliseconds limit{2000};
    };

    // The longest core output that logs() gives: its last characters.
    static constexpr int kMaxLogCharacters = 32768;
    // The longest answer taken; a longer one is a failure.
    static constexpr qint64 kMaxAnswerBytes = 1024 * 1024;

    explicit HelperHubClient(Settings settings);
    ~HelperHubClient();

    const Settings& settings() const { return m_settings; }

    // The challenge a caller sends and the proof a hub answers with, as headers.
    static constexpr const char* kChallengeHeader = "X-Hub-Challenge";
    static constexpr const char* kProofHeader = "X-Hub-Proof";

    // True only for status 200, a body equal to the expected digest and the hub's proof of the
    // secret for this call's challenge.
    QCoro::Task<bool> ping();
    // Asks a hub that proved itself to start `path` with the one argument. The id of the process
    // the hub started, which the caller admits alone to its socket; none unless the answer is
    // 200 with an empty body and names that process with the hub's proof.
    QCoro::Task<std::optional<qint64>> startCore(QString path, QString argument);
    // True only for 200 and an empty body.
    QCoro::Task<bool> stopCore();
    // The body of a 200 answer, cut to its last 32,768 characters; empty on anything else.
    QCoro::Task<QString> coreLogs();

private:
    struct Answer {
        int status = 0;
        QByteArray body;
        QByteArray corePid;
        QByteArray proof;
    };
    // A secret-bearing request goes out only when authorised and a ping has just proved the hub.
    QCoro::Task<std::optional<Answer>> request(QByteArray method, QString path,
                                               std::optional<QByteArray> jsonBody, bool authorised,
                                               QByteArray challenge = {});
    bool proves(const QByteArray& proof, const char* route, const QByteArray& challenge,
                const QByteArray& answer) const;

    Settings m_settings;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

// What a hub that holds `secret` answers to `challenge` on `route` ("ping" with the digest it
// gives, "start" with the id of the process it started): lower-case hex of HMAC-SHA256 keyed with
// the secret over route, LF, challenge, LF, answer.
QByteArray hubProof(const QByteArray& secret, const char* route, const QByteArray& challenge,
                    const QByteArray& answer);

// The file that hands the hub's caller secret to `helper install --token-file`: read when it
// exists as a private (0600) file of ours holding a well-formed secret, otherwise (re)made with a
// fresh random secret, written 0600. Throws StateError when it can be neither read nor made.
QString loadOrCreateHelperToken(const QString& path);

} // namespace app
