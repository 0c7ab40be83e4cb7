#pragma once

#include "service/helper_settings.h"
#include "service/windows/service_manager.h"

namespace helper {

// Runs helper as the service, in the foreground: opens the hub on 127.0.0.1, serves it until
// SIGTERM or SIGINT, then stops the hub, then the managed core, and only then returns. Reports
// its states to systemd when it runs under it. Returns the process's exit code: 0 after an
// orderly stop, 1 when the listener cannot be opened.
int runService(const HelperSettings& settings, ServiceManager& manager);

} // namespace helper
