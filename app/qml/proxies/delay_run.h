#pragma once

#include <QCoroTask>
#include <functional>

namespace app::proxies {

// Runs a delay test started from a screen without waiting for it: a failure is logged, never
// reported as fatal, and then, failed or not, `after` runs (the button or header comes back).
void startDelayRun(QCoro::Task<void> run, std::function<void()> after = {});

} // namespace app::proxies
