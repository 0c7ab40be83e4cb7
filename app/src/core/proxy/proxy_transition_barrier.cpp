/*
 * Gives callers one shared start or stop operation to wait on, each with its own time limit. wait
 * runs the callback for the first caller and keeps the outcome in a slot, which later callers join
 * until it is cleared. Each caller then awaits whichever comes first, the outcome or its deadline.
 */
#include "core/proxy/proxy_transition_barrier.h"

#include "common/async/future.h"
#include "common/base/errors.h"

namespace app {

namespace {

// The task runs detached, so its exception is put into the outcome; otherwise no waiter would
// learn of it.
QCoro::Task<void> forwardBarrierResult(QCoro::Task<bool> task, Completer<bool> outcome) {
    try {
        const bool value = co_await std::move(task);
        outcome.complete(value);
    } catch (...) {
        outcome.completeError(std::current_exception());
    }
}

} // namespace

void ProxyTransitionBarrier::setCallbacks(Callback start, Callback stop) {
    m_start = std::move(start);
    m_stop = std::move(stop);
}

void ProxyTransitionBarrier::clearCallbacks() {
    m_start = nullptr;
    m_stop = nullptr;
}

QCoro::Task<bool> ProxyTransitionBarrier::waitForActive() {
    return wait(m_start, m_startShared, false);
}

QCoro::Task<bool> ProxyTransitionBarrier::waitForInactive() {
    return wait(m_stop, m_stopShared, true);
}

QCoro::Task<bool> ProxyTransitionBarrier::wait(Callback& callback, std::optional<Shared>& slot,
                                               bool timeoutFails) {
    if (!callback) {
        co_return true;
    }
    if (!slot) {
        slot = Shared{Completer<bool>(), ++m_serial};
        forwardBarrierResult(callback(), slot->outcome);
    }
    // Copied because another waiter may empty the slot while this one is suspended.
    const Shared mine = *slot;
    // The serial keeps a late waiter from clearing a newer operation: if operation 1 timed out and
    // 2 now fills the slot, a waiter of 1 leaves it alone.
    auto clear = [&slot, serial = mine.serial] {
        if (slot && slot->serial == serial) {
            slot.reset();
        }
    };
    // Each waiter has its own limit; the shared operation goes on after it.
    Completer<bool> raced;
    TimerSource& timers = m_timers ? *m_timers : systemTimerSource();
    const auto deadline = timers.start(kWaitLimit, [raced]() mutable {
        if (!raced.isCompleted()) {
            raced.completeError(std::make_exception_ptr(ProxyTransitionTimeout(
                QStringLiteral("The system proxy did not change within 20 seconds"))));
        }
    });
    auto forward = [](Completer<bool> from, Completer<bool> to) -> QCoro::Task<void> {
        try {
            const bool value = co_await from;
            // The deadline may have completed the race already, and a completer takes just one
            // result.
            if (!to.isCompleted()) {
                to.complete(value);
            }
        } catch (...) {
            if (!to.isCompleted()) {
                to.completeError(std::current_exception());
            }
        }
    };
    forward(mine.outcome, raced);
    try {
        const bool value = co_await raced;
        timers.cancel(deadline);
        clear();
        co_return value;
    } catch (const ProxyTransitionTimeout&) {
        clear();
        // A start that takes too long is an ordinary false, while a stop that does throws to the
        // caller.
        if (timeoutFails) {
            throw;
        }
        co_return false;
    } catch (...) {
        timers.cancel(deadline);
        clear();
        throw;
    }
}

ProxyTransitionBarrier& proxyTransitionBarrier() {
    static ProxyTransitionBarrier instance;
    return instance;
}

} // namespace app
