#pragma once

// Every closed set of choices that crosses the core channel, the stored settings or the database.
// Member order is meaningful (indexes are used by position in several places); wire texts are the
// member names unless a member carries its own.

#include "common/data/enum_wire.h"
#include "common/log/log_entry.h"
#include "models/values.h"

#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace app {

// clang-format off
APP_ENUM(ActionMethod, message, initClash, getIsInit, forceGc, shutdown, validateConfig,
         validateConfigData, updateConfig, getConfig, getProxies, changeProxy, getTraffic,
         getTotalTraffic, resetTraffic, asyncTestDelay, hostedFallbackRequest, getConnections,
         closeConnections, resetConnections, closeConnection, getExternalProviders,
         getExternalProvider, updateGeoData, updateExternalProvider, sideLoadExternalProvider,
         startLog, stopLog, startListener, stopListener, getCountryCode, getMemory, crash,
         setupConfig, deleteFile, setState, startTun, stopTun, getRunTime, updateDns,
         getAndroidVpnOptions, getCurrentProfileName)
// clang-format on

// The reply code: numbers on the wire.
enum class ResultType { success = 0, error = -1 };

template <>
struct EnumWire<ResultType> {
    static constexpr std::string_view typeName = "ResultType";
    static constexpr std::array values{EnumEntry{ResultType::success, "success"},
                                       EnumEntry{ResultType::error, "error"}};
};

template <>
struct JsonCodec<ResultType> {
    static Json write(ResultType v) { return int(v); }
    static void read(const Json& j, ResultType& out);
};

APP_ENUM(CoreEventType, log, delay, request, loaded, crash, geoUpdate)

enum class GroupType { Selector, URLTest, Fallback, LoadBalance, Relay };

template <>
struct EnumWire<GroupType> {
    static constexpr std::string_view typeName = "GroupType";
    static constexpr std::array values{
        EnumEntry{GroupType::Selector, "Selector", "select"},
        EnumEntry{GroupType::URLTest, "URLTest", "url-test"},
        EnumEntry{GroupType::Fallback, "Fallback", "fallback"},
        EnumEntry{GroupType::LoadBalance, "LoadBalance", "load-balance"},
        EnumEntry{GroupType::Relay, "Relay", "relay"}};
};

APP_ENUM(Mode, rule, global, direct)
APP_ENUM(FindProcessMode, always, off)

enum class ExternalControllerStatus { close, open };

template <>
struct EnumWire<ExternalControllerStatus> {
    static constexpr std::string_view typeName = "ExternalControllerStatus";
    static constexpr std::array values{
        EnumEntry{ExternalControllerStatus::close, "close", ""},
        EnumEntry{ExternalControllerStatus::open, "open", "127.0.0.1:9090"}};
};

APP_ENUM(GeodataLoader, standard, memconservative)
APP_ENUM(TunStack, gvisor, system, mixed)

enum class DnsMode { normal, fakeIp, redirHost, hosts };

template <>
struct EnumWire<DnsMode> {
    static constexpr std::string_view typeName = "DnsMode";
    static constexpr std::array values{EnumEntry{DnsMode::normal, "normal"},
                                       EnumEntry{DnsMode::fakeIp, "fakeIp", "fake-ip"},
                                       EnumEntry{DnsMode::redirHost, "redirHost", "redir-host"},
                                       EnumEntry{DnsMode::hosts, "hosts"}};
};

// Geo-data files; read with geoResourceFromJson, written under the core's names by the settings.
APP_ENUM(GeoResource, MMDB, ASN, GEOIP, GEOSITE)

// clang-format off
APP_ENUM(RuleAction, DOMAIN, DOMAIN_SUFFIX, DOMAIN_KEYWORD, DOMAIN_REGEX, GEOSITE, IP_CIDR,
         IP_CIDR6, IP_SUFFIX, IP_ASN, GEOIP, SRC_GEOIP, SRC_IP_ASN, SRC_IP_CIDR, SRC_IP_SUFFIX,
         DST_PORT, SRC_PORT, IN_PORT, IN_TYPE, IN_USER, IN_NAME, PROCESS_PATH, PROCESS_PATH_REGEX,
         PROCESS_NAME, PROCESS_NAME_REGEX, UID, NETWORK, DSCP, RULE_SET, AND, OR, NOT, SUB_RULE,
         MATCH)
// clang-format on

APP_ENUM(RuleTarget, DIRECT, REJECT)
APP_ENUM(RuleScene, added, disabled, custom)
APP_ENUM(OverwriteType, standard, script, custom)
APP_ENUM(RouteMode, bypassPrivate, config)
APP_ENUM(AccessControlMode, acceptSelected, rejectSelected)
APP_ENUM(AccessSortType, none, name, time)
APP_ENUM(ProxiesType, tab, list)
APP_ENUM(ProxiesLayout, loose, standard, tight)
APP_ENUM(ProxyCardType, expand, shrink, min)
APP_ENUM(ProxiesSortType, none, delay, name)
APP_ENUM(ProxiesIconStyle, none, standard, icon)
APP_ENUM(HotAction, start, view, mode, proxy, tun)
APP_ENUM(KeyboardModifier, alt, capsLock, control, fn, meta, shift)
APP_ENUM(RestoreStrategy, compatible, override)
APP_ENUM(DashboardWidget, networkSpeed, outboundModeV2, outboundMode, trafficUsage,
         networkDetection, tunButton, vpnButton, systemProxyButton, intranetIp, memoryInfo)

// Used inside the client only.
APP_ENUM(TrafficUnit, B, KB, MB, GB, TB)
APP_ENUM(NavigationItemMode, mobile, desktop, more)
APP_ENUM(ProfileType, file, url)
APP_ENUM(ItemPosition, start, middle, end, startAndEnd)
APP_ENUM(SupportPlatform, Windows)
APP_ENUM(ViewMode, mobile, laptop, desktop)
APP_ENUM(PageLabel, dashboard, proxies, profiles, requests, connections, logs, resources, tools,
         account)
APP_ENUM(FunctionTag, applyProfile, autoLaunch, changeProxy, checkIp, handleWill, loadedProvider,
         logs, renderPause, requests, savePreferences, suspend, updateConfig, updateDelay,
         updateGroups, updateStatus)
APP_ENUM(LoadingTag, profiles, proxies, backup_restore, batteryOptimization)
APP_ENUM(QueryTag, proxies)
APP_ENUM(Language, javaScript, json, yaml)
APP_ENUM(CoreStatus, connecting, connected, disconnected)
APP_ENUM(AuthorizeCode, none, success, error)
APP_ENUM(WindowsHelperServiceStatus, none, presence, running)
APP_ENUM(RestoreOption, all, onlyProfiles)
enum class ChipType { action, delete_ };

template <>
struct EnumWire<ChipType> {
    static constexpr std::string_view typeName = "ChipType";
    static constexpr std::array values{EnumEntry{ChipType::action, "action"},
                                       EnumEntry{ChipType::delete_, "delete"}};
};

APP_ENUM(CommonCardType, plain, filled)
APP_ENUM(WifiSsidPermission, granted, denied)

// --- Operations declared with the enumerations ---

// Reads the kind of a proxy group as the core ("URLTest") or a configuration ("url-test") names
// it; any other text throws UnsupportedError.
GroupType parseGroupType(const QString& text);
// The member names in declaration order ("Selector", "URLTest", …): how the core reports kinds.
const QStringList& groupTypeValueList();
// Groups whose current member the core chooses itself.
bool isComputedSelected(GroupType type);
// The core's text of the group kind ("select", "url-test", …).
QString groupTypeValue(GroupType type);

// The rule keyword: the member name with underscores turned into hyphens ("DOMAIN-SUFFIX").
QString ruleActionValue(RuleAction action);
std::optional<RuleAction> ruleActionFromValue(QStringView keyword);
// Kinds whose rule lines may end in the options "src" and "no-resolve".
bool ruleActionHasParams(RuleAction action);
// The kinds a user may choose for an added rule: all but MATCH, RULE_SET and SUB_RULE.
const std::vector<RuleAction>& addedRuleActions();
// The localisation key of the kind's description ("ruleActionDomainDesc") and its English text.
QString ruleActionDescKey(RuleAction action);
QString ruleActionDescEnglish(RuleAction action);
// The message of a key in the language shown; nothing when the catalogue has none.
using MessageLookup = std::function<std::optional<QString>(const QString& key)>;
// The kind's description in the language of the given catalogue; English without one.
QString ruleActionGetDesc(RuleAction action, const MessageLookup& catalogue = {});

// {"DIRECT", "REJECT"}, in declaration order.
const OrderedSet<QString>& ruleBaseTargets();

// Reads "mmdb", "asn", "geo-ip"/"geoip", "geo-site"/"geosite" exactly; anything else throws
// ArgumentError("Invalid geo resource").
GeoResource geoResourceFromJson(const QString& text);
// Key of the flag that tells that an update of the file is in progress ("geo_resource_GEOIP").
QString geoResourceUpdatingKey(GeoResource resource);

// The platforms a dashboard card is offered on.
std::vector<SupportPlatform> dashboardWidgetPlatforms(DashboardWidget widget);
SupportPlatform currentPlatform();

// One key of the keyboard: its USB HID usage code (usage page in the upper 16 bits, the way hot
// keys are stored) and the name shown for it.
struct PhysicalKey {
    int64_t usbHidUsage;
    const char* label;
};
// The physical keys that count as the modifier (the left and the right key of a pair); the first
// one names the modifier in the hot-key settings.
const std::vector<PhysicalKey>& keyboardModifierPhysicalKeys(KeyboardModifier modifier);

// The place of row `index` in a grouped section while the rows in `excluded` are being removed.
template <class T, class Set>
ItemPosition calculateVisualPosition(int index, const std::vector<T>& items, const Set& excluded) {
    const auto isExcluded = [&](const T& item) { return excluded.find(item) != excluded.end(); };
    if (isExcluded(items[size_t(index)])) {
        return ItemPosition::middle;
    }
    const int visible = int(items.size()) - int(excluded.size());
    if (visible <= 0) {
        return ItemPosition::middle;
    }
    int before = 0;
    for (int i = 0; i < index; ++i) {
        before += isExcluded(items[size_t(i)]) ? 1 : 0;
    }
    if (visible == 1) {
        return ItemPosition::startAndEnd;
    }
    if (visible == index - before + 1) {
        return ItemPosition::end;
    }
    if (index == before) {
        return ItemPosition::start;
    }
    return ItemPosition::middle;
}

// The error of GroupType parsing: an operation the client does not implement for that text.
class UnsupportedError : public Error {
public:
    UnsupportedError()
        : Error(std::string()) {}
    QString typeName() const override { return QStringLiteral("UnsupportedError"); }
};

} // namespace app
