#include "common/async/debouncer.h"

namespace app {

KeyedTimers::KeyedTimers(TimerSource& timers)
    : m_timers(timers) {}

KeyedTimers::~KeyedTimers() {
    for (const auto id : std::as_const(m_pending)) {
        m_timers.cancel(id);
    }
}

void KeyedTimers::cancel(const QString& tag) {
    const auto it = m_pending.constFind(tag);
    if (it != m_pending.cend()) {
        m_timers.cancel(*it);
        m_pending.erase(it);
    }
}

void KeyedTimers::arm(const QString& tag, std::chrono::milliseconds duration,
                      std::function<void()> then) {
    m_pending.insert(tag, m_timers.start(duration, [this, tag, then = std::move(then)] {
        // Free the tag first: a function that throws must not block its tag for good.
        m_pending.remove(tag);
        if (then) {
            then();
        }
    }));
}

void Debouncer::call(const QString& tag, std::function<void()> function,
                     std::chrono::milliseconds duration) {
    cancel(tag);
    arm(tag, duration, std::move(function));
}

bool Throttler::call(const QString& tag, std::function<void()> function,
                     std::chrono::milliseconds duration, bool fire) {
    if (isPending(tag)) {
        return true;
    }
    if (fire) {
        // The window opens before the function runs, so that calls it makes are dropped.
        arm(tag, duration, {});
        function();
    } else {
        arm(tag, duration, std::move(function));
    }
    return false;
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
