#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>

namespace app {

// One-shot timers on the calling thread's event loop. Everything in the client that waits for a
// duration (debouncing, throttling, retries, time limits) goes through this interface, so that
// tests can run it against a clock they move by hand.
class TimerSource {
public:
    using TimerId = uint64_t;
    using Callback = std::function<void()>;

    virtual ~TimerSource() = default;

    // Calls callback once, delay from now. The id stays valid until the timer fires.
    virtual TimerId start(std::chrono::milliseconds delay, Callback callback) = 0;
    // Stops a pending timer; an id that already fired or was cancelled is ignored.
    virtual void cancel(TimerId id) = 0;
};

// The event loop's timers, precise to the millisecond. Use it from the thread that runs its
// event loop (start() fails with StateError elsewhere).
TimerSource& systemTimerSource();

// What a timer callback throws escapes its caller; the entry point routes it to the fatal-error
// reporter with this hook. Without a hook the error ends the process, as an uncaught one would.
void setUncaughtTimerErrorHandler(std::function<void(std::exception_ptr)> handler);
// Runs a timer callback, handing what it throws to the hook above.
void runTimerCallback(const TimerSource::Callback& callback);

} // namespace app
