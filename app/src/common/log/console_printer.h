#pragma once

#include "common/base/datetime.h"

#include <QString>
#include <QStringView>
#include <functional>
#include <mutex>

namespace app {

// Writes the client's log lines to the standard output, one console line per text line, at most
// kLinesPerSecond lines in each second; the lines beyond are dropped and counted, and the next
// second begins with a note of how many were dropped. Thread-safe.
class ConsolePrinter {
public:
    static constexpr int kLinesPerSecond = 200;

    // writer takes one console line without its line break; by default the standard output.
    explicit ConsolePrinter(std::function<void(QStringView)> writer = {},
                            std::function<int64_t()> clock = nowMicros);

    void print(QStringView text);
    // The same, at a time the caller has read already (microseconds, as the clock gives them).
    void print(QStringView text, int64_t now);

private:
    void emitLine(QStringView line);

    std::function<void(QStringView)> m_writer;
    std::function<int64_t()> m_clock;
    std::mutex m_mutex;
    int64_t m_windowStart = 0;
    int m_printedInWindow = 0;
    int64_t m_dropped = 0;
};

} // namespace app
