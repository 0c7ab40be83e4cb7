#pragma once

#include "controller/bootstrap.h"

#include <memory>

namespace app {

// The name of the environment variable that names the end-to-end run's endpoints file.
inline constexpr const char* kE2eEndpointsVariable = "APP_E2E_ENDPOINTS";

// In a build for the end-to-end run (-DAPP_E2E=ON), points start-up at the local stand-ins that
// the file named by APP_E2E_ENDPOINTS lists: the panel, the CA that signs their certificates.
// Every other build gives the steps back as they are, so no such file is ever read.
std::unique_ptr<BootstrapSteps> applyE2eEndpoints(std::unique_ptr<BootstrapSteps> steps);

} // namespace app
