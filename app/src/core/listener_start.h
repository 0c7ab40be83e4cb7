#pragma once

// Starting the core's local listener, with recovery onto a free loopback port when the core
// cannot listen on the configured mixed port, and the user's own change of that port.

#include "models/core.h"

#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>

namespace app {

class AsyncMutex;
class CoreController;

// What the listener start reads and writes of the settings above this layer: implemented once
// over the provider container (controller/connect_lifecycle.cpp), by a small fake in tests.
class MixedPortSettings {
public:
    virtual ~MixedPortSettings() = default;
    // The live settings the core runs with.
    virtual UpdateParams updateParams() const = 0;
    // The mixed port of the user's settings, and writing it (a write that changes nothing is
    // skipped there).
    virtual int64_t mixedPort() const = 0;
    virtual void storeMixedPort(int64_t port) = 0;
};

// True when the listener runs: at once, or after moving the core and the settings to a free
// port (3 attempts). `id` is the lifecycle operation the start belongs to, for the log.
QCoro::Task<bool> startListenerWithPortRecovery(CoreController& core,
                                                std::shared_ptr<MixedPortSettings> settings,
                                                int64_t id);

// The user's change of the mixed port: none on success or no change, else the text for the
// dialog. The core's part runs under the profile-apply lock.
QCoro::Task<std::optional<QString>> updateMixedPort(CoreController& core,
                                                    std::shared_ptr<MixedPortSettings> settings,
                                                    AsyncMutex& profileApplyMutex, int64_t port);

} // namespace app
