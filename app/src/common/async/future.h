#pragma once

#include "common/async/completer.h"
#include "common/async/timer_source.h"
#include "common/base/errors.h"

#include <QCoroTask>
#include <chrono>
#include <functional>
#include <optional>

namespace app {

// Lets task run on without waiting; its failure goes to the process's handler of uncaught
// errors (setUncaughtTimerErrorHandler: the fatal-error report).
void runUnawaited(QCoro::Task<void> task);

// The task of an operation whose result nobody needs.
template <class T>
QCoro::Task<void> discardResult(QCoro::Task<T> task) {
    co_await std::move(task);
}

// Resumes after delay.
inline QCoro::Task<void> sleepFor(std::chrono::milliseconds delay,
                                  TimerSource& timers = systemTimerSource()) {
    Completer<> done;
    timers.start(delay, [done]() mutable { done.complete(); });
    co_await done;
}

// Runs task until retryIf accepts its result (returns false) or maxAttempts runs have been made,
// waiting delay between runs; the last result is returned even when retryIf still rejects it.
// An error of task or retryIf is not retried. maxAttempts below 1 fails with "retry error".
template <class T>
QCoro::Task<T> retry(std::function<bool(const T&)> retryIf, std::function<QCoro::Task<T>()> task,
                     std::chrono::milliseconds delay = std::chrono::milliseconds(200),
                     int maxAttempts = 3, TimerSource& timers = systemTimerSource()) {
    for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
        T result = co_await task();
        if (!retryIf(result) || attempt == maxAttempts) {
            co_return result;
        }
        co_await sleepFor(delay, timers);
    }
    throw StateError("retry error");
}

namespace detail {
template <class T>
QCoro::Task<void> forwardOutcome(QCoro::Task<T> task, Completer<T> outcome) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            outcome.safeCompleter();
        } else {
            T value = co_await task;
            if (!outcome.isCompleted()) {
                outcome.complete(std::move(value));
            }
        }
    } catch (...) {
        if (!outcome.isCompleted()) {
            outcome.completeError(std::current_exception());
        }
    }
}
} // namespace detail

inline constexpr std::chrono::milliseconds kDefaultTimeout{180'000};
inline constexpr std::chrono::milliseconds kLateCleanupDelay{300};

// Waits for task at most timeout (180 s when none is given) and then gives what onTimeout
// yields; an error of task within the limit propagates. onLast runs once, 300 ms after the
// limit, in every case (also after a timely result), so it must be harmless after success. The
// task keeps running after a time-out; its late outcome is dropped.
template <class T>
QCoro::Task<T> withTimeout(QCoro::Task<T> task, std::function<void()> onLast,
                           std::function<T()> onTimeout,
                           std::optional<std::chrono::milliseconds> timeout = std::nullopt,
                           TimerSource& timers = systemTimerSource()) {
    const auto limit = timeout.value_or(kDefaultTimeout);
    timers.start(limit + kLateCleanupDelay, std::move(onLast));
    Completer<T> outcome;
    const auto deadline = timers.start(limit, [outcome, onTimeout]() mutable {
        if (outcome.isCompleted()) {
            return;
        }
        try {
            if constexpr (std::is_void_v<T>) {
                onTimeout();
                outcome.complete();
            } else {
                outcome.complete(onTimeout());
            }
        } catch (...) {
            outcome.completeError(std::current_exception());
        }
    });
    detail::forwardOutcome(std::move(task), outcome);
    try {
        if constexpr (std::is_void_v<T>) {
            co_await outcome;
            timers.cancel(deadline);
            co_return;
        } else {
            T value = co_await outcome;
            timers.cancel(deadline);
            co_return value;
        }
    } catch (...) {
        timers.cancel(deadline);
        throw;
    }
}

} // namespace app
