/*
 * Fetches a hosted subscription and returns it as a response whose data are bytes that passed the
 * Clash checks. getFileResponseForUrl asks the gateway first when the site has one, then moves on
 * to the API bases only if that route ends with an endpoint-unavailable error. There control runs
 * from trustedBaseResponse, which picks base and route, through responseForUri, which follows
 * redirects, to requestHop, which makes one hop directly, over the built-in proxy, or both in
 * turn. One deadline set at the start is passed down to each. The member coroutines use the
 * downloader's members, so it has to outlive its downloads.
 */
#include "hosted/subscription/subscription_download.h"

#include "common/base/constant.h"
#include "common/data/yaml_reader.h"
#include "common/log/log.h"
#include "hosted/site/hosted_config_runtime.h"
#include "hosted/subscription/gateway_adapters.h"
#include "hosted/subscription/subscription_validation.h"
#include "hosted/transport/one_shot_connect_proxy.h"
#include "hosted/transport/request.h"
#include "l10n/l10n.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrlQuery>

namespace app {

namespace {

const QString kSubscriptionTooLarge = QStringLiteral("Hosted subscription response is too large.");
const QString kSubscriptionInvalid =
    QStringLiteral("Hosted subscription response is not a valid Clash configuration.");
const QString kSubscriptionBadUrl = QStringLiteral("Invalid hosted subscription URL.");
// Looked up at each call, unlike the fixed texts around it, so the message follows the
// localization in force when the error is raised.
QString gatewayPollingFailed() {
    return currentAppLocalizations().hostedErrGatewaysFailed();
}

// The line is put together from route, event and category words alone. Callers pass no URL, host
// or token, and that has to stay so, because a subscription URL carries the user's token.
void logSubscriptionRoute(const QString& category, const QString& event, const QString& route,
                          bool warning = false) {
    const QString line = QStringLiteral("Hosted route endpoint=subscription-download route=") +
                         route + QStringLiteral(" event=") + event + QStringLiteral(" category=") +
                         category;
    if (warning) {
        logWarning(line);
    } else {
        logInfo(line);
    }
}

// The texts that sanitizedSubscriptionError passes on unchanged. The comparison is exact, so a
// text reworded where it is thrown, here or in validateSubscriptionUri, has to be reworded in this
// set too, or its error shrinks to the bare category "response".
bool isSafeSubscriptionFormatMessage(const QString& message) {
    static const QSet<QString> safe{
        kSubscriptionBadUrl,
        QStringLiteral("Hosted subscription redirected too many times."),
        QStringLiteral("Hosted subscription redirect is missing a location."),
        QStringLiteral("Hosted subscription redirect failed."),
        kSubscriptionInvalid,
        QStringLiteral("Hosted subscription URL must use a safe HTTPS destination."),
        kSubscriptionTooLarge,
    };
    return safe.contains(message);
}

// The error a failed download leaves with: our own kinds and the fixed messages as they are,
// everything else as a category and a status, never the error's own text.
std::exception_ptr sanitizedSubscriptionError(std::exception_ptr error) {
    try {
        // Rethrowing is the way to learn the type behind an exception_ptr. A
        // HostedSubscriptionException already holds nothing but a category and a status, so it
        // goes back untouched.
        std::rethrow_exception(error);
    } catch (const HostedSubscriptionException&) {
        return error;
    } catch (const YamlFormatError&) {
        return std::make_exception_ptr(HostedSubscriptionException(QStringLiteral("response")));
    } catch (const FormatError& e) {
        if (isSafeSubscriptionFormatMessage(e.message())) {
            return error;
        }
        return std::make_exception_ptr(HostedSubscriptionException(QStringLiteral("response")));
    } catch (...) {
    }
    static const QSet<QString> known{
        "stage-connect",   "stage-tls",   "stage-send", "stage-receive",   "stage-response",
        "stage-unknown",   "timeout",     "connect",    "connect-timeout", "send-timeout",
        "receive-timeout", "certificate", "http",       "cancel",          "gateway-unavailable",
        "response"};
    QString category = hostedTransportErrorCategory(error);
    // A category outside the list becomes "transport", so a word added to the transport layer's
    // categories also has to be listed here to reach the user under its own name.
    if (!known.contains(category)) {
        category = QStringLiteral("transport");
    }
    std::optional<int> status;
    try {
        // The error is rethrown a second time only to read a status, which HttpClientError alone
        // supplies. A value outside 100 to 599 is dropped: 503 is kept, while 0 leaves the error
        // with its category only.
        std::rethrow_exception(error);
    } catch (const HttpClientError& e) {
        if (e.statusCode() && *e.statusCode() >= 100 && *e.statusCode() <= 599) {
            status = e.statusCode();
        }
    } catch (...) {
    }
    return std::make_exception_ptr(HostedSubscriptionException(category, status));
}

// Applies the size limit twice. An announced Content-Length over the limit is refused first; a
// missing or unreadable one proves nothing, so the real byte count decides. The data are then
// stored as QByteArray whichever form they arrived in, which is what callers of the download
// receive.
HostedHttpResponse asBoundedByteResponse(HostedHttpResponse response) {
    bool known = false;
    const qint64 announced = response.header("content-length").trimmed().toLongLong(&known);
    if (known && announced > kHostedSubscriptionMaximumBytes) {
        throw FormatError(kSubscriptionTooLarge);
    }
    const QByteArray bytes = hostedResponseBytes(response.data);
    if (bytes.size() > kHostedSubscriptionMaximumBytes) {
        throw FormatError(kSubscriptionTooLarge);
    }
    response.data = bytes;
    return response;
}

// Judges a built-in route answer by the same rules as a direct one, and turns any failure reason
// into a retry. The parameters are values because a coroutine's reference parameters can dangle
// once it is suspended; the lambdas in requestHop are plain functions that copy their captures
// into them.
QCoro::Task<HostedFallbackResponseDecision>
judgeBuiltinSubscriptionResponse(HostedHttpResponse response, QUrl base, int remaining,
                                 bool logFailure) {
    if (!subscriptionResponseValidationFailure(response, base, remaining)) {
        co_return HostedFallbackResponseDecision::accept;
    }
    if (logFailure) {
        logSubscriptionRoute(QStringLiteral("validation"), QStringLiteral("validation-failed"),
                             QStringLiteral("builtin-fallback"), true);
    }
    co_return HostedFallbackResponseDecision::retryCandidate;
}

// Changes only where the connection goes. Validation and redirect resolution keep using the
// original URL, so a mapped host does not leak into a relative Location. A URL without a port is
// looked up as port 443.
QUrl directTargetOf(const QUrl& uri, const HostedSubscriptionDownloader::Settings& settings) {
    QUrl target = uri;
    if (!settings.directTarget) {
        return target;
    }
    if (const auto redirected = settings.directTarget(uri.host(), uri.port(443))) {
        target.setHost(redirected->first);
        target.setPort(redirected->second);
    }
    return target;
}

} // namespace

// The base class and its text are initialized before m_category, so the message reads category
// before it is moved from. Only "gateway-unavailable" gets a localized text; for example
// "client-error" with 403 ends in "(category=client-error, status=403).", and without a status
// that part is left out.
HostedSubscriptionException::HostedSubscriptionException(QString category,
                                                         std::optional<int> status)
    : Error(category == QLatin1String("gateway-unavailable")
                ? gatewayPollingFailed()
                : (status ? QStringLiteral("Hosted subscription request failed (category=%1, "
                                           "status=%2).")
                                .arg(category)
                                .arg(*status)
                          : QStringLiteral("Hosted subscription request failed (category=%1).")
                                .arg(category)))
    , m_category(std::move(category))
    , m_status(status) {}

// An absent status counts as 0 and gives "invalid", as does anything below 200. There is no upper
// bound on the server range, so 600 is a "server-error" as well.
QString hostedSubscriptionStatusCategory(std::optional<int> status) {
    const int value = status.value_or(0);
    if (value >= 200 && value <= 299) {
        return QStringLiteral("success");
    }
    if (value >= 400 && value <= 499) {
        return QStringLiteral("client-error");
    }
    if (value >= 500) {
        return QStringLiteral("server-error");
    }
    if (value >= 300 && value <= 399) {
        return QStringLiteral("redirect");
    }
    return QStringLiteral("invalid");
}

// The query stays as it is in the copy of uri; scheme, host and port come from base, and a base
// without a port clears the old one. Trailing slashes of the base path are cut and a leading slash
// is ensured on the other, so "/edge/" and "/api/v1/sub" join as "/edge/api/v1/sub" with no
// doubled slash.
QUrl replaceHostedSubscriptionHost(const QUrl& uri, const QUrl& base) {
    QUrl result = uri;
    result.setScheme(base.scheme());
    result.setHost(base.host());
    result.setPort(base.port());
    QString basePath = base.path();
    while (basePath.endsWith(QLatin1Char('/'))) {
        basePath.chop(1);
    }
    QString path = uri.path();
    if (!path.startsWith(QLatin1Char('/'))) {
        path.prepend(QLatin1Char('/'));
    }
    result.setPath(basePath + path);
    return result;
}

// These limits belong to the single phases of a request. The total is set for each hop in
// requestHop from what is left of the download's deadline, so a phase limit can be cut short by
// it.
HostedSubscriptionDownloader::HostedSubscriptionDownloader(Settings settings)
    : m_settings(std::move(settings)) {
    HostedHttpOptions base;
    base.connectTimeout = std::chrono::seconds(12);
    base.sendTimeout = std::chrono::seconds(12);
    base.receiveTimeout = std::chrono::seconds(30);
    m_direct = createHostedDirectHttpClient(base, m_settings.time);
}

HostedSubscriptionDownloader::~HostedSubscriptionDownloader() = default;

// Built anew at each hop from the record of that moment, so a newly applied configuration takes
// effect on the next hop. The result can be null, which requestHop reads as having no built-in
// route.
std::shared_ptr<BuiltinSsHostedRequestFallback> HostedSubscriptionDownloader::fallback() const {
    HostedBuiltinProxyRecord record;
    if (m_settings.builtinProxy) {
        record = m_settings.builtinProxy();
    } else {
        const BrandBuiltinProxy& proxy = hostedConfig().current().builtinProxy();
        record = {proxy.enabled, proxy.host, int(proxy.port), proxy.password};
    }
    return createHostedRequestFallback(record, m_settings.time);
}

// Tries the gateway, then the API bases. Gateway errors are translated here by their flags and
// status, while other exceptions from the gateway route, such as a FormatError for a missing
// token, pass straight through; errors of the base route go through sanitizedSubscriptionError.
QCoro::Task<HostedHttpResponse>
HostedSubscriptionDownloader::getFileResponseForUrl(QString url, std::optional<QString> userAgent) {
    const HostedSiteConfig site = m_settings.site ? m_settings.site() : hostedConfig().site();
    std::unique_ptr<HostedSubscriptionGateway> gateway;
    // Both are needed: a site key that is not blank and a factory in the settings. Otherwise the
    // download starts with the API bases.
    if (!site.gatewaySiteKey.trimmed().isEmpty() && m_settings.gateway) {
        gateway = m_settings.gateway(site);
    }
    // One deadline for the whole download: the gateway, every route and trusted base and the
    // redirects each follows. A peer that drips each answer within its own limit cannot hold the
    // download longer by failing over from one to the next.
    const std::chrono::milliseconds deadline = m_settings.time.current() + kHostedWholeRequestLimit;
    if (gateway) {
        std::exception_ptr gatewayFailure;
        try {
            co_return co_await gatewayResponse(url, *gateway, deadline);
        } catch (const HostedSubscriptionGatewayError& e) {
            // An unavailable endpoint leaves gatewayFailure empty, and control falls through to
            // the API bases. Every other gateway error ends the download. An authoritative one, or
            // a 401 or 403, becomes "auth-business-error"; a 502 that is not authoritative becomes
            // "gateway-unavailable".
            if (!e.endpointUnavailable()) {
                const auto status = e.statusCode();
                const bool business =
                    e.authoritative() || (status && (*status == 401 || *status == 403));
                gatewayFailure = std::make_exception_ptr(
                    HostedSubscriptionException(business ? QStringLiteral("auth-business-error")
                                                         : QStringLiteral("gateway-unavailable"),
                                                status));
            }
        }
        if (gatewayFailure) {
            std::rethrow_exception(gatewayFailure);
        }
    }
    std::exception_ptr failure;
    try {
        co_return co_await trustedBaseResponse(url, userAgent, deadline);
    } catch (...) {
        failure = sanitizedSubscriptionError(std::current_exception());
    }
    std::rethrow_exception(failure);
}

// Uses the subscription URL mainly for its token; the request itself goes to getConfig on each
// endpoint in turn until one answers. The gateway is held by the awaiting caller's frame, which
// keeps the reference valid across suspensions.
QCoro::Task<HostedHttpResponse>
HostedSubscriptionDownloader::gatewayResponse(QString url, HostedSubscriptionGateway& gateway,
                                              std::chrono::milliseconds deadline) {
    const QUrl uri(url.trimmed(), QUrl::StrictMode);
    if (!uri.isValid() || uri.scheme().isEmpty()) {
        throw FormatError(kSubscriptionBadUrl);
    }
    validateSubscriptionUri(uri);
    const QString token =
        QUrlQuery(uri).queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded).trimmed();
    if (token.isEmpty()) {
        throw FormatError("Hosted subscription URL has no token.");
    }
    QString basePath = uri.path();
    static const QRegularExpression apiPrefix(QStringLiteral("/api/v1(?:/|$)"));
    const auto match = apiPrefix.match(basePath);
    // Cuts the path where the API prefix begins: "/panel/api/v1/client" matches at offset 6 and
    // leaves "/panel". A path with "/api/v10" does not match, because a slash or the end has to
    // follow "v1".
    if (match.hasMatch()) {
        basePath = basePath.left(match.capturedStart());
    }
    QStringList endpoints;
    // Drops addresses that cannot be normalized and those already listed, and keeps the order, so
    // no endpoint is asked twice. The API bases come first, then the current API base.
    auto add = [&endpoints](const QString& candidate) {
        const auto normalized = normalizeHostedHttpsUrl(candidate);
        if (normalized && !endpoints.contains(*normalized)) {
            endpoints.append(*normalized);
        }
    };
    const QStringList trusted =
        m_settings.trustedBases ? m_settings.trustedBases() : hostedConfig().trustedApiBaseUrls();
    for (const QString& base : trusted) {
        add(base);
    }
    const QString apiBase =
        (m_settings.apiBaseUrl ? m_settings.apiBaseUrl() : hostedConfig().apiBaseUrl()).trimmed();
    if (!apiBase.isEmpty()) {
        add(apiBase);
    }
    // The URL's own origin is used only when the configuration yields no valid endpoint.
    if (endpoints.isEmpty()) {
        QUrl origin;
        origin.setScheme(uri.scheme());
        origin.setHost(uri.host());
        origin.setPort(uri.port());
        origin.setPath(basePath);
        add(origin.toString());
    }
    std::optional<HostedSubscriptionGatewayError> last;
    std::optional<Json> data;
    const QString method = QStringLiteral("GET");
    const QString path = QStringLiteral("/api/v1/client/app/getConfig");
    QMap<QString, QString> query;
    query.insert(QStringLiteral("token"), token);
    for (const QString& endpoint : endpoints) {
        const std::chrono::milliseconds left = deadline - m_settings.time.current();
        if (left.count() <= 0) {
            break;
        }
        // An endpoint gets 30 seconds at most, or less near the deadline: with 12 seconds left the
        // timeout is 12 seconds. The explicit template argument is needed because the two
        // durations have different types.
        const std::chrono::milliseconds timeout =
            std::min<std::chrono::milliseconds>(std::chrono::seconds(30), left);
        try {
            QCoro::Task<Json> call = gateway.request(endpoint, method, path, query,
                                                     kHostedSubscriptionMaximumBytes, timeout);
            data = co_await std::move(call);
            break;
        } catch (const HostedSubscriptionGatewayError& e) {
            // An authoritative answer would not change at another endpoint, so it ends the loop.
            // Other gateway errors are kept and the next endpoint is tried. The last one kept is
            // what the caller sees, so its endpointUnavailable flag decides whether the API bases
            // are tried.
            if (e.authoritative()) {
                throw;
            }
            last = e;
        }
    }
    if (!data) {
        if (last) {
            throw *last;
        }
        // Reached when the deadline left no time for a first call or no endpoint was usable. With
        // endpointUnavailable false, the caller reports the gateway as failed and does not go on.
        throw HostedSubscriptionGatewayError(gatewayPollingFailed(), std::nullopt, false, false);
    }
    if (!data->is_string()) {
        throw FormatError("Hosted subscription response is not text.");
    }
    const QByteArray bytes = QByteArray::fromStdString(data->get<std::string>());
    if (bytes.size() > kHostedSubscriptionMaximumBytes) {
        throw FormatError(kSubscriptionTooLarge);
    }
    // The gateway returns text without an HTTP response, so one is made up with status 200. That
    // sends it through the same body checks as a downloaded file.
    HostedHttpResponse response;
    response.statusCode = 200;
    response.data = bytes;
    if (subscriptionResponseValidationFailure(response)) {
        throw FormatError(kSubscriptionInvalid);
    }
    co_return response;
}

// Without a usable base the URL's own host is asked over the normal route. Otherwise the direct
// route is tried on every base before the built-in route is tried on any: with bases A and B the
// order is direct A, direct B, built-in A, built-in B.
QCoro::Task<HostedHttpResponse>
HostedSubscriptionDownloader::trustedBaseResponse(QString url, std::optional<QString> userAgent,
                                                  std::chrono::milliseconds deadline) {
    const QUrl uri(url.trimmed(), QUrl::StrictMode);
    if (!uri.isValid() || uri.scheme().isEmpty()) {
        throw FormatError(kSubscriptionBadUrl);
    }
    validateSubscriptionUri(uri);
    const QString agent =
        normalizeSubscriptionUserAgent(userAgent.value_or(clientUserAgentForOperatingSystem()));
    QList<QUrl> bases;
    const QStringList trusted =
        m_settings.trustedBases ? m_settings.trustedBases() : hostedConfig().trustedApiBaseUrls();
    for (const QString& base : trusted) {
        if (const auto normalized = normalizeHostedHttpsUrl(base)) {
            bases.append(QUrl(*normalized));
        }
    }
    if (bases.isEmpty()) {
        co_return co_await responseForUri(uri, Route::normal, agent, deadline);
    }
    std::exception_ptr last;
    for (const Route route : {Route::directOnly, Route::builtinOnly}) {
        for (const QUrl& base : bases) {
            try {
                co_return co_await responseForUri(replaceHostedSubscriptionHost(uri, base), route,
                                                  agent, deadline);
            } catch (...) {
                // Any failure moves on to the next pair, and only the last error survives. Once
                // the deadline has passed, the remaining pairs fail in timeLeft before a request
                // is sent. The list is not empty here, so last is set when the loops end.
                last = std::current_exception();
            }
        }
    }
    std::rethrow_exception(last);
}

// Makes up to four requests, counting remaining down from 3 to 0, so three redirects can be
// followed. The count is handed to the validation too, which rejects a redirect answer at 0.
QCoro::Task<HostedHttpResponse>
HostedSubscriptionDownloader::responseForUri(QUrl uri, Route route, QString userAgent,
                                             std::chrono::milliseconds deadline) {
    QUrl current = uri;
    for (int remaining = 3; remaining >= 0; --remaining) {
        HostedHttpResponse response =
            co_await requestHop(current, remaining, route, userAgent, deadline);
        if (!isHostedSubscriptionRedirectStatus(response.statusCode)) {
            if (response.statusCode >= 200 && response.statusCode <= 299) {
                co_return asBoundedByteResponse(std::move(response));
            }
            const int status = response.statusCode;
            // The validation lets a 4xx through when its body is a structured JSON error, so that
            // it ends here with its real status: a 403 leaves as "client-error" with 403, not as
            // an invalid configuration.
            throw HostedSubscriptionException(
                hostedSubscriptionStatusCategory(status),
                status >= 100 && status <= 599 ? std::optional<int>(status) : std::nullopt);
        }
        if (remaining == 0) {
            throw FormatError("Hosted subscription redirected too many times.");
        }
        const auto location = singleHostedHeaderValue(response, "location");
        const QString target = location ? QString::fromUtf8(*location).trimmed() : QString();
        if (target.isEmpty()) {
            throw FormatError("Hosted subscription redirect is missing a location.");
        }
        // A relative Location is resolved against the current hop, not the first URL, and the
        // result has to meet the same URL rules before it is requested.
        current = validateSubscriptionUri(current.resolved(QUrl(target)));
    }
    throw FormatError("Hosted subscription redirected too many times.");
}

// Exactly zero counts as expired, so callers only get a positive time to use as a total timeout.
std::chrono::milliseconds
HostedSubscriptionDownloader::timeLeft(std::chrono::milliseconds deadline) const {
    const std::chrono::milliseconds left = deadline - m_settings.time.current();
    if (left.count() <= 0) {
        throw HttpClientError(HttpErrorKind::receiveTimeout,
                              QStringLiteral("The request took longer than allowed."));
    }
    return left;
}

// Sends one request without following redirects itself. The direct-only route, and every route
// when there is no built-in proxy, goes to the direct client; the normal route tries direct first
// and then the built-in proxy for the same URL.
QCoro::Task<HostedHttpResponse>
HostedSubscriptionDownloader::requestHop(QUrl uri, int remaining, Route route, QString userAgent,
                                         std::chrono::milliseconds deadline) {
    HostedHttpOptions options;
    options.method = QStringLiteral("GET");
    options.headers = {
        {"User-Agent", userAgent.toUtf8()},
        {"accept", "application/yaml, application/x-yaml, text/yaml, text/plain, */*"}};
    options.responseType = HostedResponseType::bytes;
    // Lets redirects and error statuses come back as responses, since responseForUri and the
    // validation have to see them.
    options.validateStatus = [](int status) { return status <= 599; };
    const auto builtin = fallback();
    const QString directRoute = QStringLiteral("direct-primary");
    options.totalTimeout = timeLeft(deadline);
    if (route == Route::directOnly || !builtin) {
        co_return co_await requestDirectHop(uri, options, remaining, directRoute);
    }
    if (route == Route::builtinOnly) {
        HostedResponseValidator validator = [uri, remaining](const HostedHttpResponse& response) {
            return judgeBuiltinSubscriptionResponse(response, uri, remaining, false);
        };
        co_return co_await builtin->requestUri(uri, options, std::nullopt,
                                               HostedResponseSizeLimit::subscription, validator);
    }
    std::exception_ptr failure;
    try {
        HostedHttpResponse direct = co_await requestDirectHop(uri, options, remaining, directRoute);
        // On the normal route a direct answer other than 2xx counts as a failure, even a redirect
        // or a structured 4xx. The built-in route is then asked for the same URL and its answer
        // decides.
        if (direct.statusCode >= 200 && direct.statusCode <= 299) {
            co_return direct;
        }
        failure = std::make_exception_ptr(HttpClientError(
            HttpErrorKind::badResponse, QStringLiteral("status"), direct.statusCode));
    } catch (...) {
        // Kept for after the handler, because co_await may not appear inside a catch block and the
        // built-in request has to be awaited.
        failure = std::current_exception();
    }
    logSubscriptionRoute(hostedTransportErrorCategory(failure), QStringLiteral("failure"),
                         QStringLiteral("direct-primary"), true);
    // The direct attempt has used up part of the time, so the total is worked out again; if
    // nothing is left, this throws and the built-in route is not tried.
    options.totalTimeout = timeLeft(deadline);
    HostedResponseValidator validator = [uri, remaining](const HostedHttpResponse& response) {
        return judgeBuiltinSubscriptionResponse(response, uri, remaining, true);
    };
    HostedHttpResponse response = co_await builtin->requestUri(
        uri, options, std::nullopt, HostedResponseSizeLimit::subscription, validator);
    logSubscriptionRoute(hostedSubscriptionStatusCategory(response.statusCode),
                         QStringLiteral("success"), QStringLiteral("builtin-fallback"));
    co_return response;
}

QCoro::Task<HostedHttpResponse>
HostedSubscriptionDownloader::requestDirectHop(QUrl uri, HostedHttpOptions options, int remaining,
                                               QString route) {
    logSubscriptionRoute(QStringLiteral("retry"), QStringLiteral("attempt"), route);
    std::exception_ptr failure;
    try {
        HostedHttpResponse response;
        try {
            response = co_await requestHostedBoundedResponse(
                *m_direct, directTargetOf(uri, m_settings), std::nullopt,
                kHostedSubscriptionMaximumBytes, options);
        } catch (const HostedFallbackTransportException& e) {
            // The bounded request reports an oversized body as a failure of the response stage. It
            // is given the fixed text here, which sanitizedSubscriptionError passes on.
            if (e.stage() == HostedFallbackErrorStage::response) {
                throw FormatError(kSubscriptionTooLarge);
            }
            throw;
        }
        if (const auto reason = subscriptionResponseValidationFailure(response, uri, remaining)) {
            logSubscriptionRoute(subscriptionValidationCategory(response, *reason),
                                 QStringLiteral("validation-failed"), route, true);
            throw FormatError(kSubscriptionInvalid);
        }
        logSubscriptionRoute(hostedSubscriptionStatusCategory(response.statusCode),
                             QStringLiteral("success"), route);
        co_return response;
    } catch (...) {
        // Also catches the rejection thrown just above, so a body that fails validation is logged
        // as "validation-failed" and then as "failure".
        failure = std::current_exception();
    }
    logSubscriptionRoute(hostedTransportErrorCategory(failure), QStringLiteral("failure"), route,
                         true);
    std::rethrow_exception(failure);
}

// Built on the first call and kept for the life of the process. Only the gateway factory is set;
// the empty providers make each download read hostedConfig() afresh.
HostedSubscriptionDownloader& hostedSubscriptionDownloader() {
    static HostedSubscriptionDownloader downloader([] {
        HostedSubscriptionDownloader::Settings settings;
        settings.gateway =
            [](const HostedSiteConfig& site) -> std::unique_ptr<HostedSubscriptionGateway> {
            return createHostedGatewayAdapter(site);
        };
        return settings;
    }());
    return downloader;
}

} // namespace app
