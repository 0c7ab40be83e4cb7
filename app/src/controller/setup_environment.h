#pragma once

// What the setup's parts (the connect lifecycle, the profile applier, the TUN authorisation and
// the setup action that owns them) ask of the rest of the client: the world they run in, the
// other actions' operations and the hosted session. Each is an interface implemented once for
// the running client (setup_environment.cpp, core_action.cpp); tests hand in their own.

#include "common/async/async_mutex.h"
#include "common/data/json.h"
#include "config/brand_config.h"
#include "controller/execution_marks.h"
#include "models/core.h"
#include "models/profile.h"
#include "models/runtime.h"

#include <QCoroTask>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace app {

class AppPath;
class ProviderContainer;
class CoreAuthorizer;
class CoreController;
class HostedPreferences;
class ProxyTransitionBarrier;
class SecureFileStore;
class TimerSource;

// What the lifecycle asks of the hosted session.
class HostedSessionAccess {
public:
    virtual ~HostedSessionAccess() = default;
    // Its own initialisation has ended: only then can it judge the lease.
    virtual bool initialized() const = 0;
    // False when the offline lease has run out (the session then signs out).
    virtual bool enforceOfflineLease() = 0;
    virtual bool canUseService() const = 0;
    // Authenticated, or holding a sealed credential with a valid offline lease.
    virtual bool signedIn() const = 0;
};

// The world the setup runs in.
class SetupEnvironment {
public:
    virtual ~SetupEnvironment() = default;
    virtual TimerSource& timers() = 0;
    // Wall-clock milliseconds since the epoch (start time, IPv6 probe age).
    virtual int64_t nowMs() = 0;
    virtual CoreController& core() = 0;
    virtual const AppPath& paths() = 0;
    virtual SecureFileStore& files() = 0;
    virtual ProxyTransitionBarrier& barrier() = 0;
    // The desktop's elevated service install; none: TUN cannot be authorised.
    virtual CoreAuthorizer* authorizer() = 0;
    virtual HostedPreferences& preferences() = 0;
    // The hosted session; none while it does not exist yet.
    virtual std::shared_ptr<HostedSessionAccess> hostedSession() = 0;
    virtual bool hostedMode() = 0;
    virtual AppConfig brand() = 0;
    // Whether IPv6 reaches the outside.
    virtual QCoro::Task<bool> detectIpv6() = 0;
    // The hosted landing proxy's configuration map while it is active.
    virtual std::optional<Json> landingProxy() = 0;
    // The core's external-controller secret; empty for none.
    virtual QString externalControllerSecret() = 0;
    // The public-address check of a verified connect.
    virtual QCoro::Task<Result<IpInfo>> checkIp(bool bypassAppProxy,
                                                std::optional<int> proxyPort) = 0;
};

// What the setup asks of the other actions (core, proxies, common).
class SetupCoreOps {
public:
    virtual ~SetupCoreOps() = default;
    // Makes sure the core runs and is initialised; true when it had to restart it and the core
    // is now connected and initialised.
    virtual QCoro::Task<bool> tryStartCore(ExecutionMarks marks) = 0;
    // Restarts the core (single flight); with restore the runtime is started again after it.
    virtual QCoro::Task<void> restartCore(ExecutionMarks marks, bool restore) = 0;
    // The groups from the core with the given selections (the current profile's when none).
    virtual QCoro::Task<std::vector<Group>>
    loadGroups(ExecutionMarks marks, std::optional<OrderedMap<QString, QString>> selectedMap) = 0;
    // Moves selections off hidden hosted nodes on freshly loaded groups; the groups to publish.
    // The caller holds the profile-apply lock.
    virtual QCoro::Task<std::vector<Group>>
    reconcileHiddenSelectionsUnlocked(ExecutionMarks marks, std::vector<Group> groups,
                                      std::optional<Profile> profileOverride) = 0;
    // The run time from the lifecycle's start time, and one poll of the core's traffic (never
    // fails).
    virtual void updateRunTime() = 0;
    virtual QCoro::Task<void> updateTraffic() = 0;
    // Cancels the network check's pending debounced look.
    virtual void cancelPendingNetworkCheck() = 0;
};

// The setup's locks, kept by the setup action alone and lent to its parts. Start and stop
// operations run one at a time under the lifecycle lock; profile applications, live updates,
// port changes, hosted syncs, node refreshes and hidden-node reconciliation under the
// profile-apply lock, which a start takes while it holds the lifecycle lock.
struct SetupLocks {
    AsyncMutex runtimeLifecycle;
    AsyncMutex profileApply;
    // Applications building or handing over a configuration now.
    int64_t applyingCount = 0;
};

// The running client's: the event loop's timers, the process's core, paths, files, barrier,
// installed TUN authoriser and hosted session, the hosted runtime's site switch, the
// configuration manager's brand and the hosted landing proxy.
std::shared_ptr<SetupEnvironment> processSetupEnvironment(ProviderContainer& container);

} // namespace app
