/*
 * Turns traffic figures, connections and group data into display text, reads a few values from
 * JSON, and filters logs and connections for display. Byte amounts are scaled and given a unit in
 * trafficShow, and the traffic and speed texts are built on top of it, in the language current at
 * the time of the call. The JSON readers for group types and IP details throw on unfit input
 * instead of filling in defaults. The list methods return filtered copies in the original order
 * and leave their state unchanged.
 */
#include "models/runtime.h"

#include "l10n/l10n.h"

#include <cmath>

namespace app {

// Rounds to one decimal and drops a zero after the point: 1.5 stays "1.5", and 100.0 becomes
// "100". The zeros of the whole part are kept because the loop stops at the point.
QString fixedText(double number) {
    QString text = QString::number(number, 'f', 1);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0')) {
            text.chop(1);
        }
        if (text.endsWith(u'.')) {
            text.chop(1);
        }
    }
    return text;
}

// Divides by 1024 until the number is below it: 1536 becomes 1.5 in the second unit. The limit of
// 4 keeps the index inside the five units, so larger amounts stay in terabytes and simply grow.
// Scaling comes before rounding, so 1048575 bytes show as 1024 kilobytes. Negative amounts are not
// scaled.
TrafficShow trafficShow(double bytes) {
    int unit = 0;
    while (bytes >= 1024 && unit < 4) {
        bytes /= 1024;
        ++unit;
    }
    // The unit as the current language writes it (Russian has its own letters).
    const AppLocalizations& l = currentAppLocalizations();
    const QString units[] = {l.byteUnit(), l.kilobyteUnit(), l.megabyteUnit(), l.gigabyteUnit(),
                             l.terabyteUnit()};
    return TrafficShow{fixedText(bytes), units[unit]};
}

QString trafficText(double bytes) {
    return trafficShow(bytes).show();
}

Json NumberCodec::write(double v) {
    // Whole numbers are written as JSON integers, 5.0 as 5, while 5.5 stays a double. The bound
    // lies just below the 64-bit limit, beyond which the cast would be undefined; infinities and
    // NaN fail the test too.
    if (std::trunc(v) == v && std::abs(v) < 9.2e18) {
        return int64_t(v);
    }
    return v;
}

void NumberCodec::read(const Json& j, double& out) {
    fromJsonValue(j, out);
}

QString speedText(double bytesPerSecond) {
    return currentAppLocalizations().perSecond(trafficText(bytesPerSecond));
}

QString Traffic::speedText() const {
    // The qualification is needed because the member of the same name hides the free function.
    return QStringLiteral("↑ ") + app::speedText(up) + QStringLiteral("   ↓ ") +
           app::speedText(down);
}

QString Traffic::desc() const {
    return trafficText(up) + QStringLiteral(" ↑ ") + trafficText(down) + QStringLiteral(" ↓");
}

QString TrackerInfo::progressText() const {
    QString text = metadata.process;
    // A uid of 0 is left out: "curl" with uid 1000 gives "curl(1000)", with uid 0 just "curl".
    if (metadata.uid != 0) {
        text += QLatin1Char('(') + QString::number(metadata.uid) + QLatin1Char(')');
    }
    return text.trimmed();
}

QString TrackerInfo::desc() const {
    QStringList addresses;
    for (const QString* part : {&metadata.host, &metadata.destinationIP}) {
        if (!part->isEmpty()) {
            addresses << *part;
        }
    }
    return metadata.network + QStringLiteral("://") + addresses.join(u'/') + QLatin1Char(':') +
           metadata.destinationPort;
}

// An unknown type name is rethrown as a JsonReadError, so the caller sees it as a reading failure;
// out keeps its old value then.
void GroupTypeParseCodec::read(const Json& j, GroupType& out) {
    QString text;
    fromJsonValue(j, text);
    try {
        out = parseGroupType(text);
    } catch (const UnsupportedError&) {
        throw JsonReadError({}, "unknown group type \"" + text.toStdString() + "\"");
    }
}

// For types whose selection is computed, the group's own current member wins and the passed name
// only fills in when there is none. For the others the passed name comes first. The result is
// empty when neither is known, which ends the walk in resolve.
QString Group::getCurrentSelectedName(const QString& proxyName) const {
    if (isComputedSelected(type)) {
        return now && !now->isEmpty() ? *now : proxyName;
    }
    if (!proxyName.isEmpty()) {
        return proxyName;
    }
    return now.value_or(QString());
}

// Returns the first match as a pointer into the caller's vector, valid only while that vector is
// unchanged.
const Group* getGroup(const std::vector<Group>& groups, const QString& groupName) {
    for (const auto& group : groups) {
        if (group.name == groupName) {
            return &group;
        }
    }
    return nullptr;
}

namespace {

// Both keys must be present and hold strings; a missing key, a number or a null is refused with a
// FormatError. The callers below differ only in the key names they pass.
IpInfo ipInfoFrom(const Json& j, const char* ipKey, const char* countryKey) {
    const auto text = [&](const char* key) {
        if (!j.is_object()) {
            throw FormatError("invalid json");
        }
        const auto it = j.find(key);
        if (it == j.end() || !it->is_string()) {
            throw FormatError("invalid json");
        }
        return QString::fromStdString(it->get<std::string>());
    };
    return IpInfo{text(ipKey), text(countryKey)};
}

} // namespace

IpInfo IpInfo::fromIpCountryJson(const Json& j) {
    return ipInfoFrom(j, "ip", "country");
}

IpInfo IpInfo::fromIpCountryCodeJson(const Json& j) {
    return ipInfoFrom(j, "ip", "country_code");
}

IpInfo IpInfo::fromQueryCountryCodeJson(const Json& j) {
    return ipInfoFrom(j, "query", "countryCode");
}

IpInfo IpInfo::fromIpCcJson(const Json& j) {
    return ipInfoFrom(j, "ip", "cc");
}

std::vector<Log> LogsState::list() const {
    const QString needle = query.toLower();
    std::vector<Log> result;
    result.reserve(logs.size());
    for (const auto& log : logs) {
        const QString level = enumName(log.logLevel);
        // Without keywords the test is true for every line, so no level is filtered out.
        const bool levelChosen = std::all_of(keywords.begin(), keywords.end(),
                                             [&](const QString& k) { return k == level; });
        // Without a query every line of the chosen levels is shown: no lowered copy per line.
        if (levelChosen && (needle.isEmpty() || log.payload.toLower().contains(needle) ||
                            level.contains(needle))) {
            result.push_back(log);
        }
    }
    return result;
}

std::vector<TrackerInfo> TrackerInfosState::list() const {
    const QString untrimmed = query.toLower();
    const QString trimmed = untrimmed.trimmed();
    std::vector<TrackerInfo> result;
    result.reserve(trackerInfos.size());
    for (const auto& info : trackerInfos) {
        const auto& m = info.metadata;
        // Each keyword must equal the process name or one entry of the chain, with case respected;
        // a connection that misses one keyword is dropped.
        const bool tagged = std::all_of(keywords.begin(), keywords.end(), [&](const QString& k) {
            return k == m.process || info.chains.contains(k);
        });
        if (!tagged) {
            continue;
        }
        // A blank query keeps every connection that passed the keywords; otherwise a match in one
        // of the fields is enough.
        if (trimmed.isEmpty() || m.network.toLower().contains(trimmed) ||
            m.host.toLower().contains(trimmed) || m.destinationIP.toLower().contains(untrimmed) ||
            m.process.toLower().contains(trimmed) ||
            info.chains.join(QString()).toLower().contains(trimmed)) {
            result.push_back(info);
        }
    }
    return result;
}

} // namespace app
