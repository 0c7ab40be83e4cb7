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
Config config(Ref& ref) {
    Config c;
    c.appSettingProps = ref.watch(appSettingProvider);
    c.windowProps = ref.watch(windowSettingProvider);
    c.vpnProps = ref.watch(vpnSettingProvider);
    c.networkProps = ref.watch(networkSettingProvider);
    c.themeProps = ref.watch(themeSettingProvider);
    c.currentProfileId = ref.watch(currentProfileIdProvider);
    c.davProps = ref.watch(davSettingProvider);
    c.overrideDns = ref.watch(overrideDnsProvider);
    c.hotKeyActions = ref.watch(hotKeyActionsProvider);
    c.proxiesStyleProps = ref.watch(proxiesStyleSettingProvider);
    c.patchClashConfig = ref.watch(patchClashConfigProvider);
    c.excludeSSIDs = ref.watch(excludeSSIDsProvider);
    return c;
}
} // namespace

const Provider<Config> configProvider("configProvider", config, true);

} // namespace app
