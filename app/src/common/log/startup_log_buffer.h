#pragma once

#include "common/base/datetime.h"
#include "common/log/log_entry.h"

#include <QList>
#include <deque>
#include <functional>

namespace app {

// The client's log lines that have not yet reached the in-app log list: at most capacity
// entries, none older than five minutes, oldest first. Each entry's time is read once, when it
// is added, so that adding a line costs the same however full the buffer is. Not thread-safe;
// its owner serialises.
class StartupLogBuffer {
public:
    static constexpr int kCapacity = 200;

    // A sink takes one entry and returns whether it took it.
    using Sink = std::function<bool(const Log&)>;

    explicit StartupLogBuffer(std::function<int64_t()> clock = nowMicros, int capacity = kCapacity);

    // Prunes, appends, then drops the oldest entries beyond the capacity. An entry's instant is
    // its atMicros, else its parsed time; one whose time does not parse is never recent and is
    // not kept.
    void add(const Log& log);
    // Whether no recent entry is left.
    bool isEmpty();
    // Prunes, then copies the entries.
    QList<Log> snapshot();
    // Prunes, then hands the entries present now to the sink, oldest first, removing each one
    // the sink took. Stops at the first entry the sink refuses; a sink's error propagates and
    // leaves that entry and the later ones in place.
    void flush(const Sink& sink);
    void clear();
    int capacity() const { return m_capacity; }

private:
    struct Entry {
        Log log; // with its instant in atMicros
        // Tells apart entries with equal content, so that a flush removes the one it handed over.
        uint64_t serial = 0;
    };

    // Drops old entries from the front: lines arrive in time order, so that is where they are.
    void pruneFront(int64_t cutoff);
    // Drops every old entry, also one behind a newer one (the clock was set back).
    void pruneAll();

    std::function<int64_t()> m_clock;
    int m_capacity;
    std::deque<Entry> m_entries;
    uint64_t m_nextSerial = 0;
};

} // namespace app
