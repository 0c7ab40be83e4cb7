#pragma once

// One record per table, mirroring a row field for field with its values decoded, as reads return
// them; the mapping of each to its model record; and its row to write (toColumns: every field
// that is not optional, an optional one only when it holds a value, encoded as stored).

#include "database/companion.h"
#include "database/schema.h"
#include "database/session.h"
#include "models/clash_config.h"
#include "models/profile.h"
#include "models/rule.h"
#include "models/script.h"

#include <QDateTime>
#include <QStringList>
#include <optional>

namespace app {

// Records compare collections by content (the ordered map and set compare their items), so a
// row read twice equals itself and a change is seen only when a value differs.
//
// The JSON form of the records gives date-times as milliseconds since the epoch.
struct MillisCodec {
    static Json write(const QDateTime& v) { return v.toMSecsSinceEpoch(); }
    static void read(const Json& j, QDateTime& out) {
        out = QDateTime::fromMSecsSinceEpoch(fromJsonValue<int64_t>(j));
    }
};
struct OptionalMillisCodec {
    static Json write(const std::optional<QDateTime>& v) {
        return v ? MillisCodec::write(*v) : Json(nullptr);
    }
    static void read(const Json& j, std::optional<QDateTime>& out) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        MillisCodec::read(j, out.emplace());
    }
};

struct RawProfile {
    int64_t id = 0;
    QString label;
    std::optional<QString> currentGroupName;
    QString url;
    std::optional<QDateTime> lastUpdateDate;
    OverwriteType overwriteType = OverwriteType::standard;
    std::optional<int64_t> scriptId;
    int64_t autoUpdateDurationMillis = 0;
    std::optional<SubscriptionInfo> subscriptionInfo;
    bool autoUpdate = false;
    OrderedMap<QString, QString> selectedMap;
    OrderedSet<QString> unfoldSet;
    std::optional<int64_t> order;

    Companion toColumns() const;
    Profile toProfile() const;
    bool operator==(const RawProfile&) const = default;
};

APP_RECORD(RawProfile, APP_FIELD(id), APP_FIELD(label), APP_FIELD(currentGroupName), APP_FIELD(url),
           APP_FIELD_CODEC(lastUpdateDate, "lastUpdateDate", OptionalMillisCodec),
           APP_FIELD(overwriteType), APP_FIELD(scriptId), APP_FIELD(autoUpdateDurationMillis),
           APP_FIELD(subscriptionInfo), APP_FIELD(autoUpdate), APP_FIELD(selectedMap),
           APP_FIELD(unfoldSet), APP_FIELD(order))

struct RawScript {
    int64_t id = 0;
    QString label;
    QDateTime lastUpdateTime;

    Companion toColumns() const;
    Script toScript() const;
    bool operator==(const RawScript&) const = default;
};

APP_RECORD(RawScript, APP_FIELD(id), APP_FIELD(label),
           APP_FIELD_CODEC(lastUpdateTime, "lastUpdateTime", MillisCodec))

struct RawRule {
    int64_t id = 0;
    RuleAction ruleAction = RuleAction::DOMAIN;
    std::optional<QString> content;
    std::optional<QString> ruleTarget;
    std::optional<QString> ruleProvider;
    std::optional<QString> subRule;
    bool noResolve = false;
    bool src = false;

    Companion toColumns() const;
    // The rule placed by a link carries that link's order key; none without one.
    Rule toRule(std::optional<QString> order = std::nullopt) const&;
    Rule toRule(std::optional<QString> order = std::nullopt) &&;
    bool operator==(const RawRule&) const = default;
};

APP_RECORD(RawRule, APP_FIELD(id), APP_FIELD(ruleAction), APP_FIELD(content), APP_FIELD(ruleTarget),
           APP_FIELD(ruleProvider), APP_FIELD(subRule), APP_FIELD(noResolve), APP_FIELD(src))

struct RawProfileRuleLink {
    QString id;
    std::optional<int64_t> profileId;
    int64_t ruleId = 0;
    std::optional<RuleScene> scene;
    std::optional<QString> order;

    Companion toColumns() const;
    // The stored id is not carried: the model computes its key from the parts.
    ProfileRuleLink toLink() const;
    bool operator==(const RawProfileRuleLink&) const = default;
};

APP_RECORD(RawProfileRuleLink, APP_FIELD(id), APP_FIELD(profileId), APP_FIELD(ruleId),
           APP_FIELD(scene), APP_FIELD(order))

struct RawProxyGroup {
    int64_t id = 0;
    std::optional<int64_t> profileId;
    QString name;
    QString type; // the stored core text, parsed by toProxyGroup
    std::optional<QStringList> proxies;
    std::optional<QStringList> use;
    std::optional<QString> url;
    std::optional<int64_t> interval;
    std::optional<int64_t> timeout;
    std::optional<int64_t> maxFailedTimes;
    std::optional<bool> lazy;
    std::optional<bool> disableUDP;
    std::optional<QString> filter;
    std::optional<QString> excludeFilter;
    std::optional<QString> excludeType;
    std::optional<QString> expectedStatus;
    std::optional<bool> includeAll;
    std::optional<bool> includeAllProxies;
    std::optional<bool> includeAllProviders;
    std::optional<bool> hidden;
    std::optional<QString> icon;
    std::optional<QString> order;

    Companion toColumns() const;
    // Fails with the group-type parser's error on a type it does not know.
    ProxyGroup toProxyGroup() const;
    bool operator==(const RawProxyGroup&) const = default;
};

APP_RECORD(RawProxyGroup, APP_FIELD(id), APP_FIELD(profileId), APP_FIELD(name), APP_FIELD(type),
           APP_FIELD(proxies), APP_FIELD(use), APP_FIELD(url), APP_FIELD(interval),
           APP_FIELD(timeout), APP_FIELD(maxFailedTimes), APP_FIELD(lazy), APP_FIELD(disableUDP),
           APP_FIELD(filter), APP_FIELD(excludeFilter), APP_FIELD(excludeType),
           APP_FIELD(expectedStatus), APP_FIELD(includeAll), APP_FIELD(includeAllProxies),
           APP_FIELD(includeAllProviders), APP_FIELD(hidden), APP_FIELD(icon), APP_FIELD(order))

struct IconRecord {
    QString url;
    int64_t lastAccessed = 0; // milliseconds since the epoch

    Companion toColumns() const;
    bool operator==(const IconRecord&) const = default;
};

APP_RECORD(IconRecord, APP_FIELD(url), APP_FIELD(lastAccessed))

// Reading a result row: the table's columns stand in table order from column `first` on (a
// joined select lists each table's columns in turn). A NULL in a column whose field is not
// optional, or a converter column that cannot be decoded, fails the read.
RawProfile readRawProfile(const Statement& row, int first = 0);
RawScript readRawScript(const Statement& row, int first = 0);
RawRule readRawRule(const Statement& row, int first = 0);
RawProfileRuleLink readRawLink(const Statement& row, int first = 0);
RawProxyGroup readRawProxyGroup(const Statement& row, int first = 0);
IconRecord readIconRecord(const Statement& row, int first = 0);

// The table's columns for a select, in table order: alias."col", …
std::string selectColumns(TableId table, const char* alias = nullptr);

} // namespace app
