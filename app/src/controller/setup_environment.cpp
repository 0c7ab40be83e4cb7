/*
 * Gives setup code one object through which it reaches the running client's timers, paths, core,
 * preferences and hosted session. Its calls forward to process-wide accessors or to the provider
 * container when they are made, so a service that appears later is found by the next call. A
 * StateError raised while the hosted session or the landing proxy is looked up is turned into an
 * absent value. The core authorizer takes a separate route: setCoreAuthorizer installs it in a
 * slot, and the environment reads that slot on demand.
 */
#include "controller/setup_environment.h"

#include "common/async/timer_source.h"
#include "common/base/datetime.h"
#include "common/base/errors.h"
#include "common/base/service_slot.h"
#include "common/storage/app_path.h"
#include "common/storage/secure_file.h"
#include "config/config_manager.h"
#include "controller/core_authorizer.h"
#include "core/core_controller.h"
#include "core/proxy/proxy_transition_barrier.h"
#include "core/runtime_config/landing_proxy.h"
#include "hosted/session/hosted_session_controller.h"
#include "hosted/site/hosted_config_runtime.h"
#include "hosted/site/hosted_preferences.h"
#include "hosted/transport/ipv6_connectivity.h"
#include "hosted/transport/request.h"
#include "providers/app/runtime.h"

namespace app {

namespace {

ServiceSlot<CoreAuthorizer*> coreAuthorizerSlot("TUN authorizer");

// Shares ownership of the session controller, so a caller that keeps this object across a
// suspension keeps the controller alive too.
class ControllerSessionAccess final : public HostedSessionAccess {
public:
    explicit ControllerSessionAccess(std::shared_ptr<HostedSessionController> session)
        : m_session(std::move(session)) {}
    bool initialized() const override { return m_session->initialized(); }
    bool enforceOfflineLease() override { return m_session->enforceOfflineLease(); }
    bool canUseService() const override { return m_session->canUseService(); }
    bool signedIn() const override {
        // Either condition is enough: a session that is not authenticated but holds a sealed
        // credential still counts as signed in.
        return m_session->isAuthenticated() || m_session->hasSealedCredential();
    }

private:
    std::shared_ptr<HostedSessionController> m_session;
};

// Holds the container by reference, so the container must outlive every shared pointer to this
// environment.
class ProcessSetupEnvironment final : public SetupEnvironment {
public:
    explicit ProcessSetupEnvironment(ProviderContainer& container)
        : m_container(container) {}

    TimerSource& timers() override { return systemTimerSource(); }
    // Integer division drops the fraction: 1,234,567 microseconds become 1234 ms.
    int64_t nowMs() override { return nowMicros() / 1000; }
    CoreController& core() override { return *m_container.read(coreControllerProvider); }
    const AppPath& paths() override { return appPath(); }
    SecureFileStore& files() override { return secureFileStore(); }
    ProxyTransitionBarrier& barrier() override { return proxyTransitionBarrier(); }
    CoreAuthorizer* authorizer() override { return installedCoreAuthorizer(); }
    HostedPreferences& preferences() override { return m_preferences; }
    std::shared_ptr<HostedSessionAccess> hostedSession() override {
        try {
            // The app:: qualifier is needed because this member function hides the free function
            // of the same name.
            return std::make_shared<ControllerSessionAccess>(app::hostedSession());
        } catch (const StateError&) {
            // It does not exist yet.
            return nullptr;
        }
    }
    bool hostedMode() override { return hostedConfig().site().enabled; }
    AppConfig brand() override { return configManager().config(); }
    QCoro::Task<bool> detectIpv6() override { return detectUsableIpv6(); }
    std::optional<Json> landingProxy() override {
        try {
            Json map = hostedLandingProxy().activeConfigMap();
            // A null map means that no landing proxy is active; callers then see the same nullopt
            // as in the StateError case.
            return map.is_null() ? std::nullopt : std::optional<Json>(std::move(map));
        } catch (const StateError&) {
            // A program without a secret store (a test's) has no landing proxy.
            return std::nullopt;
        }
    }
    QString externalControllerSecret() override { return {}; }
    QCoro::Task<Result<IpInfo>> checkIp(bool bypassAppProxy,
                                        std::optional<int> proxyPort) override {
        return request().checkIp(bypassAppProxy, std::nullopt, proxyPort);
    }

private:
    ProviderContainer& m_container;
    HostedPreferences m_preferences;
};

} // namespace

// The slot holds a plain pointer, so whoever installs the authorizer keeps ownership and must keep
// it alive while it is installed.
void setCoreAuthorizer(CoreAuthorizer* authorizer) {
    coreAuthorizerSlot.install(authorizer);
}

CoreAuthorizer* installedCoreAuthorizer() {
    return coreAuthorizerSlot.get();
}

std::shared_ptr<SetupEnvironment> processSetupEnvironment(ProviderContainer& container) {
    return std::make_shared<ProcessSetupEnvironment>(container);
}

} // namespace app
