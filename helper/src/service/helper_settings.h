#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace helper {

// Folder under the system's data folder that holds every brand's helper directory.
inline constexpr std::string_view kHelperDirectoryParent = "VarnelHelper";
// File in the helper directory that holds the secret the hub's callers must present.
inline constexpr std::string_view kHubTokenFileName = "hub-token";
// Folder in the helper directory that holds the private copies of started cores.
inline constexpr std::string_view kCoreCopyFolder = "cores";
// Helper copies are named with this prefix, part of the core digest and the executable suffix.
inline constexpr std::string_view kCopyPrefix = "helper-";
inline constexpr std::string_view kExecutableSuffix = "";

// What one helper build is: its service, port and expected core.
struct HelperSettings {
    std::string brandId;
    std::string serviceName;
    // Decimal text of the hub's port; read with parsePort at its use.
    std::string portText;
    std::string coreDigest;
    uint64_t coreSize = 0;
    // Replaces the helper directory (test builds only).
    std::optional<std::filesystem::path> directoryOverride;

    std::string displayName() const { return brandId + " TUN Helper"; }
    std::string description() const { return "TUN helper for " + brandId; }
    std::string copyFileName() const;
    // The helper directory under the system's data folder `dataRoot` (the override aside).
    std::filesystem::path helperDirectory(const std::filesystem::path& dataRoot) const;

    // The build's values; a test build also reads HELPER_TEST_PORT and HELPER_TEST_DIR.
    static HelperSettings fromBuild();
};

// Reads a 16-bit port number; throws std::invalid_argument with the reason.
uint16_t parsePort(std::string_view text);

} // namespace helper
