#pragma once

#include <cstdint>

namespace app::test {

// A fixed "now" for retention tests, in microseconds since the epoch.
inline constexpr int64_t kNow = 1714552212345678; // 2024-05-01T08:30:12.345678Z
inline constexpr int64_t kSecond = 1'000'000;

} // namespace app::test
