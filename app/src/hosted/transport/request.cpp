/*
 * Makes the client's HTTP calls: profile and text downloads, the update check and the lookup of
 * the public IP address. Downloads use m_routed, which asks for a proxy per request; the update
 * check and ordinary IP lookups use m_plain. Every answer is read through
 * requestHostedBoundedResponse under a size limit. checkIp runs its services against each other in
 * a shared IpRace and takes the first usable answer. request() creates the one process-wide
 * instance on first use.
 */
#include "hosted/transport/request.h"

#include "common/async/completer.h"
#include "common/async/timer_source.h"
#include "common/base/constant.h"
#include "common/base/service_slot.h"
#include "common/base/utils.h"
#include "common/log/log.h"
#include "hosted/transport/http_proxy_rule.h"
#include "l10n/l10n.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QUrlQuery>

namespace app {

namespace {

constexpr qint64 kRequestDownloadLimit = 20 * 1024 * 1024;
constexpr qint64 kIpAnswerLimit = 64 * 1024;

// The routed client's proxy finder: every request is asked about on its own.
class RoutedProxyFactory final : public QNetworkProxyFactory {
public:
    explicit RoutedProxyFactory(std::function<QString(const QUrl&)> find)
        : m_find(std::move(find)) {}
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        // Without a finder of its own, the client follows the same rule as the application-wide
        // factory.
        const QString route = m_find ? m_find(query.url()) : handleFindProxy(query.url());
        return {proxyForRoute(route)};
    }

private:
    std::function<QString(const QUrl&)> m_find;
};

// For the plain and fixed-route clients; the routed client does without it, because downloads set
// their agent on each request.
HostedHttpOptions userAgentOptions() {
    HostedHttpOptions options;
    options.headers = {{"User-Agent", clientUserAgentForOperatingSystem().toUtf8()}};
    return options;
}

// The localised failure of a download, or the HTTP client's own error.
std::exception_ptr mappedDownloadError(std::exception_ptr error) {
    try {
        // Rethrowing is how the stored error is sorted by type. An HttpClientError of unknown kind
        // and any other exception fall through to the last line and become the general network
        // message.
        std::rethrow_exception(error);
    } catch (const HostedResponseTooLargeException& e) {
        // The limit is shown in whole MiB: 20 * 1024 * 1024 bytes reads as 20.
        return std::make_exception_ptr(StateError(
            currentAppLocalizations().profileTooLarge(QString::number(e.limit() / (1024 * 1024)))));
    } catch (const HttpClientError& e) {
        if (e.kind() == HttpErrorKind::badResponse) {
            return std::make_exception_ptr(
                StateError(currentAppLocalizations().networkException()));
        }
        if (e.kind() != HttpErrorKind::unknown) {
            // The remaining kinds, such as cancel, stay as they are, so the caller can still tell
            // them apart.
            return error;
        }
    } catch (...) {
    }
    return std::make_exception_ptr(StateError(currentAppLocalizations().unknownNetworkError()));
}

// State shared by all lookups of one checkIp call and its deadline timer. The first finish decides
// and later ones are ignored, so a late answer cannot replace the result.
struct IpRace {
    Completer<Result<IpInfo>> done;
    size_t failures = 0;
    size_t total = 0;
    bool callerCancelled = false;

    void finish(Result<IpInfo> result) {
        if (!done.isCompleted()) {
            done.complete(std::move(result));
        }
    }
    void countFailure() {
        // Only the last failure ends the race: with seven services, six failures leave it open and
        // the seventh gives a success without data.
        if (++failures >= total) {
            finish(Result<IpInfo>{std::nullopt, ResultType::success, {}});
        }
    }
};

// Started without being awaited, so it holds the race and the client by shared pointer and keeps
// both alive until it ends. Errors of the request and of the parser are caught inside and turned
// into a count or a result.
QCoro::Task<void> runIpLookup(std::shared_ptr<IpRace> race,
                              std::shared_ptr<HostedHttpClient> client, IpLookupService service,
                              HostedCancelToken raceToken, std::chrono::milliseconds limit,
                              TimerSource* timers) {
    // Each lookup has a token of its own, so its time-out stops this request alone. A cancel of
    // the race token is passed on to it through the link.
    HostedCancelToken token;
    bool timedOut = false;
    const int link = raceToken.onCancel([token]() mutable { token.cancel(); });
    const auto timer = timers->start(limit, [token, &timedOut]() mutable {
        // Set before the cancel, so that the cancel error that follows counts as a failed lookup
        // and not as the caller's wish.
        timedOut = true;
        token.cancel(QStringLiteral("The lookup timed out."));
    });
    HostedHttpOptions options;
    options.responseType = HostedResponseType::bytes;
    options.validateStatus = [](int status) { return status >= 200 && status < 300; };
    std::exception_ptr failure;
    std::optional<IpInfo> info;
    bool empty = false;
    try {
        HostedHttpResponse response = co_await requestHostedBoundedResponse(
            *client, service.url, std::nullopt, kIpAnswerLimit, options, token);
        const QByteArray body = std::get<QByteArray>(response.data);
        // validateStatus lets all 2xx answers through, so a 204, for example, arrives here and
        // counts as empty.
        if (response.statusCode != 200 || body.isEmpty()) {
            empty = true;
        } else {
            info = service.parse(parseJson(body));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Both must be undone before the coroutine ends: the timer writes to timedOut in this frame,
    // and the link would stay registered on the race token.
    timers->cancel(timer);
    raceToken.removeCallback(link);
    // When the race is decided, checkIp cancels the other lookups. They leave here, without
    // logging that cancel as an error.
    if (race->done.isCompleted()) {
        co_return;
    }
    if (info) {
        race->finish(Result<IpInfo>::success(*info));
    } else if (empty) {
        logInfo(QStringLiteral("checkIp data empty"));
        race->countFailure();
    } else {
        bool cancelled = false;
        try {
            std::rethrow_exception(failure);
        } catch (const HttpClientError& e) {
            cancelled = e.kind() == HttpErrorKind::cancel && !timedOut;
            if (!cancelled) {
                logWarning(QStringLiteral("checkIp error ") + e.text());
            }
        } catch (const std::exception& e) {
            logWarning(QStringLiteral("checkIp error ") + errorText(e));
        }
        // checkIp cancels the token only after the race is decided, so a cancel seen while it is
        // still open came from the caller. It ends the race at once with an error, without waiting
        // for the other services.
        if (cancelled) {
            ++race->failures;
            race->finish(Result<IpInfo>::error(QStringLiteral("cancelled")));
        } else {
            race->countFailure();
        }
    }
}

} // namespace

// Accepts only characters 32 to 126, since the result is sent as a header. " my-agent " becomes
// "my-agent", while blank text or one character outside the range, such as a line break or an
// accented letter, gives the system default instead.
QString normalizeSubscriptionUserAgent(const QString& text) {
    const QString trimmed = text.trimmed();
    bool printable = !trimmed.isEmpty();
    for (const QChar c : trimmed) {
        if (c.unicode() < 32 || c.unicode() > 126) {
            printable = false;
            break;
        }
    }
    return printable ? trimmed : clientUserAgentForOperatingSystem();
}

QUrl withHostedClashMetaFormat(const QUrl& uri) {
    QUrl result = uri;
    QUrlQuery query(uri);
    // Existing flags are removed first, so exactly one remains: "?token=a&flag=x" becomes
    // "?token=a&flag=meta".
    query.removeAllQueryItems(QStringLiteral("flag"));
    query.addQueryItem(QStringLiteral("flag"), QStringLiteral("meta"));
    result.setQuery(query);
    return result;
}

std::vector<IpLookupService> defaultIpLookupServices() {
    // The address checks go over HTTPS only (the fifth service included): a plain-text answer
    // could be forged on the way. The hosts are settings; the order and fields are fixed.
    return {
        {QUrl(QStringLiteral("https://ipwho.is")), IpInfo::fromIpCountryCodeJson},
        {QUrl(QStringLiteral("https://api.myip.com")), IpInfo::fromIpCcJson},
        {QUrl(QStringLiteral("https://ipapi.co/json")), IpInfo::fromIpCountryCodeJson},
        {QUrl(QStringLiteral("https://api.myip.la/json")), IpInfo::fromIpCcJson},
        {QUrl(QStringLiteral("https://ip-api.com/json")), IpInfo::fromQueryCountryCodeJson},
        {QUrl(QStringLiteral("https://api.ip.sb/geoip")), IpInfo::fromIpCountryCodeJson},
        {QUrl(QStringLiteral("https://ipinfo.io/json")), IpInfo::fromIpCountryJson},
    };
}

Request::Request()
    : Request(Settings()) {}

// The proxy finder is handed over once here, while the user agent reader can be replaced later
// through setGlobalUserAgent.
Request::Request(Settings settings)
    : m_settings(std::move(settings)) {
    m_plain = std::make_unique<HostedHttpClient>(
        userAgentOptions(), QNetworkProxy(QNetworkProxy::DefaultProxy), m_settings.time);
    HostedHttpOptions routed;
    routed.connectTimeout = std::chrono::seconds(12);
    routed.sendTimeout = std::chrono::seconds(12);
    routed.receiveTimeout = std::chrono::seconds(30);
    m_routed = std::make_unique<HostedHttpClient>(
        routed, QNetworkProxy(QNetworkProxy::DefaultProxy), m_settings.time);
    // The network manager takes ownership of the factory.
    m_routed->network().setProxyFactory(new RoutedProxyFactory(m_settings.findProxy));
}

Request::~Request() = default;

void Request::setGlobalUserAgent(std::function<QString()> reader) {
    m_settings.globalUserAgent = std::move(reader);
}

bool Request::hasGlobalUserAgent() const {
    return static_cast<bool>(m_settings.globalUserAgent);
}

QCoro::Task<HostedHttpResponse> Request::getFileResponseForUrl(QString url,
                                                               std::optional<QString> userAgent) {
    // The given agent comes first, then the global reader, then the system default. A blank given
    // agent does not fall back to the global reader: normalising turns it into the system default.
    const QString agent = normalizeSubscriptionUserAgent(
        userAgent ? *userAgent
                  : (m_settings.globalUserAgent ? m_settings.globalUserAgent()
                                                : clientUserAgentForOperatingSystem()));
    HostedHttpOptions options;
    options.method = QStringLiteral("GET");
    options.headers = {{"user-agent", agent.toUtf8()}};
    options.responseType = HostedResponseType::bytes;
    std::exception_ptr failure;
    try {
        co_return co_await requestHostedBoundedResponse(*m_routed, QUrl(url), std::nullopt,
                                                        kRequestDownloadLimit, options);
    } catch (const std::exception& e) {
        logWarning(QStringLiteral("getFileResponseForUrl failed (") + errorTypeName(e) +
                   QLatin1Char(')'));
        // The error is translated here and thrown after the handler, so callers get a localised
        // message for an oversized or refused download.
        failure = mappedDownloadError(std::current_exception());
    }
    std::rethrow_exception(failure);
}

QCoro::Task<HostedHttpResponse> Request::getTextResponseForUrl(QString url) {
    // Chooses the agent as the file download does, but has no override and lets the HTTP client's
    // errors through untranslated.
    const QString agent = normalizeSubscriptionUserAgent(m_settings.globalUserAgent
                                                             ? m_settings.globalUserAgent()
                                                             : clientUserAgentForOperatingSystem());
    HostedHttpOptions options;
    options.method = QStringLiteral("GET");
    options.headers = {{"user-agent", agent.toUtf8()}};
    options.responseType = HostedResponseType::plain;
    co_return co_await requestHostedBoundedResponse(*m_routed, QUrl(url), std::nullopt,
                                                    kRequestDownloadLimit, options);
}

QCoro::Task<std::optional<Json>> Request::checkForUpdate() {
    const QString url =
        m_settings.releaseApiUrl ? m_settings.releaseApiUrl() : projectLatestReleaseApiUrl();
    // An empty address switches the check off: no request is sent.
    if (url.isEmpty()) {
        co_return std::nullopt;
    }
    try {
        HostedHttpOptions options;
        options.responseType = HostedResponseType::bytes;
        // Every status is accepted, so an answer such as 404 reaches the test below and means no
        // update instead of an exception.
        options.validateStatus = [](int) { return true; };
        options.headers = {{"accept", "application/json"}};
        const HostedHttpResponse response = co_await requestHostedBoundedResponse(
            *m_plain, QUrl(url), std::nullopt, 2 * 1024 * 1024, options);
        if (response.statusCode != 200) {
            co_return std::nullopt;
        }
        const Json record = parseJson(std::get<QByteArray>(response.data));
        // The tag "v1.4.0" is compared as "1.4.0". A record without tag_name throws, and the
        // handler below turns that into no update.
        const QString tag = toQ(record.at("tag_name").get<std::string>()).remove(QLatin1Char('v'));
        const QString version = m_settings.clientVersion.isEmpty() ? effectiveClientVersion()
                                                                   : m_settings.clientVersion;
        // Only a strictly newer release is returned; an equal version gives nothing.
        if (Utils::compareVersions(tag, version) > 0) {
            co_return record;
        }
    } catch (const std::exception&) {
        logWarning(QStringLiteral("checkForUpdate failed"));
    }
    co_return std::nullopt;
}

QCoro::Task<Result<IpInfo>> Request::checkIp(bool bypassAppProxy,
                                             std::optional<HostedCancelToken> cancelToken,
                                             std::optional<int> proxyPort) {
    // Without a token from the caller a new one is made, because the end of the race needs one to
    // stop the remaining lookups.
    HostedCancelToken token = cancelToken.value_or(HostedCancelToken());
    // A fixed-route client lives until its last lookup has ended, which may be after the race.
    std::shared_ptr<HostedHttpClient> fixed;
    // Bypassing takes precedence: when it is set, proxyPort is ignored. With neither, fixed stays
    // empty and m_plain is used.
    if (bypassAppProxy) {
        fixed = std::make_shared<HostedHttpClient>(
            userAgentOptions(), QNetworkProxy(QNetworkProxy::NoProxy), m_settings.time);
    } else if (proxyPort) {
        fixed = std::make_shared<HostedHttpClient>(userAgentOptions(),
                                                   QNetworkProxy(QNetworkProxy::HttpProxy,
                                                                 QStringLiteral("127.0.0.1"),
                                                                 quint16(*proxyPort)),
                                                   m_settings.time);
    }
    // The empty deleter only borrows m_plain, which Request keeps owning; a normal shared pointer
    // would delete it a second time.
    const std::shared_ptr<HostedHttpClient> client =
        fixed ? fixed : std::shared_ptr<HostedHttpClient>(m_plain.get(), [](HostedHttpClient*) {});
    auto race = std::make_shared<IpRace>();
    // Set before any lookup starts, because countFailure compares against it and a lookup may fail
    // at once.
    race->total = m_settings.ipServices.size();
    // With no services nobody would ever call countFailure, so the race is ended here instead of
    // waiting for the deadline.
    if (race->total == 0) {
        race->finish(Result<IpInfo>{std::nullopt, ResultType::success, {}});
    }
    TimerSource& timers = m_settings.time.timerSource();
    // When the deadline passes, the result is a success without data, the same as when all
    // services fail.
    const auto deadline = timers.start(m_settings.ipCheckDeadline, [race] {
        race->finish(Result<IpInfo>{std::nullopt, ResultType::success, {}});
    });
    // The lookups run side by side, so the quickest usable answer wins, whatever its place in the
    // list.
    for (const IpLookupService& service : m_settings.ipServices) {
        runIpLookup(race, client, service, token, m_settings.ipServiceLimit, &timers);
    }
    Completer<Result<IpInfo>> done = race->done;
    Result<IpInfo> result = co_await done;
    timers.cancel(deadline);
    // Must come after the result is in: with the race decided, lookups stopped by this cancel are
    // not taken for a cancel by the caller. A token passed in by the caller is cancelled as well.
    token.cancel();
    if (fixed) {
        fixed->close();
    }
    co_return result;
}

namespace {

std::unique_ptr<Request>& processRequest() {
    static std::unique_ptr<Request> instance;
    return instance;
}

void dropProcessRequest() {
    processRequest().reset();
}

// The downloads' user agent follows the core's setting, which only the running client knows.
class GlobalUserAgentSlot final : public ServiceSlotBase {
public:
    using ServiceSlotBase::ServiceSlotBase;
    // Looks at the instance directly, since going through request() would create one just to
    // answer the question.
    bool filled() const override {
        return processRequest() && processRequest()->hasGlobalUserAgent();
    }
    // Afterwards downloads without an agent of their own use the system default.
    void clear() override {
        if (processRequest()) {
            processRequest()->setGlobalUserAgent({});
        }
    }
};

GlobalUserAgentSlot globalUserAgentSlot("downloads' user agent");

} // namespace

Request& request() {
    std::unique_ptr<Request>& instance = processRequest();
    if (!instance) {
        instance = std::make_unique<Request>();
        // Its clients' network threads must end while the application object still exists:
        // their clean-up reads it, and among the static destructors it is gone.
        if (QCoreApplication::instance()) {
            // Qt runs the routine while the application object is being destroyed. Without an
            // application object nothing is registered, and the instance stays until the static
            // destructors run.
            qAddPostRoutine(dropProcessRequest);
        }
    }
    return *instance;
}

} // namespace app
