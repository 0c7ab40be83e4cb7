#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace helper {

// The cause that every failed call of the service manager carries before the system's own.
inline constexpr const char* kServiceCallCause = "IO error in winapi call";

// A failure reported by the operating system: its message text and, where there is one, the
// code, shown as "<message> (os error <code>)".
class SystemError : public std::runtime_error {
public:
    SystemError(int code, const std::string& text)
        : std::runtime_error(text)
        , m_code(code) {}

    // The error of a system code, e.g. "Permission denied (os error 13)".
    static SystemError fromCode(int code);
    // The error of the calling thread's errno.
    static SystemError last();

    int code() const { return m_code; }
    std::string text() const { return what(); }

private:
    int m_code;
};

// The failure of a job: a fixed outermost message followed by its causes, outer to inner.
class HelperError : public std::runtime_error {
public:
    explicit HelperError(std::string message, std::vector<std::string> causes = {});

    // A failure whose cause is the system's error.
    static HelperError withCause(std::string message, const SystemError& cause);
    // A failed service-manager call: the service-call cause, then the system's error.
    static HelperError serviceCall(std::string message, const SystemError& cause);

    const std::string& message() const { return m_message; }
    const std::vector<std::string>& causes() const { return m_causes; }
    // The message and each cause, joined by ": ".
    std::string chain() const { return what(); }

private:
    std::string m_message;
    std::vector<std::string> m_causes;
};

} // namespace helper
