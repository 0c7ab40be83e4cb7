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
