#pragma once

#include "common/async/timer_source.h"

#include <chrono>
#include <map>
#include <utility>

namespace app::test {

// Timers on a clock that only moves when the test says so. Callbacks run inside advance(), in
// due order (equal times in start order), each with now() at its due time.
class ManualTimerSource final : public TimerSource {
public:
    TimerId start(std::chrono::milliseconds delay, Callback callback) override {
        const TimerId id = ++m_lastId;
        m_due.emplace(std::pair{m_now + std::max(delay, std::chrono::milliseconds(0)), id},
                      std::move(callback));
        return id;
    }

    void cancel(TimerId id) override {
        for (auto it = m_due.begin(); it != m_due.end(); ++it) {
            if (it->first.second == id) {
                m_due.erase(it);
                return;
            }
        }
    }

    // Moves the clock on by step, firing every timer that falls due on the way.
    void advance(std::chrono::milliseconds step) {
        const auto target = m_now + step;
        while (!m_due.empty() && m_due.begin()->first.first <= target) {
            auto node = m_due.extract(m_due.begin());
            m_now = node.key().first;
            runTimerCallback(node.mapped());
        }
        m_now = target;
    }

    std::chrono::milliseconds now() const { return m_now; }
    size_t pendingCount() const { return m_due.size(); }
    // How many timers were ever started: a waiter that re-arms shows it woke up.
    TimerId startedCount() const { return m_lastId; }

private:
    std::chrono::milliseconds m_now{0};
    TimerId m_lastId = 0;
    std::map<std::pair<std::chrono::milliseconds, TimerId>, Callback> m_due;
};

} // namespace app::test
