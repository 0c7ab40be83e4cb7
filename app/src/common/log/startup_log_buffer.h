#pragma once

#include "common/base/datetime.h"
#include "common/log/log_entry.h"

#include <QList>
#include <deque>
#include <functional>

namespace app {

// The client's log lines that have not yet reached the in-app log list: at most capacity
// entries, none older than five minutes, oldest first. Not thread-safe; its owner serialises.
class StartupLogBuffer {
public:
    static constexpr int kCapacity = 200;

    // A sink takes one entry and returns whether it took it.
    using Sink = std::function<bool(const Log&)>;

    explicit StartupLogBuffer(std::function<int64_t()> clock = nowMicros, int capacity = kCapacity);

    // Prunes, appends, then drops the oldest entries beyond the capacity.
    void add(const Log& log);
    // Prunes, then copies the entries.
    QList<Log> snapshot();
    // Prunes, then hands the entries present now to the sink, oldest first, removing each one
    // the sink took. Stops at the first entry the sink refuses; a sink's error propagates and
    // leaves that entry and the later ones in place.
    void flush(const Sink& sink);
    void clear();
    int capacity() const { return m_capacity; }

private:
    void prune();

    std::function<int64_t()> m_clock;
    int m_capacity;
    std::deque<Log> m_entries;
};

} // namespace app
