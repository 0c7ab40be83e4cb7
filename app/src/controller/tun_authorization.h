#pragma once

// Brings the effective TUN state in line with the user's wish: the elevated service install when
// TUN is wanted and not yet effective (one shared request for concurrent callers), the core
// restarted with its rights, and TUN switched off both as the setting and as the effective state
// when any of it fails.

#include "controller/execution_marks.h"
#include "models/enum/enums.h"
#include "models/runtime.h"

#include <QCoroTask>
#include <memory>

namespace app {

class ProviderContainer;
class SetupCoreOps;
class SetupEnvironment;
struct SetupLocks;

class TunAuthorization {
public:
    virtual ~TunAuthorization() = default;
    // An error result (never a throw) after switching TUN off. A wish that differs from the
    // effective state waits for the application that is building or handing over a
    // configuration.
    virtual QCoro::Task<Result<bool>> requestAdmin(bool tun, ExecutionMarks marks = {}) = 0;
    // One shared elevated authorisation for concurrent callers; forgotten when it ends.
    virtual QCoro::Task<AuthorizeCode> authorizeCoreOnce() = 0;
    // The last authorisation could not install the helper (refused or not asked).
    virtual bool authorizationFailed() const = 0;
};

// The parts must outlive it.
std::unique_ptr<TunAuthorization> makeTunAuthorization(ProviderContainer& container,
                                                       SetupEnvironment& environment,
                                                       SetupCoreOps& ops, SetupLocks& locks);

} // namespace app
