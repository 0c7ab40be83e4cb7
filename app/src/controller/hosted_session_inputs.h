#pragma once

#include "config/brand_config.h"
#include "hosted/session/hosted_session_controller.h"
#include "hosted/site/hosted_config_runtime.h"

namespace app {

// What the process's hosted session is prepared from, at start-up and when a service is
// activated alike: the runtime's current and trusted API bases and its trust test (read anew on
// every call), the panel client over the gateway (only when the brand has a site key) and the
// built-in route of the current configuration, the credential and login stores over new secret
// storages, the dashboard cache, a discovery refresh before node syncs, and the brand's offline
// lease in hours.
HostedSessionController::Inputs hostedSessionInputs(const BrandSecurity& security,
                                                    HostedConfigRuntime& runtime = hostedConfig());

} // namespace app
