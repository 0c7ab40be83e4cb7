/*
 * Delays or thins out work per tag by keeping the id of one running timer for each tag in a hash.
 * Both classes insert the id when they start a timer, and the timer's callback removes it, so a
 * tag counts as pending while its timer waits. Cancelling goes through the shared helpers, which
 * stop the timer and forget its id.
 */
#include "common/function.h"

namespace app {

namespace {
void cancelTag(TimerSource& timers, QHash<QString, TimerSource::TimerId>& pending,
               const QString& tag) {
    const auto it = pending.constFind(tag);
    if (it != pending.cend()) {
        timers.cancel(*it);
        pending.erase(it);
    }
}

void cancelAll(TimerSource& timers, QHash<QString, TimerSource::TimerId>& pending) {
    for (const auto id : std::as_const(pending)) {
        timers.cancel(id);
    }
    pending.clear();
}
} // namespace

Debouncer::Debouncer(TimerSource& timers)
    : m_timers(timers) {}

Debouncer::~Debouncer() {
    // The callbacks capture this, so no timer may outlive the object.
    cancelAll(m_timers, m_pending);
}

void Debouncer::call(const QString& tag, std::function<void()> function,
                     std::chrono::milliseconds duration) {
    cancelTag(m_timers, m_pending, tag);
    m_pending.insert(tag, m_timers.start(duration, [this, tag, function = std::move(function)] {
        // Removed first, so that if function calls again on this tag, the new timer's id stays in
        // the hash.
        m_pending.remove(tag);
        function();
    }));
}

void Debouncer::cancel(const QString& tag) {
    cancelTag(m_timers, m_pending, tag);
}

Throttler::Throttler(TimerSource& timers)
    : m_timers(timers) {}

Throttler::~Throttler() {
    cancelAll(m_timers, m_pending);
}

bool Throttler::call(const QString& tag, std::function<void()> function,
                     std::chrono::milliseconds duration, bool fire) {
    // With 600 ms and fire unset, calls at 0 and 300 run only the first one's function, at 600.
    if (m_pending.contains(tag)) {
        return true;
    }
    if (fire) {
        // The window opens before the function runs, so that calls it makes are dropped.
        m_pending.insert(tag, m_timers.start(duration, [this, tag] { m_pending.remove(tag); }));
        function();
    } else {
        m_pending.insert(tag, m_timers.start(duration, [this, tag, function = std::move(function)] {
            m_pending.remove(tag);
            function();
        }));
    }
    return false;
}

void Throttler::cancel(const QString& tag) {
    cancelTag(m_timers, m_pending, tag);
}

Debouncer& debouncer() {
    static Debouncer instance;
    return instance;
}

Throttler& throttler() {
    static Throttler instance;
    return instance;
}

} // namespace app
