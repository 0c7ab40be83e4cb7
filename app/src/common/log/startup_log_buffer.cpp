#include "common/log/startup_log_buffer.h"

#include "common/log/diagnostic_retention.h"

#include <algorithm>

namespace app {

StartupLogBuffer::StartupLogBuffer(std::function<int64_t()> clock, int capacity)
    : m_clock(std::move(clock))
    , m_capacity(capacity) {}

void StartupLogBuffer::pruneFront(int64_t cutoff) {
    while (!m_entries.empty() && *m_entries.front().log.atMicros < cutoff) {
        m_entries.pop_front();
    }
}

void StartupLogBuffer::pruneAll() {
    const int64_t cutoff = m_clock() - kDiagnosticRetentionMicros;
    std::erase_if(m_entries, [cutoff](const Entry& entry) { return *entry.log.atMicros < cutoff; });
}

void StartupLogBuffer::add(const Log& log) {
    const int64_t cutoff = m_clock() - kDiagnosticRetentionMicros;
    pruneFront(cutoff);
    const std::optional<int64_t> at = diagnosticLogTime(log);
    if (!at || *at < cutoff) {
        return;
    }
    Entry entry{log, m_nextSerial++};
    entry.log.atMicros = at;
    m_entries.push_back(std::move(entry));
    while (m_entries.size() > size_t(m_capacity)) {
        m_entries.pop_front();
    }
}

bool StartupLogBuffer::isEmpty() {
    // Asked for every line once the list takes them: an empty buffer needs no clock.
    if (m_entries.empty()) {
        return true;
    }
    pruneFront(m_clock() - kDiagnosticRetentionMicros);
    return m_entries.empty();
}

QList<Log> StartupLogBuffer::snapshot() {
    pruneAll();
    QList<Log> logs;
    logs.reserve(qsizetype(m_entries.size()));
    for (const Entry& entry : m_entries) {
        logs.append(entry.log);
    }
    return logs;
}

void StartupLogBuffer::flush(const Sink& sink) {
    pruneAll();
    // Only the entries present now: a line that the sink itself logs waits for the next flush.
    for (size_t remaining = m_entries.size(); remaining > 0 && !m_entries.empty(); --remaining) {
        const Entry entry = m_entries.front();
        if (!sink(entry.log)) {
            return;
        }
        // The sink may have logged (adding, possibly dropping the oldest) or cleared meanwhile.
        if (!m_entries.empty() && m_entries.front().serial == entry.serial) {
            m_entries.pop_front();
        }
    }
}

void StartupLogBuffer::clear() {
    m_entries.clear();
}

} // namespace app
