/*
 * Answers the node page's reads from the process-wide providers, the hosted configuration and the
 * session, and turns changes in those providers into calls on the page. The reads keep no state of
 * their own: each one asks its source again, so the page gets the values of the moment it asks.
 * The cache partition is likewise worked out afresh from sign-in, profile, hosted mode and brand.
 * Going the other way, group and delay changes reach their own handlers, while profile,
 * configuration, selection and loading changes lead to a full rebuild. The page kind has to be set
 * before listening starts, because it decides what is listened to.
 */
#include "common/base/errors.h"
#include "config/config_manager.h"
#include "controller/delay_test/delay_test.h"
#include "core/runtime_config/landing_proxy.h"
#include "core/user_error_message.h"
#include "hosted/orlest/orlest_directory.h"
#include "hosted/orlest/orlest_identifier.h"
#include "hosted/session/hosted_session_controller.h"
#include "hosted/session/hosted_session_watch.h"
#include "hosted/site/hosted_config_runtime.h"
#include "hosted/subscription/node_visibility.h"
#include "hosted/transport/connection_verification.h"
#include "hosted/transport/transport_errors.h"
#include "l10n/l10n.h"
#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/qml/qml_container.h"
#include "providers/state/profile_state.h"
#include "providers/state/proxies_state.h"
#include "providers/state/selection_state.h"
#include "shell/node_page.h"

namespace app::shell {

namespace {

// Copies the two-level map, first by test URL and then by proxy name. Taking result[url] before
// the inner loop creates the entry, so a URL without proxies is kept as an empty map.
DashboardDelayMap toDashboardDelays(const DelayMap& delays) {
    DashboardDelayMap result;
    for (const auto& [url, proxies] : delays) {
        auto& target = result[url];
        for (const auto& [name, delay] : proxies) {
            target[name] = delay;
        }
    }
    return result;
}

// Only gathers the facts; nodePagePartition decides whether they give a partition for this page
// kind. A fact that does not hold is left at its default, as the profile id is when there is no
// current profile.
std::optional<NodePagePartition> livePartition(bool compact) {
    PartitionFacts facts;
    const auto session = preparedHostedSession();
    // No session counts as signed out, and the test comes first so that a null one is never asked.
    facts.authenticated = session && session->isAuthenticated();
    if (const std::optional<Profile> profile = qmlContainer().read(currentProfileProvider)) {
        facts.profileId = profile->id;
    }
    facts.hostedMode = hostedConfig().site().enabled;
    facts.brandId = configManager().config().brand.id;
    if (isOrlestBrand()) {
        const OrlestIdentifierController& orlest = orlestIdentifierController();
        const QString code = normalizeOrlestCode(orlest.activeCode().value_or(QString()));
        // Both conditions are needed: the service id is read through the profile, and a profile
        // held in a status other than ready must not give the snapshot its scope.
        if (orlest.status() == OrlestIdentifierStatus::ready && orlest.profile()) {
            facts.orlest = OrlestScope{orlest.profile()->serviceId, code};
        }
    }
    return nodePagePartition(facts, compact);
}

} // namespace

DashboardGroupCache& LiveNodePageReads::cache() const {
    return dashboardGroupCache();
}

std::optional<NodePagePartition> LiveNodePageReads::partition(bool compact) const {
    return livePartition(compact);
}

std::vector<Group> LiveNodePageReads::liveGroups() const {
    return qmlContainer().read(currentGroupsStateProvider).value;
}

Mode LiveNodePageReads::mode() const {
    return qmlContainer().read(patchClashConfigProvider).mode;
}

std::optional<Profile> LiveNodePageReads::profile() const {
    return qmlContainer().read(currentProfileProvider);
}

bool LiveNodePageReads::loading() const {
    return qmlContainer().read(loadingProvider(LoadingTag::proxies));
}

DashboardDelayMap LiveNodePageReads::liveDelays() const {
    return toDashboardDelays(qmlContainer().read(delayDataSourceProvider));
}

// The names of the managed nodes are looked up in groupsProvider, not in the members passed in, so
// the result can change with the groups even when members and switches stay the same.
std::vector<Proxy> LiveNodePageReads::visibleMembers(const std::vector<Proxy>& members) const {
    return hostedVisibleUserProxies(
        members, currentHostedVisibilitySwitches(),
        hostedManagedShadowsocksProxyNames(qmlContainer().read(groupsProvider)));
}

bool LiveNodePageReads::globalHidden(const QString& name,
                                     const std::optional<QString>& profileLabel) const {
    return isHostedGlobalProxyNameHidden(name, profileLabel, hostedConfig().siteName());
}

std::optional<QString> LiveNodePageReads::selectedName(const QString& group) const {
    return qmlContainer().read(selectedProxyNameProvider(group));
}

std::optional<QString> LiveNodePageReads::fixedName(const QString& group) const {
    return qmlContainer().read(proxyNameProvider(group));
}

std::optional<int64_t> LiveNodePageReads::delay(const QString& proxy,
                                                const std::optional<QString>& url) const {
    return readDelay(qmlContainer(), DelayRequest{proxy, url});
}

bool LiveNodePageReads::started() const {
    return qmlContainer().read(isStartProvider);
}

// True for one status only. False covers every other status, so it does not mean that the core is
// connected.
bool LiveNodePageReads::coreConnecting() const {
    return qmlContainer().read(coreStatusProvider) == CoreStatus::connecting;
}

bool LiveNodePageReads::initialised() const {
    return qmlContainer().read(initProvider);
}

std::optional<bool> LiveNodePageReads::showSsNodes() const {
    return hostedConfig().current().nodeVisibility().showSsNodes;
}

std::optional<bool> LiveNodePageReads::showAutoSelect() const {
    return hostedConfig().current().nodeVisibility().showAutoSelect;
}

std::optional<bool> LiveNodePageReads::showFallback() const {
    return hostedConfig().current().nodeVisibility().showFallback;
}

bool LiveNodePageReads::landingLock() const {
    // Before start-up hands the secret store over there is no landing proxy yet.
    try {
        return hostedLandingProxy().isActive();
    } catch (const StateError&) {
        // Only a StateError reads as no lock; other kinds of exception pass through to the caller.
        return false;
    }
}

// Rethrows the stored exception to get its type back, so the pointer must not be null. Whatever
// does not derive from std::exception carries no message to translate and gives the fallback.
QString LiveNodePageReads::userMessage(std::exception_ptr error, const QString& fallback) const {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return userFacingErrorMessage(e, fallback);
    } catch (...) {
        return fallback;
    }
}

QString LiveNodePageReads::connectionFailure(std::exception_ptr error) const {
    return connectionFailureMessage(error, currentAppLocalizations());
}

QString LiveNodePageReads::errorCategory(std::exception_ptr error) const {
    return hostedTransportErrorCategory(error);
}

// Appends to m_subscriptions without emptying it, so a second call on a list still filled would
// handle every change twice.
void NodePageState::listenLive() {
    ProviderContainer& container = qmlContainer();
    // The callbacks hold this guarded pointer instead of a bare one: it turns null when the page
    // is destroyed, and a late change then does nothing.
    QPointer<NodePageState> self(this);
    m_subscriptions.push_back(container.listen(currentGroupsStateProvider,
                                               [self](const GroupsState&, const GroupsState&) {
                                                   if (self) {
                                                       self->groupsChanged();
                                                   }
                                               }));
    m_subscriptions.push_back(
        container.listen(delayDataSourceProvider, [self](const DelayMap&, const DelayMap&) {
            if (self) {
                self->liveDelaysChanged();
            }
        }));
    // Generic parameters let one callback serve providers of different value types. Both values
    // are ignored, as rebuild takes none.
    auto refresh = [self](const auto&, const auto&) {
        if (self) {
            self->rebuild();
        }
    };
    m_subscriptions.push_back(container.listen(currentProfileProvider, refresh));
    m_subscriptions.push_back(container.listen(patchClashConfigProvider, refresh));
    m_subscriptions.push_back(container.listen(selectedMapProvider, refresh));
    m_subscriptions.push_back(container.listen(loadingProvider(LoadingTag::proxies), refresh));
    if (m_compact) {
        m_subscriptions.push_back(container.listen(
            currentPageLabelProvider, [self](const PageLabel&, const PageLabel& label) {
                if (self) {
                    self->setPageVisible(label == PageLabel::proxies);
                }
            }));
        // Read once directly, so that a page already in front when listening starts does not have
        // to wait for the label to change.
        setPageVisible(container.read(currentPageLabelProvider) == PageLabel::proxies);
    }
}

} // namespace app::shell
