#pragma once

#include "common/async/timer_source.h"

#include <QHash>
#include <QString>
#include <chrono>
#include <functional>

namespace app {

// Keyed timers that delay or thin out work per tag. Tags are texts; the callers own the tag
// names and their delays. Arguments are bound into the function by the caller, so the function
// of the call that takes effect runs with that call's arguments. A function runs from a timer:
// what it throws goes to the uncaught-error hook of timer_source.h.
class KeyedTimers {
public:
    static constexpr std::chrono::milliseconds kDefaultDuration{600};

    explicit KeyedTimers(TimerSource& timers);
    ~KeyedTimers();
    KeyedTimers(const KeyedTimers&) = delete;
    KeyedTimers& operator=(const KeyedTimers&) = delete;

    // Drops the tag's pending timer, if any, without running anything.
    void cancel(const QString& tag);
    bool isPending(const QString& tag) const { return m_pending.contains(tag); }

protected:
    // Starts the tag's timer; when it fires, the tag is free again and then then() runs.
    void arm(const QString& tag, std::chrono::milliseconds duration, std::function<void()> then);

private:
    TimerSource& m_timers;
    QHash<QString, TimerSource::TimerId> m_pending;
};

// Only the last call on a tag within a quiet period takes effect.
class Debouncer : public KeyedTimers {
public:
    explicit Debouncer(TimerSource& timers = systemTimerSource())
        : KeyedTimers(timers) {}

    // Restarts the tag's timer; when it fires, function runs.
    void call(const QString& tag, std::function<void()> function,
              std::chrono::milliseconds duration = kDefaultDuration);
};

// A throttled function runs at most once per window: at the window's end (trailing), or at its
// start when fire is set (leading). Calls inside an open window are dropped, not queued;
// cancel() closes a window without running its function.
class Throttler : public KeyedTimers {
public:
    explicit Throttler(TimerSource& timers = systemTimerSource())
        : KeyedTimers(timers) {}

    // True when the call was dropped because the tag's window is open, false when accepted.
    bool call(const QString& tag, std::function<void()> function,
              std::chrono::milliseconds duration = kDefaultDuration, bool fire = false);
};

// The process-wide instances on the event loop's timers.
Debouncer& debouncer();
Throttler& throttler();

} // namespace app
