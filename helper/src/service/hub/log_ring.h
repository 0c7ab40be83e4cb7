#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace helper {

// The last lines that managed cores wrote, oldest first; shared by the readers and the hub.
class LogRing {
public:
    static constexpr size_t kCapacity = 100;

    explicit LogRing(size_t capacity = kCapacity);

    // Appends `line` with a line feed added, dropping the oldest entry when the ring is full.
    void push(std::string_view line);
    std::vector<std::string> entries() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_slots;
    size_t m_capacity;
    size_t m_next = 0;
    size_t m_size = 0;
};

// The body of the logs reply: the entries joined by line feeds, then the status line, which
// stands alone when the entries hold nothing but white space.
std::string formatLogsText(const std::vector<std::string>& entries, std::string_view status);

} // namespace helper
