#include "core/backup/dav_client.h"

#include "common/async/timer_source.h"
#include "common/base/bounded_reply.h"
#include "common/base/brand.h"
#include "common/storage/app_path.h"
#include "core/backup/dav_auth.h"

#include <QCoroNetworkReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <QUuid>

namespace app {

namespace {

struct DavReplyDeleter {
    void operator()(QNetworkReply* reply) const {
        if (reply) {
            // Its handlers point into the request's frame, which may end first.
            reply->disconnect();
            reply->deleteLater();
        }
    }
};

// One path segment of the server's paths.
QString davSegment(const QString& name, const char* what) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        throw DAVError(QStringLiteral("The WebDAV %1 \"%2\" is not a valid name")
                           .arg(QLatin1String(what), name));
    }
    return QString::fromLatin1(QUrl::toPercentEncoding(name));
}

QString limitText(std::chrono::milliseconds limit) {
    return QString::number(double(limit.count()) / 1000.0);
}

// An error of the transfer itself (the connection, the proxy, the protocol), not the reply's
// reading of an HTTP error status.
bool isTransferError(QNetworkReply::NetworkError error) {
    const int code = int(error);
    return code != 0 && (code < 200 || (code >= 300 && code < 400));
}

} // namespace

struct DAVClient::Answer {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorText;
    bool noFirstSign = false;
    bool sinkFailed = false;
    bool tooSlow = false;  // the request's whole time ran out
    bool tooLarge = false; // the answer announced or carried more than its bound
    qint64 bound = 0;
    // The body's bytes, and the length the answer announced (-1: none, or a coded body).
    qint64 received = 0;
    qint64 announced = -1;
    QList<QByteArray> challenges; // the WWW-Authenticate headers

    // An answer came whole: no limit cut it and the transfer did not break off.
    bool arrived() const {
        return !noFirstSign && !sinkFailed && !tooSlow && !tooLarge && !isTransferError(error);
    }
    // With every byte its head announced.
    bool isComplete() const { return arrived() && (announced < 0 || announced == received); }
};

DAVClient::DAVClient(DAVProps account, DAVClientOptions options)
    : m_account(std::move(account))
    , m_options(std::move(options))
    , m_network(std::make_unique<QNetworkAccessManager>()) {}

DAVClient::~DAVClient() = default;

QUrl DAVClient::urlFor(const QString& path) const {
    QUrl base(m_account.uri.trimmed(), QUrl::TolerantMode);
    const QString scheme = base.scheme().toLower();
    if (!base.isValid() || base.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return {};
    }
    // The account's own fields are the credentials; none travel in the address (nor reach an
    // error text that quotes it).
    base.setUserInfo(QString());
    base.setQuery(QString());
    base.setFragment(QString());
    QByteArray joined = base.toEncoded();
    while (joined.endsWith('/')) {
        joined.chop(1);
    }
    QByteArray tail = path.toUtf8();
    while (tail.startsWith('/')) {
        tail.remove(0, 1);
    }
    return QUrl::fromEncoded(joined + '/' + tail, QUrl::StrictMode);
}

QString DAVClient::rootPath() const {
    const QString name = m_options.folderName ? m_options.folderName() : brandValues().displayName;
    return QLatin1Char('/') + davSegment(name, "folder");
}

QString DAVClient::backupFilePathOnServer() const {
    return rootPath() + QLatin1Char('/') + davSegment(m_account.fileName, "file name");
}

QUrl DAVClient::checkedUrl(const QString& path) const {
    const QUrl url = urlFor(path);
    if (url.isValid()) {
        return url;
    }
    if (QUrl(m_account.uri.trimmed()).scheme().toLower() == QLatin1String("ftp")) {
        throw DAVError(
            QStringLiteral("WebDAV needs an http or https address; ftp is not supported"));
    }
    throw DAVError(QStringLiteral("The WebDAV address is not a valid http or https URL"));
}

QCoro::Task<DAVClient::Answer> DAVClient::send(QByteArray verb, QString path, QIODevice* body,
                                               QIODevice* sink, QByteArray depth) {
    auto first = sendOnce(verb, path, body, sink, depth, {});
    Answer answer = co_await std::move(first);
    if (answer.status != 401 || !answer.arrived()) {
        co_return answer;
    }
    // The login goes once, to the challenge of this request's first answer.
    const QUrl url = checkedUrl(path);
    const QByteArray target =
        url.path(QUrl::FullyEncoded).toUtf8() +
        (url.hasQuery() ? '?' + url.query(QUrl::FullyEncoded).toUtf8() : QByteArray());
    const QByteArray authorization =
        davAuthorization(parseDavChallenges(answer.challenges), m_account.user, m_account.password,
                         verb, target, QUuid::createUuid().toRfc4122().toHex());
    if (authorization.isEmpty() || (body && !body->seek(0))) {
        co_return answer;
    }
    auto second = sendOnce(verb, path, body, sink, depth, authorization);
    co_return co_await std::move(second);
}

QCoro::Task<DAVClient::Answer> DAVClient::sendOnce(QByteArray verb, QString path, QIODevice* body,
                                                   QIODevice* sink, QByteArray depth,
                                                   QByteArray authorization) {
    QNetworkRequest request(checkedUrl(path));
    if (!authorization.isEmpty()) {
        request.setRawHeader("Authorization", authorization);
    }
    request.setRawHeader("accept-charset", "utf-8");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml"));
    if (!depth.isEmpty()) {
        request.setRawHeader("Depth", depth);
    }
    if (body) {
        request.setHeader(QNetworkRequest::ContentLengthHeader, body->size());
    }
    request.setTransferTimeout(int(m_options.idleLimit.count()));
    // A redirect elsewhere would carry the login to another server.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);

    std::unique_ptr<QNetworkReply, DavReplyDeleter> reply;
    if (verb == "GET") {
        reply.reset(m_network->get(request));
    } else if (verb == "PUT") {
        reply.reset(m_network->put(request, body));
    } else {
        reply.reset(m_network->sendCustomRequest(request, verb, body));
    }

    Answer answer;
    const bool transfer = verb == "GET" || verb == "PUT";
    answer.bound = verb == "GET" ? m_options.maxArchiveBytes : m_options.maxAnswerBytes;
    const auto expired = std::make_shared<bool>(false);
    TimerSource& timers = m_options.timers ? *m_options.timers : systemTimerSource();
    const auto late = std::make_shared<bool>(false);
    const TimerSource::TimerId whole =
        timers.start(transfer ? m_options.transferLimit : m_options.requestLimit,
                     [late, watched = QPointer(reply.get())] {
                         if (watched && !watched->isFinished()) {
                             *late = true;
                             watched->abort();
                         }
                     });
    const TimerSource::TimerId deadline =
        timers.start(m_options.firstSignLimit, [expired, watched = QPointer(reply.get())] {
            if (watched && !watched->isFinished()) {
                *expired = true;
                watched->abort();
            }
        });
    const auto signalled = std::make_shared<bool>(false);
    auto sign = [&timers, deadline, signalled, expired] {
        if (!*signalled && !*expired) {
            *signalled = true;
            timers.cancel(deadline);
        }
    };
    QNetworkReply* r = reply.get();
    BoundedReplyBody bounded(*r, answer.bound);
    // An answer that announces more than its bound is not read at all.
    QObject::connect(r, &QNetworkReply::metaDataChanged, r,
                     [&bounded] { bounded.checkAnnounced(); });
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, sign);
    QObject::connect(r, &QNetworkReply::encrypted, r, sign);
    QObject::connect(r, &QNetworkReply::uploadProgress, r, [sign](qint64 sent, qint64) {
        if (sent > 0) {
            sign();
        }
    });
    bool sinkFailed = false;
    // Every answer's body is counted against its bound; only a successful answer's body reaches
    // the sink.
    auto drain = [r, sink, &sinkFailed, &bounded] {
        const QByteArray bytes = bounded.take();
        if (bytes.isEmpty() || !sink || sinkFailed ||
            r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
            return;
        }
        if (sink->write(bytes) != bytes.size()) {
            sinkFailed = true;
            r->abort();
        }
    };
    QObject::connect(r, &QNetworkReply::readyRead, r, [sign, drain] {
        sign();
        drain();
    });

    co_await qCoro(r).waitForFinished();
    if (!*signalled && !*expired) {
        timers.cancel(deadline);
    }
    if (!*late) {
        timers.cancel(whole);
    }
    drain();
    answer.received = bounded.taken();
    answer.status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.error = r->error();
    answer.errorText = r->errorString();
    answer.noFirstSign = *expired;
    answer.sinkFailed = sinkFailed;
    answer.tooSlow = *late;
    answer.tooLarge = bounded.passed();
    for (const auto& [name, value] : r->rawHeaderPairs()) {
        if (name.compare("www-authenticate", Qt::CaseInsensitive) == 0) {
            answer.challenges.append(value);
        }
    }
    // The announced length is the body's only when the body travels as it is.
    const QByteArray coding = r->rawHeader("Content-Encoding").trimmed().toLower();
    const QVariant length = r->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && (coding.isEmpty() || coding == "identity") && verb != "HEAD") {
        answer.announced = length.toLongLong();
    }
    co_return answer;
}

void DAVClient::expect(const Answer& answer, std::initializer_list<int> ok,
                       const QString& what) const {
    if (answer.noFirstSign) {
        throw DAVError(QStringLiteral("The WebDAV server did not answer %1 within %2 s")
                           .arg(what, limitText(m_options.firstSignLimit)));
    }
    if (answer.sinkFailed) {
        throw DAVError(QStringLiteral("The downloaded backup could not be written"));
    }
    if (answer.tooSlow) {
        throw DAVError(QStringLiteral("The WebDAV server did not finish %1 in time").arg(what));
    }
    if (answer.tooLarge) {
        throw DAVError(QStringLiteral("The WebDAV server's answer to %1 is larger than %2 bytes")
                           .arg(what)
                           .arg(answer.bound));
    }
    // A transfer that broke off says nothing about the status it began with.
    if (answer.error == QNetworkReply::OperationCanceledError ||
        answer.error == QNetworkReply::TimeoutError) {
        throw DAVError(QStringLiteral("The WebDAV transfer stopped: no data for %1 s (%2)")
                           .arg(limitText(m_options.idleLimit), what));
    }
    if (isTransferError(answer.error)) {
        throw DAVError(
            QStringLiteral("The WebDAV transfer broke off (%1): %2").arg(what, answer.errorText));
    }
    for (const int status : ok) {
        if (answer.status != status) {
            continue;
        }
        if (!answer.isComplete()) {
            throw DAVError(QStringLiteral("The WebDAV transfer broke off (%1): %2 of %3 bytes")
                               .arg(what)
                               .arg(answer.received)
                               .arg(answer.announced));
        }
        return;
    }
    if (answer.status == 401) {
        throw DAVError(QStringLiteral("The WebDAV server refused the login (%1)").arg(what));
    }
    if (answer.status > 0) {
        throw DAVError(
            QStringLiteral("The WebDAV server answered %1 to %2").arg(answer.status).arg(what));
    }
    throw DAVError(QStringLiteral("The WebDAV server could not be reached (%1): %2")
                       .arg(what, answer.errorText));
}

QCoro::Task<bool> DAVClient::ping() {
    try {
        auto options = send("OPTIONS", QString());
        const Answer first = co_await std::move(options);
        if (!first.isComplete() || first.status != 200) {
            co_return false;
        }
        // Servers answer OPTIONS without looking at the login; a listing needs it.
        auto listing = send("PROPFIND", QString(), nullptr, nullptr, "0");
        const Answer second = co_await std::move(listing);
        co_return second.isComplete() && second.status == 207;
    } catch (const std::exception&) {
        co_return false;
    }
}

QCoro::Task<void> DAVClient::makeRoot() {
    const QString root = rootPath() + QLatin1Char('/');
    auto making = send("MKCOL", root);
    const Answer answer = co_await std::move(making);
    // 405: the folder is there already.
    expect(answer, {201, 405}, QStringLiteral("the creation of the folder ") + root);
}

QCoro::Task<bool> DAVClient::backup(QString localPath) {
    const QString target = backupFilePathOnServer();
    co_await makeRoot();
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly)) {
        throw DAVError(QStringLiteral("The backup could not be read: ") + file.errorString());
    }
    // GCC 12 cannot keep an initializer list in an expression that suspends: each answer is
    // taken first.
    auto asking = send("OPTIONS", target);
    const Answer asked = co_await std::move(asking);
    expect(asked, {200}, QStringLiteral("OPTIONS on ") + target);
    auto putting = send("PUT", target, &file);
    const Answer put = co_await std::move(putting);
    expect(put, {200, 201, 204}, QStringLiteral("the upload of ") + target);
    co_return true;
}

namespace {

// Passes a download on to its file and keeps the end of it: enough to find a zip archive's
// end-of-central-directory record, which a comment of up to 64 KiB may follow, and the zip64
// records before it.
class TailKeepingSink : public QIODevice {
public:
    static constexpr qsizetype kKept = 56 + 20 + 22 + 0xFFFF;

    explicit TailKeepingSink(QIODevice& target)
        : m_target(target) {
        open(QIODevice::WriteOnly);
    }
    const QByteArray& tail() const { return m_tail; }
    qint64 total() const { return m_total; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        const qint64 written = m_target.write(data, size);
        if (written > 0) {
            m_total += written;
            m_tail.append(data, written);
            if (m_tail.size() > kKept) {
                m_tail.remove(0, m_tail.size() - kKept);
            }
        }
        return written;
    }

private:
    QIODevice& m_target;
    QByteArray m_tail;
    qint64 m_total = 0;
};

} // namespace

namespace {

quint64 littleEndian(const QByteArray& bytes, qsizetype at, int size) {
    quint64 value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | uchar(bytes.at(at + i));
    }
    return value;
}

} // namespace

bool endsAsZipArchive(const QByteArray& tail, qint64 length) {
    constexpr qsizetype kRecord = 22;
    constexpr qsizetype kLocator = 20;
    constexpr qsizetype kRecord64 = 56;
    const qint64 tailStart = length - tail.size();
    if (tailStart < 0) {
        return false;
    }
    for (qsizetype at = tail.size() - kRecord; at >= 0 && tail.size() - at <= kRecord + 0xFFFF;
         --at) {
        if (tail.at(at) != 'P' || tail.mid(at, 4) != QByteArrayLiteral("PK\x05\x06")) {
            continue;
        }
        const auto comment = qsizetype(littleEndian(tail, at + 20, 2));
        if (at + kRecord + comment != tail.size()) {
            continue;
        }
        // The central directory ends where the record begins: an archive stored whole inside
        // another and cut right after it ends with a record of its own, whose directory lies
        // elsewhere.
        quint64 size = littleEndian(tail, at + 12, 4);
        quint64 offset = littleEndian(tail, at + 16, 4);
        quint64 end = quint64(tailStart + at);
        if (size == 0xFFFFFFFF || offset == 0xFFFFFFFF) {
            // A zip64 archive: its locator comes right before, and names its own record.
            const qsizetype locator = at - kLocator;
            if (locator < 0 || tail.mid(locator, 4) != QByteArrayLiteral("PK\x06\x07")) {
                return false;
            }
            const quint64 record = littleEndian(tail, locator + 8, 8);
            if (record < quint64(tailStart) ||
                record - quint64(tailStart) + kRecord64 > quint64(locator)) {
                return false;
            }
            const auto at64 = qsizetype(record - quint64(tailStart));
            if (tail.mid(at64, 4) != QByteArrayLiteral("PK\x06\x06")) {
                return false;
            }
            size = littleEndian(tail, at64 + 40, 8);
            offset = littleEndian(tail, at64 + 48, 8);
            end = record;
        }
        return offset <= end && size == end - offset;
    }
    return false;
}

QCoro::Task<bool> DAVClient::restore() {
    const QString source = backupFilePathOnServer();
    co_await makeRoot();
    auto asking = send("OPTIONS", source);
    const Answer asked = co_await std::move(asking);
    expect(asked, {200}, QStringLiteral("OPTIONS on ") + source);

    QString localPath;
    if (m_options.backupFilePath) {
        localPath = co_await m_options.backupFilePath();
    } else {
        localPath = co_await appPath().backupFilePath();
    }
    QDir().mkpath(QFileInfo(localPath).absolutePath());
    // A sibling file that replaces the archive only once complete: a failed download keeps the
    // archive that was there.
    QSaveFile out(localPath);
    if (!out.open(QIODevice::WriteOnly)) {
        throw DAVError(QStringLiteral("The backup could not be saved: ") + out.errorString());
    }
    TailKeepingSink kept(out);
    auto getting = send("GET", source, nullptr, &kept);
    const Answer got = co_await std::move(getting);
    expect(got, {200}, QStringLiteral("the download of ") + source);
    // A chunked answer cut off mid-chunk can end without an error from the transport: an
    // archive that does not end as one is not whole.
    if (!endsAsZipArchive(kept.tail(), kept.total())) {
        throw DAVError(QStringLiteral("The WebDAV transfer broke off (the download of %1): "
                                      "the file does not end as a zip archive")
                           .arg(source));
    }
    if (!out.commit()) {
        throw DAVError(QStringLiteral("The backup could not be saved: ") + out.errorString());
    }
    co_return true;
}

} // namespace app
