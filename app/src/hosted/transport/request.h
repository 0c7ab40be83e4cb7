#pragma once

// The client's general HTTP helpers outside the hosted API: downloads from user URLs along the
// running proxy, the release check, the public-address check raced over several lookup
// services, and two text helpers of the subscription download and the profile sync. (The
// helper hub's calls are the core's HelperHubClient.)

#include "common/data/json.h"
#include "hosted/transport/hosted_http.h"
#include "models/runtime.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace app {

// The trimmed text when it is non-empty printable ASCII, else the client user agent.
QString normalizeSubscriptionUserAgent(const QString& text);
// The URL with its query parameter "flag" set to "meta" (replacing any other value).
QUrl withHostedClashMetaFormat(const QUrl& uri);

// One public IP-lookup service and the reader of its answer.
struct IpLookupService {
    QUrl url;
    std::function<IpInfo(const Json&)> parse;
};
// The seven services in their fixed order, all over HTTPS.
std::vector<IpLookupService> defaultIpLookupServices();

class Request {
public:
    struct Settings {
        std::vector<IpLookupService> ipServices = defaultIpLookupServices();
        std::chrono::milliseconds ipServiceLimit{10000};
        // No check outlives this, whatever the services do.
        std::chrono::milliseconds ipCheckDeadline{15000};
        // The core's global user agent when valid (GlobalState.ua); the client's when empty.
        std::function<QString()> globalUserAgent;
        // The release API address; projectLatestReleaseApiUrl() when empty.
        std::function<QString()> releaseApiUrl;
        // The running client's version; effectiveClientVersion() when empty.
        QString clientVersion;
        // The route of the routed client; the process-wide rule when empty (tests pin it).
        std::function<QString(const QUrl&)> findProxy;
        HostedTransportTime time;
    };

    Request();
    explicit Request(Settings settings);
    ~Request();

    // The user's global user agent (GlobalState.ua) for downloads; start-up sets it on request().
    void setGlobalUserAgent(std::function<QString()> reader);
    bool hasGlobalUserAgent() const;
    // The address checks' services in their order (the end-to-end run's local stand-in).
    void setIpLookupServices(std::vector<IpLookupService> services) {
        m_settings.ipServices = std::move(services);
    }

    // GET along the running proxy with the normalised user agent; at most 20 MiB. Failures:
    // the localised "unknown network error" (also for the size), "network exception" for a
    // status outside 2xx, the HTTP client's own error for time-outs, connections, certificates
    // and cancellation.
    QCoro::Task<HostedHttpResponse> getFileResponseForUrl(QString url,
                                                          std::optional<QString> userAgent = {});
    QCoro::Task<HostedHttpResponse> getTextResponseForUrl(QString url);
    // The release record when its tag is newer than this client; nothing otherwise or on error.
    QCoro::Task<std::optional<Json>> checkForUpdate();
    // The first lookup service's answer; success without data when all fail or the deadline
    // passes; the error result "cancelled" when the caller's token cancels it. Never fails.
    QCoro::Task<Result<IpInfo>> checkIp(bool bypassAppProxy = false,
                                        std::optional<HostedCancelToken> cancelToken = {},
                                        std::optional<int> proxyPort = {});

private:
    Settings m_settings;
    std::unique_ptr<HostedHttpClient> m_plain;
    std::unique_ptr<HostedHttpClient> m_routed;
};

// The process-wide helper, made at first use.
Request& request();

} // namespace app
