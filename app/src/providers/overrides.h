#pragma once

// The overrides the container is created with at start-up: the application state's seeds first,
// then the stored settings.

#include "models/app.h"
#include "models/config.h"
#include "providers/container.h"

#include <vector>

namespace app {

// 22 overrides seeded from the start-up state, in a fixed order.
std::vector<Override> buildAppStateOverrides(const AppState& state);
// 12 overrides seeded from the stored and migrated settings, in a fixed order.
std::vector<Override> buildConfigOverrides(const Config& config);

} // namespace app
