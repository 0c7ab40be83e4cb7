#include "service/hub/line_splitter.h"

#include "service/utf8.h"

namespace helper {

void LineSplitter::emit(std::string_view line, const LineHandler& onLine) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    onLine(toValidUtf8(line));
}

void LineSplitter::feed(std::string_view bytes, const LineHandler& onLine) {
    size_t start = 0;
    for (size_t end = bytes.find('\n'); end != std::string_view::npos;
         end = bytes.find('\n', start)) {
        if (m_pending.empty()) {
            emit(bytes.substr(start, end - start), onLine);
        } else {
            m_pending.append(bytes.substr(start, end - start));
            emit(m_pending, onLine);
            m_pending.clear();
        }
        start = end + 1;
    }
    m_pending.append(bytes.substr(start));
}

void LineSplitter::finish(const LineHandler& onLine) {
    if (!m_pending.empty()) {
        emit(m_pending, onLine);
        m_pending.clear();
    }
}

} // namespace helper
