#include "e2e_endpoints.h"

namespace app {

void applyE2eEndpoints(BootstrapSteps&) {}

} // namespace app
