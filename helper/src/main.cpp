/*
 * Connects the process to runProgram, passing the arguments after the program name (none if argc
 * is 0) and a callback that runs the service with the same manager and settings.
 */
#include "program.h"
#include "service/windows/linux_service_manager.h"
#include "service/windows/service_lifecycle.h"

#include <iostream>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    helper::LinuxServiceManager manager;
    const helper::HelperSettings settings = helper::HelperSettings::fromBuild();
    return helper::runProgram(
        arguments,
        {manager, settings, [&] { return helper::runService(settings, manager); }, std::cerr});
}
