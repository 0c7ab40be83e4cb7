#pragma once

// The user's settings at run time: one notifier per field of Config, and configProvider, which
// joins them back into the document that is saved and backed up. Nothing here touches the
// preference store.

#include "models/config.h"
#include "models/core_settings.h"
#include "providers/provider.h"

namespace app {

// A settings notifier: no operations of its own, changed with update() or setState().
template <class T>
class SettingNotifier : public Notifier<T> {
protected:
    T build(Ref&) override { return T{}; }
};

class AppSetting final : public SettingNotifier<AppSettingProps> {};
class WindowSetting final : public SettingNotifier<WindowProps> {};
class VpnSetting final : public SettingNotifier<VpnProps> {};
class NetworkSetting final : public SettingNotifier<NetworkProps> {};
class ThemeSetting final : public SettingNotifier<ThemeProps> {};
class CurrentProfileId final : public SettingNotifier<std::optional<int64_t>> {};
class DavSetting final : public SettingNotifier<std::optional<DAVProps>> {};
class OverrideDns final : public SettingNotifier<bool> {};
class HotKeyActions final : public SettingNotifier<std::vector<HotKeyAction>> {};
class ProxiesStyleSetting final : public SettingNotifier<ProxiesStyleProps> {};
class PatchClashConfigNotifier final : public SettingNotifier<PatchClashConfig> {};
class ExcludeSSIDs final : public SettingNotifier<QStringList> {};

extern const NotifierProvider<AppSetting> appSettingProvider;
extern const NotifierProvider<WindowSetting> windowSettingProvider;
extern const NotifierProvider<VpnSetting> vpnSettingProvider;
extern const NotifierProvider<NetworkSetting> networkSettingProvider;
extern const NotifierProvider<ThemeSetting> themeSettingProvider;
extern const NotifierProvider<CurrentProfileId> currentProfileIdProvider;
extern const NotifierProvider<DavSetting> davSettingProvider;
extern const NotifierProvider<OverrideDns> overrideDnsProvider;
extern const NotifierProvider<HotKeyActions> hotKeyActionsProvider;
extern const NotifierProvider<ProxiesStyleSetting> proxiesStyleSettingProvider;
extern const NotifierProvider<PatchClashConfigNotifier> patchClashConfigProvider;
extern const NotifierProvider<ExcludeSSIDs> excludeSSIDsProvider;

// The whole current Config; it watches the twelve settings and so keeps them alive.
extern const Provider<Config> configProvider;

} // namespace app
