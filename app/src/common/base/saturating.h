#pragma once

// Sums and conversions of 64-bit figures that come from outside (a panel's traffic counters):
// a figure at the type's limits stops there instead of wrapping to the other sign.

#include <cmath>
#include <cstdint>
#include <limits>

namespace app {

inline int64_t saturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return sum;
}

inline int64_t saturatingSubtract(int64_t a, int64_t b) {
    int64_t difference = 0;
    if (__builtin_sub_overflow(a, b, &difference)) {
        return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return difference;
}

// The traffic a plan has used: what went up and what came down, neither below nothing.
inline int64_t trafficUsed(int64_t upload, int64_t download) {
    return saturatingAdd(upload < 0 ? 0 : upload, download < 0 ? 0 : download);
}

// A double as a 64-bit integer, cut toward zero; out of range it stops at the nearer limit, and
// NaN is 0 (the conversion itself is undefined for both).
inline int64_t saturatingInt64(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // 2^63 is exact as a double; every double below it converts.
    constexpr double kLimit = 9223372036854775808.0;
    if (value >= kLimit) {
        return std::numeric_limits<int64_t>::max();
    }
    if (value < -kLimit) {
        return std::numeric_limits<int64_t>::min();
    }
    return int64_t(value);
}

} // namespace app
