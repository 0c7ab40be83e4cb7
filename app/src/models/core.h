#pragma once

// The records that travel on the channel to the proxy core: requests, replies and pushed events,
// the payloads the client sends with particular requests and what it reads out of replies.

#include "models/core_settings.h"
#include "models/enum/enums.h"
#include "models/profile.h"
#include "models/values.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace app {

// A request to the core; its reply carries the same id.
struct Action {
    ActionMethod method = ActionMethod::message;
    JsonContent data; // a text (often JSON encoded as text), a number, a boolean or nothing
    QString id;

    // A request with a fresh id: the method's wire text, "#" and a unique suffix.
    static Action create(ActionMethod method, JsonContent data = {});

    bool operator==(const Action&) const = default;
};

APP_RECORD(Action, APP_FIELD(method, kRequired), APP_FIELD(data), APP_FIELD(id, kRequired))

// The core's reply; `data` is the decoded result, whose shape depends on the method.
struct ActionResult {
    ActionMethod method = ActionMethod::message;
    JsonContent data;
    std::optional<QString> id;
    ResultType code = ResultType::success;

    bool operator==(const ActionResult&) const = default;
};

APP_RECORD(ActionResult, APP_FIELD(method, kRequired), APP_FIELD(data), APP_FIELD(id),
           APP_FIELD(code))

// An event pushed by the core. `data` by type: log → a Log object, delay → a Delay object,
// request → a TrackerInfo object, loaded → the provider's name, crash → the message,
// geoUpdate → {"type", "updating", "skipped"?, "error"?}.
struct CoreEvent {
    CoreEventType type = CoreEventType::log;
    JsonContent data;

    bool operator==(const CoreEvent&) const = default;
};

APP_RECORD(CoreEvent, APP_FIELD(type, kRequired), APP_FIELD(data))

// The argument of initClash. The sender adds "secure-file-key" after these two keys.
struct InitParams {
    QString homeDir;
    int64_t version = 0;

    bool operator==(const InitParams&) const = default;
};

APP_RECORD(InitParams, APP_FIELD_KEY(homeDir, "home-dir", kRequired), APP_FIELD(version, kRequired))

// The argument of setupConfig.
struct SetupParams {
    OrderedMap<QString, QString> selectedMap;
    QString testUrl;
    QString configPath;

    bool operator==(const SetupParams&) const = default;
};

APP_RECORD(SetupParams, APP_FIELD_KEY(selectedMap, "selected-map"),
           APP_FIELD_KEY(testUrl, "test-url"), APP_FIELD_KEY(configPath, "config-path"))

// The argument of updateConfig: what the running core can change of the user's core settings.
struct UpdateParams {
    Tun tun;
    int64_t mixedPort = 0;
    bool allowLan = false;
    FindProcessMode findProcessMode = FindProcessMode::always;
    Mode mode = Mode::rule;
    LogLevel logLevel = LogLevel::error;
    bool ipv6 = false;
    bool tcpConcurrent = false;
    ExternalControllerStatus externalController = ExternalControllerStatus::close;
    bool unifiedDelay = false;
    bool geoAutoUpdate = false;
    int64_t geoUpdateInterval = 0;

    // The subset of the settings, with the given effective TUN settings.
    static UpdateParams from(const PatchClashConfig& settings, const Tun& tun);

    bool operator==(const UpdateParams&) const = default;
};

APP_RECORD(UpdateParams, APP_FIELD(tun), APP_FIELD_KEY(mixedPort, "mixed-port"),
           APP_FIELD_KEY(allowLan, "allow-lan"),
           APP_FIELD_KEY(findProcessMode, "find-process-mode"), APP_FIELD(mode),
           APP_FIELD_KEY(logLevel, "log-level"), APP_FIELD(ipv6),
           APP_FIELD_KEY(tcpConcurrent, "tcp-concurrent"),
           APP_FIELD_KEY(externalController, "external-controller"),
           APP_FIELD_KEY(unifiedDelay, "unified-delay"),
           APP_FIELD_KEY(geoAutoUpdate, "geo-auto-update"),
           APP_FIELD_KEY(geoUpdateInterval, "geo-update-interval"))

// The argument of changeProxy.
struct ChangeProxyParams {
    QString groupName;
    QString proxyName;

    bool operator==(const ChangeProxyParams&) const = default;
};

APP_RECORD(ChangeProxyParams, APP_FIELD_KEY(groupName, "group-name"),
           APP_FIELD_KEY(proxyName, "proxy-name"))

// One delay test. The client itself puts 0 while a test runs and -1 when the core gave no answer.
struct Delay {
    QString name;
    QString url;
    std::optional<int64_t> value;

    bool operator==(const Delay&) const = default;
};

APP_RECORD(Delay, APP_FIELD(name, kRequired), APP_FIELD(url, kRequired), APP_FIELD(value))

// The core's form of subscription information, with capitalised keys ("Upload", "Download",
// "Total", "Expire"; the lower-case keys of the client's own form are read too). Nothing for
// nothing.
std::optional<SubscriptionInfo> subscriptionInfoFormCore(const Json& map);

// Reads subscription information in the core's form, writes the client's own.
struct CoreSubscriptionInfoCodec {
    static Json write(const std::optional<SubscriptionInfo>& info) { return toJsonValue(info); }
    static void read(const Json& j, std::optional<SubscriptionInfo>& out);
};

// A proxy or rule provider as the core reports it.
struct ExternalProvider {
    QString name;
    QString type;
    std::optional<QString> path;
    int64_t count = 0;
    std::optional<SubscriptionInfo> subscriptionInfo;
    QString vehicleType;
    QDateTime updateAt;

    // Key of the flag that tells that an update of this provider runs ("provider_<name>").
    QString updatingKey() const;

    bool operator==(const ExternalProvider&) const = default;
};

APP_RECORD(ExternalProvider, APP_FIELD(name, kRequired), APP_FIELD(type, kRequired),
           APP_FIELD(path), APP_FIELD(count, kRequired),
           APP_FIELD_CODEC(subscriptionInfo, "subscription-info", CoreSubscriptionInfoCodec),
           APP_FIELD_KEY(vehicleType, "vehicle-type", kRequired),
           APP_FIELD_KEY(updateAt, "update-at", kRequired))

// The core's answer to getProxies: each proxy's and group's description by name (an object with
// at least "type"; groups list their members under "all"), and every name in the core's order.
struct ProxiesData {
    JsonContent proxies = Json::object();
    QStringList all;

    bool operator==(const ProxiesData&) const = default;
};

APP_RECORD(ProxiesData, APP_FIELD_CODEC(proxies, "proxies", JsonObjectCodec), APP_FIELD(all))

} // namespace app
