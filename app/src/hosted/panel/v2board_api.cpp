/*
 * Sends a request to the panel over several routes in turn and gives back its JSON or one error
 * fit for the caller. A gateway, when there is one, goes first; if it reports itself unavailable,
 * the direct stage tries the listed domains, or else the API base, and then the built-in route.
 * Throughout, a repeatable read may be sent again after a failure or an odd answer, while a write
 * moves on only if it did not reach the panel. The public object is a thin handle on a shared
 * pipeline, which running requests keep alive and the destructor closes.
 */
#include "hosted/panel/v2board_api.h"

#include "common/async/timer_source.h"
#include "common/base/constant.h"
#include "common/log/log.h"
#include "hosted/panel/hosted_api_errors.h"
#include "hosted/site/hosted_site_config.h"

#include <typeinfo>

namespace app {

namespace {

// Compared as endings, because the API base may put a path in front: "/panel/api/v1/user/info"
// still matches. Listing a path lets its GET be sent repeatedly and makes its answer subject to
// the shape check, so only reads without side effects belong here.
const char* const kReplaySafePaths[] = {
    "/api/v1/guest/comm/config",
    "/api/v1/user/info",
    "/api/v1/user/getSubscribe",
    "/api/v1/client/app/getVersion",
    "/api/v1/user/notice/fetch",
    "/api/v1/user/plan/fetch",
    "/api/v1/user/order/fetch",
    "/api/v1/user/order/detail",
    "/api/v1/user/order/getPaymentMethod",
    "/api/v1/user/order/check",
    "/api/v1/user/comm/config",
    "/api/v1/user/ticket/fetch",
    "/api/v1/user/invite/fetch",
    "/api/v1/user/invite/details",
};

// Requests whose path ends like this share one time budget over all their attempts; see
// subscriptionAttemptTimeout.
const QString kSubscribePath = QStringLiteral("/api/v1/user/getSubscribe");
// Asked without credentials as the probe that picks a gateway base before a write.
const QString kGuestConfigPath = QStringLiteral("/api/v1/guest/comm/config");

// The response's data as the error rules read it.
Json responseJson(const HostedHttpResponse& response) {
    // Text and bytes become a JSON string and are not parsed here; callers that need the structure
    // pass the result through decodeBody.
    if (const auto* json = std::get_if<Json>(&response.data)) {
        return *json;
    }
    if (const auto* text = std::get_if<QString>(&response.data)) {
        return text->toStdString();
    }
    return std::get<QByteArray>(response.data).toStdString();
}

QString stripTrailingSlashes(QString path) {
    while (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    return path;
}

// Leaves exactly one slash at the joint: "/panel/" with "user/info" gives "/panel/user/info", and
// a base of "/" adds nothing.
QString joinApiPath(const QString& basePath, const QString& path) {
    return stripTrailingSlashes(basePath) +
           (path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path);
}

bool isStructuredError(const Json& body) {
    return hosted_api::isStructuredHostedApiErrorBody(body);
}

// Inside the try block of directStage this exception lands in that function's first handler, which
// sanitises it before the caller sees it.
[[noreturn]] void failWith(const QString& message, std::optional<int> status = std::nullopt) {
    throw HostedApiException(message, status);
}

// An unset limit counts as none, so b wins: 12 s against 5 s gives 5 s, unset against 5 s gives 5
// s too.
std::chrono::milliseconds minDuration(std::optional<std::chrono::milliseconds> a,
                                      std::chrono::milliseconds b) {
    return !a || b < *a ? b : *a;
}

} // namespace

// Percent-encodes keys and values in full, so that "+", "&" and "=" inside a value cannot be read
// as form syntax: the value "a+b c" under "k" becomes "k=a%2Bb%20c". Anything but an object gives
// an empty body.
QByteArray encodeHostedForm(const Json& form) {
    QByteArray body;
    if (!form.is_object()) {
        return body;
    }
    for (const auto& [key, value] : form.items()) {
        if (!body.isEmpty()) {
            body += '&';
        }
        body += QUrl::toPercentEncoding(QString::fromStdString(key)) + '=' +
                QUrl::toPercentEncoding(jsonText(value));
    }
    return body;
}

// The state and the routes behind V2BoardApi. It is held by shared pointer because a suspended
// request still uses these members after the public object is gone.
class V2BoardApi::Pipeline {
public:
    Pipeline(std::function<QString()> apiBaseUrl, std::function<QStringList()> trustedApiBaseUrls,
             std::shared_ptr<HostedPanelGateway> gateway, FallbackFactory fallbackFactory,
             HostedTransportTime time);

    // Takes its arguments by value: the coroutine frame then owns them, and the stages below can
    // hold references to them across every suspension.
    QCoro::Task<Json> request(QString path, HostedApiRequest args);
    QUrl resolve(const QString& path, const std::optional<Json>& query) const;
    std::optional<std::chrono::milliseconds>
    subscriptionAttemptTimeout(const QString& path, std::chrono::milliseconds start) const;
    // Ends the requests in flight (as cancelled) and starts no further attempt.
    void close();

private:
    // What one attempt sends. It is passed by value, so an attempt that shortens its timeouts
    // changes its own copy and not that of the next domain.
    struct Settings {
        HostedHttpOptions options;
        // None without a form; an empty form still gives a body, of zero length.
        std::optional<QByteArray> body;
        QString method; // upper-cased, with its default
    };

    // None means that no gateway could be used and the direct stage should take over; any other
    // failure is thrown.
    QCoro::Task<std::optional<Json>> gatewayStage(const QString& path,
                                                  const HostedApiRequest& args);
    QCoro::Task<Json> directStage(const QString& path, const HostedApiRequest& args);
    QCoro::Task<HostedHttpResponse> requestWithFallback(QUrl url, Settings settings);
    QCoro::Task<HostedHttpResponse> requestAcrossDomains(QStringList domains, QUrl url,
                                                         Settings settings);
    // One attempt over the plain client. A timeout, if given, limits the whole attempt and not
    // just its phases.
    QCoro::Task<HostedHttpResponse>
    requestDirectOnce(QUrl url, Settings settings,
                      std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    // apiPath is a reference held across suspensions, so the task must be awaited while the
    // caller's string still exists.
    QCoro::Task<HostedHttpResponse>
    requestBuiltin(std::shared_ptr<BuiltinSsHostedRequestFallback> fallback, QUrl url,
                   Settings settings, bool validate, const QString& apiPath,
                   std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    // The built-in route for the next attempt; none once closed.
    std::shared_ptr<BuiltinSsHostedRequestFallback> builtinRoute() const;
    // Throws the cancellation of a closed pipeline.
    void requireOpen() const;
    Settings settingsFor(const HostedApiRequest& args) const;
    // category, event and route are all strings, so swapped arguments would compile; note that the
    // printed order differs from this one.
    void logRoute(const QUrl& url, const QString& category, const QString& event,
                  const QString& route, bool warning = false) const;

    // Both address sources are called anew for each request, so a changed address takes effect
    // without rebuilding the pipeline.
    std::function<QString()> m_apiBaseUrl;
    std::function<QStringList()> m_trustedApiBaseUrls;
    std::shared_ptr<HostedPanelGateway> m_gateway;
    FallbackFactory m_fallbackFactory;
    HostedTransportTime m_time;
    std::unique_ptr<HostedHttpClient> m_direct;
    // Set once by close and never reset: a closed pipeline stays closed.
    bool m_closed = false;
};

V2BoardApi::V2BoardApi(std::function<QString()> apiBaseUrl,
                       std::function<QStringList()> trustedApiBaseUrls,
                       std::shared_ptr<HostedPanelGateway> gateway, FallbackFactory fallbackFactory,
                       HostedTransportTime time)
    : m_pipeline(std::make_shared<Pipeline>(std::move(apiBaseUrl), std::move(trustedApiBaseUrls),
                                            std::move(gateway), std::move(fallbackFactory),
                                            std::move(time))) {}

// Dropping the pointer would not be enough, since each running request holds its own; the close is
// what ends them.
V2BoardApi::~V2BoardApi() {
    m_pipeline->close();
}

QCoro::Task<Json> V2BoardApi::request(QString path, HostedApiRequest args) {
    // This copy keeps the pipeline alive if the V2BoardApi is destroyed while the request is
    // suspended. Nothing after the await may touch this object.
    const std::shared_ptr<Pipeline> pipeline = m_pipeline;
    co_return co_await pipeline->request(std::move(path), std::move(args));
}

QUrl V2BoardApi::resolve(const QString& path, const std::optional<Json>& query) const {
    return m_pipeline->resolve(path, query);
}

std::optional<std::chrono::milliseconds>
V2BoardApi::subscriptionAttemptTimeout(const QString& path, std::chrono::milliseconds start) const {
    return m_pipeline->subscriptionAttemptTimeout(path, start);
}

V2BoardApi::Pipeline::Pipeline(std::function<QString()> apiBaseUrl,
                               std::function<QStringList()> trustedApiBaseUrls,
                               std::shared_ptr<HostedPanelGateway> gateway,
                               FallbackFactory fallbackFactory, HostedTransportTime time)
    : m_apiBaseUrl(std::move(apiBaseUrl))
    , m_trustedApiBaseUrls(std::move(trustedApiBaseUrls))
    , m_gateway(std::move(gateway))
    , m_fallbackFactory(std::move(fallbackFactory))
    , m_time(std::move(time)) {
    // The phase limits for every direct attempt; an attempt with its own timeout can only lower
    // them.
    HostedHttpOptions options;
    options.connectTimeout = std::chrono::seconds(12);
    options.receiveTimeout = std::chrono::seconds(18);
    options.sendTimeout = std::chrono::seconds(12);
    // Uses the member m_time, because the parameter has already been moved from.
    m_direct = createHostedDirectHttpClient(std::move(options), m_time);
}

void V2BoardApi::Pipeline::close() {
    // Set before the client closes, so that a request resumed by that close already finds the
    // pipeline closed and gets no built-in route.
    m_closed = true;
    m_direct->close();
}

void V2BoardApi::Pipeline::requireOpen() const {
    if (m_closed) {
        throw HttpClientError(HttpErrorKind::cancel, QStringLiteral("The client is closed."));
    }
}

std::shared_ptr<BuiltinSsHostedRequestFallback> V2BoardApi::Pipeline::builtinRoute() const {
    // The factory is asked each time and its result is not kept here. Having no factory and being
    // closed look the same to callers: null.
    return m_closed || !m_fallbackFactory ? nullptr : m_fallbackFactory();
}

// Both the method and the path must qualify. A POST to a listed path and a GET to an unlisted one
// are both treated as writes, which is the cautious side: they are not repeated once the panel may
// have received them.
bool V2BoardApi::isReplaySafeHostedApiRead(const QString& method, const QString& path) {
    const QString upper = method.toUpper();
    if (upper != u"GET" && upper != u"HEAD") {
        return false;
    }
    for (const char* safe : kReplaySafePaths) {
        if (path.endsWith(QLatin1String(safe))) {
            return true;
        }
    }
    return false;
}

// Decides whether an answer to a read ends the search. A 2xx status alone is not enough: the data
// must also have the shape expected for the path, or another route gets a try.
HostedFallbackResponseDecision V2BoardApi::hostedApiReadDecision(const HostedHttpResponse& response,
                                                                 const QString& path) {
    const int status = response.statusCode;
    if (status >= 200 && status <= 299) {
        return hosted_api::isExpectedHostedApiSuccessResponse(status, responseJson(response), path)
                   ? HostedFallbackResponseDecision::accept
                   : HostedFallbackResponseDecision::retryCandidate;
    }
    // A structured error means that the panel itself has answered, so it is passed on as the
    // result. The same status without such a body may come from something in between, and counts
    // as a failed route.
    if (status >= 400 && status <= 599 &&
        isStructuredError(hosted_api::decodeBody(responseJson(response)))) {
        return HostedFallbackResponseDecision::accept;
    }
    return HostedFallbackResponseDecision::retryCandidate;
}

// Maps paths to fixed words for the log, so that an unlisted path shows up only as "request".
QString V2BoardApi::hostedEndpointLabel(const QString& path) {
    static const std::pair<const char*, const char*> labels[] = {
        {"/passport/auth/login", "login"},
        {"/user/info", "user-info"},
        {"/user/getSubscribe", "subscription"},
        {"/guest/comm/config", "guest-config"},
        {"/client/app/getVersion", "client-version"},
    };
    for (const auto& [ending, label] : labels) {
        if (path.endsWith(QLatin1String(ending))) {
            return QString::fromLatin1(label);
        }
    }
    return QStringLiteral("request");
}

QString V2BoardApi::statusCategory(int status) {
    if (status >= 200 && status <= 299) {
        return QStringLiteral("success");
    }
    if (status >= 400 && status <= 499) {
        return QStringLiteral("client-error");
    }
    if (status >= 500) {
        return QStringLiteral("server-error");
    }
    // Only 300 to 399 can still get here, as the higher statuses have returned above: 302 gives
    // "redirect", while 101 falls through to "invalid".
    if (status >= 300) {
        return QStringLiteral("redirect");
    }
    return QStringLiteral("invalid");
}

void V2BoardApi::Pipeline::logRoute(const QUrl& url, const QString& category, const QString& event,
                                    const QString& route, bool warning) const {
    // Only the endpoint's label is taken from the URL; host and query stay out of the log. A login
    // attempt reads "Hosted route endpoint=login route=direct-single event=attempt category=post".
    const QString line = QStringLiteral("Hosted route endpoint=") +
                         hostedEndpointLabel(url.path()) + QStringLiteral(" route=") + route +
                         QStringLiteral(" event=") + event + QStringLiteral(" category=") +
                         category;
    if (warning) {
        logWarning(line);
    } else {
        logInfo(line);
    }
}

QUrl V2BoardApi::Pipeline::resolve(const QString& path, const std::optional<Json>& query) const {
    // An address without a scheme would parse as a relative URL, so it is refused here before a
    // path is added to it.
    QUrl url(m_apiBaseUrl(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) {
        failWith(hosted_messages::requestFailed());
    }
    url.setPath(joinApiPath(url.path(), path));
    if (query) {
        // Every value percent-encoded in full: QUrlQuery would keep "+" and "%xx" as written,
        // and the panel would read a trade number with "+" as one with a space.
        QByteArray items;
        if (query->is_object()) {
            for (const auto& [key, value] : query->items()) {
                if (!items.isEmpty()) {
                    items += '&';
                }
                items += QUrl::toPercentEncoding(QString::fromStdString(key)) + '=' +
                         QUrl::toPercentEncoding(jsonText(value));
            }
        }
        // The items are already encoded and pure ASCII, so the Latin-1 conversion loses nothing.
        // Strict mode makes a malformed query invalidate the URL, which the check below then
        // catches.
        url.setQuery(QString::fromLatin1(items), QUrl::StrictMode);
    }
    if (!url.isValid()) {
        failWith(hosted_messages::requestFailed());
    }
    return url;
}

// Gives the time the next attempt may take. None means that the path has no budget and the
// client's own limits apply. For the subscription path it is the smaller of what is left since
// start and the limit per attempt: with 4 s left and a limit of, say, 10 s, the attempt gets 4 s.
std::optional<std::chrono::milliseconds>
V2BoardApi::Pipeline::subscriptionAttemptTimeout(const QString& path,
                                                 std::chrono::milliseconds start) const {
    if (!path.endsWith(kSubscribePath)) {
        return std::nullopt;
    }
    const auto remaining = kSubscriptionBudget - (m_time.current() - start);
    // Thrown instead of returning zero, so that no attempt starts after the deadline; callers must
    // therefore ask inside their try block.
    if (remaining <= std::chrono::milliseconds(0)) {
        throw TimeoutError(QStringLiteral("Hosted subscription request deadline reached."));
    }
    return std::min(remaining, kSubscriptionAttemptLimit);
}

V2BoardApi::Pipeline::Settings
V2BoardApi::Pipeline::settingsFor(const HostedApiRequest& args) const {
    Settings settings;
    settings.options.method = args.method;
    const auto header = [&settings](const char* name, const QByteArray& value) {
        settings.options.headers.append(std::pair<QByteArray, QByteArray>(name, value));
    };
    header("accept", "application/json");
    header("User-Agent", clientUserAgentForOperatingSystem().toUtf8());
    // The credential is sent exactly as given, with no scheme word added.
    if (args.authData) {
        header("Authorization", args.authData->toUtf8());
    }
    if (args.form) {
        header("Content-Type", "application/x-www-form-urlencoded");
        settings.body = encodeHostedForm(*args.form);
    } else {
        header("Content-Type", "application/json");
    }
    settings.options.responseType = HostedResponseType::json;
    // Counts error statuses as answers too, so that a 4xx or 5xx arrives with its body and the
    // rules here can read the panel's message.
    settings.options.validateStatus = [](int status) { return status <= 599; };
    // The normalised method drives the decisions on repeating. When it is blank, a form implies
    // POST and its absence GET.
    const QString method = args.method.trimmed();
    settings.method = method.isEmpty()
                          ? (args.form ? QStringLiteral("POST") : QStringLiteral("GET"))
                          : method.toUpper();
    return settings;
}

// The gateway's result is returned as it comes; unwrapData is applied only in the direct stage.
QCoro::Task<Json> V2BoardApi::Pipeline::request(QString path, HostedApiRequest args) {
    if (m_gateway) {
        if (auto result = co_await gatewayStage(path, args)) {
            co_return std::move(*result);
        }
    }
    co_return co_await directStage(path, args);
}

// Reads go through the bases until one answers. A write first finds a base whose gateway responds
// to a harmless probe and is then sent through that one alone.
QCoro::Task<std::optional<Json>> V2BoardApi::Pipeline::gatewayStage(const QString& path,
                                                                    const HostedApiRequest& args) {
    // The listed bases come first and the API base last. Duplicates are dropped after normalising,
    // so two spellings of one address are not asked twice.
    QStringList bases;
    for (const QString& trusted : m_trustedApiBaseUrls()) {
        const auto normalized = normalizeHostedHttpsUrl(trusted);
        if (normalized && !bases.contains(*normalized)) {
            bases << *normalized;
        }
    }
    if (const auto api = normalizeHostedHttpsUrl(m_apiBaseUrl()); api && !bases.contains(*api)) {
        bases << *api;
    }
    if (bases.isEmpty()) {
        failWith(hosted_messages::invalidAddress());
    }
    const QString method = args.method.trimmed().toUpper();
    const auto authoritativeFailure = [](const HostedPanelGatewayError& error) {
        return hosted_api::sanitizedHostedApiException(
            HostedApiException(error.message(), error.status()));
    };

    if (method == u"GET") {
        std::optional<HostedPanelGatewayError> lastError;
        bool anyUnavailable = false;
        for (const QString& base : bases) {
            try {
                // Checked before each base, since the pipeline may have been closed while the
                // previous one was awaited.
                requireOpen();
                Json result = co_await m_gateway->request(base, method, path, args.form, args.query,
                                                          args.authData);
                co_return result;
            } catch (const HostedPanelGatewayError& error) {
                // Only gateway errors are kept here; other exceptions are logged and leave
                // lastError as it was.
                lastError = error;
                if (error.endpointUnavailable()) {
                    anyUnavailable = true;
                    continue;
                }
                // An authoritative refusal is final, so the remaining bases are not asked.
                if (error.authoritative()) {
                    break;
                }
            } catch (const HostedApiException&) {
                // Must stand before the general handler, which would log the error and go on to
                // the next base.
                throw;
            } catch (const std::exception& error) {
                logWarning(QStringLiteral("Hosted gateway request failed (") +
                           QString::fromUtf8(typeid(error).name()) + QStringLiteral(")."));
            }
        }
        // An authoritative error wins over earlier outages: if the first base is unavailable and
        // the second refuses with authority, the caller gets the refusal and no direct attempt
        // follows.
        if (lastError && lastError->authoritative() && !lastError->endpointUnavailable()) {
            throw authoritativeFailure(*lastError);
        }
        // One unavailable base is enough to hand the read to the direct stage, even if a later
        // base failed in another way.
        if ((lastError && lastError->endpointUnavailable()) || anyUnavailable) {
            co_return std::nullopt;
        }
        if (lastError) {
            failWith(hosted_messages::gatewaysFailed());
        }
        failWith(hosted_messages::requestFailed());
    }

    // A write reaches the panel at most once, and only through a base whose gateway answered.
    std::optional<QString> chosen;
    bool probeUnavailable = false;
    for (const QString& base : bases) {
        try {
            requireOpen();
            // The probe carries no form, query or credential, so trying it on several bases
            // changes nothing at the panel.
            const Json probe =
                co_await m_gateway->request(base, QStringLiteral("GET"), kGuestConfigPath,
                                            std::nullopt, std::nullopt, std::nullopt);
            // Any other kind of JSON does not count as a gateway's answer, and the next base is
            // probed.
            if (probe.is_object()) {
                chosen = base;
                break;
            }
        } catch (const HostedPanelGatewayError& error) {
            if (error.endpointUnavailable()) {
                probeUnavailable = true;
            }
        } catch (const std::exception&) {
            // another base may answer
        }
    }
    if (!chosen) {
        // Only probes have gone out so far, so the direct stage can still send the write for the
        // first time.
        if (probeUnavailable) {
            co_return std::nullopt;
        }
        failWith(hosted_messages::gatewaysFailed());
    }
    try {
        requireOpen();
        Json result = co_await m_gateway->request(*chosen, method, path, args.form, args.query,
                                                  args.authData);
        co_return result;
    } catch (const HostedPanelGatewayError& error) {
        // Handing the write on keeps the rule of sending it once only as long as
        // endpointUnavailable means that the gateway did not pass it to the panel.
        if (error.endpointUnavailable()) {
            co_return std::nullopt;
        }
        if (error.authoritative()) {
            throw authoritativeFailure(error);
        }
        failWith(hosted_messages::gatewaysFailed());
    }
}

// Turns the answer of whichever route succeeded into the result, and every failure into a
// HostedApiException: those raised here are sanitised, client errors are translated, and the rest
// are logged and replaced by a general message.
QCoro::Task<Json> V2BoardApi::Pipeline::directStage(const QString& path,
                                                    const HostedApiRequest& args) {
    try {
        const QUrl url = resolve(path, args.query);
        const Settings settings = settingsFor(args);
        const HostedHttpResponse response = co_await requestWithFallback(url, settings);
        const Json body = hosted_api::decodeBody(responseJson(response));
        const int status = response.statusCode;
        if (status >= 200 && status <= 299) {
            // A panel can report a failure under a 2xx status, so the body is checked before the
            // answer is taken as a success.
            if (isStructuredError(body)) {
                failWith(hosted_api::errorMessage(body, response.statusMessage, status), status);
            }
            if (!hosted_api::isExpectedHostedApiSuccessResponse(status, responseJson(response),
                                                                path)) {
                failWith(hosted_messages::unexpectedShape());
            }
            // {"data": [1, 2]} gives [1, 2]; a body without "data" is returned whole, even when
            // unwrapping was asked for.
            if (args.unwrapData && body.is_object() && body.contains("data")) {
                co_return body.at("data");
            }
            co_return body;
        }
        // A bare 401 or 403 is not shown to come from the panel, so it gets its own message
        // instead of one about the user's login.
        if ((status == 401 || status == 403) && !isStructuredError(body)) {
            failWith(hosted_messages::abnormalAnswer(), status);
        }
        failWith(hosted_api::errorMessage(body, response.statusMessage, status), status);
    } catch (const HostedApiException& error) {
        throw hosted_api::sanitizedHostedApiException(error);
    } catch (const HttpClientError& error) {
        if (const auto status = error.statusCode()) {
            throw HostedApiException(hosted_api::errorMessage(Json(), std::nullopt, *status),
                                     *status);
        }
        throw HostedApiException(hosted_api::networkErrorMessage(error.kind()));
    } catch (...) {
        // This URL is built only for the log line; logRoute reads nothing but its path.
        const QUrl url(m_apiBaseUrl());
        QUrl labelled = url;
        labelled.setPath(path);
        logRoute(labelled, hostedTransportErrorCategory(std::current_exception()),
                 QStringLiteral("failure"), QStringLiteral("request"), true);
        throw HostedApiException(hosted_messages::requestFailed());
    }
}

// With listed domains, the whole job goes to requestAcrossDomains and the resolved host is not
// used. Without them, the URL is tried directly once and then, if the rules allow, over the
// built-in route.
QCoro::Task<HostedHttpResponse> V2BoardApi::Pipeline::requestWithFallback(QUrl url,
                                                                          Settings settings) {
    QStringList domains;
    for (const QString& trusted : m_trustedApiBaseUrls()) {
        if (const auto normalized = normalizeHostedHttpsUrl(trusted)) {
            domains << *normalized;
        }
    }
    if (!domains.isEmpty()) {
        co_return co_await requestAcrossDomains(domains, url, settings);
    }
    const auto fallback = builtinRoute();
    const bool replaySafe = isReplaySafeHostedApiRead(settings.method, url.path());
    if (!fallback) {
        co_return co_await requestDirectOnce(url, settings);
    }
    // The failure is carried out of the handler because C++ does not allow co_await inside a catch
    // block, and the fallback below has to be awaited.
    std::exception_ptr failure;
    try {
        HostedHttpResponse response = co_await requestDirectOnce(url, settings);
        // An answer to a write is returned whatever its status, since it shows that the request
        // arrived. A read's answer must also pass the decision, or it is logged and the fallback
        // follows.
        if (!replaySafe ||
            hostedApiReadDecision(response, url.path()) == HostedFallbackResponseDecision::accept) {
            co_return response;
        }
        logRoute(url, statusCategory(response.statusCode), QStringLiteral("failure"),
                 QStringLiteral("direct-primary"), true);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A write goes on only when it certainly never reached the panel.
        if (!shouldFallbackHostedRequestToBuiltin(failure, settings.method) ||
            (!replaySafe && !failedBeforeSendingHostedRequest(failure))) {
            std::rethrow_exception(failure);
        }
        logRoute(url, hostedTransportErrorCategory(failure), QStringLiteral("failure"),
                 QStringLiteral("direct-primary"), true);
    }
    logRoute(url, settings.method.toLower(), QStringLiteral("attempt"),
             QStringLiteral("builtin-fallback"));
    // Only reads have their answers validated on the built-in route; a write takes the first
    // answer it gets.
    co_return co_await requestBuiltin(fallback, url, settings, replaySafe, url.path());
}

QCoro::Task<HostedHttpResponse> V2BoardApi::Pipeline::requestBuiltin(
    std::shared_ptr<BuiltinSsHostedRequestFallback> fallback, QUrl url, Settings settings,
    bool validate, const QString& apiPath, std::optional<std::chrono::milliseconds> timeout) {
    HostedResponseValidator validator;
    if (validate) {
        // The path is captured by copy, so the validator does not depend on the caller's string.
        validator =
            [apiPath](
                const HostedHttpResponse& response) -> QCoro::Task<HostedFallbackResponseDecision> {
            co_return hostedApiReadDecision(response, apiPath);
        };
    }
    if (!timeout) {
        co_return co_await fallback->requestUri(url, settings.options, settings.body,
                                                HostedResponseSizeLimit::controlPlane, validator);
    }
    // Shared with the timer's callback, which may hold it longer than this frame exists.
    auto timedOut = std::make_shared<bool>(false);
    const auto timer = m_time.timerSource().start(*timeout, [fallback, timedOut] {
        *timedOut = true;
        // The route is stopped by closing it as a whole. The callback cannot await, but a QCoro
        // task starts at once, so dropping the handle does not stop the close.
        auto closing = fallback->close();
        Q_UNUSED(closing);
    });
    try {
        HostedHttpResponse response = co_await fallback->requestUri(
            url, settings.options, settings.body, HostedResponseSizeLimit::controlPlane, validator);
        m_time.timerSource().cancel(timer);
        // An answer that arrives after the timer has fired still counts as a timeout, because the
        // route has been closed by then.
        if (*timedOut) {
            throw TimeoutError(QStringLiteral("Hosted subscription request timed out."));
        }
        co_return response;
    } catch (...) {
        // The timer has to go on this path too, or it would later close the route under the next
        // domain's attempt.
        m_time.timerSource().cancel(timer);
        // The error at hand is then most likely just the effect of the close; the caller needs to
        // see a timeout, as that ends its loop.
        if (*timedOut) {
            throw TimeoutError(QStringLiteral("Hosted subscription request timed out."));
        }
        throw;
    }
}

// Tries every domain directly, then every domain over the built-in route, and returns the first
// answer that judge accepts. Failures are kept in lastError and thrown only when nothing is left
// to try.
QCoro::Task<HostedHttpResponse>
V2BoardApi::Pipeline::requestAcrossDomains(QStringList domains, QUrl url, Settings settings) {
    // Taken once for all attempts, so that the subscription budget covers both loops together and
    // does not restart for each domain.
    const auto start = m_time.current();
    const QString apiPath = url.path();
    const bool replaySafe = isReplaySafeHostedApiRead(settings.method, apiPath);
    std::exception_ptr lastError;
    // Records that some domain answered with a bare 401 or 403, which rules out the "all routes
    // down" message at the end.
    bool refused = false;

    // Takes scheme, host and base path from the domain. The query is copied in its encoded form:
    // decoding it would turn "%2B" back into "+".
    const auto targetFor = [&](const QString& domain) {
        QUrl target(domain);
        target.setPath(joinApiPath(target.path(), apiPath));
        target.setQuery(url.query(QUrl::FullyEncoded), QUrl::StrictMode);
        return target;
    };
    // The verdict on an answer: returned to the caller, or recorded as the last error.
    const auto judge = [&](const HostedHttpResponse& response, const QUrl& target,
                           const QString& route) -> bool {
        const int status = response.statusCode;
        const bool retry = replaySafe && hostedApiReadDecision(response, apiPath) ==
                                             HostedFallbackResponseDecision::retryCandidate;
        const bool httpFailed = status < 200 || status > 299;
        if (!replaySafe) {
            // A write that got an answer was received: its outcome is the caller's, and it is
            // never sent a second time.
            logRoute(target, statusCategory(status),
                     httpFailed ? QStringLiteral("failure") : QStringLiteral("success"), route,
                     httpFailed);
            return true;
        }
        if (!retry && !httpFailed) {
            logRoute(target, statusCategory(status), QStringLiteral("success"), route);
            return true;
        }
        const Json body = hosted_api::decodeBody(responseJson(response));
        // The panel's own refusal, such as a 422 with a message, goes back to directStage, which
        // builds the error from it. Other domains are not asked.
        if (httpFailed && isStructuredError(body)) {
            return true;
        }
        QString message;
        if ((status == 401 || status == 403) && !isStructuredError(body)) {
            message = hosted_messages::abnormalAnswer();
            refused = true;
        } else {
            message = hosted_api::errorMessage(body, response.statusMessage, status);
        }
        // Stored and not thrown, so that the loop can go on; a later failure replaces it.
        lastError = std::make_exception_ptr(HostedApiException(message, status));
        logRoute(target, statusCategory(status), QStringLiteral("failure"), route, true);
        return false;
    };

    for (const QString& domain : domains) {
        const QUrl target = targetFor(domain);
        logRoute(target, QStringLiteral("direct"), QStringLiteral("attempt"),
                 QStringLiteral("remote-domain"));
        std::optional<HostedHttpResponse> response;
        try {
            // Asked inside the try block, so that a spent budget is recorded like any other failed
            // attempt.
            const auto limit = subscriptionAttemptTimeout(apiPath, start);
            response = co_await requestDirectOnce(target, settings, limit);
        } catch (...) {
            lastError = std::current_exception();
            logRoute(target, hostedTransportErrorCategory(lastError), QStringLiteral("failure"),
                     QStringLiteral("remote-domain"), true);
            // After an error during or after sending, the panel may have acted on the write, so no
            // other domain may receive it. If the connection failed before that, the next domain
            // can be tried.
            if (!replaySafe && !failedBeforeSendingHostedRequest(lastError)) {
                std::rethrow_exception(lastError);
            }
            continue;
        }
        // Judged outside the try block, so that an exception from the judging is not mistaken for
        // a transport failure.
        if (judge(*response, target, QStringLiteral("remote-domain"))) {
            co_return std::move(*response);
        }
    }

    // Requested only after the direct attempts, so a pipeline closed in the meantime gets no route
    // here.
    const auto fallback = builtinRoute();
    if (fallback) {
        for (const QString& domain : domains) {
            const QUrl target = targetFor(domain);
            logRoute(target, QStringLiteral("fallback"), QStringLiteral("attempt"),
                     QStringLiteral("builtin-domain"));
            std::optional<HostedHttpResponse> response;
            bool stop = false;
            try {
                const auto limit = subscriptionAttemptTimeout(apiPath, start);
                response =
                    co_await requestBuiltin(fallback, target, settings, replaySafe, apiPath, limit);
            } catch (...) {
                lastError = std::current_exception();
                logRoute(target, hostedTransportErrorCategory(lastError), QStringLiteral("failure"),
                         QStringLiteral("builtin-domain"), true);
                if (!replaySafe && !failedBeforeSendingHostedRequest(lastError)) {
                    std::rethrow_exception(lastError);
                }
                bool timedOut = false;
                try {
                    std::rethrow_exception(lastError);
                } catch (const TimeoutError&) {
                    timedOut = true;
                } catch (...) {
                }
                // A timeout ends the loop for every path: either the budget is spent or the shared
                // route was closed to enforce the limit. For subscriptions, a spent budget also
                // ends it after any other error.
                stop = timedOut || (apiPath.endsWith(kSubscribePath) &&
                                    m_time.current() - start >= kSubscriptionBudget);
            }
            if (stop) {
                break;
            }
            // The response is empty when the attempt threw; the loop then simply moves to the next
            // domain.
            if (response && judge(*response, target, QStringLiteral("builtin-domain"))) {
                co_return std::move(*response);
            }
        }
    }

    // Without a built-in route, or after a bare 401 or 403, the last recorded error tells more
    // than a general one. It may come from a later attempt than the refusal itself.
    if (refused || !fallback) {
        if (lastError) {
            std::rethrow_exception(lastError);
        }
        failWith(hosted_messages::requestFailed());
    }
    // Reached only when both kinds of route were tried, so the log gets one summary line with the
    // number of domains and no addresses.
    logWarning(QStringLiteral("Hosted route endpoint=") + hostedEndpointLabel(url.path()) +
               QStringLiteral(" route=aggregate event=failure "
                              "category=api-and-builtin-unavailable domains=") +
               QString::number(domains.size()) + QStringLiteral(" builtin_available=true"));
    failWith(hosted_messages::allRoutesDown());
}

QCoro::Task<HostedHttpResponse>
V2BoardApi::Pipeline::requestDirectOnce(QUrl url, Settings settings,
                                        std::optional<std::chrono::milliseconds> timeout) {
    logRoute(url,
             settings.options.method ? settings.options.method->toLower() : QStringLiteral("get"),
             QStringLiteral("attempt"), QStringLiteral("direct-single"));
    // The timer's callback holds a copy of this token; cancelling through it ends the request
    // under way.
    HostedCancelToken token;
    auto timedOut = std::make_shared<bool>(false);
    std::optional<TimerSource::TimerId> timer;
    // The phase limits alone do not bound the total. With a timeout of 15 s they become 12 s to
    // connect, 15 s to receive and 12 s to send, which could add up to 39 s, so a timer also
    // limits the whole attempt.
    if (timeout) {
        const auto base = m_direct->baseOptions();
        settings.options.connectTimeout = minDuration(base.connectTimeout, *timeout);
        settings.options.receiveTimeout = minDuration(base.receiveTimeout, *timeout);
        settings.options.sendTimeout = minDuration(base.sendTimeout, *timeout);
        timer = m_time.timerSource().start(*timeout, [token, timedOut]() mutable {
            *timedOut = true;
            token.cancel(QStringLiteral("Hosted subscription deadline reached."));
        });
    }
    try {
        HostedHttpResponse response = co_await requestHostedBoundedResponse(
            *m_direct, url, settings.body, kDirectResponseBytes, settings.options, token);
        if (timer) {
            m_time.timerSource().cancel(*timer);
        }
        // "success" here means only that an answer came: a 500 is logged as success with the
        // category "server-error", and the callers judge it afterwards.
        logRoute(url, statusCategory(response.statusCode), QStringLiteral("success"),
                 QStringLiteral("direct-single"));
        co_return response;
    } catch (...) {
        if (timer) {
            m_time.timerSource().cancel(*timer);
        }
        std::exception_ptr failure = std::current_exception();
        // The cancellation was caused by the timer, so it is reported as a timeout and not as a
        // request that somebody called off.
        if (*timedOut) {
            failure = std::make_exception_ptr(
                TimeoutError(QStringLiteral("Hosted subscription request timed out.")));
        }
        logRoute(url, hostedTransportErrorCategory(failure), QStringLiteral("failure"),
                 QStringLiteral("direct-single"), true);
        std::rethrow_exception(failure);
    }
}

} // namespace app
