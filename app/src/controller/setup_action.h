#pragma once

// The owner of the client's setup: it keeps the setup's locks and its three parts, the connect
// lifecycle (start, stop, verified connect), the profile applier and the TUN authorisation, and
// itself carries live setting changes to the core, the brand's network policy before a start and
// the routing-mode commands.

#include "common/async/debouncer.h"
#include "config/brand_config.h"
#include "controller/connect_lifecycle.h"
#include "controller/profile_applier.h"
#include "controller/setup_environment.h"
#include "controller/tun_authorization.h"
#include "models/core.h"
#include "providers/provider.h"

#include <QCoroTask>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace app {

struct CoreManagerActions;

class SetupAction final : private StartPreparation {
public:
    static constexpr int64_t kIpv6ProbeReuseMs = 10'000;

    SetupAction(ProviderContainer& container, std::shared_ptr<SetupEnvironment> environment,
                std::shared_ptr<SetupCoreOps> ops);
    ~SetupAction() override;
    SetupAction(const SetupAction&) = delete;
    SetupAction& operator=(const SetupAction&) = delete;

    ConnectLifecycle& lifecycle() { return *m_lifecycle; }
    ProfileApplier& profiles() { return *m_profiles; }
    TunAuthorization& tun() { return *m_tun; }

    // --- live settings ---

    // The live settings to the running core 600 ms after the last change.
    void updateConfigDebounce();
    // The user's change of the mixed port: none on success or no change, else the dialog text.
    QCoro::Task<std::optional<QString>> updateMixedPort(int64_t port);

    // --- brand network policy ---

    QCoro::Task<void> applyBrandNetworkPolicyBeforeStart() override;
    // Whether the core uses IPv6 under the mode; auto probes at most once per 10 s.
    QCoro::Task<bool> resolveBrandIpv6(BrandIpv6Mode mode);
    std::optional<int64_t> ipv6ProbeAt() const { return m_ipv6ProbeAt; }
    std::optional<bool> ipv6ProbeResult() const { return m_ipv6ProbeResult; }

    // --- mode changes ---

    void synchronizeHostedDesktopCaptureForMode() override;
    // Writes the routing mode; in hosted mode global waits for GLOBAL to point at a node the
    // user may see. Returns at once.
    void changeMode(Mode mode);
    // The hosted desktop's routing switch: the mode and the capture pair (TUN for global, the
    // system proxy otherwise); false when refused or superseded.
    QCoro::Task<bool> changeDesktopRoutingMode(Mode mode);
    // Points GLOBAL at a visible node and writes global; false when there is nothing to switch
    // to, the switch failed, or a later mode change superseded generation.
    QCoro::Task<bool> changeToHostedGlobalMode(int64_t generation);
    int64_t modeGeneration = 0;

    // --- the locks ---

    AsyncMutex& profileApplyMutex() { return m_locks.profileApply; }
    AsyncMutex& runtimeLifecycleMutex() { return m_locks.runtimeLifecycle; }
    int64_t applyingCount() const { return m_locks.applyingCount; }

    ProviderContainer& container() const { return m_container; }

private:
    QCoro::Task<bool> coreReadyForUpdate();
    QCoro::Task<void> runUpdateConfig();
    bool landingProxyActive();

    ProviderContainer& m_container;
    std::shared_ptr<SetupEnvironment> m_environment;
    std::shared_ptr<SetupCoreOps> m_ops;
    SetupLocks m_locks;
    Debouncer m_debouncer;
    std::unique_ptr<TunAuthorization> m_tun;
    std::unique_ptr<ProfileApplier> m_profiles;
    std::unique_ptr<ConnectLifecycle> m_lifecycle;
    std::optional<int64_t> m_ipv6ProbeAt;
    std::optional<bool> m_ipv6ProbeResult;
    // Timers and coroutines that outlive the action check this.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The container's one SetupAction, created at first use and kept as long as the container.
extern const Provider<std::shared_ptr<SetupAction>> setupActionProvider;

// What a mode switch carries over: the given selection when some member of group bears exactly
// that name; none otherwise.
std::optional<QString> modeSwitchProxySelection(const std::optional<QString>& selection,
                                                const Group& group);

// Gives the core manager the lifecycle's side of its watches and of its crash recovery (the
// restart itself is the core action's); setup must outlive the manager.
void bindCoreManagerActions(CoreManagerActions& actions, SetupAction& setup);

} // namespace app
