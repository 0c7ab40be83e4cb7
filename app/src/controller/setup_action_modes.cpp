/*
 * Switches the routing mode and, for global, first finds a node for the GLOBAL group that the user
 * may see. Each request takes a new number from modeGeneration, and a switch that had to wait
 * compares its number before it writes, so the newest request wins. changeDesktopRoutingMode
 * builds on the same path and then sets the capture pair to match.
 */
#include "common/async/future.h"
#include "common/log/log.h"
#include "config/config_manager.h"
#include "controller/action_support.h"
#include "controller/profiles_action.h"
#include "controller/proxies_action.h"
#include "controller/setup_action.h"
#include "hosted/site/hosted_config_runtime.h"
#include "hosted/subscription/node_visibility.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/state/profile_state.h"

namespace app {

namespace {

const QString kGlobalGroupName = QStringLiteral("GLOBAL");

void writeMode(ProviderContainer& container, Mode mode) {
    container.notifier(patchClashConfigProvider)->update([mode](PatchClashConfig config) {
        config.mode = mode;
        return config;
    });
}

} // namespace

std::optional<QString> modeSwitchProxySelection(const std::optional<QString>& selection,
                                                const Group& group) {
    if (!selection || selection->isEmpty()) {
        return std::nullopt;
    }
    // With A and B in the group, a selection of B is carried over; a selection of C gives none,
    // and the caller falls back to the choice saved for GLOBAL.
    for (const Proxy& proxy : group.all) {
        if (proxy.name == *selection) {
            return selection;
        }
    }
    return std::nullopt;
}

void SetupAction::changeMode(Mode mode) {
    // Raised before any refusal, so every call ends a global switch still under way. If global
    // took 5 and rule then takes 6, the first finds 6 when its wait ends and writes nothing.
    const int64_t generation = ++modeGeneration;
    const bool hosted = m_environment->hostedMode();
    if (hosted && landingProxyActive()) {
        writeMode(m_container, Mode::rule);
        return;
    }
    // Here the old mode stays until a node has been set, and a failed switch leaves it in place.
    if (hosted && mode == Mode::global) {
        runUnawaited(discardResult(changeToHostedGlobalMode(generation)));
        return;
    }
    // Outside hosted mode global is written at once; the run that follows only looks for a node,
    // and its failure does not take the mode back.
    writeMode(m_container, mode);
    if (mode == Mode::global) {
        runUnawaited(discardResult(changeToHostedGlobalMode(generation)));
    }
}

QCoro::Task<bool> SetupAction::changeToHostedGlobalMode(int64_t generation) {
    // The group pointers below point into this local copy, so it must live as long as they are
    // used.
    const std::vector<Group> groups = m_container.read(groupsProvider);
    const Group* global = getGroup(groups, kGlobalGroupName);
    if (!global || global->all.empty()) {
        logWarning(
            QStringLiteral("Unable to enter hosted GLOBAL mode before proxies are available"));
        co_return false;
    }
    const std::optional<Profile> profile = m_container.read(currentProfileProvider);
    std::optional<QString> carried;
    if (profile && profile->currentGroupName) {
        if (const Group* current = getGroup(groups, *profile->currentGroupName)) {
            carried = current->getCurrentSelectedName(
                profile->selectedMap.value(*profile->currentGroupName));
        }
    }
    // The node in use now comes first if GLOBAL has it too, then the one saved for GLOBAL, then an
    // empty name.
    const std::optional<QString> candidate = modeSwitchProxySelection(carried, *global);
    const QString preferred = global->getCurrentSelectedName(
        candidate ? *candidate
                  : (profile ? profile->selectedMap.value(kGlobalGroupName) : QString()));
    const std::optional<QString> label =
        profile ? std::optional<QString>(profile->label) : std::nullopt;
    const std::optional<QString> site = hostedConfig().siteName();
    const std::optional<QString> name = preferredHostedVisibleProxyName(
        global->all, preferred, currentHostedVisibilitySwitches(),
        hostedManagedShadowsocksProxyNames(groups),
        [label, site](const Proxy& proxy) -> std::optional<bool> {
            return isHostedGlobalProxyNameHidden(proxy.name, label, site);
        });
    if (!name) {
        logWarning(QStringLiteral("Unable to enter hosted GLOBAL mode without a visible proxy"));
        co_return false;
    }
    std::weak_ptr<bool> alive = m_alive;
    auto proxies = m_container.read(proxiesActionProvider);
    std::exception_ptr failure;
    try {
        auto changing = proxies->changeProxy(kGlobalGroupName, *name);
        co_await std::move(changing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        logWarning(QStringLiteral("Unable to enter hosted GLOBAL mode: ") + errorLogText(failure));
        co_return false;
    }
    // The flag is tested before modeGeneration and the container, since the action may have ended
    // during the wait and its members with it.
    const auto live = alive.lock();
    if (!live || !*live || modeGeneration != generation) {
        co_return false;
    }
    // The node and the current group are recorded before the mode, so whoever reacts to global
    // already finds its selection in place.
    m_container.read(profilesActionProvider)->updateCurrentSelectedMap(kGlobalGroupName, *name);
    proxies->updateCurrentGroupName(kGlobalGroupName);
    writeMode(m_container, Mode::global);
    proxies->updateGroupsDebounce();
    co_return true;
}

QCoro::Task<bool> SetupAction::changeDesktopRoutingMode(Mode mode) {
    const int64_t generation = ++modeGeneration;
    std::weak_ptr<bool> alive = m_alive;
    if (mode == Mode::global) {
        if (landingProxyActive()) {
            co_return false;
        }
        auto switching = changeToHostedGlobalMode(generation);
        if (!co_await std::move(switching)) {
            co_return false;
        }
    } else {
        writeMode(m_container, mode);
    }
    // Tested again before the captures are touched, so an overtaken switch does not overwrite the
    // pair set by a newer one. A refused global has returned above with both captures unchanged.
    const auto live = alive.lock();
    if (!live || !*live || modeGeneration != generation) {
        co_return false;
    }
    const bool tun = mode == Mode::global;
    m_container.notifier(patchClashConfigProvider)->update([tun](PatchClashConfig config) {
        config.tun.enable = tun;
        return config;
    });
    m_container.notifier(networkSettingProvider)->update([tun](NetworkProps props) {
        props.systemProxy = !tun;
        return props;
    });
    co_return true;
}

} // namespace app
