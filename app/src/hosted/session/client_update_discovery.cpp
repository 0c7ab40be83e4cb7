/*
 * Adapts manifest discovery to the two callbacks an update check uses. Both share one discovery
 * object and one slot: the fetch stores the full manifest there and hands out only its status and
 * release, and the apply step reads the slot instead of its argument, so it does nothing unless a
 * fetch has succeeded first.
 */
#include "hosted/session/client_update_discovery.h"

namespace app {

HostedClientUpdateDiscovery makeHostedClientUpdateDiscovery(HostedApiDiscoveryOptions options) {
    HostedConfigRuntime* runtime = options.runtime ? options.runtime : &hostedConfig();
    options.runtime = runtime;
    if (!options.config) {
        options.config = runtime->site();
    }
    auto discovery = std::make_shared<HostedApiDiscovery>(std::move(options));
    // The outer pointer gives both callbacks the same slot; the inner optional is empty before the
    // first fetch and after one that found nothing.
    auto fetched = std::make_shared<std::optional<HostedOssManifest>>();
    HostedClientUpdateDiscovery out;
    out.fetchManifest = [discovery,
                         fetched]() -> QCoro::Task<std::optional<HostedClientUpdateManifest>> {
        *fetched = co_await discovery->fetchManifest();
        if (!*fetched) {
            co_return std::nullopt;
        }
        const HostedOssManifest& manifest = **fetched;
        HostedClientUpdateManifest update;
        update.status = int(manifest.status);
        update.release = {manifest.version, manifest.downloadUrl, manifest.changelog,
                          manifest.minVersion, manifest.force};
        co_return update;
    };
    out.applyManifest = [discovery, fetched,
                         runtime](HostedClientUpdateManifest) -> QCoro::Task<void> {
        // Settings changed meanwhile (another site, a sign-out): this manifest is not theirs.
        if (!*fetched || runtime->site() != discovery->config()) {
            co_return;
        }
        co_await discovery->refreshRuntime(**fetched);
    };
    return out;
}

void installHostedClientUpdateDiscovery() {
    setHostedClientUpdateDiscoveryFactory([] { return makeHostedClientUpdateDiscovery(); });
}

} // namespace app
