#pragma once

namespace app {

// A new ConfigManager in place of the process's one and the neutral brand values, so that a test
// starts the client again as a new process would (the old manager must be unused by then).
void resetConfigManagerForTesting();

} // namespace app
