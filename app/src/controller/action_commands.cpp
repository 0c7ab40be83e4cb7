#include "controller/action_commands.h"

#include "common/async/future.h"
#include "common/base/brand.h"
#include "common/base/errors.h"
#include "common/log/log.h"
#include "controller/action_support.h"
#include "controller/common_action.h"
#include "controller/global_state.h"
#include "controller/profiles_action.h"
#include "controller/proxies_action.h"
#include "controller/setup_action.h"
#include "controller/store_action.h"
#include "controller/system_action.h"
#include "core/core_controller.h"
#include "desktop/desktop_links.h"
#include "l10n/l10n.h"
#include "providers/app/flags.h"
#include "providers/app/network_detection.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/database/profiles.h"
#include "providers/state/profile_state.h"
#include "providers/state/theme_tray.h"

#include <QTimer>
#include <algorithm>
#include <optional>
#include <utility>

namespace app {

namespace {

bool g_askingForAccountProfile = false;
// The profile in use and the account's, when the user said no to switching between them: a no
// holds for the session, or every later sync would ask again.
std::optional<std::pair<int64_t, int64_t>> g_declinedAccountProfile;

const Profile* profileWithId(const std::vector<Profile>& profiles, int64_t id) {
    const auto found = std::find_if(profiles.begin(), profiles.end(),
                                    [id](const Profile& p) { return p.id == id; });
    return found == profiles.end() ? nullptr : &*found;
}

// The sync stores the account's subscription but leaves another profile in use (one that a link
// installed before the first sign-in made current). The hosted shell has no profile list to
// switch back with, so the user is asked here; only a yes changes the active profile.
QCoro::Task<void> offerAccountProfile(ProviderContainer& container, int64_t accountProfile) {
    const std::optional<int64_t> inUse = container.read(currentProfileIdProvider);
    if (!inUse || *inUse == accountProfile || g_askingForAccountProfile ||
        g_declinedAccountProfile == std::pair{*inUse, accountProfile}) {
        co_return;
    }
    const Profile* other = profileWithId(container.read(profilesProvider), *inUse);
    if (!other) {
        co_return;
    }
    g_askingForAccountProfile = true;
    const QString text = currentAppLocalizations().hostedUseAccountProfile(other->realLabel());
    std::optional<bool> answer;
    try {
        auto asking = globalState().showMessage(text);
        answer = co_await std::move(asking);
    } catch (...) {
        g_askingForAccountProfile = false;
        throw;
    }
    g_askingForAccountProfile = false;
    if (answer == false) {
        g_declinedAccountProfile = std::pair{*inUse, accountProfile};
    }
    // Nothing changes when the user meanwhile chose otherwise or the profile went.
    if (answer != true || container.read(currentProfileIdProvider) != inUse ||
        !profileWithId(container.read(profilesProvider), accountProfile)) {
        co_return;
    }
    logInfo(QStringLiteral("hosted account profile made current at the user's request"));
    container.notifier(currentProfileIdProvider)->setState(accountProfile);
}

} // namespace

QCoro::Task<void> syncHostedProfileFromUrl(ProviderContainer& container, QString url) {
    // The one hosted profile carries the brand's name.
    auto syncing = container.read(profilesActionProvider)
                       ->syncHostedProfileWith(brandValues().displayName, std::move(url), false);
    const Profile stored = co_await syncing;
    // Asked without holding up the sync's caller, which may hold the hosted lock.
    runUnawaited(offerAccountProfile(container, stored.id));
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

QCoro::Task<void> checkSetupProfileBuilds(ProviderContainer& container,
                                          std::shared_ptr<SetupAction> setup, int64_t profileId) {
    const SetupState setupState = co_await container.future(setupStateProvider(profileId));
    const PatchClashConfig patch = container.read(patchClashConfigProvider);
    co_await setup->profiles().getProfile(patch, setupState);
}

QCoro::Task<void> applySetupProfileNow(std::shared_ptr<SetupAction> setup) {
    ApplyProfileOptions options;
    options.force = true;
    options.silence = true;
    options.rethrowErrors = true;
    co_await setup->profiles().applyProfile(std::move(options));
}

} // namespace app
