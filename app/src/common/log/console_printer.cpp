#include "common/log/console_printer.h"

#include <cstdio>

namespace app {

namespace {
constexpr int64_t kWindowMicros = 1'000'000;

void writeToStdout(QStringView line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}
} // namespace

ConsolePrinter::ConsolePrinter(std::function<void(QStringView)> writer,
                               std::function<int64_t()> clock)
    : m_writer(writer ? std::move(writer) : writeToStdout)
    , m_clock(std::move(clock)) {}

void ConsolePrinter::print(QStringView text) {
    print(text, m_clock());
}

void ConsolePrinter::print(QStringView text, int64_t now) {
    std::lock_guard lock(m_mutex);
    // Threads read the clock before taking the lock, so a time up to a window before the
    // window's start is one of its lines; further back, the clock was set back.
    if (now - m_windowStart >= kWindowMicros || now < m_windowStart - kWindowMicros) {
        m_windowStart = now;
        m_printedInWindow = 0;
        if (m_dropped > 0) {
            emitLine(
                QStringLiteral("[APP] %1 console lines dropped by the rate limit").arg(m_dropped));
            m_dropped = 0;
        }
    }
    qsizetype start = 0;
    for (;;) {
        qsizetype end = text.indexOf(u'\n', start);
        const QStringView line = text.mid(start, (end < 0 ? text.size() : end) - start);
        if (m_printedInWindow < kLinesPerSecond) {
            ++m_printedInWindow;
            emitLine(line);
        } else {
            ++m_dropped;
        }
        if (end < 0) {
            break;
        }
        start = end + 1;
    }
}

void ConsolePrinter::emitLine(QStringView line) {
    try {
        m_writer(line);
    } catch (...) {
        // The console is best effort.
    }
}

} // namespace app
