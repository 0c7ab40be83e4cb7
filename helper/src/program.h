#pragma once

#include "service/helper_settings.h"
#include "service/windows/service_manager.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace helper {

struct ProgramEnvironment {
    ServiceManager& manager;
    HelperSettings settings;
    // Runs the service; returns the exit code.
    std::function<int()> runService;
    // Standard error.
    std::ostream& errors;
};

// Runs the job that `arguments` (those after the program name) ask for and returns the exit
// code: install or uninstall report through the result file, standard error and the code;
// anything else runs the service.
int runProgram(const std::vector<std::string>& arguments, const ProgramEnvironment& environment);

} // namespace helper
