#include "core/helper_hub_client.h"

#include "common/base/base64url.h"
#include "common/base/bounded_reply.h"
#include "common/base/errors.h"
#include "common/data/json.h"

#include <QCoroNetworkReply>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

HelperHubClient::HelperHubClient(Settings settings)
    : m_settings(std::move(settings))
    , m_network(std::make_unique<QNetworkAccessManager>()) {
    // The hub is on loopback: never through a proxy, whatever the process-wide rule says.
    m_network->setProxy(QNetworkProxy::NoProxy);
}

HelperHubClient::~HelperHubClient() = default;

namespace {

// A fresh challenge: 32 random bytes in hex; empty when no randomness can be drawn.
QByteArray freshChallenge() {
    QByteArray random(32, Qt::Uninitialized);
    // The buffer starts uninitialised, so a failed draw must not be used. The empty result makes
    // proves() refuse and request() leave the challenge header out.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(random.data()), int(random.size())) != 1) {
        return {};
    }
    return random.toHex();
}

} // namespace

QByteArray hubProof(const QByteArray& secret, const char* route, const QByteArray& challenge,
                    const QByteArray& answer) {
    // The route in front keeps a proof made for ping from counting for start. Route "start",
    // challenge "ab" and answer "42" are hashed as "start", LF, "ab", LF, "42".
    const QByteArray message = QByteArray(route) + '\n' + challenge + '\n' + answer;
    return QMessageAuthenticationCode::hash(message, secret, QCryptographicHash::Sha256).toHex();
}

bool HelperHubClient::proves(const QByteArray& proof, const char* route,
                             const QByteArray& challenge, const QByteArray& answer) const {
    // Without a challenge the digest would be the same for equal answers, so an old proof would
    // fit again.
    if (!m_settings.token || challenge.isEmpty()) {
        return false;
    }
    const QByteArray expected = hubProof(m_settings.token->toUtf8(), route, challenge, answer);
    // The sizes must match first, because CRYPTO_memcmp reads expected.size() bytes, here 64 hex
    // digits, from both buffers. Its running time does not tell where the first difference lies.
    return proof.size() == expected.size() &&
           CRYPTO_memcmp(proof.constData(), expected.constData(), size_t(expected.size())) == 0;
}

QCoro::Task<std::optional<HelperHubClient::Answer>>
HelperHubClient::request(QByteArray method, QString path, std::optional<QByteArray> jsonBody,
                         bool authorised, QByteArray challenge) {
    // The secret goes only to a hub that has just proved it holds it already.
    if (authorised && !(m_settings.token && co_await ping())) {
        co_return std::nullopt;
    }
    QNetworkRequest request(
        QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_settings.port).arg(path)));
    request.setRawHeader("Accept", "text/plain");
    // Calls are rare and short: no connection is kept open at the hub between them.
    request.setRawHeader("Connection", "close");
    if (authorised && m_settings.token) {
        request.setRawHeader("Authorization", "Bearer " + m_settings.token->toUtf8());
    }
    if (jsonBody) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    }
    if (!challenge.isEmpty()) {
        request.setRawHeader(kChallengeHeader, challenge);
    }
    std::unique_ptr<QNetworkReply> reply(
        m_network->sendCustomRequest(request, method, jsonBody.value_or(QByteArray())));
    QNetworkReply* const pending = reply.get();
    // The reply is the timer's context, so the timer cannot fire on a deleted reply. abort()
    // finishes the reply with an error, which ends the wait below. The limit counts per request:
    // with the default, an authorised call may spend 2 s on its ping and another 2 s on itself.
    QTimer::singleShot(m_settings.limit, pending, &QNetworkReply::abort);
    BoundedReplyBody bounded(*pending, kMaxAnswerBytes);
    QByteArray body;
    QObject::connect(pending, &QNetworkReply::readyRead, pending,
                     [&bounded, &body] { body += bounded.take(); });
    co_await qCoro(pending).waitForFinished();
    // Picks up what arrived after the last readyRead, before the bound is checked.
    body += bounded.take();
    // An answer cut short, stopped at the limit or grown past its bound is no answer, whatever
    // status its head carried. Every route answers 200 when it works, so a status the network
    // layer counts as an error is a failure all the same.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (reply->error() != QNetworkReply::NoError || !status.isValid() || bounded.passed()) {
        co_return std::nullopt;
    }
    // A header the hub left out reads as empty, which the callers refuse: it parses to no process
    // id and is no 64-digit proof.
    co_return Answer{status.toInt(), body, reply->rawHeader("X-Core-Pid"),
                     reply->rawHeader(kProofHeader)};
}

QCoro::Task<bool> HelperHubClient::ping() {
    // An empty expected digest would equal an empty body, so it is refused before anything is
    // sent.
    if (!m_settings.token || m_settings.expectedCoreDigest.isEmpty()) {
        co_return false;
    }
    const QByteArray challenge = freshChallenge();
    // Passing false here is what stops request() from pinging again without end.
    const auto answer =
        co_await request("GET", QStringLiteral("/ping"), std::nullopt, false, challenge);
    co_return answer && answer->status == 200 &&
        answer->body == m_settings.expectedCoreDigest.toUtf8() &&
        proves(answer->proof, "ping", challenge, answer->body);
}

QCoro::Task<std::optional<qint64>> HelperHubClient::startCore(QString path, QString argument) {
    Json body = Json::object();
    body["path"] = toStd(path);
    body["arg"] = toStd(argument);
    // Separate from the challenge that the nested ping() draws, so the proof belongs to this
    // start.
    const QByteArray challenge = freshChallenge();
    const auto answer =
        co_await request("POST", QStringLiteral("/start"),
                         QByteArray::fromStdString(dumpJson(body)), true, challenge);
    if (!answer || answer->status != 200 || !answer->body.isEmpty()) {
        co_return std::nullopt;
    }
    bool ok = false;
    const qint64 pid = answer->corePid.toLongLong(&ok);
    // The proof covers the header's raw text, not the parsed number: "042" parses to 42 but gives
    // another digest than "42".
    if (!ok || pid <= 0 || !proves(answer->proof, "start", challenge, answer->corePid)) {
        co_return std::nullopt;
    }
    co_return pid;
}

QCoro::Task<bool> HelperHubClient::stopCore() {
    // No challenge goes with a stop; the hub has proved itself in the ping that request() runs
    // first.
    const auto answer = co_await request("POST", QStringLiteral("/stop"), std::nullopt, true);
    co_return answer && answer->status == 200 && answer->body.isEmpty();
}

QCoro::Task<QString> HelperHubClient::coreLogs() {
    const auto answer = co_await request("GET", QStringLiteral("/logs"), std::nullopt, true);
    if (!answer || answer->status != 200) {
        co_return QString();
    }
    // Decoding comes before the cut, so the limit counts characters rather than bytes. A text of
    // 40,000 loses its first 7,232.
    const QString text = QString::fromUtf8(answer->body);
    co_return text.size() > kMaxLogCharacters ? text.right(kMaxLogCharacters) : text;
}

namespace {

constexpr qsizetype kTokenBytes = 32;

// Accepts printable ASCII without the space, so the secret fits in one header line and has the
// same bytes in Latin-1 and UTF-8.
bool isTokenText(const QByteArray& text) {
    if (text.size() < 16 || text.size() > 1024) {
        return false;
    }
    for (const char c : text) {
        if (c < 0x21 || c > 0x7e) {
            return false;
        }
    }
    return true;
}

// The secret in a file that only we can read, or nothing.
std::optional<QString> readPrivateToken(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info {};
    QByteArray text;
    // The checks look at the open descriptor, so the file judged is the file read. Mode 0600 & 077
    // gives 0 and passes; 0640 & 077 gives 040 and fails. A failed check leaves the text empty,
    // which isTokenText() refuses.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        (info.st_mode & 077) == 0 && info.st_size <= 2048) {
        text.resize(qsizetype(info.st_size));
        if (::read(fd, text.data(), size_t(text.size())) != ssize_t(text.size())) {
            text.clear();
        }
    }
    ::close(fd);
    text = text.trimmed();
    if (!isTokenText(text)) {
        return std::nullopt;
    }
    return QString::fromLatin1(text);
}

} // namespace

QString loadOrCreateHelperToken(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    // A file that fails a check is handled like a missing one and replaced, after which holders of
    // the old secret no longer match.
    if (const auto existing = readPrivateToken(native)) {
        return *existing;
    }
    QByteArray random(kTokenBytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(random.data()), int(random.size())) != 1) {
        throw StateError("Cannot draw a random helper secret");
    }
    const QByteArray token = toBase64Url(random);
    // A fresh file, private from its creation, then moved over whatever stood there.
    const QByteArray candidate = native + ".tmp-" + QByteArray::number(::getpid());
    ::unlink(candidate.constData());
    // O_EXCL fails on an existing name, so a leftover candidate has to be unlinked first.
    const int fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw StateError(QStringLiteral("Cannot create the helper secret file ") + path);
    }
    // The content is synced before the rename, so that the final name does not come to point at
    // unwritten data after a crash.
    const bool written =
        ::write(fd, token.constData(), size_t(token.size())) == token.size() && ::fsync(fd) == 0;
    ::close(fd);
    // Both names lie in one directory, so the rename swaps the file in one step and readers find
    // the old secret or the new one whole.
    if (!written || ::rename(candidate.constData(), native.constData()) != 0) {
        ::unlink(candidate.constData());
        throw StateError(QStringLiteral("Cannot write the helper secret file ") + path);
    }
    return QString::fromLatin1(token);
}

} // namespace app
