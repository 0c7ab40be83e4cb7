/*
 * Builds the texts of system errors and job failures. A HelperError joins its message and causes
 * once, on construction, and keeps the result as the runtime_error text that chain() returns.
 */
#include "service/error_chain.h"

#include <cerrno>
#include <cstring>

namespace helper {

namespace {

// The message "A" with causes "B" and "C" gives "A: B: C"; without causes it stays "A".
std::string joinChain(const std::string& message, const std::vector<std::string>& causes) {
    std::string text = message;
    for (const std::string& cause : causes) {
        text += ": ";
        text += cause;
    }
    return text;
}

} // namespace

SystemError SystemError::fromCode(int code) {
    char buffer[256];
    // GNU strerror_r returns the text, which need not be in the buffer.
    const char* message = strerror_r(code, buffer, sizeof buffer);
    return SystemError(code, std::string(message) + " (os error " + std::to_string(code) + ")");
}

SystemError SystemError::last() {
    return fromCode(errno);
}

// The base class is initialised first, so joinChain reads both parameters before they are moved
// into the members.
HelperError::HelperError(std::string message, std::vector<std::string> causes)
    : std::runtime_error(joinChain(message, causes))
    , m_message(std::move(message))
    , m_causes(std::move(causes)) {}

HelperError HelperError::withCause(std::string message, const SystemError& cause) {
    return HelperError(std::move(message), {cause.text()});
}

HelperError HelperError::serviceCall(std::string message, const SystemError& cause) {
    return HelperError(std::move(message), {kServiceCallCause, cause.text()});
}

} // namespace helper
