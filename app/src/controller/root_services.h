#pragma once

// What the application root calls outside itself, split by concern. The composition root hands
// the root one implementation of each: the controller's own for the hosted session, the Orlest
// edition, the container's actions and the shutdown (below), the running client's for the screens;
// tests hand recording ones.

#include "hosted/discovery/api_discovery.h"
#include "hosted/orlest/orlest_directory.h"
#include "hosted/session/hosted_client_update.h"
#include "hosted/session/hosted_session_controller.h"
#include "hosted/site/hosted_config_runtime.h"
#include "models/state.h"

#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace app {

class ProviderContainer;
class TimerSource;

// What activating an Orlest service applies: the service's site settings and the configuration
// to publish (its manifest's when one was fetched and resolved, else the profile's own domains).
struct OrlestActivation {
    HostedSiteConfig site;
    HostedResolvedConfig resolved;
    bool discovered = false;
};

// The hosted site and its session.
class RootSessionServices {
public:
    virtual ~RootSessionServices() = default;
    virtual bool hostedMode() = 0;
    virtual bool orlestEdition() = 0;
    // The process's session; none before one is prepared.
    virtual std::shared_ptr<HostedSessionController> session() = 0;
    virtual QCoro::Task<void> initLandingProxy() = 0;
    // API discovery with origin probing off and a 12 s request limit; the failure kind recorded.
    virtual QCoro::Task<std::optional<HostedDiscoveryFailureKind>> refreshDiscovery() = 0;
    virtual QCoro::Task<HostedClientUpdateResult> checkUpdate() = 0;
    virtual QCoro::Task<void> clearBrandNetworkPolicyRevision() = 0;
};

// The Orlest edition: the identifier controller's start (its restored service, if any), the
// activation's resolution (never fails: a manifest that cannot be had leaves the profile's own
// domains), the runtime's configuration with a new session prepared as at start-up, and the reset
// of the selection after a failed activation.
class OrlestServices {
public:
    virtual ~OrlestServices() = default;
    virtual QCoro::Task<std::optional<OrlestServiceProfile>> initializeIdentifier() = 0;
    virtual QCoro::Task<OrlestActivation> resolveOrlestService(OrlestServiceProfile profile) = 0;
    virtual void applyOrlestService(const OrlestActivation& activation) = 0;
    virtual QCoro::Task<void> resetIdentifierSelection() = 0;
};

// The container's actions the root runs.
class RootActions {
public:
    virtual ~RootActions() = default;
    // GlobalState::attach.
    virtual QCoro::Task<void> attach() = 0;
    virtual QCoro::Task<void> syncHostedProfileFromUrl(QString subscriptionUrl) = 0;
    virtual QCoro::Task<void> reapplyHostedProfile() = 0;
    virtual QCoro::Task<void> closeConnections() = 0;
    virtual QCoro::Task<void> autoUpdateProfiles() = 0;
    virtual QCoro::Task<void> addProfileFromUrl(QString url) = 0;
    // The desktop routing change to rule mode (TUN off, system proxy on), started, not awaited.
    virtual void setRuleRouting() = 0;
    virtual QCoro::Task<void> stopProxy() = 0;
    virtual QCoro::Task<std::vector<Group>>
    reconcileHiddenSelections(std::vector<Group> groups, std::function<bool()> stillCurrent) = 0;
    virtual void updateLocalIp() = 0;
};

// The screens: the navigator, notices, prompts, the support chat and deep links.
class RootScreens {
public:
    virtual ~RootScreens() = default;
    // Whether the navigator has a context (the root's page stack exists).
    virtual bool navigatorReady() = 0;
    virtual void notify(const QString& text) = 0;
    virtual QCoro::Task<void> showUpdateDialog(HostedClientUpdateResult result) = 0;
    virtual QCoro::Task<void> showAccessPrompt(HostedServiceAccessStatus status) = 0;
    // The deep-link confirmation; true when the user wants the profile.
    virtual QCoro::Task<bool> confirmInstallConfig(QString url) = 0;
    virtual void syncSupportChatUser() = 0;
    virtual QCoro::Task<void> closeSupportChat() = 0;
    // Calls back with the URL of every install-config link from now on.
    virtual void listenLinks(std::function<void(QString)> callback) = 0;
    virtual void stopLinks() = 0;
};

// The end of the client after the root has stopped its own work.
class RootShutdown {
public:
    virtual ~RootShutdown() = default;
    virtual QCoro::Task<void> closeFallbacks() = 0;
    virtual QCoro::Task<void> destroyCore() = 0;
    virtual QCoro::Task<void> exit() = 0;
};

struct RootServices {
    RootSessionServices& sessions;
    OrlestServices& orlest;
    RootActions& actions;
    RootScreens& screens;
    RootShutdown& shutdown;
    TimerSource* timers = nullptr; // the event loop's when null
    // Milliseconds since the epoch; the wall clock when empty.
    std::function<int64_t()> nowMillis;
};

// --- the controller's own ---

class ProcessRootSession final : public RootSessionServices {
public:
    bool hostedMode() override;
    bool orlestEdition() override;
    std::shared_ptr<HostedSessionController> session() override;
    QCoro::Task<void> initLandingProxy() override;
    QCoro::Task<std::optional<HostedDiscoveryFailureKind>> refreshDiscovery() override;
    QCoro::Task<HostedClientUpdateResult> checkUpdate() override;
    QCoro::Task<void> clearBrandNetworkPolicyRevision() override;
};

class ProcessOrlestServices final : public OrlestServices {
public:
    QCoro::Task<std::optional<OrlestServiceProfile>> initializeIdentifier() override;
    QCoro::Task<OrlestActivation> resolveOrlestService(OrlestServiceProfile profile) override;
    void applyOrlestService(const OrlestActivation& activation) override;
    QCoro::Task<void> resetIdentifierSelection() override;
};

class ContainerRootActions final : public RootActions {
public:
    explicit ContainerRootActions(ProviderContainer& container)
        : m_container(container) {}

    QCoro::Task<void> attach() override;
    QCoro::Task<void> syncHostedProfileFromUrl(QString subscriptionUrl) override;
    QCoro::Task<void> reapplyHostedProfile() override;
    QCoro::Task<void> closeConnections() override;
    QCoro::Task<void> autoUpdateProfiles() override;
    QCoro::Task<void> addProfileFromUrl(QString url) override;
    void setRuleRouting() override;
    QCoro::Task<void> stopProxy() override;
    QCoro::Task<std::vector<Group>>
    reconcileHiddenSelections(std::vector<Group> groups,
                              std::function<bool()> stillCurrent) override;
    void updateLocalIp() override;

private:
    ProviderContainer& m_container;
};

// The fallback routes and the core closed, then the system action's exit.
class ProcessRootShutdown final : public RootShutdown {
public:
    explicit ProcessRootShutdown(ProviderContainer& container)
        : m_container(container) {}

    QCoro::Task<void> closeFallbacks() override;
    QCoro::Task<void> destroyCore() override;
    QCoro::Task<void> exit() override;

private:
    ProviderContainer& m_container;
};

} // namespace app
