#pragma once

// Waiting for a completer to settle, either way, within a limit on the given timers.

#include "common/async/completer.h"
#include "common/async/timer_source.h"

#include <QCoroTask>
#include <algorithm>
#include <chrono>

namespace app {

// Completes done once source has settled, with a value or an error.
template <class T>
QCoro::Task<void> signalWhenSettled(Completer<T> source, Completer<void> done) {
    try {
        co_await source;
    } catch (...) {
    }
    done.safeCompleter();
}

// Waits until source settles or the limit passes; true when it settled in time (its error, if
// any, is left for the caller to read).
template <class T>
QCoro::Task<bool> settleWithin(Completer<T> source, std::chrono::milliseconds limit,
                               TimerSource& timers) {
    if (source.isCompleted()) {
        co_return true;
    }
    Completer<void> done;
    signalWhenSettled(source, done);
    const auto timer = timers.start(std::max(limit, std::chrono::milliseconds(0)),
                                    [done]() mutable { done.safeCompleter(); });
    co_await done;
    timers.cancel(timer);
    co_return source.isCompleted();
}

} // namespace app
