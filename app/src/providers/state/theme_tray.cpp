/*
 * Derives colour schemes, brightness, tray state, the network check's trigger and hot keys from
 * other providers, and keeps no state of its own. A scheme starts in appColorSchemeProvider, which
 * picks the seed, passes through genColorSchemeProvider, which resolves and expands it, and comes
 * back to be blackened if it is dark. Where only some fields of a setting matter, select narrows
 * the dependency to them, so that a change elsewhere in that setting does not rebuild the result.
 */
#include "providers/state/theme_tray.h"

#include "hosted/subscription/node_visibility.h"
#include "providers/app/flags.h"
#include "providers/app/platform_colors.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/state/navigation_state.h"
#include "providers/state/proxies_state.h"
#include "providers/state/selection_state.h"
#include "theme/dynamic_scheme.h"

namespace app {

// Mixes the same three fields that the defaulted operator== compares, so equal requests hash
// alike.
size_t ColorSchemeRequest::hash() const {
    return hashCombine(hashCombine(hashValue(brightness), hashValue(color)),
                       hashValue(ignoreConfig));
}

QString ColorSchemeRequest::debugText() const {
    // The colour is padded to eight digits, so that a zero alpha still shows: 0xFF00 gives
    // 0000FF00.
    return QStringLiteral("(%1, color: %2, ignoreConfig: %3)")
        .arg(enumName(brightness),
             color ? QStringLiteral("0x%1").arg(*color, 8, 16, QLatin1Char('0')).toUpper()
                   : QStringLiteral("null"),
             ignoreConfig ? QStringLiteral("true") : QStringLiteral("false"));
}

std::optional<uint32_t> appSchemeSeed(bool hosted, bool hasPrimaryColor) {
    if (hosted && !hasPrimaryColor) {
        return uint32_t(kDefaultPrimaryColor);
    }
    // No seed is not a failure: it leaves the choice to schemeSeedColor.
    return std::nullopt;
}

const ProviderFamily<ColorScheme, ColorSchemeRequest> genColorSchemeProvider(
    "genColorSchemeProvider",
    [](Ref& ref, const ColorSchemeRequest& request) {
        const auto theme = ref.select(themeSettingProvider, [](const ThemeProps& t) {
            return VM2<std::optional<int64_t>, SchemeVariant>{t.primaryColor, t.schemeVariant};
        });
        const uint32_t seed = schemeSeedColor(ref, request.color, request.ignoreConfig, theme.a);
        return generateColorScheme(seed, theme.b, request.brightness);
    },
    true);

const ProviderFamily<ColorScheme, Brightness> appColorSchemeProvider(
    "appColorSchemeProvider",
    [](Ref& ref, const Brightness& brightness) {
        // Only whether a colour is set matters here. Going from one colour to another leaves this
        // true, and the new colour arrives through genColorSchemeProvider, which selects the value
        // itself.
        const bool hasPrimaryColor = ref.select(
            themeSettingProvider, [](const ThemeProps& t) { return t.primaryColor.has_value(); });
        const ColorScheme scheme = ref.watch(genColorSchemeProvider(
            {brightness,
             appSchemeSeed(currentHostedVisibilitySwitches().hostedEnabled, hasPrimaryColor),
             false}));
        // Returning before pureBlack is selected keeps the light scheme independent of that
        // setting.
        if (brightness == Brightness::light) {
            return scheme;
        }
        const bool pureBlack =
            ref.select(themeSettingProvider, [](const ThemeProps& t) { return t.pureBlack; });
        return toPureBlack(scheme, pureBlack);
    },
    true);

const Provider<Brightness> currentBrightnessProvider(
    "currentBrightnessProvider",
    [](Ref& ref) {
        const ThemeMode mode =
            ref.select(themeSettingProvider, [](const ThemeProps& t) { return t.themeMode; });
        // Watched before the mode is examined, so the dependency exists in every mode; dark and
        // light ignore the value.
        const Brightness system = ref.watch(systemBrightnessProvider);
        switch (mode) {
        case ThemeMode::dark:
            return Brightness::dark;
        case ThemeMode::light:
            return Brightness::light;
        case ThemeMode::system:
            break;
        }
        return system;
    },
    true);

const Provider<TrayState> trayStateProvider(
    "trayStateProvider",
    [](Ref& ref) {
        TrayState state;
        // The members a, b and c follow the order of the template arguments, so the assignments
        // below must change together with this selector.
        const auto core = ref.select(patchClashConfigProvider, [](const PatchClashConfig& c) {
            return VM3<Mode, int64_t, bool>{c.mode, c.mixedPort, c.tun.enable};
        });
        state.mode = core.a;
        state.port = core.b;
        state.tunEnable = core.c;
        const auto app = ref.select(appSettingProvider, [](const AppSettingProps& p) {
            return VM3<bool, std::optional<QString>, bool>{p.autoLaunch, p.locale, p.showTrayTitle};
        });
        state.autoLaunch = app.a;
        state.locale = app.b;
        state.showTrayTitle = app.c;
        state.systemProxy =
            ref.select(networkSettingProvider, [](const NetworkProps& p) { return p.systemProxy; });
        // Whether the run time is there, not the run time: it ticks every second.
        state.isStart = ref.select(runTimeProvider, [](const std::optional<int64_t>& runTime) {
            return runTime.has_value();
        });
        // The system's brightness, not currentBrightnessProvider: the application's theme mode has
        // no influence on this field.
        state.brightness = ref.watch(systemBrightnessProvider);
        state.groups = ref.watch(currentGroupsStateProvider).value;
        state.selectedMap = ref.watch(selectedMapProvider);
        return state;
    },
    true);

// The counter makes a repeated check visible: going from 4 to 5 changes the triple even while both
// flags stay the same.
const Provider<VM3<bool, int64_t, bool>> checkIpProvider(
    "checkIpProvider",
    [](Ref& ref) {
        const bool init = ref.watch(initProvider);
        const int64_t checkIpNum = ref.watch(checkIpNumProvider);
        // Reduced to a bool, so that moving or adding other cards does not change the result.
        const bool detecting = ref.select(dashboardStateProvider, [](const DashboardState& s) {
            return std::find(s.dashboardWidgets.begin(), s.dashboardWidgets.end(),
                             DashboardWidget::networkDetection) != s.dashboardWidgets.end();
        });
        return VM3<bool, int64_t, bool>{init, checkIpNum, detecting};
    },
    true);

const ProviderFamily<HotKeyAction, HotAction> getHotKeyActionProvider(
    "getHotKeyActionProvider",
    [](Ref& ref, const HotAction& action) {
        return ref.select(
            hotKeyActionsProvider, [action](const std::vector<HotKeyAction>& actions) {
                // The first entry wins if an action is listed twice.
                const auto it =
                    std::find_if(actions.begin(), actions.end(),
                                 [action](const HotKeyAction& a) { return a.action == action; });
                // The fallback still names the action, so callers get a usable value without
                // handling an absent one.
                return it != actions.end() ? *it : HotKeyAction{action, {}, {}};
            });
    },
    true);

} // namespace app
