#pragma once

#include "common/async/timer_source.h"
#include "providers/provider.h"

#include <functional>

namespace app {

// The timers and the clock that providers with timing (loading indicators, log retention) use;
// tests override it with a clock they move by hand.
struct ProviderClock {
    TimerSource* timers = nullptr;
    // Microseconds since the Unix epoch.
    std::function<int64_t()> nowMicros;

    bool operator==(const ProviderClock& other) const { return timers == other.timers; }
};

extern const Provider<ProviderClock> clockProvider;

} // namespace app
