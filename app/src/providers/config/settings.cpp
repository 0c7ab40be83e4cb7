/*
 * Defines one provider for each setting and the provider that joins them into a Config. Data flows
 * one way, from the settings to the document: when one of them changes, config runs again and
 * makes a whole new document from the current values. Nothing is written back to the settings from
 * here.
 */
#include "providers/config/settings.h"

namespace app {

const NotifierProvider<AppSetting> appSettingProvider("appSettingProvider", true);
const NotifierProvider<WindowSetting> windowSettingProvider("windowSettingProvider");
const NotifierProvider<VpnSetting> vpnSettingProvider("vpnSettingProvider", true);
const NotifierProvider<NetworkSetting> networkSettingProvider("networkSettingProvider", true);
const NotifierProvider<ThemeSetting> themeSettingProvider("themeSettingProvider", true);
const NotifierProvider<CurrentProfileId> currentProfileIdProvider("currentProfileIdProvider", true);
const NotifierProvider<DavSetting> davSettingProvider("davSettingProvider", true);
const NotifierProvider<OverrideDns> overrideDnsProvider("overrideDnsProvider", true);
const NotifierProvider<HotKeyActions> hotKeyActionsProvider("hotKeyActionsProvider", true);
const NotifierProvider<ProxiesStyleSetting>
    proxiesStyleSettingProvider("proxiesStyleSettingProvider", true);
const NotifierProvider<PatchClashConfigNotifier>
    patchClashConfigProvider("patchClashConfigProvider", true);
const NotifierProvider<ExcludeSSIDs> excludeSSIDsProvider("excludeSSIDsProvider", true);

namespace {
// All twelve watches run unconditionally and in a fixed order, so that a rebuild meets its old
// edges in sequence and ElementBase::addDependency reuses them without a search. A watch behind a
// condition would give that up. A setting left out here would neither reach the document nor cause
// a rebuild.
Config config(Ref& ref) {
    // Watched in this order; the document is then made from the values as they are, without
    // building a default document first.
    const auto& appSetting = ref.watch(appSettingProvider);
    const auto& window = ref.watch(windowSettingProvider);
    const auto& vpn = ref.watch(vpnSettingProvider);
    const auto& network = ref.watch(networkSettingProvider);
    const auto& theme = ref.watch(themeSettingProvider);
    const auto& currentProfileId = ref.watch(currentProfileIdProvider);
    const auto& dav = ref.watch(davSettingProvider);
    const auto& overrideDns = ref.watch(overrideDnsProvider);
    const auto& hotKeyActions = ref.watch(hotKeyActionsProvider);
    const auto& proxiesStyle = ref.watch(proxiesStyleSettingProvider);
    const auto& patchClashConfig = ref.watch(patchClashConfigProvider);
    const auto& excludeSSIDs = ref.watch(excludeSSIDsProvider);
    // Designated initialisers must follow the order in which Config declares its fields, which is
    // why this order differs from that of the watches. A field not named here would silently keep
    // its default.
    return Config{.currentProfileId = currentProfileId,
                  .overrideDns = overrideDns,
                  .hotKeyActions = hotKeyActions,
                  .appSettingProps = appSetting,
                  .davProps = dav,
                  .networkProps = network,
                  .vpnProps = vpn,
                  .themeProps = theme,
                  .proxiesStyleProps = proxiesStyle,
                  .windowProps = window,
                  .patchClashConfig = patchClashConfig,
                  .excludeSSIDs = excludeSSIDs};
}
} // namespace

const Provider<Config> configProvider("configProvider", config, true);

} // namespace app
