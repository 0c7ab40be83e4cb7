/*
 * Carries proxy choices between the provider container, the core and the current profile. A
 * refresh asks the core for its groups, passes them through the hosted reconciliation and only
 * then publishes them, so the groups state gets the corrected selections. A change goes to the
 * core first, then deals with open connections, and in its debounced form ends by scheduling a
 * refresh. Work here can outlive the container, so the long-running methods look at
 * m_containerGone again after an await before they read a provider. Reconciliation runs under the
 * profile-apply mutex and reuses changeProxy both to replace a selection and to undo it.
 */
#include "controller/proxies_action.h"

#include "common/async/debouncer.h"
#include "common/async/future.h"
#include "common/log/log.h"
#include "controller/action_support.h"
#include "controller/global_state.h"
#include "core/core_controller.h"
#include "hosted/subscription/ip_pool_names.h"
#include "hosted/subscription/node_visibility.h"
#include "providers/app/clock.h"
#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/database/profiles.h"
#include "providers/state/profile_state.h"
#include "providers/state/proxies_state.h"

namespace app {

const Provider<std::shared_ptr<ProxiesAction>>
    proxiesActionProvider("proxiesActionProvider", [](Ref& ref) {
        auto action = std::make_shared<ProxiesAction>(ref.container());
        // Running work may hold the action after the container is disposed, so the hook tells it
        // to stop reading providers. The weak pointer keeps the hook itself from extending the
        // action's life.
        ref.onDispose([weak = std::weak_ptr<ProxiesAction>(action)] {
            if (const auto kept = weak.lock()) {
                kept->containerGone();
            }
        });
        return action;
    });

namespace {

// Refreshes and changes wait under separate tags, so a scheduled refresh does not take the place
// of a waiting proxy change.
const QString kUpdateGroupsTag = QStringLiteral("updateGroups");
const QString kChangeProxyTag = QStringLiteral("changeProxy");

// One switch the core has accepted during a reconciliation, with the proxy it replaced. The list
// of these is what an abandoned run walks back.
struct ReconcileChange {
    QString groupName;
    QString originalName;
};

} // namespace

ProxiesAction::ProxiesAction(ProviderContainer& container)
    : m_container(container)
    , m_debouncer(container.read(actionDebouncerProvider))
    , m_timers(container.read(clockProvider).timers) {}

CoreController& ProxiesAction::core() const {
    return *m_container.read(coreControllerProvider);
}

RuntimeLifecycle& ProxiesAction::lifecycle() const {
    return *m_container.read(runtimeLifecycleProvider);
}

QCoro::Task<std::vector<Group>>
ProxiesAction::loadGroups(std::optional<OrderedMap<QString, QString>> selectedMap) {
    // Without its container there is nothing to ask again, nor a clock to wait on.
    std::function<bool(const std::vector<Group>&)> empty =
        [this](const std::vector<Group>& groups) { return groups.empty() && !m_containerGone; };
    std::function<QCoro::Task<std::vector<Group>>()> attempt =
        [this, selectedMap]() -> QCoro::Task<std::vector<Group>> {
        if (m_containerGone) {
            co_return std::vector<Group>();
        }
        OrderedMap<QString, QString> selections;
        // A given map replaces the profile's selections completely, even when it is empty. With
        // neither a map nor a current profile the core gets an empty map.
        if (selectedMap) {
            selections = *selectedMap;
        } else if (const auto& profile = m_container.read(currentProfileProvider)) {
            selections = profile->selectedMap;
        }
        const ProxiesSortType sort = hostedModeEnabled()
                                         ? ProxiesSortType::none
                                         : m_container.read(proxiesStyleSettingProvider).sortType;
        auto groups = core().getProxiesGroups(m_container.read(appSettingProvider).testUrl,
                                              m_container.read(delayDataSourceProvider),
                                              std::move(selections), sort);
        co_return co_await std::move(groups);
    };
    // A container without its own timer source falls back to the system one for the pauses between
    // attempts.
    auto loaded = retry<std::vector<Group>>(empty, attempt, std::chrono::milliseconds(200), 3,
                                            m_timers ? *m_timers : systemTimerSource());
    co_return co_await std::move(loaded);
}

QCoro::Task<bool> ProxiesAction::updateGroups() {
    if (m_containerGone) {
        co_return false;
    }
    // Both conditions must hold to skip: before initialisation is marked done, the refresh goes
    // ahead whatever the core status is.
    if (m_container.read(initProvider) &&
        m_container.read(coreStatusProvider) != CoreStatus::connected) {
        logInfo(QStringLiteral("Skip proxy group refresh while the core is disconnected"));
        co_return false;
    }
    try {
        logInfo(QStringLiteral("updateGroups"));
        auto loading = loadGroups();
        std::vector<Group> loaded = co_await std::move(loading);
        // The container may have gone during the await, and both the reconciliation and the groups
        // state need it.
        if (m_containerGone) {
            co_return false;
        }
        // Reconciling comes before publishing, so watchers of the groups state do not first see
        // the hidden selection and then its replacement.
        auto reconciling = reconcileHostedHiddenProxySelections(std::move(loaded));
        std::vector<Group> groups = co_await std::move(reconciling);
        if (m_containerGone) {
            co_return false;
        }
        const bool any = !groups.empty();
        m_container.notifier(groupsProvider)->setState(std::move(groups));
        co_return any;
    } catch (...) {
        logInfo(QStringLiteral("updateGroups error: ") + errorLogText(std::current_exception()));
        co_return false;
    }
}

// A member coroutine does not keep its object alive. Taking self by value puts the shared pointer
// in the coroutine frame, which holds the action until the refresh ends.
QCoro::Task<void> ProxiesAction::refreshKeptAlive(std::shared_ptr<ProxiesAction> self) {
    auto refreshing = self->updateGroups();
    co_await std::move(refreshing);
}

void ProxiesAction::updateGroupsDebounce() {
    if (m_containerGone) {
        return;
    }
    // A call still waiting in the debouncer holds only a weak pointer, so it does nothing if the
    // action is destroyed first.
    std::weak_ptr<ProxiesAction> weak = weak_from_this();
    m_debouncer->call(kUpdateGroupsTag, [weak] {
        if (auto self = weak.lock()) {
            runUnawaited(refreshKeptAlive(std::move(self)));
        }
    });
}

namespace {

// Whether proxy, a member of group among groups, is kept from the hosted user now.
bool isHiddenHostedMember(const std::vector<Group>& groups, const QString& group,
                          const QString& proxy, const HostedVisibilitySwitches& switches) {
    // An unknown group or a proxy that is not a member counts as not hidden, so changeProxy leaves
    // the answer to the core.
    const Group* found = getGroup(groups, group);
    if (!found) {
        return false;
    }
    for (const Proxy& member : found->all) {
        if (member.name == proxy) {
            return isHostedUserProxyHidden(member, switches,
                                           hostedManagedShadowsocksProxyNames(groups));
        }
    }
    return false;
}

} // namespace

QCoro::Task<void> ProxiesAction::changeProxy(QString group, QString proxy) {
    if (m_containerGone) {
        co_return;
    }
    // The check uses the published groups and the switches as they are now, and it runs before the
    // core is contacted, so a refused choice leaves the core's selection as it was.
    const HostedVisibilitySwitches switches = currentHostedVisibilitySwitches();
    if (switches.hostedEnabled &&
        shouldHideHostedUserProxies(switches.hostedEnabled, switches.showAutoSelect,
                                    switches.showFallback, switches.showSsNodes) &&
        isHiddenHostedMember(m_container.read(groupsProvider), group, proxy, switches)) {
        throw StateError(QStringLiteral("Blocked selection of hidden hosted proxy: ") + group +
                         QLatin1Char('/') + proxy);
    }
    auto changing = core().changeProxy(ChangeProxyParams{group, proxy});
    const QString reply = co_await std::move(changing);
    // The core reports a refusal as text; an empty reply means the switch took place. Throwing
    // here also skips the connection handling below.
    if (!reply.isEmpty()) {
        throw StateError(reply);
    }
    if (m_containerGone) {
        co_return;
    }
    // Existing connections are dealt with only after the switch is accepted: closed if the user's
    // setting asks for it, otherwise reset.
    if (m_container.read(appSettingProvider).closeConnections) {
        auto closing = core().closeConnections();
        co_await std::move(closing);
    } else {
        auto resetting = core().resetConnections();
        co_await std::move(resetting);
    }
    if (m_containerGone) {
        co_return;
    }
    m_container.notifier(checkIpNumProvider)->add();
}

QCoro::Task<void> ProxiesAction::changeKeptAlive(std::shared_ptr<ProxiesAction> self, QString group,
                                                 QString proxy) {
    // The closure holds its own shared pointer, and an exception from changeProxy leaves it before
    // the refresh is scheduled, so only a successful change leads to one.
    std::function<QCoro::Task<void>()> change = [self, group, proxy]() -> QCoro::Task<void> {
        auto changing = self->changeProxy(group, proxy);
        co_await std::move(changing);
        self->updateGroupsDebounce();
    };
    auto running = globalState().safeRun(std::move(change));
    co_await std::move(running);
}

void ProxiesAction::changeProxyDebounce(QString group, QString proxy) {
    if (m_containerGone) {
        return;
    }
    std::weak_ptr<ProxiesAction> weak = weak_from_this();
    // One tag serves all groups. If group G1 is set to A and then G2 to B within the delay, only
    // the second change is sent.
    m_debouncer->call(kChangeProxyTag, [weak, group, proxy] {
        if (auto self = weak.lock()) {
            runUnawaited(changeKeptAlive(std::move(self), group, proxy));
        }
    });
}

namespace {

// Stores profile, changed by change, when it is the current one.
void storeCurrent(ProviderContainer& container,
                  const std::function<std::optional<Profile>(const Profile&)>& change) {
    const auto& current = container.read(currentProfileProvider);
    if (!current) {
        return;
    }
    // No value means nothing to store, which spares the profiles state a needless write.
    if (auto next = change(*current)) {
        container.notifier(profilesProvider)->put(*next);
    }
}

} // namespace

void ProxiesAction::updateCurrentGroupName(const QString& name) {
    storeCurrent(m_container, [&](const Profile& profile) -> std::optional<Profile> {
        if (profile.currentGroupName == name) {
            return std::nullopt;
        }
        Profile next = profile;
        next.currentGroupName = name;
        return next;
    });
}

void ProxiesAction::updateCurrentUnfoldSet(const OrderedSet<QString>& unfoldSet) {
    storeCurrent(m_container, [&](const Profile& profile) -> std::optional<Profile> {
        // Unlike the group name, the set is stored without comparing it with the old one.
        Profile next = profile;
        next.unfoldSet = unfoldSet;
        return next;
    });
}

void ProxiesAction::setDelay(const Delay& delay) {
    m_container.notifier(delayDataSourceProvider)->setDelay(delay);
}

// Clears the provider's updating key on each way out: a refusal, success or an exception. After a
// refusal the stored provider is left as it was; after success it is read back from the core,
// since the update itself returns only text.
QCoro::Task<QString> ProxiesAction::updateProvider(ExternalProvider provider) {
    auto updating = m_container.notifier(updatingKeysProvider);
    const QString key = provider.updatingKey();
    try {
        auto asking = core().updateExternalProvider(provider.name);
        const QString reply = co_await std::move(asking);
        if (!reply.isEmpty()) {
            updating->set(key, false);
            co_return reply;
        }
        auto reading = core().getExternalProvider(provider.name);
        const std::optional<ExternalProvider> fresh = co_await std::move(reading);
        m_container.notifier(providersProvider)->setProvider(fresh);
        updating->set(key, false);
        co_return QString();
    } catch (...) {
        updating->set(key, false);
        throw;
    }
}

QCoro::Task<void> ProxiesAction::stopForUnsafeSelection(ExecutionMarks marks) {
    // A runtime that is not started needs no stop, so this can be called for several groups in one
    // run.
    if (m_container.read(isStartProvider)) {
        auto stopping = lifecycle().updateStatus(false, false, marks);
        co_await std::move(stopping);
    }
}

QCoro::Task<std::vector<Group>> ProxiesAction::reconcileHostedHiddenProxySelections(
    std::vector<Group> groups, StillCurrent isStillCurrent, ExecutionMarks marks) {
    // The captures are references into this coroutine's frame, which stays alive because the
    // result is awaited below before the frame ends.
    std::function<QCoro::Task<std::vector<Group>>()> body = [&]() {
        return reconcileHostedHiddenProxySelectionsUnlocked(
            std::move(groups), std::move(isStillCurrent), std::nullopt, marks);
    };
    auto locked = lifecycle().profileApplyMutex().synchronized(std::move(body));
    co_return co_await std::move(locked);
}

QCoro::Task<std::vector<Group>> ProxiesAction::reconcileHostedHiddenProxySelectionsUnlocked(
    std::vector<Group> groups, StillCurrent isStillCurrent, std::optional<Profile> profileOverride,
    ExecutionMarks marks) {
    // Groups come back untouched when the container is gone or when the switches hide nothing, so
    // callers can pass any list through here.
    if (m_containerGone) {
        co_return groups;
    }
    const HostedVisibilitySwitches switches = currentHostedVisibilitySwitches();
    if (!shouldHideHostedUserProxies(switches.hostedEnabled, switches.showAutoSelect,
                                     switches.showFallback, switches.showSsNodes)) {
        co_return groups;
    }
    // The override lets a caller reconcile against a profile that is not the current one. With no
    // profile at all the selections start empty and nothing is stored at the end.
    const std::optional<Profile> profile =
        profileOverride ? profileOverride : m_container.read(currentProfileProvider);
    OrderedMap<QString, QString> selections =
        profile ? profile->selectedMap : OrderedMap<QString, QString>();
    bool changed = false;
    std::vector<ReconcileChange> records;
    // Worked out once from the whole incoming list, because whether a node counts as managed
    // depends on the groups together, not on the one being visited.
    const QSet<QString> managed = hostedManagedShadowsocksProxyNames(groups);
    std::vector<Group> result;
    result.reserve(groups.size());

    // Undoes the changes made so far, newest first, when the run has gone stale.
    auto abandonIfStale = [&]() -> QCoro::Task<bool> {
        if (!isStillCurrent || isStillCurrent()) {
            co_return false;
        }
        for (auto it = records.rbegin(); it != records.rend(); ++it) {
            if (it->originalName.isEmpty()) {
                auto stopping = stopForUnsafeSelection(marks);
                co_await std::move(stopping);
                continue;
            }
            // The undo goes through changeProxy, which can itself refuse a proxy that is still
            // hidden. That counts as not undone and stops the runtime. The flag is needed because
            // C++ does not allow co_await inside a catch block.
            bool undone = true;
            try {
                auto undoing = changeProxy(it->groupName, it->originalName);
                co_await std::move(undoing);
            } catch (...) {
                undone = false;
            }
            if (!undone) {
                auto stopping = stopForUnsafeSelection(marks);
                co_await std::move(stopping);
            }
        }
        co_return true;
    };

    for (const Group& group : groups) {
        // Checked before each group and again after each accepted change, so a stale run stops
        // early and its last change is included in the undo.
        auto staleBefore = abandonIfStale();
        if (co_await std::move(staleBefore)) {
            co_return groups;
        }
        // Internal pool groups pass through with whatever selection they have.
        if (group.name.startsWith(kHostedIpPoolInternalPrefix)) {
            result.push_back(group);
            continue;
        }
        const auto hasMember = [&](const QString& name) {
            return std::any_of(group.all.begin(), group.all.end(),
                               [&](const Proxy& p) { return p.name == name; });
        };
        const QString stored = selections.value(group.name);
        // A stored name that is no longer a member is dropped first, so it cannot influence the
        // effective selection. For members A and C, a stored B is removed and the profile is
        // marked as changed.
        if (!stored.isEmpty() && !hasMember(stored)) {
            selections.remove(group.name);
            changed = true;
        }
        const QString effective = group.getCurrentSelectedName(selections.value(group.name));
        const auto selected = std::find_if(group.all.begin(), group.all.end(),
                                           [&](const Proxy& p) { return p.name == effective; });
        // Only a selection that is both a real member and hidden needs a replacement.
        if (selected == group.all.end() || !isHostedUserProxyHidden(*selected, switches, managed)) {
            result.push_back(group);
            continue;
        }
        const std::optional<QString> replacement =
            preferredHostedVisibleProxyName(group.all, effective, switches, managed);
        if (!replacement) {
            // With no visible node to move to, the runtime is stopped rather than left on the
            // hidden one, and the stored choice is forgotten. The loop still goes on to the other
            // groups.
            auto stopping = stopForUnsafeSelection(marks);
            co_await std::move(stopping);
            if (selections.remove(group.name)) {
                changed = true;
            }
            result.push_back(group);
            logWarning(QStringLiteral("Hosted proxy group has no user-visible node: ") +
                       group.name);
            continue;
        }
        std::exception_ptr failure;
        try {
            auto changing = changeProxy(group.name, *replacement);
            co_await std::move(changing);
        } catch (...) {
            failure = std::current_exception();
        }
        // Handled outside the catch block because stopping has to be awaited. The stored selection
        // stays as it was, and no record is made since nothing was switched.
        if (failure) {
            auto stopping = stopForUnsafeSelection(marks);
            co_await std::move(stopping);
            result.push_back(group);
            logWarning(QStringLiteral("Unable to replace a hidden hosted proxy selection: ") +
                       errorLogText(failure));
            continue;
        }
        // Recorded only once the core has accepted the change. If G moves from hidden N1 to
        // visible N2, the record is G and N1, the selection for G becomes N2 and the returned
        // group's now is N2.
        records.push_back({group.name, effective});
        auto staleAfter = abandonIfStale();
        if (co_await std::move(staleAfter)) {
            co_return groups;
        }
        if (selections.value(group.name) != *replacement) {
            selections.insert(group.name, *replacement);
            changed = true;
        }
        Group moved = group;
        moved.now = *replacement;
        result.push_back(std::move(moved));
    }
    // The profile is written once, after the last group. A stale run returns before this point, so
    // it leaves the stored selections alone.
    if (profile && changed) {
        Profile next = *profile;
        next.selectedMap = selections;
        m_container.notifier(profilesProvider)->put(next);
    }
    co_return result;
}

} // namespace app
