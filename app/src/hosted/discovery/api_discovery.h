#pragma once

// API discovery: fetch the site's object-storage manifest, optionally probe the API base URLs it
// lists (through the gateway when the site has a key, else directly and over the built-in
// route), publish the resolved configuration to the hosted runtime and record why it failed.

#include "hosted/discovery/oss_json_client.h"
#include "hosted/discovery/oss_manifest.h"
#include "hosted/gateway/gateway_client.h"
#include "hosted/site/hosted_config_runtime.h"
#include "hosted/site/hosted_site_config.h"
#include "hosted/transport/builtin_fallback.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace app {

enum class HostedDiscoveryFailureKind {
    ossEndpointsUnavailable,
    gatewayEndpointsUnavailable,
    apiAndBuiltinUnavailable,
};
// "oss-endpoints-unavailable", "gateway-endpoints-unavailable", "api-and-builtin-unavailable".
QString logWord(HostedDiscoveryFailureKind kind);
// "HostedDiscoveryFailureKind.<name>".
QString toString(HostedDiscoveryFailureKind kind);

inline const QString kHostedGuestConfigPath = QStringLiteral("/api/v1/guest/comm/config");

// A reply of the panel's guest-configuration endpoint that shows a live panel.
bool isValidHostedGuestConfigResponse(const HostedHttpResponse& response);

using HostedFallbackFactory = std::function<std::shared_ptr<BuiltinSsHostedRequestFallback>()>;
// The built-in route of the current configuration (the remote one's once loaded, else the
// brand's); none when it is disabled.
std::shared_ptr<BuiltinSsHostedRequestFallback> createCurrentHostedRequestFallback();

// Whether a base URL serves the panel; never fails.
class HttpHostedApiProbe {
public:
    static constexpr std::chrono::milliseconds kTimeout{5000};

    HttpHostedApiProbe(std::shared_ptr<HostedGatewayClient> gateway,
                       std::shared_ptr<BuiltinSsHostedRequestFallback> fallback,
                       HostedTransportTime time = {});
    QCoro::Task<bool> isReachable(QString baseUrl);

private:
    std::shared_ptr<HostedGatewayClient> m_gateway;
    std::shared_ptr<BuiltinSsHostedRequestFallback> m_fallback;
    HostedTransportTime m_time;
    HostedHttpOptions m_base;
};

struct HostedApiDiscoveryOptions {
    std::optional<HostedSiteConfig> config; // the hosted runtime's site settings by default
    HostedConfigRuntime* runtime = nullptr; // where results are published; hostedConfig()
    HostedFallbackFactory fallbackFactory;  // createCurrentHostedRequestFallback by default
    // The signed IP pool's key: always the brand's, never a manifest's.
    std::optional<QString> ipPoolPublicKey;
    // The route the manifest's own built-in proxy gives; BuiltinSsHostedRequestFallback::create
    // by default.
    std::function<std::shared_ptr<BuiltinSsHostedRequestFallback>(HostedBuiltinProxyEndpoint)>
        manifestBuiltinFactory;
    HostedTransportTime time;
};

class HostedApiDiscovery {
public:
    static constexpr std::chrono::milliseconds kBuiltinProbeBudget{24000};
    static constexpr std::chrono::milliseconds kBuiltinProbeAttempt{8000};

    explicit HostedApiDiscovery(HostedApiDiscoveryOptions options = {});

    // None when discovery is off or no URL is usable; errors of the fetch pass through.
    QCoro::Task<std::optional<HostedOssManifest>> fetchManifest();
    // Never fails: failures become lastFailureKind, a log line and none.
    QCoro::Task<std::optional<HostedResolvedConfig>>
    refreshRuntime(std::optional<HostedOssManifest> manifest = std::nullopt,
                   bool probeApiOrigins = true,
                   std::optional<std::chrono::milliseconds> requestTimeout = std::nullopt);
    // For a manifest already in hand: never probes, never publishes.
    QCoro::Task<HostedResolvedConfig> resolveManifest(HostedOssManifest manifest,
                                                      QStringList additionalApiBaseUrls = {});

    const HostedSiteConfig& config() const { return m_config; }
    std::optional<HostedDiscoveryFailureKind> lastFailureKind() const { return m_lastFailureKind; }

private:
    struct Resolution {
        HostedResolvedConfig config;
        bool reachable = false;
    };
    QCoro::Task<Resolution> resolve(HostedOssManifest manifest, bool probe,
                                    QStringList additionalApiBaseUrls = {});
    QCoro::Task<std::optional<QString>> probeInOrder(QStringList candidates);
    QCoro::Task<std::optional<QString>> probeThroughBuiltinProxy(QStringList candidates,
                                                                 BrandBuiltinProxy proxy);
    void recordFailure(HostedDiscoveryFailureKind kind, qsizetype endpoints,
                       std::optional<bool> builtinConfigured = std::nullopt,
                       std::exception_ptr error = nullptr);

    HostedSiteConfig m_config;
    HostedConfigRuntime* m_runtime;
    QString m_clientName;
    QString m_ipPoolPublicKey;
    HostedTransportTime m_time;
    std::function<std::shared_ptr<BuiltinSsHostedRequestFallback>(HostedBuiltinProxyEndpoint)>
        m_manifestBuiltinFactory;
    std::shared_ptr<HttpHostedJsonClient> m_json;
    std::shared_ptr<HostedGatewayClient> m_gateway;
    std::shared_ptr<HttpHostedApiProbe> m_probe;
    std::optional<HostedDiscoveryFailureKind> m_lastFailureKind;
};

} // namespace app
