/*
 * Gathers the constants of one helper build and derives names from them. fromBuild fills a
 * HelperSettings, whose other methods build a file name and a directory from its fields. The port
 * stays text there, so a malformed one raises an error only when parsePort reads it.
 */
#include "service/helper_settings.h"

#include "build_settings.h"
#include "service/core_digest.h"

#include <cstdlib>
#include <stdexcept>

namespace helper {

std::string HelperSettings::copyFileName() const {
    return std::string(kCopyPrefix) + coreDigest.substr(0, 16) + std::string(kExecutableSuffix);
}

std::filesystem::path HelperSettings::helperDirectory(const std::filesystem::path& dataRoot) const {
    return dataRoot / kHelperDirectoryParent / brandId;
}

HelperSettings HelperSettings::fromBuild() {
    // The values are matched to the struct's fields by position, so swapping two of the strings
    // would still compile.
    HelperSettings settings{std::string(build::kBrandId),
                            std::string(build::kServiceName),
                            std::string(build::kPortText),
                            std::string(kExpectedCoreDigest),
                            kExpectedCoreSize,
                            std::nullopt};
#ifdef HELPER_TEST_HOOKS
    if (const char* port = std::getenv("HELPER_TEST_PORT")) {
        settings.portText = port;
    }
    if (const char* dir = std::getenv("HELPER_TEST_DIR")) {
        settings.directoryOverride = std::filesystem::path(dir);
    }
#endif
    return settings;
}

uint16_t parsePort(std::string_view text) {
    if (text.empty()) {
        throw std::invalid_argument("cannot parse integer from empty string");
    }
    std::string_view digits = text;
    if (digits.front() == '+') {
        digits.remove_prefix(1);
        if (digits.empty()) {
            throw std::invalid_argument("invalid digit found in string");
        }
    }
    uint32_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            throw std::invalid_argument("invalid digit found in string");
        }
        // The limit is tested after each digit, so value is at most 65535 before the next
        // multiplication and cannot overflow 32 bits: "65536" reaches 6553, then 65536, and is
        // refused.
        value = value * 10 + static_cast<uint32_t>(c - '0');
        if (value > 0xFFFF) {
            throw std::invalid_argument("number too large to fit in target type");
        }
    }
    return static_cast<uint16_t>(value);
}

} // namespace helper
