/*
 * Runs the service, or carries out an install or uninstall and reports how it ended. For those
 * two, a thrown error is held until the result file has been written; then its chain goes to the
 * error stream and the exit code is 1. The service path returns the callback's own code and writes
 * no result file.
 */
#include "program.h"

#include "command_line.h"
#include "result_file.h"
#include "service/error_chain.h"
#include "service/installer/installer.h"

#include <optional>

namespace helper {

int runProgram(const std::vector<std::string>& arguments, const ProgramEnvironment& environment) {
    const Job job = chooseJob(arguments);
    if (job.kind == JobKind::Service) {
        return environment.runService();
    }

    std::optional<HelperError> failure;
    try {
        Installer installer(environment.manager, environment.settings);
        if (job.kind == JobKind::Install) {
            installer.install(job.tokenFile);
        } else {
            installer.uninstall();
        }
    } catch (const HelperError& error) {
        failure = error;
    } catch (const std::exception& error) {
        // Still a reported failure, never a crash without a result.
        failure = HelperError(error.what());
    }

    if (job.resultFile) {
        writeResultFile(*job.resultFile, resultText(failure ? &*failure : nullptr));
    }
    if (failure) {
        environment.errors << failure->chain() << '\n' << std::flush;
        return 1;
    }
    return 0;
}

} // namespace helper
