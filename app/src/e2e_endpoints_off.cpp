/*
 * Hands the start-up steps back unchanged, without reading the environment variable.
 */
#include "e2e_endpoints.h"

namespace app {

std::unique_ptr<BootstrapSteps> applyE2eEndpoints(std::unique_ptr<BootstrapSteps> steps) {
    return steps;
}

} // namespace app
