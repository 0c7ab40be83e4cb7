#pragma once

// The update check's discovery: the object-storage manifest of the hosted site, read for this
// platform's release and applied to the hosted runtime, so that a check also refreshes the API
// domains and the rest of the remote configuration.

#include "hosted/discovery/api_discovery.h"
#include "hosted/session/hosted_client_update.h"

namespace app {

// Made over the runtime's site settings as they are now (or options.config). The fetched
// manifest is applied only while the runtime's site settings are still those.
HostedClientUpdateDiscovery makeHostedClientUpdateDiscovery(HostedApiDiscoveryOptions options = {});

// Start-up's one call: every later check of hostedClientUpdateCoordinator() uses a fresh
// discovery of this kind.
void installHostedClientUpdateDiscovery();

} // namespace app
