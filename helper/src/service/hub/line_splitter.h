#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace helper {

// Cuts a byte stream into lines: each without its line feed and a carriage return right before
// it, the last piece without a line feed a line of its own (kept whole); bytes that are not UTF-8
// become replacement characters.
class LineSplitter {
public:
    using LineHandler = std::function<void(std::string)>;

    void feed(std::string_view bytes, const LineHandler& onLine);
    // The end of the stream: hands over what is left, if anything.
    void finish(const LineHandler& onLine);

private:
    void emit(std::string_view line, bool endedByLineFeed, const LineHandler& onLine);

    std::string m_pending;
};

} // namespace helper
