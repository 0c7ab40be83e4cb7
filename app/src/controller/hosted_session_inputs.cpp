/*
 * Assembles the clients, stores and callbacks that a hosted session controller works from. The
 * brand's security values are copied once, while the address callbacks keep a reference to the
 * runtime, which therefore has to outlive the returned inputs.
 */
#include "controller/hosted_session_inputs.h"

#include "hosted/discovery/api_discovery.h"
#include "hosted/subscription/dashboard_cache.h"
#include "hosted/subscription/gateway_adapters.h"

namespace app {

namespace {
QCoro::Task<void> refreshDiscoveryWithDefaults() {
    // The discovery object lives in the coroutine's frame, so it stays valid until the refresh has
    // finished.
    HostedApiDiscovery discovery;
    co_await discovery.refreshRuntime();
}
} // namespace

HostedSessionController::Inputs hostedSessionInputs(const BrandSecurity& security,
                                                    HostedConfigRuntime& runtime) {
    // The brand's gateway settings, whichever site the runtime holds now.
    HostedSiteConfig gatewaySite = runtime.site();
    // The brand's values overwrite a local copy; the site held by the runtime keeps its own.
    gatewaySite.gatewaySiteKey = security.siteKey;
    gatewaySite.gatewayClockSkewSeconds = security.clockSkewSeconds;
    std::shared_ptr<HostedPanelGateway> gateway = createHostedGatewayAdapter(gatewaySite);

    HostedSessionController::Inputs in;
    in.api = std::make_shared<V2BoardApi>([&runtime] { return runtime.apiBaseUrl(); },
                                          [&runtime] { return runtime.trustedApiBaseUrls(); },
                                          std::move(gateway), createCurrentHostedRequestFallback);
    in.currentApiBaseUrl = [&runtime] { return runtime.apiBaseUrl(); };
    // Captures the runtime by reference, so a base that becomes trusted later is accepted without
    // preparing new inputs.
    in.isTrustedApiBaseUrl = [&runtime](const QString& url) {
        return runtime.isTrustedApiBaseUrl(url);
    };
    in.clearDashboardCache = [] { return dashboardGroupCache().clear(); };
    in.credentialStore = std::make_shared<SecureHostedCredentialStore>(createHostedValueStorage());
    in.loginCredentialStore =
        std::make_shared<SecureHostedLoginCredentialStore>(createHostedValueStorage());
    in.offlineLeaseDuration = std::chrono::hours(security.offlineLeaseHours);
    in.refreshDiscovery = refreshDiscoveryWithDefaults;
    return in;
}

} // namespace app
