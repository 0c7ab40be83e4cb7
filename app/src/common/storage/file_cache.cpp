/*
 * Keeps each downloaded address as two files named after its hash: the body, and a .json record
 * with the address, the body's file name and its expiry. A download writes the body first and the
 * record last, so a new record is on disk only once its body is; a lookup accepts a record only if
 * the address matches and the body exists. The stream joins the two, handing out the stored file
 * at once and downloading when it is stale or absent. The network manager is made by the first
 * download and reused by later ones.
 */
#include "common/storage/file_cache.h"

#include "platform/file_system.h"

#include "common/base/bounded_reply.h"
#include "common/data/json.h"

#include <QCoroNetworkReply>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

namespace app {

namespace {

struct DeleteLater {
    // Its handlers point into the download's frame, which may end first.
    void operator()(QObject* o) const {
        // Comes first because deleteLater() leaves the reply alive until the event loop runs, and
        // it could still emit signals until then.
        o->disconnect();
        o->deleteLater();
    }
};

// Image readers look at the suffix, so a short plain one of the address is kept.
QString suffixOf(const QUrl& url) {
    // An address ending in /Logo.PNG?x=1 gives ".png", as the path leaves out the query. A longer
    // suffix, or one with other characters, gives an empty string.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
    const QString suffix = QFileInfo(url.path()).suffix();
    return plain.match(suffix).hasMatch() ? QLatin1Char('.') + suffix.toLower() : QString();
}

// When the answer stops being fresh, from its Cache-Control header.
QDateTime validityOf(const QByteArray& cacheControl, const QDateTime& now,
                     std::chrono::seconds fallback) {
    // The leading group wants the start, a comma or a space before the name, so x-max-age=5 does
    // not count as max-age.
    static const QRegularExpression maxAge(QStringLiteral("(?:^|[,\\s])max-age\\s*=\\s*(\\d+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString header = QString::fromLatin1(cacheControl).toLower();
    // Tested before max-age, so these win wherever they stand in the header.
    if (header.contains(QLatin1String("no-cache")) || header.contains(QLatin1String("no-store"))) {
        return now;
    }
    const auto m = maxAge.match(header);
    if (m.hasMatch()) {
        // At 12:00, max-age=600 gives 12:10. The cap of ten years, 315,360,000 seconds, keeps a
        // huge value from pushing the date out of range. Digits too many for 64 bits convert to 0,
        // which makes the entry stale at once.
        return now.addSecs(std::min<qint64>(m.captured(1).toLongLong(), qint64(10) * 365 * 86400));
    }
    return now.addSecs(fallback.count());
}

void writeAtomically(const QString& path, const QByteArray& data) {
    try {
        platform::replaceFile(path, data);
    } catch (const platform::FileSystemError& e) {
        throw DownloadError(QStringLiteral("cannot write %1: %2").arg(path, e.osMessage()));
    }
}

} // namespace

FileCache::FileCache(QString directory, Options options)
    : m_directory(std::move(directory))
    , m_options(std::move(options)) {}

FileCache::~FileCache() = default;

QString FileCache::entryBase(const QString& url) const {
    // The hash gives a name of 64 hex digits, whatever the length or characters of the address.
    const QByteArray hash = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256);
    return QDir(m_directory).filePath(QString::fromLatin1(hash.toHex()));
}

std::optional<CachedFile> FileCache::lookup(const QString& url) const {
    QFile meta(entryBase(url) + QStringLiteral(".json"));
    if (!meta.exists()) {
        return std::nullopt;
    }
    if (!meta.open(QIODevice::ReadOnly)) {
        throw DownloadError(
            QStringLiteral("cannot read %1: %2").arg(meta.fileName(), meta.errorString()));
    }
    try {
        const Json j = parseJson(meta.readAll());
        CachedFile file;
        file.url = toQ(j.at("url").get<std::string>());
        // The record holds a bare file name, joined here to the current directory, so a cache
        // folder can be moved without losing its entries.
        file.path = QDir(m_directory).filePath(toQ(j.at("file").get<std::string>()));
        file.validTill = QDateTime::fromMSecsSinceEpoch(j.at("validTill").get<int64_t>(), Qt::UTC);
        // The body may have been deleted on its own, so a readable record is not enough.
        if (file.url != url || !QFileInfo(file.path).isFile()) {
            return std::nullopt;
        }
        return file;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QCoro::Task<CachedFile> FileCache::download(QString url) {
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        throw DownloadError(QStringLiteral("not an http or https address"));
    }
    QNetworkRequest request(address);
    request.setTransferTimeout(int(m_options.timeout.count()));
    // Follows redirects from http to https, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    if (!m_network) {
        m_network = std::make_unique<QNetworkAccessManager>();
    }
    std::unique_ptr<QNetworkReply, DeleteLater> reply(m_network->get(request));
    const qint64 max = m_options.maxBytes;
    BoundedReplyBody bounded(*reply, max);
    QByteArray body;
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(),
                     [&bounded] { bounded.checkAnnounced(); });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(),
                     [&bounded, &body] { body += bounded.take(); });
    // Shared with the timer, which may outlive this download when it is abandoned midway.
    const auto expired = std::make_shared<bool>(false);
    TimerSource& timers = m_options.timers ? *m_options.timers : systemTimerSource();
    // The QPointer turns null once the reply is deleted, so a timer that fires after an abandoned
    // download finds nothing to abort.
    const TimerSource::TimerId deadline =
        timers.start(m_options.totalTimeout, [expired, watched = QPointer(reply.get())] {
            if (watched && !watched->isFinished()) {
                *expired = true;
                // The flag is set before this call because abort() emits finished at once, which
                // may resume the waiting download inside it.
                watched->abort();
            }
        });
    co_await qCoro(reply.get()).waitForFinished();
    timers.cancel(deadline);
    // Collects bytes that no readyRead handler has taken yet.
    body += bounded.take();
    // Tested before the reply's own error, since abort() sets that too and the message would then
    // speak of a cancelled operation.
    if (*expired) {
        throw DownloadError(QStringLiteral("the download took longer than %1 s")
                                .arg(m_options.totalTimeout.count() / 1000.0));
    }
    if (bounded.passed()) {
        throw DownloadError(QStringLiteral("the answer is larger than %1 bytes").arg(max));
    }
    // Without an HTTP status this is 0, which the range check refuses along with redirects that
    // were not followed.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        throw DownloadError(QStringLiteral("download failed: %1").arg(reply->errorString()));
    }

    // The disk is touched only after a complete answer, so a failed transfer leaves the previous
    // entry as it was.
    if (!QDir().mkpath(m_directory)) {
        throw DownloadError(QStringLiteral("cannot create %1").arg(m_directory));
    }
    const QString base = entryBase(url);
    CachedFile file;
    file.url = url;
    file.path = base + suffixOf(address);
    file.validTill =
        validityOf(reply->rawHeader("Cache-Control"), m_options.now(), m_options.defaultValidity);
    writeAtomically(file.path, body);
    const Json meta = {{"url", toStd(url)},
                       {"file", toStd(QFileInfo(file.path).fileName())},
                       {"validTill", file.validTill.toMSecsSinceEpoch()}};
    writeAtomically(base + QStringLiteral(".json"), QByteArray::fromStdString(dumpJson(meta)));
    co_return file;
}

QCoro::AsyncGenerator<CachedFile> FileCache::getFileStreamV2(QString url,
                                                             std::function<void()> onDownloaded) {
    std::optional<CachedFile> cached;
    try {
        cached = lookup(url);
    } catch (const std::exception&) {
        // An unreadable entry is as good as none.
    }
    if (cached) {
        co_yield *cached;
        // The generator is suspended at the yield above until the reader asks for more, so the
        // clock is read at that moment: a file that was fresh when handed out may have expired by
        // now.
        if (cached->validTill >= m_options.now()) {
            co_return;
        }
    }
    std::optional<CachedFile> fresh;
    try {
        fresh = co_await download(url);
    } catch (const std::exception&) {
        // Offline or refused: the stream ends with what the cache had.
    }
    if (!fresh) {
        co_return;
    }
    co_yield *fresh;
    // Runs only when the reader asks for another item after the fresh file; a reader that stops
    // there does not trigger it. Refreshing a stale entry does not call it either.
    if (!cached && onDownloaded) {
        onDownloaded();
    }
}

} // namespace app
