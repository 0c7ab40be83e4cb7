#include "common/log/startup_log_buffer.h"

#include "common/log/diagnostic_retention.h"

#include <algorithm>

namespace app {

StartupLogBuffer::StartupLogBuffer(std::function<int64_t()> clock, int capacity)
    : m_clock(std::move(clock))
    , m_capacity(capacity) {}

void StartupLogBuffer::prune() {
    const int64_t now = m_clock();
    std::erase_if(m_entries, [now](const Log& log) { return !isRecentDiagnosticLog(log, now); });
}

void StartupLogBuffer::add(const Log& log) {
    prune();
    m_entries.push_back(log);
    while (m_entries.size() > size_t(m_capacity)) {
        m_entries.pop_front();
    }
}

QList<Log> StartupLogBuffer::snapshot() {
    prune();
    return QList<Log>(m_entries.begin(), m_entries.end());
}

void StartupLogBuffer::flush(const Sink& sink) {
    prune();
    // Only the entries present now: a line that the sink itself logs waits for the next flush.
    for (size_t remaining = m_entries.size(); remaining > 0 && !m_entries.empty(); --remaining) {
        const Log entry = m_entries.front();
        if (!sink(entry)) {
            return;
        }
        // The sink may have logged (adding, possibly dropping the oldest) or cleared meanwhile.
        if (!m_entries.empty() && m_entries.front() == entry) {
            m_entries.pop_front();
        }
    }
}

void StartupLogBuffer::clear() {
    m_entries.clear();
}

} // namespace app
