/*
 * Turns the state of the managed core into one line of text. coreStatusText picks the wording by
 * kind and calls exitStatusText only for an exited core, so the exit field is not read for the
 * other kinds.
 */
#include "service/hub/core_status.h"

#include <cstdio>
#include <cstring>

namespace helper {

std::string exitStatusText(const ExitStatus& status) {
    if (status.signaled) {
        std::string text = "signal: " + std::to_string(status.code);
        // sigabbrev_np gives the name without "SIG", or null for an unknown number: 9 becomes
        // "signal: 9 (SIGKILL)".
        if (const char* name = sigabbrev_np(static_cast<int>(status.code))) {
            text += std::string(" (SIG") + name + ")";
        }
        return text;
    }
    // Codes with the top bit set read better in hexadecimal: 3221225477 becomes "exit code:
    // 0xc0000005", while 1 stays "exit code: 1".
    if (status.code & 0x80000000u) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", status.code);
        return std::string("exit code: 0x") + hex;
    }
    return "exit code: " + std::to_string(status.code);
}

std::string coreStatusText(const CoreState& state) {
    switch (state.kind) {
    case CoreState::Kind::NotManaged:
        return "core_process=not_managed";
    case CoreState::Kind::Running:
        return "core_process=running";
    case CoreState::Kind::Exited:
        return "core_process=exited status=" + exitStatusText(state.exit);
    case CoreState::Kind::StatusError:
        return "core_process=status_error error=" + state.error;
    }
    return {};
}

} // namespace helper
