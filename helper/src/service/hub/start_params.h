#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace helper {

// The body of a start request: the executable to check and start, and its one argument.
struct StartParams {
    std::string path;
    std::string arg;

    bool operator==(const StartParams&) const = default;
};

// The body did not decode; the message describes the fault with its line and column.
class StartParamsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads {"path": …, "arg": …} (other members skipped, none twice) or ["path", "arg"]; white
// space may surround the value, nothing else may follow it. Throws StartParamsError.
StartParams decodeStartParams(std::string_view body);

} // namespace helper
