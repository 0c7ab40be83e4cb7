/*
 * Checks raw service state numbers and turns states and exit codes into readable text.
 */
#include "service/windows/service_manager.h"

#include <array>

namespace helper {

bool isServiceState(uint32_t value) {
    return value >= 1 && value <= 7;
}

std::string serviceStateName(uint32_t state) {
    static const std::array<const char*, 7> names = {"Stopped", "StartPending",    "StopPending",
                                                     "Running", "ContinuePending", "PausePending",
                                                     "Paused"};
    if (!isServiceState(state)) {
        return std::to_string(state);
    }
    // States count from 1 and the array from 0, so 4 reads names[3], "Running". The check above
    // keeps 0 from wrapping around.
    return names[state - 1];
}

std::string serviceExitCodeText(const ServiceExitCode& exitCode) {
    return std::string(exitCode.serviceSpecific ? "ServiceSpecific(" : "Win32(") +
           std::to_string(exitCode.code) + ")";
}

} // namespace helper
