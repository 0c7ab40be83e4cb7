/*
 * Turns the start-up state and the stored settings into container overrides, one for each seeded
 * provider. An override replaces a provider's build with a function that returns a captured copy
 * of the field, so the provider's own build does not run and nothing is watched through it. A
 * notifier's setUp still runs first, and its operations can change the state afterwards; the seed
 * is a starting value, not a lock. A later rebuild would return to the seed.
 */
#include "providers/overrides.h"

#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/state/layout.h"

namespace app {

// Seeds go through overrideWithValue so that the compiler checks their type: the element later
// casts the stored build back from an untyped pointer without a check of its own.
std::vector<Override> buildAppStateOverrides(const AppState& state) {
    // The bounded lists are handed over as they are: a rebuild returns the same list objects.
    return {
        initProvider.overrideWithValue(state.isInit),
        backBlockProvider.overrideWithValue(state.backBlock),
        currentPageLabelProvider.overrideWithValue(state.pageLabel),
        packagesProvider.overrideWithValue(state.packages),
        sortNumProvider.overrideWithValue(state.sortNum),
        viewSizeProvider.overrideWithValue(state.viewSize),
        sideWidthProvider.overrideWithValue(state.sideWidth),
        delayDataSourceProvider.overrideWithValue(state.delayMap),
        groupsProvider.overrideWithValue(state.groups),
        checkIpNumProvider.overrideWithValue(state.checkIpNum),
        systemBrightnessProvider.overrideWithValue(state.brightness),
        runTimeProvider.overrideWithValue(state.runTime),
        providersProvider.overrideWithValue(state.providers),
        localIpProvider.overrideWithValue(state.localIp),
        requestsProvider.overrideWithValue(state.requests),
        versionProvider.overrideWithValue(state.version),
        logsProvider.overrideWithValue(state.logs),
        trafficsProvider.overrideWithValue(state.traffics),
        totalTrafficProvider.overrideWithValue(state.totalTraffic),
        realTunEnableProvider.overrideWithValue(state.realTunEnable),
        // The start-up state carries no overlay style on this platform: the empty style.
        systemUiOverlayStyleStateProvider.overrideWithValue(SystemUiOverlayStyle{}),
        coreStatusProvider.overrideWithValue(state.coreStatus),
    };
}

// The values are copied when this runs, so later changes to config do not reach the providers.
std::vector<Override> buildConfigOverrides(const Config& config) {
    // Building the vector from a braced list copies each Override, but the copies share one build
    // function through its shared_ptr, so the settings themselves are not copied again.
    return {
        appSettingProvider.overrideWithValue(config.appSettingProps),
        windowSettingProvider.overrideWithValue(config.windowProps),
        vpnSettingProvider.overrideWithValue(config.vpnProps),
        networkSettingProvider.overrideWithValue(config.networkProps),
        themeSettingProvider.overrideWithValue(config.themeProps),
        currentProfileIdProvider.overrideWithValue(config.currentProfileId),
        davSettingProvider.overrideWithValue(config.davProps),
        overrideDnsProvider.overrideWithValue(config.overrideDns),
        hotKeyActionsProvider.overrideWithValue(config.hotKeyActions),
        proxiesStyleSettingProvider.overrideWithValue(config.proxiesStyleProps),
        patchClashConfigProvider.overrideWithValue(config.patchClashConfig),
        excludeSSIDsProvider.overrideWithValue(config.excludeSSIDs),
    };
}

} // namespace app
