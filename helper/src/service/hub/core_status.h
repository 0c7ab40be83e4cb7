#pragma once

#include "service/windows/child_process.h"

#include <string>

namespace helper {

// What the managed-core slot holds, as the logs reply reports it.
struct CoreState {
    enum class Kind { NotManaged, Running, Exited, StatusError };

    Kind kind = Kind::NotManaged;
    ExitStatus exit;
    // The system's text when the state could not be asked for.
    std::string error;
};

// "exit code: <code>", in hexadecimal with "0x" when its highest bit is set; or
// "signal: <number> (<name>)" for a process that a signal ended.
std::string exitStatusText(const ExitStatus& status);

// "core_process=not_managed", "core_process=running", "core_process=exited status=…" or
// "core_process=status_error error=…".
std::string coreStatusText(const CoreState& state);

} // namespace helper
