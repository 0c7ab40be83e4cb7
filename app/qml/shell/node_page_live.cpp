#include "common/base/errors.h"
#include "config/config_manager.h"
#include "controller/delay_test/delay_test.h"
#include "controller/global_state.h"
#include "controller/profiles_action.h"
#include "controller/proxies_action.h"
#include "controller/setup_action.h"
#include "core/runtime_config/landing_proxy.h"
#include "core/user_error_message.h"
#include "hosted/orlest/orlest_directory.h"
#include "hosted/orlest/orlest_identifier.h"
#include "hosted/session/hosted_session_controller.h"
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

std::shared_ptr<HostedSessionController> sessionOrNone() {
    try {
        return hostedSession();
    } catch (const StateError&) {
        return nullptr;
    }
}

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

DelayMap toDelayMap(const DashboardDelayMap& delays) {
    DelayMap result;
    for (const auto& [url, proxies] : delays) {
        OrderedMap<QString, std::optional<int64_t>> inner;
        for (const auto& [name, delay] : proxies) {
            inner.insert(name, delay);
        }
        result.insert(url, std::move(inner));
    }
    return result;
}

std::optional<NodePagePartition> livePartition(bool compact) {
    PartitionFacts facts;
    const auto session = sessionOrNone();
    facts.authenticated = session && session->isAuthenticated();
    if (const std::optional<Profile> profile = qmlContainer().read(currentProfileProvider)) {
        facts.profileId = profile->id;
    }
    facts.hostedMode = hostedConfig().site().enabled;
    facts.brandId = configManager().config().brand.id;
    if (isOrlestBrand()) {
        const OrlestIdentifierController& orlest = orlestIdentifierController();
        const QString code = normalizeOrlestCode(orlest.activeCode().value_or(QString()));
        if (orlest.status() == OrlestIdentifierStatus::ready && orlest.profile()) {
            facts.orlest = OrlestScope{orlest.profile()->serviceId, code};
        }
    }
    return nodePagePartition(facts, compact);
}

QCoro::Task<void> reloadLiveNodes() {
    ProviderContainer& container = qmlContainer();
    const auto profiles = container.read(profilesActionProvider);
    const auto session = sessionOrNone();
    if (session && session->isAuthenticated()) {
        const QString brand = configManager().config().brand.displayName;
        auto sync = [profiles, brand](QString url) -> QCoro::Task<Profile> {
            co_return co_await profiles->syncHostedProfileForNodeRefresh(brand, url);
        };
        auto syncing = session->useFreshSubscriptionUrlForNodeSync(sync);
        co_await std::move(syncing);
        co_return;
    }
    const std::optional<Profile> profile = container.read(currentProfileProvider);
    if (profile && !profile->url.isEmpty()) {
        auto updating = profiles->updateProfileForNodeRefresh(*profile);
        co_await std::move(updating);
    }
}

} // namespace

std::optional<NodePagePartition> LiveNodePageEnvironment::partition(bool compact) const {
    return livePartition(compact);
}

std::vector<Group> LiveNodePageEnvironment::liveGroups() const {
    return qmlContainer().read(currentGroupsStateProvider).value;
}

Mode LiveNodePageEnvironment::mode() const {
    return qmlContainer().read(patchClashConfigProvider).mode;
}

std::optional<Profile> LiveNodePageEnvironment::profile() const {
    return qmlContainer().read(currentProfileProvider);
}

bool LiveNodePageEnvironment::loading() const {
    return qmlContainer().read(loadingProvider(LoadingTag::proxies));
}

DashboardDelayMap LiveNodePageEnvironment::liveDelays() const {
    return toDashboardDelays(qmlContainer().read(delayDataSourceProvider));
}

std::vector<Proxy>
LiveNodePageEnvironment::visibleMembers(const std::vector<Proxy>& members) const {
    return hostedVisibleUserProxies(
        members, currentHostedVisibilitySwitches(),
        hostedManagedShadowsocksProxyNames(qmlContainer().read(groupsProvider)));
}

bool LiveNodePageEnvironment::globalHidden(const QString& name,
                                           const std::optional<QString>& profileLabel) const {
    return isHostedGlobalProxyNameHidden(name, profileLabel, hostedConfig().siteName());
}

std::optional<QString> LiveNodePageEnvironment::selectedName(const QString& group) const {
    return qmlContainer().read(selectedProxyNameProvider(group));
}

std::optional<QString> LiveNodePageEnvironment::fixedName(const QString& group) const {
    return qmlContainer().read(proxyNameProvider(group));
}

std::optional<int64_t> LiveNodePageEnvironment::delay(const QString& proxy,
                                                      const std::optional<QString>& url) const {
    return readDelay(qmlContainer(), DelayRequest{proxy, url});
}

bool LiveNodePageEnvironment::started() const {
    return qmlContainer().read(isStartProvider);
}

bool LiveNodePageEnvironment::coreConnecting() const {
    return qmlContainer().read(coreStatusProvider) == CoreStatus::connecting;
}

bool LiveNodePageEnvironment::initialised() const {
    return qmlContainer().read(initProvider);
}

std::optional<bool> LiveNodePageEnvironment::showSsNodes() const {
    return hostedConfig().current().nodeVisibility().showSsNodes;
}

std::optional<bool> LiveNodePageEnvironment::showAutoSelect() const {
    return hostedConfig().current().nodeVisibility().showAutoSelect;
}

std::optional<bool> LiveNodePageEnvironment::showFallback() const {
    return hostedConfig().current().nodeVisibility().showFallback;
}

bool LiveNodePageEnvironment::landingLock() const {
    // Before start-up hands the secret store over there is no landing proxy yet.
    try {
        return hostedLandingProxy().isActive();
    } catch (const StateError&) {
        return false;
    }
}

QString LiveNodePageEnvironment::userMessage(std::exception_ptr error,
                                             const QString& fallback) const {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return userFacingErrorMessage(e, fallback);
    } catch (...) {
        return fallback;
    }
}

QString LiveNodePageEnvironment::connectionFailure(std::exception_ptr error) const {
    return connectionFailureMessage(error, currentAppLocalizations());
}

QString LiveNodePageEnvironment::errorCategory(std::exception_ptr error) const {
    return hostedTransportErrorCategory(error);
}

DashboardGroupCache& LiveNodePageEnvironment::cache() const {
    return dashboardGroupCache();
}

void LiveNodePageEnvironment::setLiveDelays(const DashboardDelayMap& delays) const {
    qmlContainer().notifier(delayDataSourceProvider)->setState(toDelayMap(delays));
}

void LiveNodePageEnvironment::applySnapshotVisibility(
    const DashboardGroupSnapshot& snapshot) const {
    if (hostedConfig().remoteLoaded() ||
        (!snapshot.showSsNodes && !snapshot.showAutoSelect && !snapshot.showFallback)) {
        return;
    }
    const HostedNodeVisibility now = hostedConfig().current().nodeVisibility();
    hostedConfig().apply(
        hostedConfig().current().copyWith(snapshot.showSsNodes.value_or(now.showSsNodes),
                                          snapshot.showAutoSelect.value_or(now.showAutoSelect),
                                          snapshot.showFallback.value_or(now.showFallback)));
}

QCoro::Task<void> LiveNodePageEnvironment::delayTest(std::vector<Proxy> proxies,
                                                     QString url) const {
    return app::delayTest(std::move(proxies), url.isEmpty() ? std::nullopt : std::optional(url));
}

QCoro::Task<void> LiveNodePageEnvironment::proxyDelayTest(Proxy proxy, QString url) const {
    return app::proxyDelayTest(std::move(proxy), url.isEmpty() ? std::nullopt : std::optional(url));
}

QCoro::Task<void> LiveNodePageEnvironment::changeProxy(QString group, QString proxy) const {
    return qmlContainer().read(proxiesActionProvider)->changeProxy(group, proxy);
}

void LiveNodePageEnvironment::updateSelectedMap(QString group, QString proxy) const {
    qmlContainer().read(profilesActionProvider)->updateCurrentSelectedMap(group, proxy);
}

void LiveNodePageEnvironment::updateCurrentGroupName(QString group) const {
    qmlContainer().read(proxiesActionProvider)->updateCurrentGroupName(group);
}

QCoro::Task<void> LiveNodePageEnvironment::connectAndVerify() const {
    return qmlContainer().read(setupActionProvider)->lifecycle().connectAndVerify();
}

QCoro::Task<void> LiveNodePageEnvironment::updateStatus(bool start, bool isInit) const {
    return qmlContainer().read(setupActionProvider)->lifecycle().updateStatus(start, isInit);
}

QCoro::Task<void> LiveNodePageEnvironment::reloadFromServer() const {
    return reloadLiveNodes();
}

void LiveNodePageEnvironment::changeMode(Mode mode) const {
    qmlContainer().read(setupActionProvider)->changeMode(mode);
}

void LiveNodePageEnvironment::notify(const QString& text) const {
    globalState().showNotifier(text);
}

void LiveNodePageEnvironment::setPageLabel(PageLabel label) const {
    qmlContainer().notifier(currentPageLabelProvider)->setState(label);
}

void NodePageState::listenLive() {
    ProviderContainer& container = qmlContainer();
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
        setPageVisible(container.read(currentPageLabelProvider) == PageLabel::proxies);
    }
}

} // namespace app::shell
