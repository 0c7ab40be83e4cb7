#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace helper {

// Splits one command line into arguments by the argument rules of the Windows run-time library
// (the argument vector that a program with a wide-character entry point receives). Windows hands
// a program its command line as one text; other systems pass the vector itself.
std::vector<std::string> splitCommandLine(std::string_view commandLine,
                                          std::string_view executablePath);

enum class JobKind { Service, Install, Uninstall };

// What one run of helper does, chosen from the arguments after the program name.
struct Job {
    JobKind kind = JobKind::Service;
    std::optional<std::filesystem::path> resultFile;
    // A file of the installing user that holds the hub's caller secret.
    std::optional<std::filesystem::path> tokenFile;

    bool operator==(const Job&) const = default;
};

Job chooseJob(const std::vector<std::string>& arguments);

} // namespace helper
