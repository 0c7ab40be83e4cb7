#include "service/hub/line_splitter.h"

#include "service/utf8.h"

namespace helper {

void LineSplitter::emit(std::string_view line, bool endedByLineFeed, const LineHandler& onLine) {
    // Only a CR that belongs to a CR LF ending goes; the last piece keeps a CR of its own.
    if (endedByLineFeed && !line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    // A line with bytes that are not UTF-8 is kept with the bad bytes replaced: dropping it would
    // hide exactly the output that explains a failing core.
    onLine(toValidUtf8(line));
}

void LineSplitter::feed(std::string_view bytes, const LineHandler& onLine) {
    size_t start = 0;
    for (size_t end = bytes.find('\n'); end != std::string_view::npos;
         end = bytes.find('\n', start)) {
        if (m_pending.empty()) {
            emit(bytes.substr(start, end - start), true, onLine);
        } else {
            m_pending.append(bytes.substr(start, end - start));
            emit(m_pending, true, onLine);
            m_pending.clear();
        }
        start = end + 1;
    }
    m_pending.append(bytes.substr(start));
}

void LineSplitter::finish(const LineHandler& onLine) {
    if (!m_pending.empty()) {
        emit(m_pending, false, onLine);
        m_pending.clear();
    }
}

} // namespace helper
