#pragma once

// Lets the controller wait until the system proxy follows the runtime: set before a new
// connection is verified, cleared before the local listener stops.

#include "common/async/completer.h"
#include "common/async/timer_source.h"
#include "common/base/errors.h"

#include <QCoroTask>
#include <chrono>
#include <functional>
#include <optional>

namespace app {

// The system proxy did not follow within the barrier's limit.
APP_DECLARE_ERROR(ProxyTransitionTimeout, Error)

class ProxyTransitionBarrier {
public:
    using Callback = std::function<QCoro::Task<bool>()>;
    static constexpr std::chrono::milliseconds kWaitLimit{20'000};

    // The system-proxy manager's start and stop; none removes them.
    void setCallbacks(Callback start, Callback stop);
    void clearCallbacks();

    // True once the system proxy is set for the active state; false when setting it failed,
    // the state is not active, or after 20 s. True at once without a manager.
    QCoro::Task<bool> waitForActive();
    // True once the system proxy is cleared; false when clearing failed. After 20 s it fails
    // with a time-out error. True at once without a manager.
    QCoro::Task<bool> waitForInactive();

    void setTimerSource(TimerSource* timers) { m_timers = timers; }

private:
    struct Shared {
        Completer<bool> outcome;
        uint64_t serial = 0;
    };
    QCoro::Task<bool> wait(Callback& callback, std::optional<Shared>& slot, bool timeoutFails);

    Callback m_start;
    Callback m_stop;
    std::optional<Shared> m_startShared;
    std::optional<Shared> m_stopShared;
    uint64_t m_serial = 0;
    TimerSource* m_timers = nullptr;
};

// The process-wide barrier.
ProxyTransitionBarrier& proxyTransitionBarrier();

} // namespace app
