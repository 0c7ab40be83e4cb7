/*
 * Carries changed live settings to the running core, settles IPv6 by the brand's policy before a
 * start, and keeps hosted mode's capture switches in step with the routing mode. A settings change
 * passes through the debouncer to runUpdateConfig, which settles the TUN rights first and then
 * pushes the parameters under the profile-apply lock. The settings live in the provider container,
 * so what may change during a wait is read there again afterwards. The locks made here are shared
 * with the three parts that the constructor builds.
 */
#include "controller/setup_action.h"

#include "common/async/copy_of.h"
#include "common/async/future.h"
#include "common/base/errors.h"
#include "common/log/log.h"
#include "controller/core_action.h"
#include "controller/global_state.h"
#include "controller/setup_text.h"
#include "core/core_controller.h"
#include "core/listener_start.h"
#include "hosted/site/hosted_preferences.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "manager/core_manager.h"
#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"

namespace app {

namespace {

const QString kUpdateConfigTag = QStringLiteral("updateConfig");
// Compared word for word with the core's answer in runUpdateConfig; if the two texts differ, a
// core that is merely not ready is reported as a failed update.
const QString kCoreNotReady = QStringLiteral("core configuration is not ready");

} // namespace

// The initialisers depend on the order in which the header declares the fields: locks and
// debouncer first, then the TUN part, the applier that uses it, and the lifecycle that uses both.
// Moving a field up would dereference an empty pointer. The parameters are already moved from, so
// the later lines go through m_environment and m_ops.
SetupAction::SetupAction(ProviderContainer& container,
                         std::shared_ptr<SetupEnvironment> environment,
                         std::shared_ptr<SetupCoreOps> ops)
    : m_container(container)
    , m_environment(std::move(environment))
    , m_ops(std::move(ops))
    , m_debouncer(m_environment->timers())
    , m_tun(makeTunAuthorization(container, *m_environment, *m_ops, m_locks))
    , m_profiles(makeProfileApplier(container, *m_environment, *m_ops, m_locks, *m_tun))
    , m_lifecycle(makeConnectLifecycle(container, *m_environment, *m_ops, m_locks, *m_profiles,
                                       *m_tun, *this)) {}

// The flag is set to false as well as released: a coroutine that has locked its weak pointer keeps
// the bool itself alive, so expiry alone would not tell it that the action has ended.
SetupAction::~SetupAction() {
    *m_alive = false;
}

// While this holds, changeMode in hosted mode writes rule whatever was asked for, and
// changeDesktopRoutingMode refuses global.
bool SetupAction::landingProxyActive() {
    return m_environment->landingProxy().has_value();
}

// --- live settings ---

void SetupAction::updateConfigDebounce() {
    // The timer holds the flag weakly and tests it before it touches this, which may be gone by
    // the time the delay is over.
    std::weak_ptr<bool> alive = m_alive;
    m_debouncer.call(kUpdateConfigTag, [this, alive] {
        if (const auto live = alive.lock(); !live || !*live) {
            return;
        }
        auto update = [this]() -> QCoro::Task<void> { co_await runUpdateConfig(); };
        // Nobody awaits this run, so an error such as the core's refusal goes to safeRun.
        auto guarded = [update]() -> QCoro::Task<void> { co_await globalState().safeRun(update); };
        runUnawaited(guarded());
    });
}

// The provider's flag is tested first, so the core is not asked before initialisation.
// runUpdateConfig calls this twice, because the core can go away while the rights or the lock are
// awaited.
QCoro::Task<bool> SetupAction::coreReadyForUpdate() {
    if (!m_container.read(initProvider)) {
        co_return false;
    }
    co_return co_await m_environment->core().isInit();
}

QCoro::Task<void> SetupAction::runUpdateConfig() {
    if (!co_await coreReadyForUpdate()) {
        co_return;
    }
    // The wish is kept so that the locked part can tell whether the user changed it during the
    // authorisation.
    const bool wanted = m_container.read(updateParamsProvider).tun.enable;
    const Result<bool> admitted = co_await m_tun->requestAdmin(wanted);
    if (!admitted.isSuccess()) {
        // TUN went off, which brings its own update. The switch the user turned on flips back,
        // so say why when the rights were refused.
        if (m_tun->authorizationFailed()) {
            const AppLocalizations l = currentAppLocalizations();
            globalState().showNotifier(m_environment->hostedMode()
                                           ? l.hostedGlobalNeedsAdminRefused()
                                           : l.tunNeedsAdminRefused());
        }
        co_return;
    }
    // Whatever was checked before the lock may be out of date once it is held, so readiness and
    // parameters are read again inside. The closure is a local of this coroutine, which keeps its
    // captures valid until the locked run ends.
    auto update = [this, wanted]() -> QCoro::Task<void> {
        if (!co_await coreReadyForUpdate()) {
            co_return;
        }
        UpdateParams params = m_container.read(updateParamsProvider);
        // The wish changed while the authorisation ran: that change brings its own update.
        if (params.tun.enable != wanted) {
            co_return;
        }
        // The core gets the TUN state in effect, not the wish: with the wish on and
        // realTunEnableProvider false, it is sent false.
        params.tun.enable = m_container.read(realTunEnableProvider);
        const QString answer = co_await m_environment->core().updateConfig(params);
        if (answer == kCoreNotReady) {
            co_return;
        }
        // Raised before the answer is judged, so a refused update counts too. An empty answer
        // means success; other text becomes the error.
        m_container.notifier(checkIpNumProvider)->add();
        if (!answer.isEmpty()) {
            throw StateError(answer);
        }
    };
    auto locked = m_locks.profileApply.synchronized(update);
    co_await locked;
}

QCoro::Task<std::optional<QString>> SetupAction::updateMixedPort(int64_t port) {
    // The qualified name picks the free function; without it the call would find this method. It
    // gets the same lock as runUpdateConfig, so the two cannot overlap under it.
    auto change = app::updateMixedPort(
        m_environment->core(), containerMixedPortSettings(m_container), m_locks.profileApply, port);
    co_return co_await change;
}

// --- brand network policy ---

QCoro::Task<void> SetupAction::applyBrandNetworkPolicyBeforeStart() {
    if (!m_environment->hostedMode()) {
        co_return;
    }
    const std::shared_ptr<HostedSessionAccess> session = m_environment->hostedSession();
    // In hosted mode a missing session is an error that reaches the caller, while a signed-out one
    // simply leaves the settings as they are.
    if (!session) {
        throw StateError(QStringLiteral("Hosted session has not been initialized."));
    }
    if (!session->signedIn()) {
        co_return;
    }
    const AppConfig config = m_environment->brand();
    const BrandNetwork& policy = config.network;
    if (policy.policyRevision <= 0) {
        co_return;
    }
    const int64_t stored =
        co_await m_environment->preferences().getBrandNetworkPolicyRevision(config.brand.id);
    // With revision 3 stored and 4 in the policy this is true, and 4 is stored below; with 4
    // stored it is false. IPv6 is resolved and written in both cases.
    const bool defaultsApplied = stored < policy.policyRevision;
    const bool ipv6 = co_await resolveBrandIpv6(policy.ipv6Mode);
    m_container.notifier(patchClashConfigProvider)->update([ipv6](PatchClashConfig settings) {
        settings.ipv6 = ipv6;
        settings.dns.ipv6 = ipv6;
        return settings;
    });
    // Stored only after the settings are written: if the IPv6 probe throws, the old revision stays
    // and the next start tries again.
    if (defaultsApplied) {
        co_await m_environment->preferences().setBrandNetworkPolicyRevision(config.brand.id,
                                                                            policy.policyRevision);
    }
    logInfo(QStringLiteral("Brand network policy prepared: capture=%1, ipv6=%2, defaultsApplied=%3")
                .arg(enumName(policy.desktopCaptureMode), setupBoolText(ipv6),
                     setupBoolText(defaultsApplied)));
}

QCoro::Task<bool> SetupAction::resolveBrandIpv6(BrandIpv6Mode mode) {
    if (mode == BrandIpv6Mode::disabled) {
        co_return false;
    }
    if (mode == BrandIpv6Mode::enabled) {
        co_return true;
    }
    // The age counts from the start of a probe. One begun at 50,000 ms is reused up to 59,999 and
    // repeated at 60,000; a clock set back to 45,000 gives -5,000, which is below the limit.
    const int64_t probeStart = m_environment->nowMs();
    // A clock that went back also counts as fresh.
    if (m_ipv6ProbeAt && m_ipv6ProbeResult && probeStart - *m_ipv6ProbeAt < kIpv6ProbeReuseMs) {
        co_return copyOf(*m_ipv6ProbeResult);
    }
    auto probe = m_environment->detectIpv6();
    const bool usable = co_await probe;
    // Both values are written after the wait, so a probe that throws leaves the previous result
    // and its time together.
    m_ipv6ProbeAt = probeStart;
    m_ipv6ProbeResult = usable;
    co_return usable;
}

// --- mode ---

void SetupAction::synchronizeHostedDesktopCaptureForMode() {
    if (!m_environment->hostedMode()) {
        return;
    }
    const Mode mode = m_container.read(patchClashConfigProvider).mode;
    // Exactly one capture is on: TUN for global, the system proxy for other modes. In rule mode
    // with TUN on and the proxy off, both are flipped; a pair that already matches returns without
    // an update.
    const bool tun = mode == Mode::global;
    const bool systemProxy = !tun;
    if (m_container.read(patchClashConfigProvider).tun.enable == tun &&
        m_container.read(networkSettingProvider).systemProxy == systemProxy) {
        return;
    }
    logInfo(QStringLiteral("[NETWORK] hosted routing capture normalized mode=%1 tun=%2 "
                           "systemProxy=%3")
                .arg(enumName(mode), setupBoolText(tun), setupBoolText(systemProxy)));
    m_container.notifier(patchClashConfigProvider)->update([tun](PatchClashConfig settings) {
        settings.tun.enable = tun;
        return settings;
    });
    m_container.notifier(networkSettingProvider)->update([systemProxy](NetworkProps props) {
        props.systemProxy = systemProxy;
        return props;
    });
}

// The closures look up the parts at each call, so the manager reads the current request and
// generation, not those at binding time.
void bindCoreManagerActions(CoreManagerActions& actions, SetupAction& setup) {
    actions.fullSetup = [&setup] { setup.profiles().fullSetup(); };
    actions.updateConfigDebounce = [&setup] { setup.updateConfigDebounce(); };
    actions.handleCoreInterrupted = [&setup] { setup.lifecycle().handleCoreInterrupted(); };
    actions.runtimeRequestGeneration = [&setup] {
        return setup.lifecycle().runtimeRequestGeneration();
    };
    actions.lastRuntimeRequest = [&setup] { return setup.lifecycle().lastRuntimeRequest(); };
}

// --- provider ---

const Provider<std::shared_ptr<SetupAction>> setupActionProvider(
    "setupActionProvider",
    [](Ref& ref) {
        return std::make_shared<SetupAction>(ref.container(),
                                             processSetupEnvironment(ref.container()),
                                             containerSetupCoreOps(ref.container()));
    },
    false);

} // namespace app
