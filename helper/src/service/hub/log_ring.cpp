/*
 * Keeps a bounded history of lines under one mutex and renders a copy of it as text that closes
 * with a status line.
 */
#include "service/hub/log_ring.h"

#include "service/utf8.h"

namespace helper {

LogRing::LogRing(size_t capacity)
    : m_capacity(capacity) {
    m_slots.reserve(capacity);
}

void LogRing::push(std::string_view line) {
    std::string entry;
    entry.reserve(line.size() + 1);
    entry.append(line);
    entry += '\n';
    std::lock_guard lock(m_mutex);
    if (m_slots.size() < m_capacity) {
        m_slots.push_back(std::move(entry));
    } else {
        m_slots[m_next] = std::move(entry);
    }
    // While the ring fills, this follows the slot count; once full, it marks the oldest entry.
    // With capacity 3, a fourth push lands in slot 0 and reading starts at slot 1.
    m_next = (m_next + 1) % m_capacity;
    m_size = std::min(m_size + 1, m_capacity);
}

std::vector<std::string> LogRing::entries() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> out;
    out.reserve(m_size);
    const size_t first = m_size < m_capacity ? 0 : m_next;
    for (size_t i = 0; i < m_size; ++i) {
        out.push_back(m_slots[(first + i) % m_capacity]);
    }
    return out;
}

std::string formatLogsText(const std::vector<std::string>& entries, std::string_view status) {
    std::string joined;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) {
            // Pushed entries already end in a line feed, so this one leaves a blank line between
            // them.
            joined += '\n';
        }
        joined += entries[i];
    }
    std::string text;
    if (hasNonWhiteSpace(joined)) {
        text = std::move(joined);
        text += '\n';
    }
    text += "[helper] ";
    text += status;
    return text;
}

} // namespace helper
