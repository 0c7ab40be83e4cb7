#pragma once

#include "common/timer_source.h"

#include <QHash>
#include <QString>
#include <chrono>
#include <functional>

namespace app {

// Keyed timers that delay or thin out work per tag. Tags are texts; the callers own the tag
// names and their delays. Arguments are bound into the function by the caller, so the function
// of the call that takes effect runs with that call's arguments.

// Only the last call on a tag within a quiet period takes effect.
class Debouncer {
public:
    static constexpr std::chrono::milliseconds kDefaultDuration{600};

    explicit Debouncer(TimerSource& timers = systemTimerSource());
    ~Debouncer();
    Debouncer(const Debouncer&) = delete;
    Debouncer& operator=(const Debouncer&) = delete;

    // Restarts the tag's timer; when it fires, function runs.
    void call(const QString& tag, std::function<void()> function,
              std::chrono::milliseconds duration = kDefaultDuration);
    // Drops the tag's pending call, if any.
    void cancel(const QString& tag);
    bool isPending(const QString& tag) const { return m_pending.contains(tag); }

private:
    TimerSource& m_timers;
    QHash<QString, TimerSource::TimerId> m_pending;
};

// A throttled function runs at most once per window: at the window's end (trailing), or at its
// start when fire is set (leading). Calls inside an open window are dropped, not queued.
class Throttler {
public:
    static constexpr std::chrono::milliseconds kDefaultDuration{600};

    explicit Throttler(TimerSource& timers = systemTimerSource());
    ~Throttler();
    Throttler(const Throttler&) = delete;
    Throttler& operator=(const Throttler&) = delete;

    // True when the call was dropped because the tag's window is open, false when accepted.
    bool call(const QString& tag, std::function<void()> function,
              std::chrono::milliseconds duration = kDefaultDuration, bool fire = false);
    // Closes the tag's window without running its pending function.
    void cancel(const QString& tag);
    bool isPending(const QString& tag) const { return m_pending.contains(tag); }

private:
    TimerSource& m_timers;
    QHash<QString, TimerSource::TimerId> m_pending;
};

// The process-wide instances on the event loop's timers.
Debouncer& debouncer();
Throttler& throttler();

} // namespace app
