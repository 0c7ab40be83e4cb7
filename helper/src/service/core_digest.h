#pragma once

#include <cstdint>
#include <string_view>

namespace helper {

// SHA-256 of the core executable that the build produced, as 64 lowercase hex digits. The hub
// starts nothing else.
extern const std::string_view kExpectedCoreDigest;
// Size in bytes of that same executable: a file of any other size is refused unread.
extern const std::uint64_t kExpectedCoreSize;

} // namespace helper
