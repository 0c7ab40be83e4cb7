/*
 * Works out which API address a hosted client should use and the settings that go with it.
 * refreshRuntime() takes a manifest or fetches one, and resolve() turns its addresses into ordered
 * candidates and, when asked, probes them one by one, first through m_probe and then through the
 * manifest's built-in proxy. The result is applied to m_runtime even if no candidate answered; a
 * missing or unusable manifest, or an error, leaves the runtime as it was. resolveManifest()
 * resolves without probing and only returns the config. recordFailure() keeps the kind of the
 * latest failure and logs it.
 */
#include "hosted/discovery/api_discovery.h"

#include "common/async/completer.h"
#include "common/async/settle.h"
#include "common/async/timer_source.h"
#include "common/log/log.h"
#include "config/config_manager.h"

#include <QUrl>

namespace app {

namespace {

// Moves the outcome of a task, value or exception, into a completer, so that the caller can wait
// with a time limit. Callers drop the returned task and keep their own copy of the completer. The
// work is not stopped when they give up waiting; a late outcome just lands in a completer that is
// no longer read.
template <class T>
QCoro::Task<void> discoverySettle(QCoro::Task<T> task, Completer<T> into) {
    try {
        into.complete(co_await task);
    } catch (...) {
        into.completeError(std::current_exception());
    }
}

HostedBuiltinProxyRecord discoveryProxyRecord(const BrandBuiltinProxy& proxy) {
    return {proxy.enabled, proxy.host, int(proxy.port), proxy.password};
}

// Gives the log a word for a status: 204 is "success" and 404 "client-error". The last range has
// no upper end, so 600 is still "server-error", while anything below 200, such as 0, is "invalid".
QString discoveryStatusCategory(int status) {
    if (status >= 200 && status <= 299) {
        return QStringLiteral("success");
    }
    if (status >= 300 && status <= 399) {
        return QStringLiteral("redirect");
    }
    if (status >= 400 && status <= 499) {
        return QStringLiteral("client-error");
    }
    if (status >= 500) {
        return QStringLiteral("server-error");
    }
    return QStringLiteral("invalid");
}

QUrl guestConfigUrl(const QString& base) {
    QUrl url(base);
    QString path = url.path();
    // Trailing slashes go first so that the joined path has no doubled one: a base path of
    // "/api//" becomes "/api" before the guest config path is added, and a bare "/" becomes empty.
    while (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    url.setPath(path + kHostedGuestConfigPath);
    return url;
}

HostedHttpOptions guestConfigOptions() {
    HostedHttpOptions options;
    options.method = QStringLiteral("GET");
    options.headers = hostedDiscoveryHeaders();
    options.responseType = HostedResponseType::plain;
    // Lets every status through as a response, so that isValidHostedGuestConfigResponse() does the
    // judging and the status can still be logged.
    options.validateStatus = [](int) { return true; };
    return options;
}

// Wraps the plain check in the form a response validator needs. The response is taken by value, so
// the coroutine does not depend on the reference the validator was called with.
QCoro::Task<HostedFallbackResponseDecision> guestConfigDecision(HostedHttpResponse response) {
    co_return isValidHostedGuestConfigResponse(response)
        ? HostedFallbackResponseDecision::accept
        : HostedFallbackResponseDecision::retryCandidate;
}

// Gives no manifest when discovery is off or no address yields a request URL. Errors from the
// requests pass through to the caller.
QCoro::Task<std::optional<HostedOssManifest>>
fetchHostedManifest(std::shared_ptr<HttpHostedJsonClient> json, HostedSiteConfig site,
                    QString clientName) {
    if (!site.ossDiscoveryEnabled) {
        co_return std::nullopt;
    }
    QList<QUrl> urls;
    for (const QString& oss : site.oss) {
        // An address that cannot be made into a request URL is skipped, and each one asks for its
        // own cache-bust value.
        if (const auto url = buildHostedOssRequestUri(oss, nextHostedOssCacheBust(), clientName)) {
            urls << *url;
        }
    }
    if (urls.isEmpty()) {
        co_return std::nullopt;
    }
    // One check serves both the single fetch and the race. It captures copies of the site and
    // client name, so it does not lean on this coroutine's locals.
    HostedResponseValidator authentic =
        [site, clientName](
            const HostedHttpResponse& response) -> QCoro::Task<HostedFallbackResponseDecision> {
        co_return isAuthenticHostedOssResponse(response, site, clientName);
    };
    // With one address, a body that does not decode is thrown as an error. With two or more, it
    // comes back as no manifest. refreshRuntime() records both as ossEndpointsUnavailable, but
    // only the thrown one adds an error category to the log.
    if (urls.size() == 1) {
        auto fetch = json->getJson(urls.first(), hostedDiscoveryHeaders(), authentic);
        const QString body = co_await fetch;
        auto manifest = decodeHostedManifestPayload(body, site, clientName);
        if (!manifest) {
            throw StateError("OSS discovery returned an invalid manifest.");
        }
        co_return manifest;
    }
    auto race = json->getFirstValidatedJson(urls, hostedDiscoveryHeaders(), authentic);
    const QString body = co_await race;
    co_return decodeHostedManifestPayload(body, site, clientName);
}

// Takes its arguments by value because probeThroughBuiltinProxy() may stop waiting and move on
// while this request is still running.
QCoro::Task<HostedHttpResponse>
discoveryRequestUri(std::shared_ptr<BuiltinSsHostedRequestFallback> route, QUrl url,
                    HostedHttpOptions options, HostedResponseValidator validator) {
    auto request = route->requestUri(url, options, std::nullopt,
                                     HostedResponseSizeLimit::controlPlane, validator);
    co_return co_await request;
}

} // namespace

// The word recordFailure() writes to the log. The last kind leaves the switch for the final
// return, so a value outside the enum gets that word too.
QString logWord(HostedDiscoveryFailureKind kind) {
    switch (kind) {
    case HostedDiscoveryFailureKind::ossEndpointsUnavailable:
        return QStringLiteral("oss-endpoints-unavailable");
    case HostedDiscoveryFailureKind::gatewayEndpointsUnavailable:
        return QStringLiteral("gateway-endpoints-unavailable");
    case HostedDiscoveryFailureKind::apiAndBuiltinUnavailable:
        break;
    }
    return QStringLiteral("api-and-builtin-unavailable");
}

QString toString(HostedDiscoveryFailureKind kind) {
    switch (kind) {
    case HostedDiscoveryFailureKind::ossEndpointsUnavailable:
        return QStringLiteral("HostedDiscoveryFailureKind.ossEndpointsUnavailable");
    case HostedDiscoveryFailureKind::gatewayEndpointsUnavailable:
        return QStringLiteral("HostedDiscoveryFailureKind.gatewayEndpointsUnavailable");
    case HostedDiscoveryFailureKind::apiAndBuiltinUnavailable:
        break;
    }
    return QStringLiteral("HostedDiscoveryFailureKind.apiAndBuiltinUnavailable");
}

// The cheap tests on status, content type and size come before parsing. The content type is
// compared by its beginning, so "application/json; charset=utf-8" passes.
bool isValidHostedGuestConfigResponse(const HostedHttpResponse& response) {
    if (response.statusCode < 200 || response.statusCode > 299) {
        return false;
    }
    if (!response.header("content-type").trimmed().toLower().startsWith("application/json")) {
        return false;
    }
    QByteArray body;
    // The data may arrive as text or as bytes; any other form is refused.
    if (const auto* text = std::get_if<QString>(&response.data)) {
        body = text->toUtf8();
    } else if (const auto* bytes = std::get_if<QByteArray>(&response.data)) {
        body = *bytes;
    } else {
        return false;
    }
    // Measured after the conversion to UTF-8, so the limit counts bytes, not characters. A body of
    // exactly 262,144 bytes still passes.
    if (body.size() > 262'144) {
        return false;
    }
    try {
        const Json document = parseJson(body);
        if (!document.is_object() || !document.contains("data") ||
            !document.at("data").is_object()) {
            return false;
        }
        const Json& data = document.at("data");
        // One known key inside "data" is enough and its value is not looked at: {"data":
        // {"app_url": null}} passes and {"data": {}} does not. A body that fails to parse ends in
        // the false below.
        for (const char* key :
             {"is_email_verify", "is_invite_force", "is_recaptcha", "app_description", "app_url"}) {
            if (data.contains(key)) {
                return true;
            }
        }
    } catch (const std::exception&) {
    }
    return false;
}

// Reads the hosted and brand configs on each call, so a fallback created after hostedConfig() has
// changed is built from the new proxy record.
std::shared_ptr<BuiltinSsHostedRequestFallback> createCurrentHostedRequestFallback() {
    const HostedResolvedConfig& current = hostedConfig().current();
    const HostedBuiltinProxyRecord remote = discoveryProxyRecord(current.builtinProxy());
    const HostedBuiltinProxyRecord brand =
        discoveryProxyRecord(configManager().config().services.builtinProxy);
    return createHostedRequestFallback(
        selectHostedBuiltinProxyRecord(current.remoteLoaded(), remote, brand));
}

// ---- the probe

HttpHostedApiProbe::HttpHostedApiProbe(std::shared_ptr<HostedGatewayClient> gateway,
                                       std::shared_ptr<BuiltinSsHostedRequestFallback> fallback,
                                       HostedTransportTime time)
    : m_gateway(std::move(gateway))
    , m_fallback(std::move(fallback))
    , m_time(std::move(time)) {
    // m_base serves both the lone direct request and the direct side of the race, so these limits
    // hold for both.
    m_base.connectTimeout = kTimeout;
    m_base.receiveTimeout = kTimeout;
}

// Uses one of three ways: the gateway if there is one, a single direct request if there is no
// fallback either, and otherwise a race between the direct request and the fallback's routes. A
// bad address or a failed request gives false, not an exception.
QCoro::Task<bool> HttpHostedApiProbe::isReachable(QString baseUrl) {
    const auto base = normalizeHostedHttpsUrl(baseUrl);
    if (!base) {
        co_return false;
    }
    if (m_gateway) {
        try {
            auto call = m_gateway->request(*base, QStringLiteral("GET"), kHostedGuestConfigPath);
            const Json result = co_await call;
            // Any JSON object counts here; the guest config key check is applied only on the two
            // ways without a gateway.
            co_return result.is_object();
        } catch (...) {
            co_return false;
        }
    }
    const QUrl url = guestConfigUrl(*base);
    const HostedHttpOptions options = guestConfigOptions();
    if (!m_fallback) {
        try {
            auto client = createHostedDirectHttpClient(m_base, m_time);
            auto request = requestHostedBoundedResponse(
                *client, url, std::nullopt, byteLimit(HostedResponseSizeLimit::controlPlane),
                options);
            const HostedHttpResponse response = co_await request;
            co_return isValidHostedGuestConfigResponse(response);
        } catch (...) {
            co_return false;
        }
    }
    logHostedControlRoute(QStringLiteral("get-race"), QStringLiteral("api-probe"),
                          QStringLiteral("attempt"), QStringLiteral("all-routes"));
    // Copied from the members so that the starter below captures no pointer to this probe.
    const HostedHttpOptions clientOptions = m_base;
    const HostedTransportTime time = m_time;
    HostedDirectStarter direct = [clientOptions, time, url,
                                  options](qint64 maximumBytes,
                                           std::shared_ptr<HostedResponseBodyGate> gate) {
        // NoProxy keeps the direct side direct even when the application has a proxy set.
        const HostedHttpClient prototype(clientOptions, QNetworkProxy(QNetworkProxy::NoProxy),
                                         time);
        return startHostedBoundedDirectRequest(prototype, url, maximumBytes, options,
                                               std::move(gate));
    };
    HostedResponseValidator validator = [](const HostedHttpResponse& response) {
        return guestConfigDecision(response);
    };
    try {
        HostedRacedResponse raced =
            co_await m_fallback->raceReadUri(url, direct, options, validator);
        releaseHostedResponseBodyLease(raced.response);
        // The return value rests on this check, not on the race having produced a response.
        const bool valid = isValidHostedGuestConfigResponse(raced.response);
        logHostedControlRoute(valid ? QStringLiteral("valid-json") : QStringLiteral("invalid"),
                              QStringLiteral("api-probe"),
                              valid ? QStringLiteral("success")
                                    : QStringLiteral("validation-failed"),
                              QStringLiteral("race-winner"), !valid);
        co_return valid;
    } catch (...) {
        logHostedControlRoute(hostedTransportErrorCategory(std::current_exception()),
                              QStringLiteral("api-probe"), QStringLiteral("failure"),
                              QStringLiteral("all-routes"), true);
        co_return false;
    }
}

// ---- discovery

HostedApiDiscovery::HostedApiDiscovery(HostedApiDiscoveryOptions options)
    : m_config(options.config ? *options.config : hostedConfig().site())
    , m_runtime(options.runtime ? options.runtime : &hostedConfig())
    , m_clientName(hostedOssClientForOperatingSystem())
    , m_ipPoolPublicKey(options.ipPoolPublicKey
                            ? *options.ipPoolPublicKey
                            : configManager().config().services.ipPool.publicKey)
    , m_time(options.time)
    , m_manifestBuiltinFactory(std::move(options.manifestBuiltinFactory)) {
    // Without a factory in the options, every call builds its fallback from the config current at
    // that moment. The JSON client and the probe each make their own call, and the gateway client
    // is given the factory itself.
    HostedFallbackFactory factory = options.fallbackFactory
                                        ? options.fallbackFactory
                                        : HostedFallbackFactory(createCurrentHostedRequestFallback);
    if (!m_manifestBuiltinFactory) {
        // A copy of the time source is captured, so the factory does not refer back to this
        // object.
        const HostedTransportTime time = m_time;
        m_manifestBuiltinFactory = [time](HostedBuiltinProxyEndpoint endpoint) {
            return BuiltinSsHostedRequestFallback::create(std::move(endpoint), time);
        };
    }
    m_json = std::make_shared<HttpHostedJsonClient>(factory(), m_time);
    // A key of spaces only counts as no key. refreshRuntime() repeats this test to choose the
    // failure kind, so the two must stay alike.
    if (!m_config.gatewaySiteKey.trimmed().isEmpty()) {
        m_gateway = std::make_shared<HostedGatewayClient>(m_config.gatewayClockSkewSeconds,
                                                          m_config.gatewaySiteKey, nullptr, factory,
                                                          HostedGatewayClient::Clock(), m_time);
    }
    // With a gateway the probe gets no fallback, because isReachable() returns from its gateway
    // branch and would not use one.
    m_probe =
        std::make_shared<HttpHostedApiProbe>(m_gateway, m_gateway ? nullptr : factory(), m_time);
}

// Unlike refreshRuntime(), this sets no time limit, records no failure and lets exceptions reach
// the caller.
QCoro::Task<std::optional<HostedOssManifest>> HostedApiDiscovery::fetchManifest() {
    return fetchHostedManifest(m_json, m_config, m_clientName);
}

// The count is of directory addresses before a manifest is at hand and of the manifest's addresses
// afterwards. The proxy flag and the error only add to the log line; the kind alone is stored.
void HostedApiDiscovery::recordFailure(HostedDiscoveryFailureKind kind, qsizetype endpoints,
                                       std::optional<bool> builtinConfigured,
                                       std::exception_ptr error) {
    m_lastFailureKind = kind;
    QString line = QStringLiteral("[HOSTED] discovery failure kind=") + logWord(kind) +
                   QStringLiteral(" endpoints=") + QString::number(endpoints);
    if (builtinConfigured) {
        line += QStringLiteral(" builtin_configured=") +
                (*builtinConfigured ? QStringLiteral("true") : QStringLiteral("false"));
    }
    if (error) {
        line += QStringLiteral(" category=") + hostedTransportErrorCategory(error);
    }
    logWarning(line);
}

// No result means the runtime was left alone; a returned config has already been applied. A config
// can come back together with a failure kind, when probing was asked for and no candidate
// answered.
QCoro::Task<std::optional<HostedResolvedConfig>>
HostedApiDiscovery::refreshRuntime(std::optional<HostedOssManifest> manifest, bool probeApiOrigins,
                                   std::optional<std::chrono::milliseconds> requestTimeout) {
    m_lastFailureKind.reset();
    // Discovery being off only prevents fetching; a manifest passed in by the caller is still
    // resolved.
    if (!manifest && !m_config.ossDiscoveryEnabled) {
        co_return std::nullopt;
    }
    if (!manifest) {
        std::exception_ptr error;
        Completer<std::optional<HostedOssManifest>> fetched;
        discoverySettle(fetchHostedManifest(m_json, m_config, m_clientName), fetched);
        // The limit covers this fetch only, not the probes that follow. Without one the wait is
        // skipped here and the await below lasts as long as the fetch does.
        if (requestTimeout &&
            !co_await settleWithin(fetched, *requestTimeout, m_time.timerSource())) {
            error = std::make_exception_ptr(TimeoutError("OSS discovery timed out."));
        } else {
            try {
                // An exception from the fetch was stored by discoverySettle() and is thrown again
                // at this point.
                manifest = co_await fetched;
            } catch (...) {
                error = std::current_exception();
            }
        }
        if (error) {
            recordFailure(HostedDiscoveryFailureKind::ossEndpointsUnavailable, m_config.oss.size(),
                          std::nullopt, error);
            co_return std::nullopt;
        }
        if (!manifest) {
            recordFailure(HostedDiscoveryFailureKind::ossEndpointsUnavailable, m_config.oss.size());
            co_return std::nullopt;
        }
    }
    if (!hasUsableHostedManifest(*manifest)) {
        recordFailure(HostedDiscoveryFailureKind::ossEndpointsUnavailable, manifest->urls.size());
        co_return std::nullopt;
    }
    const bool hasGateway = !m_config.gatewaySiteKey.trimmed().isEmpty();
    const bool builtin = manifest->builtinProxy.enabled;
    std::optional<Resolution> resolution;
    std::exception_ptr error;
    try {
        resolution = co_await resolve(*manifest, probeApiOrigins);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        // A site key takes precedence over the proxy flag: with a key the kind is the gateway's,
        // without one an enabled proxy gives apiAndBuiltinUnavailable, and with neither the
        // manifest source is named.
        recordFailure(hasGateway ? HostedDiscoveryFailureKind::gatewayEndpointsUnavailable
                      : builtin  ? HostedDiscoveryFailureKind::apiAndBuiltinUnavailable
                                 : HostedDiscoveryFailureKind::ossEndpointsUnavailable,
                      manifest->urls.size(), builtin, error);
        co_return std::nullopt;
    }
    // Without probing, reachable is false as a matter of course, so it counts as a failure only
    // when probing was asked for.
    if (probeApiOrigins && !resolution->reachable) {
        recordFailure(hasGateway ? HostedDiscoveryFailureKind::gatewayEndpointsUnavailable
                                 : HostedDiscoveryFailureKind::apiAndBuiltinUnavailable,
                      manifest->urls.size(), builtin);
    }
    // Also reached when no probe succeeded; the config then carries the first candidate, or the
    // site's fallback address if there is none.
    m_runtime->apply(resolution->config);
    co_return resolution->config;
}

// Leaves m_runtime alone, so applying the result is up to the caller. An unusable manifest gives a
// config made from the site's own values, and the recorded failure kind then stays set.
QCoro::Task<HostedResolvedConfig>
HostedApiDiscovery::resolveManifest(HostedOssManifest manifest, QStringList additionalApiBaseUrls) {
    if (!hasUsableHostedManifest(manifest)) {
        recordFailure(HostedDiscoveryFailureKind::ossEndpointsUnavailable, manifest.urls.size());
        co_return HostedResolvedConfig::fromSiteConfig(m_config);
    }
    const Resolution resolution = co_await resolve(manifest, false, additionalApiBaseUrls);
    m_lastFailureKind.reset();
    logInfo(QStringLiteral("[HOSTED] remote config resolved reachable=") +
            (resolution.reachable ? QStringLiteral("true") : QStringLiteral("false")) +
            QStringLiteral(" domains=") + QString::number(manifest.urls.size()) +
            QStringLiteral(" server_replace_enabled=") +
            (manifest.serverReplaceEnabled ? QStringLiteral("true") : QStringLiteral("false")) +
            QStringLiteral(" server_replace_rules=") +
            QString::number(manifest.serverReplace.size()) + QStringLiteral(" ip_pool_enabled=") +
            (manifest.ipPoolEnabled ? QStringLiteral("true") : QStringLiteral("false")));
    co_return resolution.config;
}

QCoro::Task<HostedApiDiscovery::Resolution>
HostedApiDiscovery::resolve(HostedOssManifest manifest, bool probe,
                            QStringList additionalApiBaseUrls) {
    QStringList candidates = parseHostedApiBaseUrls(manifest);
    // Extras follow the manifest's addresses, in normalised form and without repeats: with A and B
    // in the manifest and B and C as extras, the order is A, B, C.
    for (const QString& extra : additionalApiBaseUrls) {
        if (const auto normal = normalizeHostedHttpsUrl(extra);
            normal && !candidates.contains(*normal)) {
            candidates << *normal;
        }
    }
    std::optional<QString> winner;
    if (probe) {
        winner = co_await probeInOrder(candidates);
        // The built-in proxy is tried only after every candidate has failed by the usual way.
        if (!winner && manifest.builtinProxy.enabled) {
            winner = co_await probeThroughBuiltinProxy(candidates, manifest.builtinProxy);
        }
    }
    HostedResolvedConfig::Overrides overrides;
    // With candidates A and B, a winner B is used; if neither answered or nothing was probed it is
    // A; with no candidates it is the site's fallback address.
    overrides.apiBaseUrl = winner                  ? *winner
                           : !candidates.isEmpty() ? candidates.first()
                                                   : m_config.fallbackApi;
    overrides.website = manifest.website.isEmpty() ? m_config.website : manifest.website;
    overrides.crispWebsiteId =
        manifest.crispWebsiteId.isEmpty() ? m_config.crispWebsiteId : manifest.crispWebsiteId;
    // The whole list is kept here, not just the address chosen above.
    overrides.trustedApiBaseUrls = candidates;
    overrides.remoteLoaded = manifest.remoteLoaded();
    overrides.showSsNodes = manifest.showSsNodes;
    overrides.showAutoSelect = manifest.showAutoSelect;
    overrides.showFallback = manifest.showFallback;
    overrides.builtinProxy = manifest.builtinProxy;
    // The pool's signature key is the brand's: a manifest names where the pool is, never whom
    // to trust for it.
    BrandIpPool pool = manifest.ipPool;
    pool.publicKey = m_ipPoolPublicKey;
    overrides.ipPool = pool;
    // Asked after the key was replaced, so the pool is judged with the brand's key and not with
    // one from the manifest.
    overrides.ipPoolEnabled = manifest.ipPoolEnabled && pool.enabled();
    overrides.serverReplaceEnabled = manifest.serverReplaceEnabled;
    overrides.serverReplace = manifest.serverReplace;
    co_return Resolution{HostedResolvedConfig::fromSiteConfig(m_config, overrides),
                         winner.has_value()};
}

// Candidates are tried one after another, so their order is the order of preference, and those
// after the first that answers are not contacted.
QCoro::Task<std::optional<QString>> HostedApiDiscovery::probeInOrder(QStringList candidates) {
    // This local shared pointer keeps the probe alive across the awaits.
    const auto probe = m_probe;
    for (const QString& candidate : candidates) {
        // An exception counts as no answer, so one failing candidate does not keep the later ones
        // from being tried.
        try {
            if (co_await probe->isReachable(candidate)) {
                co_return candidate;
            }
        } catch (...) {
            logDebug(QStringLiteral("[HOSTED] gateway probe failed category=") +
                     hostedTransportErrorCategory(std::current_exception()));
        }
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>>
HostedApiDiscovery::probeThroughBuiltinProxy(QStringList candidates, BrandBuiltinProxy proxy) {
    // Checked before a route is created, so this return has nothing to close.
    if (candidates.isEmpty() || proxy.host.trimmed().isEmpty() || proxy.port <= 0) {
        co_return std::nullopt;
    }
    const auto route = m_manifestBuiltinFactory({proxy.host, int(proxy.port), proxy.password});
    // One budget is shared by all candidates, so a long list cannot stretch the whole search
    // beyond it.
    const std::chrono::milliseconds deadline = m_time.current() + kBuiltinProbeBudget;
    std::optional<QString> winner;
    const HostedHttpOptions options = guestConfigOptions();
    HostedResponseValidator validator = [](const HostedHttpResponse& response) {
        return guestConfigDecision(response);
    };
    for (const QString& candidate : candidates) {
        const auto left = deadline - m_time.current();
        if (left <= std::chrono::milliseconds(0)) {
            break;
        }
        logInfo(QStringLiteral("Hosted route endpoint=guest-config route=manifest-builtin-ss "
                               "event=attempt category=api-probe"));
        Completer<HostedHttpResponse> attempt;
        discoverySettle(discoveryRequestUri(route, guestConfigUrl(candidate), options, validator),
                        attempt);
        // An attempt gets its own limit or what is left of the budget, whichever is shorter: with
        // one second left and a longer attempt limit, it gets one second.
        const auto limit = std::min(kBuiltinProbeAttempt,
                                    std::chrono::duration_cast<std::chrono::milliseconds>(left));
        const bool done = co_await settleWithin(attempt, limit, m_time.timerSource());
        std::exception_ptr error;
        if (done) {
            try {
                HostedHttpResponse response = co_await attempt;
                if (isValidHostedGuestConfigResponse(response)) {
                    logHostedControlRoute(QStringLiteral("valid-json"),
                                          QStringLiteral("guest-config"), QStringLiteral("success"),
                                          QStringLiteral("manifest-builtin-ss"));
                    winner = candidate;
                    // Leaves the loop instead of returning, so that the route is still closed
                    // below.
                    break;
                }
                // An answer that fails the check leaves error empty, so it is logged here and not
                // a second time after the try block.
                logHostedControlRoute(discoveryStatusCategory(response.statusCode),
                                      QStringLiteral("guest-config"),
                                      QStringLiteral("validation-failed"),
                                      QStringLiteral("manifest-builtin-ss"), true);
            } catch (...) {
                error = std::current_exception();
            }
        } else {
            error = std::make_exception_ptr(TimeoutError("The probe timed out."));
        }
        if (error) {
            logHostedControlRoute(hostedTransportErrorCategory(error),
                                  QStringLiteral("guest-config"), QStringLiteral("failure"),
                                  QStringLiteral("manifest-builtin-ss"), true);
        }
    }
    // Reached after a win, a spent budget or a full round of failures, since an attempt's errors
    // are caught inside the loop. A co_return placed in the loop would skip this close.
    co_await route->close();
    co_return winner;
}

} // namespace app
