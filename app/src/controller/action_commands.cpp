#include "controller/action_commands.h"

#include "common/async/future.h"
#include "common/base/brand.h"
#include "common/base/errors.h"
#include "common/log/log.h"
#include "controller/action_support.h"
#include "controller/common_action.h"
#include "controller/profiles_action.h"
#include "controller/proxies_action.h"
#include "controller/setup_action.h"
#include "controller/store_action.h"
#include "controller/system_action.h"
#include "core/core_controller.h"
#include "desktop/desktop_links.h"
#include "providers/app/flags.h"
#include "providers/app/network_detection.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/state/profile_state.h"
#include "providers/state/theme_tray.h"

#include <QTimer>

namespace app {

RootCommandHandlers actionCommandHandlers(ProviderContainer& container, ActionCommandParts parts) {
    ProviderContainer* c = &container;
    if (!parts.afterNextFrame) {
        parts.afterNextFrame = [](std::function<void()> run) {
            QTimer::singleShot(0, std::move(run));
        };
    }
    RootCommandHandlers h;
    h.exit = parts.exit;
    h.updateStart = [c] { c->read(commonActionProvider)->updateStart(); };
    h.updateMode = [c] { c->read(commonActionProvider)->updateMode(); };
    h.changeMode = [c](Mode mode) { c->read(runtimeLifecycleProvider)->changeMode(mode); };
    h.updateSystemProxy = [c] { c->read(systemActionProvider)->updateSystemProxy(); };
    h.updateTun = [c] { c->read(systemActionProvider)->updateTun(); };
    h.updateAutoLaunch = [c] { c->read(systemActionProvider)->updateAutoLaunch(); };
    h.applyAutoLaunch = parts.applyAutoLaunch;
    h.savePreferencesDebounce = [c] { c->read(storeActionProvider)->savePreferencesDebounce(); };
    h.updateGroupsDebounce = [c] { c->read(proxiesActionProvider)->updateGroupsDebounce(); };
    h.tryCheckIp = [c] { tryCheckIp(*c); };
    h.updateBrightness = [c, dark = parts.platformDark, after = parts.afterNextFrame] {
        if (!dark) {
            return;
        }
        // The last request before the frame wins: each reads the platform when it runs.
        after([c, dark] { updateBrightness(*c, dark()); });
    };
    h.checkPermissions = [c] { checkPermissions(*c); };
    // While the system sleeps the core stops listening; a failure is logged, the next wake-up
    // tries again.
    h.stopListener = [c]() -> QCoro::Task<void> {
        try {
            auto stopping = c->read(coreControllerProvider)->stopListener();
            co_await stopping;
        } catch (const std::exception& e) {
            logWarning(QStringLiteral("stopListener failed: ") + errorText(e));
        }
    };
    h.startListener = [c]() -> QCoro::Task<void> {
        try {
            auto starting = c->read(coreControllerProvider)->startListener();
            co_await starting;
        } catch (const std::exception& e) {
            logWarning(QStringLiteral("startListener failed: ") + errorText(e));
        }
    };
    return h;
}

void bindActionServices(RootServices& s, ProviderContainer& container) {
    ProviderContainer* c = &container;
    s.stopProxy = [c]() -> QCoro::Task<void> {
        auto stopping = c->read(runtimeLifecycleProvider)->updateStatus(false);
        co_await stopping;
    };
    s.setRuleRouting = [c] { c->read(runtimeLifecycleProvider)->changeMode(Mode::rule); };
    s.autoUpdateProfiles = [c]() -> QCoro::Task<void> {
        auto updating = c->read(profilesActionProvider)->autoUpdateProfiles();
        co_await updating;
    };
    s.addProfileFromUrl = [c](QString url) -> QCoro::Task<void> {
        auto adding = c->read(profilesActionProvider)->addProfileFormURL(std::move(url));
        co_await adding;
    };
    s.reconcileHiddenSelections =
        [c](std::vector<Group> groups,
            std::function<bool()> stillCurrent) -> QCoro::Task<std::vector<Group>> {
        auto reconciling =
            c->read(proxiesActionProvider)
                ->reconcileHostedHiddenProxySelections(std::move(groups), std::move(stillCurrent));
        co_return co_await reconciling;
    };
    s.syncHostedProfileFromUrl = [c](QString url) {
        return syncHostedProfileFromUrl(*c, std::move(url));
    };
    s.updateLocalIp = [c] { runUnawaited(c->read(systemActionProvider)->updateLocalIp()); };
    s.reapplyHostedProfile = [c]() -> QCoro::Task<void> {
        auto reapplying = c->read(setupActionProvider)->reapplyHostedProfileAfterNetworkRecovery();
        co_await reapplying;
    };
}

QCoro::Task<void> syncHostedProfileFromUrl(ProviderContainer& container, QString url) {
    // The one hosted profile carries the brand's name.
    auto syncing = container.read(profilesActionProvider)
                       ->syncHostedProfileWith(brandValues().displayName, std::move(url), false);
    co_await syncing;
}

void tryCheckIp(ProviderContainer& container) {
    const NetworkDetectionState state = container.read(networkDetectionProvider);
    if (!state.ipInfo && !state.isLoading) {
        container.notifier(checkIpNumProvider)->add();
    }
}

void updateBrightness(ProviderContainer& container, bool dark) {
    container.notifier(systemBrightnessProvider)
        ->setState(dark ? Brightness::dark : Brightness::light);
}

void toggleBrightness(ProviderContainer& container) {
    const ThemeMode next = container.read(currentBrightnessProvider) == Brightness::light
                               ? ThemeMode::dark
                               : ThemeMode::light;
    container.notifier(themeSettingProvider)->update([next](ThemeProps props) {
        props.themeMode = next;
        return props;
    });
}

QCoro::Task<void> disableCapture(ProviderContainer& container) {
    container.notifier(patchClashConfigProvider)->update([](PatchClashConfig config) {
        config.tun.enable = false;
        return config;
    });
    container.notifier(realTunEnableProvider)->setState(false);
    container.notifier(networkSettingProvider)->update([](NetworkProps props) {
        props.systemProxy = false;
        return props;
    });
    container.notifier(vpnSettingProvider)->update([](VpnProps props) {
        props.systemProxy = false;
        return props;
    });
    co_return;
}

} // namespace app
