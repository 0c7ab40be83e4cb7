/*
 * Fetches one text document from several equivalent URLs and returns the first body that passes
 * the checks. Each endpoint runs through ossGetJson, which tries a direct request, then the
 * built-in route if one was given, and puts either reply through the same HTTP checks and caller's
 * validator. getFirstValidatedJson starts one such run per URL; the runs share a Race object that
 * holds the result, the number of failures still needed to give up, and one cancellation token per
 * run. The remaining functions build the request URL, the headers and the log line.
 */
#include "hosted/discovery/oss_json_client.h"

#include "common/async/completer.h"
#include "common/base/constant.h"
#include "common/log/log.h"
#include "hosted/discovery/oss_manifest.h"
#include "hosted/site/hosted_site_config.h"

#include <QDateTime>
#include <QUrlQuery>
#include <atomic>

namespace app {

namespace {

// Turns the outcome of a task into one of two callbacks, so that a run can be started without
// anyone awaiting it. Parameters are taken by value because the coroutine frame outlives the loop
// step that started it.
QCoro::Task<void> ossSettle(QCoro::Task<QString> task, std::function<void(QString)> onValue,
                            std::function<void(std::exception_ptr)> onError) {
    try {
        QString value = co_await task;
        onValue(std::move(value));
    } catch (...) {
        onError(std::current_exception());
    }
}

// Takes the request by value so that the frame holds its own handle for as long as the response is
// awaited.
QCoro::Task<HostedHttpResponse> ossAwaitRequest(HostedCancelableRequest request) {
    co_return co_await request.response();
}

HostedHttpOptions ossRequestOptions(const HostedHeaders& headers) {
    HostedHttpOptions options;
    options.method = QStringLiteral("GET");
    options.headers = headers;
    options.responseType = HostedResponseType::plain;
    // Every status is let through, so a 404 arrives as an ordinary response and
    // validateHostedOssResponse turns it into the error, with the status in its message.
    options.validateStatus = [](int) { return true; };
    return options;
}

// The body, then the caller's validator; refusal is an error of its own.
QCoro::Task<QString> ossValidateEndpointResponse(HostedHttpResponse response,
                                                 HostedResponseValidator validator) {
    // The HTTP checks come first, so the validator never sees a reply with a bad status, content
    // type or size.
    QString body = validateHostedOssResponse(response);
    if (validator) {
        const HostedFallbackResponseDecision decision = co_await validator(response);
        if (decision != HostedFallbackResponseDecision::accept) {
            throw StateError("OSS discovery failed endpoint validation.");
        }
    }
    co_return body;
}

// A free function that works on copies of the client's settings, so a run still in flight does not
// depend on the HttpHostedJsonClient that started it. A direct attempt that fails for whatever
// reason, the validator's refusal included, moves on to the built-in route; a failure there ends
// this endpoint.
QCoro::Task<QString> ossGetJson(HostedHttpOptions base, HostedTransportTime time,
                                std::shared_ptr<BuiltinSsHostedRequestFallback> fallback,
                                QUrl endpoint, HostedHeaders headers,
                                HostedResponseValidator validator,
                                std::optional<HostedRaceCancellation> cancellation) {
    const HostedHttpOptions options = ossRequestOptions(headers);
    try {
        // Covers a run whose rival won before it began. The error lands in the catch below, which
        // rethrows it because the token is cancelled.
        if (cancellation && cancellation->isCancelled()) {
            throw HttpClientError(HttpErrorKind::cancel, QStringLiteral("Hosted route race lost."));
        }
        // NoProxy keeps this attempt direct even when an application-wide proxy is set.
        const HostedHttpClient prototype(base, QNetworkProxy(QNetworkProxy::NoProxy), time);
        HostedCancelableRequest request = startHostedBoundedDirectRequest(
            prototype, endpoint, kHostedOssMaximumBodyBytes, options);
        if (cancellation) {
            cancellation->onCancel([request]() mutable { request.cancel(); });
        }
        HostedHttpResponse response = co_await ossAwaitRequest(request);
        co_return co_await ossValidateEndpointResponse(std::move(response), validator);
    } catch (...) {
        // A lost race must not open a second route, and without a fallback the direct error is the
        // final one.
        if (!fallback || (cancellation && cancellation->isCancelled())) {
            throw;
        }
        logHostedControlRoute(hostedTransportErrorCategory(std::current_exception()),
                              QStringLiteral("oss-manifest"), QStringLiteral("failure"),
                              QStringLiteral("direct-primary"), true);
    }
    // The fallback runs after the handler because C++ forbids co_await inside a catch block. This
    // check applies only the HTTP rules to a route's reply; the caller's validator runs once on
    // the reply that requestUri returns.
    auto routeCheck =
        [](const HostedHttpResponse& response) -> QCoro::Task<HostedFallbackResponseDecision> {
        return isValidHostedOssResponse(response);
    };
    auto request = fallback->requestUri(endpoint, options, std::nullopt,
                                        HostedResponseSizeLimit::controlPlane, routeCheck);
    HostedHttpResponse response = co_await request;
    QString body = co_await ossValidateEndpointResponse(std::move(response), validator);
    logHostedControlRoute(QStringLiteral("valid-json"), QStringLiteral("oss-manifest"),
                          QStringLiteral("success"), QStringLiteral("builtin-fallback"));
    co_return body;
}

} // namespace

HostedHeaders hostedDiscoveryHeaders() {
    return {
        {"User-Agent", clientUserAgentForOperatingSystem().toUtf8()},
        {"Accept", "application/json"},
        {"Cache-Control", "no-cache, no-store, max-age=0, must-revalidate"},
        {"Pragma", "no-cache"},
        {"Expires", "0"},
    };
}

// Anything outside the three listed names maps to "windows", the empty default included: " macOS "
// gives "macos", while "linux" gives "windows".
QString hostedOssClientForOperatingSystem(const QString& operatingSystem) {
    const QString name = operatingSystem.trimmed().toLower();
    if (name == QLatin1String("android") || name == QLatin1String("macos") ||
        name == QLatin1String("ios")) {
        return name;
    }
    return QStringLiteral("windows");
}

QString nextHostedOssCacheBust() {
    static std::atomic<qint64> counter{0};
    const qint64 next = ++counter;
    // The time is milliseconds times 1000, so its last three digits are always zero. The counter
    // is what separates two values made within the same millisecond.
    return QString::number(QDateTime::currentMSecsSinceEpoch() * 1000) + QLatin1Char('-') +
           QString::number(next);
}

std::optional<QUrl> buildHostedOssRequestUri(const QString& url, const QString& cacheBust,
                                             const QString& clientName) {
    const auto normal = normalizeHostedHttpsUrl(url);
    if (!normal) {
        return std::nullopt;
    }
    QUrl uri(*normal);
    QUrlQuery query(uri);
    // Existing values are removed first, since addQueryItem appends and would leave duplicates.
    // With cache bust "5-1" and client "windows", a query of client=ios&a=1 becomes
    // a=1&client=windows&__nocache=5-1.
    query.removeAllQueryItems(QStringLiteral("client"));
    query.removeAllQueryItems(QStringLiteral("__nocache"));
    query.addQueryItem(QStringLiteral("client"), clientName);
    query.addQueryItem(QStringLiteral("__nocache"), cacheBust);
    uri.setQuery(query);
    uri.setFragment(QString());
    return uri;
}

void logHostedControlRoute(const QString& category, const QString& endpoint, const QString& event,
                           const QString& route, bool warning) {
    const QString line = QStringLiteral("Hosted route endpoint=") + endpoint +
                         QStringLiteral(" route=") + route + QStringLiteral(" event=") + event +
                         QStringLiteral(" category=") + category;
    if (warning) {
        logWarning(line);
    } else {
        logInfo(line);
    }
}

// Recasts the throwing check as a decision, so that a bad reply over one route asks for another
// candidate instead of raising an error.
QCoro::Task<HostedFallbackResponseDecision> isValidHostedOssResponse(HostedHttpResponse response) {
    try {
        validateHostedOssResponse(response);
        co_return HostedFallbackResponseDecision::accept;
    } catch (...) {
        co_return HostedFallbackResponseDecision::retryCandidate;
    }
}

HttpHostedJsonClient::HttpHostedJsonClient(std::shared_ptr<BuiltinSsHostedRequestFallback> fallback,
                                           HostedTransportTime time)
    : m_time(std::move(time))
    , m_fallback(std::move(fallback)) {
    m_base.connectTimeout = kConnectTimeout;
    m_base.receiveTimeout = kReceiveTimeout;
}

QCoro::Task<QString>
HttpHostedJsonClient::getJson(QUrl endpoint, HostedHeaders headers,
                              HostedResponseValidator validator,
                              std::optional<HostedRaceCancellation> cancellation) {
    return ossGetJson(m_base, m_time, m_fallback, std::move(endpoint), std::move(headers),
                      std::move(validator), std::move(cancellation));
}

QCoro::Task<QString>
HttpHostedJsonClient::getFirstValidatedJson(QList<QUrl> endpoints, HostedHeaders headers,
                                            HostedResponseValidator validator) {
    if (endpoints.isEmpty()) {
        throw StateError("OSS discovery has no configured endpoint.");
    }
    if (endpoints.size() == 1) {
        // A single endpoint needs no race, and its own error reaches the caller instead of the
        // general "failed every" message.
        co_return co_await getJson(endpoints.first(), headers, validator);
    }
    // Held by shared_ptr because the callbacks of losing runs can fire after this coroutine has
    // returned.
    struct Race {
        Completer<QString> result;
        qsizetype pending = 0;
        std::vector<HostedRaceCancellation> tokens;
    };
    auto race = std::make_shared<Race>();
    // Set in full before the first run starts: a run may fail before the loop reaches the next
    // one, and a count raised step by step could hit zero too early.
    race->pending = endpoints.size();
    race->tokens.resize(size_t(endpoints.size()));
    for (qsizetype i = 0; i < endpoints.size(); ++i) {
        const size_t index = size_t(i);
        auto onValue = [race, index](QString body) {
            if (race->result.isCompleted()) {
                return;
            }
            // Completing comes before cancelling, so a loser that settles during cancel() finds
            // the result already set.
            race->result.complete(std::move(body));
            for (size_t other = 0; other < race->tokens.size(); ++other) {
                if (other != index) {
                    race->tokens[other].cancel();
                }
            }
        };
        auto onError = [race](std::exception_ptr) {
            // Only failures count down. With three endpoints, the third failure takes pending from
            // 1 to 0 and reports the error; after a win the winner's share stays uncounted, so
            // zero is not reached. The individual errors are dropped here.
            if (--race->pending == 0 && !race->result.isCompleted()) {
                race->result.completeError(std::make_exception_ptr(
                    StateError("OSS discovery failed every configured endpoint.")));
            }
        };
        ossSettle(ossGetJson(m_base, m_time, m_fallback, endpoints[i], headers, validator,
                             race->tokens[index]),
                  onValue, onError);
    }
    co_return co_await race->result;
}

} // namespace app
