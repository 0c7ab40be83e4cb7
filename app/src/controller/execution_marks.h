#pragma once

// What a running operation tells the code it calls about itself, handed along explicitly with
// every call that can come back into the lifecycle. Code that finds its own caller's mark runs
// its body at once instead of waiting for the lock that caller holds.

#include <cstdint>
#include <optional>

namespace app {

struct ExecutionMarks {
    // The start or stop operation the call runs for; set only inside one.
    std::optional<int64_t> lifecycleOperationId;
    // The core action whose restart the call runs inside; null outside a restart.
    const void* coreRestartOwner = nullptr;
    // The hosted node refresh, and its plain profile update that must not apply again.
    bool hostedNodeRefresh = false;
    bool hostedNodeRefreshSuppressApply = false;

    bool inLifecycle() const { return lifecycleOperationId.has_value(); }
    bool inCoreRestartOf(const void* owner) const {
        return owner != nullptr && coreRestartOwner == owner;
    }

    ExecutionMarks withLifecycle(int64_t id) const {
        ExecutionMarks marks = *this;
        marks.lifecycleOperationId = id;
        return marks;
    }
    ExecutionMarks withCoreRestart(const void* owner) const {
        ExecutionMarks marks = *this;
        marks.coreRestartOwner = owner;
        return marks;
    }

    bool operator==(const ExecutionMarks&) const = default;
};

} // namespace app
