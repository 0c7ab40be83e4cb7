#pragma once

// What the proxy core reports while it runs and what the screens make of it: traffic samples and
// their display form, connections and requests, proxy groups, the public-address check, generic
// outcomes, update failures and the list states of the logs and connections views.

#include "common/log/log_entry.h"
#include "models/clash_config.h"
#include "models/enum/enums.h"
#include "models/values.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace app {

// A byte count ready for display: "1.5" and "KB".
struct TrafficShow {
    QString value;
    QString unit;

    // "1.5KB".
    QString show() const { return value + unit; }

    bool operator==(const TrafficShow&) const = default;
};

APP_RECORD(TrafficShow, APP_FIELD(value), APP_FIELD(unit))

// The number with one decimal, trailing zeros and then a trailing point removed ("2", "1.5").
QString fixedText(double number);
// Divides by 1024 while at least 1024, at most four times, and names the unit reached (B … TB).
TrafficShow trafficShow(double bytes);
// trafficShow(bytes).show().
QString trafficText(double bytes);
// A rate in the current language's words: "1.5KB/s".
QString speedText(double bytesPerSecond);

// A JSON number kept as received: integral values are written back as integers.
struct NumberCodec {
    static Json write(double v);
    static void read(const Json& j, double& out);
};

// One traffic sample: bytes per second for speeds, cumulative bytes for totals.
struct Traffic {
    double up = 0;
    double down = 0;

    double speed() const { return up + down; }
    // "↑ 1KB/s   ↓ 2MB/s".
    QString speedText() const;
    // "1KB ↑ 2MB ↓".
    QString desc() const;

    bool operator==(const Traffic&) const = default;
};

APP_RECORD(Traffic, APP_FIELD_CODEC(up, "up", NumberCodec),
           APP_FIELD_CODEC(down, "down", NumberCodec))

// Addressing and process data of a connection. Ports are texts.
struct Metadata {
    int64_t uid = 0;
    QString network;
    QString sourceIP;
    QString sourcePort;
    QString destinationIP;
    QString destinationPort;
    QString host;
    std::optional<DnsMode> dnsMode;
    QString process;
    QString processPath;
    QString remoteDestination;
    QStringList sourceGeoIP;
    QStringList destinationGeoIP;
    QString destinationIPASN;
    QString sourceIPASN;
    QString specialRules;
    QString specialProxy;

    bool operator==(const Metadata&) const = default;
};

APP_RECORD(Metadata, APP_FIELD(uid), APP_FIELD(network), APP_FIELD(sourceIP), APP_FIELD(sourcePort),
           APP_FIELD(destinationIP), APP_FIELD(destinationPort), APP_FIELD(host),
           APP_FIELD(dnsMode), APP_FIELD(process), APP_FIELD(processPath),
           APP_FIELD(remoteDestination), APP_FIELD(sourceGeoIP), APP_FIELD(destinationGeoIP),
           APP_FIELD(destinationIPASN), APP_FIELD(sourceIPASN), APP_FIELD(specialRules),
           APP_FIELD(specialProxy))

// One live connection, or one request pushed by the core.
struct TrackerInfo {
    QString id;
    int64_t upload = 0;
    int64_t download = 0;
    QDateTime start;
    Metadata metadata;
    QStringList chains;
    QString rule;
    QString rulePayload;
    std::optional<int64_t> downloadSpeed;
    std::optional<int64_t> uploadSpeed;

    // The process, with "(uid)" appended when the uid is not 0, trimmed.
    QString progressText() const;
    // "network://host/destinationIP:port", leaving out an empty host or address.
    QString desc() const;

    bool operator==(const TrackerInfo&) const = default;
};

APP_RECORD(TrackerInfo, APP_FIELD(id, kRequired), APP_FIELD(upload), APP_FIELD(download),
           APP_FIELD(start, kRequired), APP_FIELD(metadata, kRequired),
           APP_FIELD(chains, kRequired), APP_FIELD(rule, kRequired),
           APP_FIELD(rulePayload, kRequired), APP_FIELD(downloadSpeed), APP_FIELD(uploadSpeed))

// Reads a group kind as the core or a configuration names it; writes the configuration's text.
struct GroupTypeParseCodec {
    static Json write(GroupType type) { return toJsonValue(type); }
    static void read(const Json& j, GroupType& out);
};

// One proxy group as the core reports it.
struct Group {
    GroupType type = GroupType::Selector;
    std::vector<Proxy> all;
    std::optional<QString> now;
    std::optional<bool> hidden;
    std::optional<QString> testUrl;
    QString icon;
    QString name;

    // The member the group uses, given the one the user chose (empty for none): the core's own
    // choice first for url-test and fallback groups, the user's first for the others.
    QString getCurrentSelectedName(const QString& proxyName) const;

    bool operator==(const Group&) const = default;
};

APP_RECORD(Group, APP_FIELD_CODEC(type, "type", GroupTypeParseCodec, kRequired), APP_FIELD(all),
           APP_FIELD(now), APP_FIELD(hidden), APP_FIELD(testUrl), APP_FIELD(icon),
           APP_FIELD(name, kRequired))

// The first group with that name; nothing when there is none.
const Group* getGroup(const std::vector<Group>& groups, const QString& groupName);

// The result of the public-address check. The readers take the shapes of the lookup services
// and fail with FormatError("invalid json") unless both keys hold texts.
struct IpInfo {
    QString ip;
    QString countryCode;

    static IpInfo fromIpCountryJson(const Json& j);        // "ip", "country"
    static IpInfo fromIpCountryCodeJson(const Json& j);    // "ip", "country_code"
    static IpInfo fromQueryCountryCodeJson(const Json& j); // "query", "countryCode"
    static IpInfo fromIpCcJson(const Json& j);             // "ip", "cc"

    bool operator==(const IpInfo&) const = default;
};

APP_RECORD(IpInfo, APP_FIELD(ip), APP_FIELD(countryCode))

// The outcome of an operation that can fail without an exception.
template <class T>
struct Result {
    std::optional<T> data;
    ResultType type = ResultType::success;
    QString message;

    static Result success(T value) { return Result{std::move(value), ResultType::success, {}}; }
    static Result error(const QString& message) {
        return Result{std::nullopt, ResultType::error, message};
    }
    bool isSuccess() const { return type == ResultType::success; }

    bool operator==(const Result&) const = default;
    size_t hash() const {
        return hashCombine(hashCombine(hashValue(data), hashValue(type)), hashValue(message));
    }
    QString debugText() const {
        return QStringLiteral("Result(data: ") + debugValue(data) + QStringLiteral(", type: ") +
               debugValue(type) + QStringLiteral(", message: ") + message + QLatin1Char(')');
    }
};

// The failure of one item of an update the user started for several at once.
struct UpdatingMessage {
    QString label;
    QString message;

    bool operator==(const UpdatingMessage&) const = default;
};

APP_RECORD(UpdatingMessage, APP_FIELD(label), APP_FIELD(message))

// The logs view: its lines, the chosen level names, the search text.
struct LogsState {
    std::vector<Log> logs;
    QStringList keywords;
    QString query;
    bool autoScrollToEnd = true;

    // The lines of every chosen level whose payload or level name contains the query.
    std::vector<Log> list() const;

    bool operator==(const LogsState&) const = default;
};

APP_RECORD(LogsState, APP_FIELD(logs), APP_FIELD(keywords), APP_FIELD(query),
           APP_FIELD(autoScrollToEnd))

// The connections or requests view: its entries, the chosen proxy, group or process names, the
// search text.
struct TrackerInfosState {
    std::vector<TrackerInfo> trackerInfos;
    QStringList keywords;
    QString query;
    bool autoScrollToEnd = true;

    // The entries that carry every keyword among their chains and process and that match the
    // query in network, host, destination address, process or chains.
    std::vector<TrackerInfo> list() const;

    bool operator==(const TrackerInfosState&) const = default;
};

APP_RECORD(TrackerInfosState, APP_FIELD(trackerInfos), APP_FIELD(keywords), APP_FIELD(query),
           APP_FIELD(autoScrollToEnd))

} // namespace app
