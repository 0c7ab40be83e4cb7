/*
 * Turns the application root's calls into work on process-wide objects (the hosted configuration
 * and session, the Orlest identifier) and on actions read from the provider container. Most
 * methods start one task and await it, so the caller resumes when that work ends and receives its
 * exception, if any. Resolving an Orlest service is the exception: it catches discovery failures
 * and falls back to the profile's own domains, and its result takes effect when passed to the
 * apply step. Routing changes and local IP updates are started without waiting. The container is
 * held by reference and must outlive the objects that use it.
 */
#include "controller/root_services.h"

#include "common/async/future.h"
#include "common/async/timer_source.h"
#include "common/base/errors.h"
#include "common/log/log.h"
#include "config/config_manager.h"
#include "controller/action_commands.h"
#include "controller/action_support.h"
#include "controller/core_runtime.h"
#include "controller/global_state.h"
#include "controller/hosted_session_inputs.h"
#include "controller/profiles_action.h"
#include "controller/proxies_action.h"
#include "controller/setup_action.h"
#include "controller/system_action.h"
#include "core/core_controller.h"
#include "core/runtime_config/landing_proxy.h"
#include "hosted/orlest/orlest_identifier.h"
#include "hosted/site/hosted_preferences.h"
#include "hosted/transport/builtin_fallback.h"
#include "providers/state/profile_state.h"

namespace app {

using std::chrono::milliseconds;

namespace {

// Rethrows the stored exception to regain its type, since an exception_ptr cannot be inspected
// directly. Anything not derived from std::exception becomes "Object". The pointer must not be
// null, which holds when it comes from current_exception inside a handler.
QString rootFailureType(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return errorTypeName(e);
    } catch (...) {
        return QStringLiteral("Object");
    }
}

} // namespace

// --- session ---

bool ProcessRootSession::hostedMode() {
    // Read afresh at each call, so the answer follows a site configured later by
    // applyOrlestService.
    return hostedConfig().site().enabled;
}

bool ProcessRootSession::orlestEdition() {
    return isOrlestBrand();
}

std::shared_ptr<HostedSessionController> ProcessRootSession::session() {
    return hostedSession();
}

QCoro::Task<void> ProcessRootSession::initLandingProxy() {
    auto initializing = hostedLandingProxy().initialize();
    co_await std::move(initializing);
}

// The failure kind is read from the same discovery object that ran the refresh, and only after the
// await. If the refresh throws, the exception reaches the caller and no kind is returned.
QCoro::Task<std::optional<HostedDiscoveryFailureKind>> ProcessRootSession::refreshDiscovery() {
    HostedApiDiscovery discovery;
    auto refreshed = discovery.refreshRuntime(std::nullopt, false, milliseconds(12'000));
    co_await std::move(refreshed);
    co_return discovery.lastFailureKind();
}

QCoro::Task<HostedClientUpdateResult> ProcessRootSession::checkUpdate() {
    auto checking = hostedClientUpdateCoordinator().check(globalState().packageInfo().version);
    co_return co_await std::move(checking);
}

QCoro::Task<void> ProcessRootSession::clearBrandNetworkPolicyRevision() {
    HostedPreferences prefs;
    auto clearing = prefs.clearBrandNetworkPolicyRevision(configManager().config().brand.id);
    co_await std::move(clearing);
}

// --- Orlest ---

QCoro::Task<std::optional<OrlestServiceProfile>> ProcessOrlestServices::initializeIdentifier() {
    auto initializing = orlestIdentifierController().initialize();
    co_return co_await std::move(initializing);
}

QCoro::Task<OrlestActivation>
ProcessOrlestServices::resolveOrlestService(OrlestServiceProfile profile) {
    const AppConfig& brand = configManager().config();
    // Starts from the profile's own domains with discovered false, so there is a complete
    // activation to return however the discovery below ends.
    OrlestActivation activation{.site = orlestSiteConfig(profile, brand),
                                .resolved = orlestResolvedConfig(profile, brand)};
    try {
        // The 12,000 ms limit covers the manifest fetch alone, not the resolution after it. The
        // time-out's answer is an empty optional, which skips the block below just as a fetch that
        // yields no manifest does.
        auto fetching = withTimeout<std::optional<HostedOssManifest>>(
            orlestIdentifierController().fetchServiceManifest(), [] {},
            [] { return std::optional<HostedOssManifest>(); }, milliseconds(12'000),
            systemTimerSource());
        const std::optional<HostedOssManifest> manifest = co_await std::move(fetching);
        if (manifest) {
            // Given the new site's settings explicitly, because applyOrlestService has not yet
            // configured the process for this service.
            HostedApiDiscovery discovery({.config = activation.site});
            auto resolving = discovery.resolveManifest(*manifest, profile.apiDomains);
            activation.resolved = co_await std::move(resolving);
            // Set only once the resolved configuration has been assigned. If resolveManifest
            // throws, resolved keeps the profile's domains and discovered stays false.
            activation.discovered = true;
        }
    } catch (...) {
        // Logs the exception's type without its message, then goes on to return the fallback
        // activation.
        logWarning(QStringLiteral("Orlest service API discovery skipped (%1)")
                       .arg(rootFailureType(std::current_exception())));
    }
    co_return activation;
}

// The site goes in first, then its resolved configuration, and the session is prepared last, when
// both are in place.
void ProcessOrlestServices::applyOrlestService(const OrlestActivation& activation) {
    hostedConfig().configure(activation.site);
    hostedConfig().apply(activation.resolved);
    prepareHostedSession(hostedSessionInputs(configManager().config().security));
}

QCoro::Task<void> ProcessOrlestServices::resetIdentifierSelection() {
    auto resetting = orlestIdentifierController().resetSelection();
    co_await std::move(resetting);
}

// --- actions ---

QCoro::Task<void> ContainerRootActions::attach() {
    auto attaching = globalState().attach();
    co_await std::move(attaching);
}

QCoro::Task<void> ContainerRootActions::syncHostedProfileFromUrl(QString subscriptionUrl) {
    // The app:: qualifier is needed: the member of the same name hides the free function, so an
    // unqualified call would find the one-argument member instead.
    auto syncing = app::syncHostedProfileFromUrl(m_container, std::move(subscriptionUrl));
    co_await std::move(syncing);
}

QCoro::Task<void> ContainerRootActions::reapplyHostedProfile() {
    auto reapplying = m_container.read(setupActionProvider)
                          ->profiles()
                          .reapplyHostedProfileAfterNetworkRecovery();
    co_await std::move(reapplying);
}

QCoro::Task<void> ContainerRootActions::closeConnections() {
    // Without a core there is nothing to close, and the task completes normally.
    if (CoreController* core = m_container.read(coreControllerProvider)) {
        auto closing = core->closeConnections();
        co_await std::move(closing);
    }
}

QCoro::Task<void> ContainerRootActions::autoUpdateProfiles() {
    auto updating = m_container.read(profilesActionProvider)->autoUpdateProfiles();
    co_await std::move(updating);
}

QCoro::Task<void> ContainerRootActions::addProfileFromUrl(QString url) {
    auto adding = m_container.read(profilesActionProvider)->addProfileFormURL(std::move(url));
    co_await std::move(adding);
}

// Returns without waiting for the change to end, and its result is discarded, so the caller cannot
// tell from this call whether rule mode was taken.
void ContainerRootActions::setRuleRouting() {
    // The desktop road: rule mode with TUN off and the system proxy on.
    runUnawaited(
        discardResult(m_container.read(setupActionProvider)->changeDesktopRoutingMode(Mode::rule)));
}

QCoro::Task<void> ContainerRootActions::stopProxy() {
    auto stopping = m_container.read(runtimeLifecycleProvider)->updateStatus(false);
    co_await std::move(stopping);
}

QCoro::Task<std::vector<Group>>
ContainerRootActions::reconcileHiddenSelections(std::vector<Group> groups,
                                                std::function<bool()> stillCurrent) {
    // Both arguments are moved on to the proxies action, and the caller continues with the groups
    // it returns, not the ones passed in.
    auto reconciling =
        m_container.read(proxiesActionProvider)
            ->reconcileHostedHiddenProxySelections(std::move(groups), std::move(stillCurrent));
    co_return co_await std::move(reconciling);
}

void ContainerRootActions::updateLocalIp() {
    runUnawaited(m_container.read(systemActionProvider)->updateLocalIp());
}

// --- shutdown ---

QCoro::Task<void> ProcessRootShutdown::closeFallbacks() {
    auto closing = closeHostedFallbacks();
    co_await std::move(closing);
}

QCoro::Task<void> ProcessRootShutdown::destroyCore() {
    // A null core counts as already gone, so shutdown can go on to its next step.
    if (CoreController* core = m_container.read(coreControllerProvider)) {
        auto destroying = core->destroy();
        co_await std::move(destroying);
    }
}

QCoro::Task<void> ProcessRootShutdown::exit() {
    // The proxy, the tray, the window and the core, behind the exit's watchdog.
    auto exiting = m_container.read(systemActionProvider)->handleExit();
    co_await std::move(exiting);
}

} // namespace app
