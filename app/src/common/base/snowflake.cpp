/*
 * Makes increasing ids from a clock and a counter; the mutex covers the clock reading and the
 * state, so threads sharing a generator get distinct ids.
 */
#include "common/base/snowflake.h"

#include "common/base/datetime.h"
#include "common/base/errors.h"

namespace app {

Snowflake::Snowflake(Clock clock)
    : m_clock(clock ? std::move(clock) : Clock(nowMicros)) {}

int64_t Snowflake::nowMs() const {
    const int64_t micros = m_clock();
    // Rounds down for times before the epoch too: -1 microsecond gives -1, not 0.
    return micros / 1000 - (micros % 1000 < 0 ? 1 : 0);
}

int64_t Snowflake::id() {
    const std::lock_guard lock(m_mutex);
    int64_t now = nowMs();
    if (now < m_lastTimestamp) {
        throw ArgumentError("Clock moved backwards. Refusing to generate id for " +
                            std::to_string(m_lastTimestamp - now) + " milliseconds");
    }
    if (now == m_lastTimestamp) {
        m_sequence = (m_sequence + 1) & 4095;
        // The sequence wrapped from 4095 to 0, so this millisecond is used up; the loop spins,
        // holding the lock.
        if (m_sequence == 0) {
            while (now <= m_lastTimestamp) {
                now = nowMs();
            }
        }
    } else {
        m_sequence = 0;
    }
    m_lastTimestamp = now;
    return ((now - kEpochMs) << 22) | (kWorkerId << 12) | m_sequence;
}

int64_t Snowflake::buildId(std::optional<int64_t> existing) {
    return existing ? *existing : id();
}

Snowflake& snowflake() {
    static Snowflake instance;
    return instance;
}

} // namespace app
