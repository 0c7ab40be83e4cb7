#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace app {

// 64-bit record ids that grow with time: milliseconds since 2024-01-01 UTC in bits 22-63, the
// worker id 1 in bits 12-21 and a per-millisecond sequence in bits 0-11.
class Snowflake {
public:
    // Microseconds since the Unix epoch.
    using Clock = std::function<int64_t()>;

    static constexpr int64_t kEpochMs = 1704067200000;
    static constexpr int64_t kWorkerId = 1;

    explicit Snowflake(Clock clock = {});

    // A new id. At most 4096 ids are made per millisecond; the 4097th waits for the next one.
    // A clock that went back fails with ArgumentError and leaves the state as it was.
    int64_t id();
    // The given id, or a new one when there is none.
    int64_t buildId(std::optional<int64_t> existing);

private:
    int64_t nowMs() const;

    Clock m_clock;
    std::mutex m_mutex; // the database thread and workers make ids too
    int64_t m_lastTimestamp = -1;
    int64_t m_sequence = 0;
};

// The process-wide generator, on the system clock.
Snowflake& snowflake();

} // namespace app
