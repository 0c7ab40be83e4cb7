#pragma once

// The settings document: every user setting of the client in one value, stored whole under the
// preference key "config". Readers are strict, except for the application switches, the theme
// and the dashboard cards, which fall back to their defaults as a whole.

#include "models/core_settings.h"
#include "models/enum/enums.h"
#include "models/values.h"

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace app {

APP_ENUM(ThemeMode, system, light, dark)
APP_ENUM(SchemeVariant, tonalSpot, fidelity, monochrome, neutral, vibrant, expressive, content,
         rainbow, fruitSalad)

// The dashboard cards of a new installation, in display order.
std::vector<DashboardWidget> defaultDashboardWidgets();
// The cards of a stored list; the default list when there is none or any name is unknown.
std::vector<DashboardWidget> dashboardWidgetsSafeFormJson(const Json& j);

struct DashboardWidgetsCodec {
    static Json write(const std::vector<DashboardWidget>& widgets) { return toJsonValue(widgets); }
    static void read(const Json& j, std::vector<DashboardWidget>& out);
};

// The endpoint that answers 204: what a delay test asks unless told otherwise.
inline const QString kDefaultTestUrl = QStringLiteral("https://www.gstatic.com/generate_204");

struct AppSettingProps {
    std::optional<QString> locale; // "zh_CN"; none: the system language
    std::vector<DashboardWidget> dashboardWidgets = defaultDashboardWidgets();
    bool onlyStatisticsProxy = false;
    bool autoLaunch = false;
    bool silentLaunch = false;
    bool autoRun = false;
    bool openLogs = false;
    bool closeConnections = true;
    QString testUrl = kDefaultTestUrl;
    bool isAnimateToPage = true;
    bool autoCheckUpdate = true;
    bool showLabel = false;
    bool disclaimerAccepted = false;
    bool crashlyticsTip = false;
    bool crashlytics = false;
    bool minimizeOnExit = true;
    bool hidden = false;
    bool developerMode = false;
    RestoreStrategy restoreStrategy = RestoreStrategy::compatible;
    bool showTrayTitle = true;
    QString customUserAgent;

    // The switches read from the object; the defaults when there is none or anything fails.
    static AppSettingProps safeFromJson(const Json& j);

    bool operator==(const AppSettingProps&) const = default;
};

APP_RECORD(AppSettingProps, APP_FIELD(locale),
           APP_FIELD_CODEC(dashboardWidgets, "dashboardWidgets", DashboardWidgetsCodec),
           APP_FIELD(onlyStatisticsProxy), APP_FIELD(autoLaunch), APP_FIELD(silentLaunch),
           APP_FIELD(autoRun), APP_FIELD(openLogs), APP_FIELD(closeConnections), APP_FIELD(testUrl),
           APP_FIELD(isAnimateToPage), APP_FIELD(autoCheckUpdate), APP_FIELD(showLabel),
           APP_FIELD(disclaimerAccepted), APP_FIELD(crashlyticsTip), APP_FIELD(crashlytics),
           APP_FIELD(minimizeOnExit), APP_FIELD(hidden), APP_FIELD(developerMode),
           APP_FIELD(restoreStrategy), APP_FIELD(showTrayTitle), APP_FIELD(customUserAgent))

// Hosts that bypass the system proxy by default: a few services, the loopback and local names,
// and the private IPv4 ranges.
QStringList defaultBypassDomain();

struct NetworkProps {
    bool systemProxy = true;
    QStringList bypassDomain = defaultBypassDomain();
    RouteMode routeMode = RouteMode::config;
    bool autoSetSystemDns = true;
    bool appendSystemDns = false;

    bool operator==(const NetworkProps&) const = default;
};

APP_RECORD(NetworkProps, APP_FIELD(systemProxy), APP_FIELD(bypassDomain), APP_FIELD(routeMode),
           APP_FIELD(autoSetSystemDns), APP_FIELD(appendSystemDns))

struct AccessControlProps {
    bool enable = false;
    AccessControlMode mode = AccessControlMode::rejectSelected;
    QStringList acceptList;
    QStringList rejectList;
    AccessSortType sort = AccessSortType::none;
    bool isFilterSystemApp = true;
    bool isFilterNonInternetApp = true;

    bool operator==(const AccessControlProps&) const = default;
};

APP_RECORD(AccessControlProps, APP_FIELD(enable), APP_FIELD(mode), APP_FIELD(acceptList),
           APP_FIELD(rejectList), APP_FIELD(sort), APP_FIELD(isFilterSystemApp),
           APP_FIELD(isFilterNonInternetApp))

struct VpnProps {
    bool enable = true;
    bool systemProxy = true;
    bool ipv6 = false;
    bool allowBypass = true;
    bool dnsHijacking = false;
    AccessControlProps accessControlProps;

    bool operator==(const VpnProps&) const = default;
};

APP_RECORD(VpnProps, APP_FIELD(enable), APP_FIELD(systemProxy), APP_FIELD(ipv6),
           APP_FIELD(allowBypass), APP_FIELD(dnsHijacking), APP_FIELD(accessControlProps))

struct TextScale {
    bool enable = false;
    double scale = 1.0;

    bool operator==(const TextScale&) const = default;
};

APP_RECORD(TextScale, APP_FIELD(enable), APP_FIELD(scale))

// The colours offered to choose from (ARGB).
std::vector<int64_t> defaultPrimaryColors();
constexpr int64_t kDefaultPrimaryColor = 0xFF16A34A;

struct ThemeProps {
    // The default theme has a primary colour; a stored theme without one has none.
    std::optional<int64_t> primaryColor = kDefaultPrimaryColor;
    std::vector<int64_t> primaryColors = defaultPrimaryColors();
    ThemeMode themeMode = ThemeMode::light;
    SchemeVariant schemeVariant = SchemeVariant::content;
    bool pureBlack = false;
    TextScale textScale;

    // The theme read from the object; the default theme when there is none or anything fails.
    static ThemeProps safeFromJson(const Json& j);

    bool operator==(const ThemeProps&) const = default;
};

APP_RECORD(ThemeProps, APP_FIELD(primaryColor), APP_FIELD(primaryColors), APP_FIELD(themeMode),
           APP_FIELD(schemeVariant), APP_FIELD(pureBlack), APP_FIELD(textScale))

void afterJsonRead(const Json& j, ThemeProps& theme);

struct ProxiesStyleProps {
    ProxiesType type = ProxiesType::tab;
    ProxiesSortType sortType = ProxiesSortType::none;
    ProxiesLayout layout = ProxiesLayout::standard;
    ProxiesIconStyle iconStyle = ProxiesIconStyle::standard;
    ProxyCardType cardType = ProxyCardType::expand;

    bool operator==(const ProxiesStyleProps&) const = default;
};

APP_RECORD(ProxiesStyleProps, APP_FIELD(type), APP_FIELD(sortType), APP_FIELD(layout),
           APP_FIELD(iconStyle), APP_FIELD(cardType))

// The last main-window geometry in logical pixels.
struct WindowProps {
    double width = 0;
    double height = 0;
    std::optional<double> top;
    std::optional<double> left;

    // The stored size, or 680 × 580 while none is stored.
    QSizeF size() const;

    bool operator==(const WindowProps&) const = default;
};

APP_RECORD(WindowProps, APP_FIELD(width), APP_FIELD(height), APP_FIELD(top), APP_FIELD(left))

// A text that lives in the secret store: its key is written empty, so that the settings
// document (and a backup of it) never carries it and earlier readers still find the key, and
// whatever a document holds there is not read (start-up moves an earlier document's text into
// the store before reading it).
struct StoredElsewhereCodec {
    static Json write(const QString&) { return Json(""); }
    static void read(const Json&, QString&) {}
};

// The WebDAV backup target. The password is held here while the client runs; on disk it is in
// the secret store (controller/dav_password.h).
struct DAVProps {
    QString uri;
    QString user;
    QString password;
    QString fileName = QStringLiteral("backup.zip");

    bool operator==(const DAVProps&) const = default;
};

APP_RECORD(DAVProps, APP_FIELD(uri, kRequired), APP_FIELD(user, kRequired),
           APP_FIELD_CODEC(password, "password", StoredElsewhereCodec, kSecret),
           APP_FIELD(fileName))

// One global hot key; key is the USB HID usage code of the physical key.
struct HotKeyAction {
    HotAction action = HotAction::start;
    std::optional<int64_t> key;
    OrderedSet<KeyboardModifier> modifiers;

    bool operator==(const HotKeyAction&) const = default;
};

APP_RECORD(HotKeyAction, APP_FIELD(action, kRequired), APP_FIELD(key), APP_FIELD(modifiers))

struct Config {
    std::optional<int64_t> currentProfileId;
    bool overrideDns = false;
    std::vector<HotKeyAction> hotKeyActions;
    AppSettingProps appSettingProps;
    std::optional<DAVProps> davProps;
    NetworkProps networkProps;
    VpnProps vpnProps;
    ThemeProps themeProps;
    ProxiesStyleProps proxiesStyleProps;
    WindowProps windowProps;
    PatchClashConfig patchClashConfig;
    QStringList excludeSSIDs;

    // The default document for no stored object, else the strict reading of the object.
    static Config realFromJson(const Json& j);

    bool operator==(const Config&) const = default;
};

APP_RECORD(Config, APP_FIELD(currentProfileId), APP_FIELD(overrideDns), APP_FIELD(hotKeyActions),
           APP_FIELD_CODEC(appSettingProps, "appSettingProps", SafeObjectCodec<AppSettingProps>),
           APP_FIELD(davProps), APP_FIELD(networkProps), APP_FIELD(vpnProps),
           APP_FIELD_CODEC(themeProps, "themeProps", SafeObjectCodec<ThemeProps>),
           APP_FIELD(proxiesStyleProps), APP_FIELD(windowProps), APP_FIELD(patchClashConfig),
           APP_FIELD(excludeSSIDs))

} // namespace app
