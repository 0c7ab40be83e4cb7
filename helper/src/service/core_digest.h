#pragma once

#include <string_view>

namespace helper {

// SHA-256 of the core executable that the build produced, as 64 lowercase hex digits. The hub
// starts nothing else.
extern const std::string_view kExpectedCoreDigest;

} // namespace helper
