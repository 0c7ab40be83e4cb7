#pragma once

namespace app {

// QCoro's Task moves from any non-const lvalue handed to co_return (its return_value takes a
// forwarding reference and moves from it), so a member returned as it is comes back empty to the
// next caller. A coroutine returns members, globals and referenced values through a copy.
template <typename T>
T copyOf(const T& value) {
    return value;
}

} // namespace app
