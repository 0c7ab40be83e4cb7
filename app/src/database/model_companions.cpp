/*
 * Each model record is turned into a row that names its table's columns, with absent values
 * written as NULL instead of being left out, so writing such a row also clears what was stored
 * before. Plain values go in directly, while dates, enumerations, lists and maps pass through
 * converters whose counterparts decode them in raw_records.cpp. Both sides have to change
 * together, or stored rows no longer read back.
 */
#include "database/model_companions.h"

#include "database/converters.h"

namespace app {

namespace {
// The optional itself is tested, so a present 0, false or empty text is stored as that value and
// not as NULL.
template <class T>
SqlValue orNull(const std::optional<T>& v) {
    return v ? SqlValue(*v) : SqlValue();
}
} // namespace

// A given order of 0 counts as given: the first profile of a list gets position 0 even when it
// carries another order of its own.
Companion toCompanion(const Profile& p, std::optional<int64_t> order) {
    Companion row(TableId::profiles);
    // The update interval is stored as a whole number of milliseconds; RawProfile::toProfile turns
    // it back into a duration.
    row.set(col::profileId, p.id)
        .set(col::profileLabel, p.label)
        .set(col::profileCurrentGroupName, orNull(p.currentGroupName))
        .set(col::profileUrl, p.url)
        .set(col::profileLastUpdateDate,
             p.lastUpdateDate ? SqlValue(sql::dateTimeToSql(*p.lastUpdateDate)) : SqlValue())
        .set(col::profileOverwriteType, sql::enumToSql(p.overwriteType))
        .set(col::profileScriptId, orNull(p.scriptId))
        .set(col::profileAutoUpdateDurationMillis,
             int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(p.autoUpdateDuration)
                         .count()))
        .set(col::profileSubscriptionInfo,
             nullableToSql<SubscriptionInfoConverter>(p.subscriptionInfo))
        .set(col::profileAutoUpdate, p.autoUpdate)
        .set(col::profileSelectedMap, StringMapConverter::toSql(p.selectedMap))
        .set(col::profileUnfoldSet, StringSetConverter::toSql(p.unfoldSet))
        .set(col::profileOrder, order ? SqlValue(*order) : orNull(p.order));
    return row;
}

Companion toCompanion(const Script& s) {
    Companion row(TableId::scripts);
    row.set(col::scriptId, s.id)
        .set(col::scriptLabel, s.label)
        .set(col::scriptLastUpdateTime, sql::dateTimeToSql(s.lastUpdateTime));
    return row;
}

// The rule's own order is not written, since the position belongs to the link between profile and
// rule. Saving a rule alone therefore does not save where it stands.
Companion toCompanion(const Rule& r) {
    Companion row(TableId::rules);
    row.set(col::ruleId, r.id)
        .set(col::ruleAction, sql::enumToSql(r.ruleAction))
        .set(col::ruleContent, orNull(r.content))
        .set(col::ruleTarget, orNull(r.ruleTarget))
        .set(col::ruleProvider, orNull(r.ruleProvider))
        .set(col::ruleSubRule, orNull(r.subRule))
        .set(col::ruleNoResolve, r.noResolve)
        .set(col::ruleSrc, r.src);
    return row;
}

Companion toCompanion(const ProfileRuleLink& l, const std::optional<QString>& order) {
    Companion row(TableId::profileRuleLinks);
    // The id comes from the link's key, so writing a link with the same key again addresses the
    // same row.
    row.set(col::linkId, l.key())
        .set(col::linkProfileId, orNull(l.profileId))
        .set(col::linkRuleId, l.ruleId)
        .set(col::linkScene, l.scene ? SqlValue(sql::enumToSql(*l.scene)) : SqlValue())
        .set(col::linkOrder, orNull(order ? order : l.order));
    return row;
}

// The two fallbacks run in opposite directions. A group with profile 5 and key "b", called with
// profile 7 and key "a", is written with profile 5 and key "a".
Companion toCompanion(const ProxyGroup& g, std::optional<int64_t> profileId,
                      const std::optional<QString>& order) {
    Companion row(TableId::proxyGroups);
    // Flags such as lazy and hidden have three states: NULL for not set, which stays distinct from
    // a stored false.
    row.set(col::groupId, g.id)
        .set(col::groupProfileId, orNull(g.profileId ? g.profileId : profileId))
        .set(col::groupName, g.name)
        .set(col::groupType, groupTypeValue(g.type))
        .set(col::groupProxies, nullableToSql<StringListConverter>(g.proxies))
        .set(col::groupUse, nullableToSql<StringListConverter>(g.use))
        .set(col::groupUrl, orNull(g.url))
        .set(col::groupInterval, orNull(g.interval))
        .set(col::groupTimeout, orNull(g.timeout))
        .set(col::groupMaxFailedTimes, orNull(g.maxFailedTimes))
        .set(col::groupLazy, orNull(g.lazy))
        .set(col::groupDisableUdp, orNull(g.disableUDP))
        .set(col::groupFilter, orNull(g.filter))
        .set(col::groupExcludeFilter, orNull(g.excludeFilter))
        .set(col::groupExcludeType, orNull(g.excludeType))
        .set(col::groupExpectedStatus, orNull(g.expectedStatus))
        .set(col::groupIncludeAll, orNull(g.includeAll))
        .set(col::groupIncludeAllProxies, orNull(g.includeAllProxies))
        .set(col::groupIncludeAllProviders, orNull(g.includeAllProviders))
        .set(col::groupHidden, orNull(g.hidden))
        .set(col::groupIcon, orNull(g.icon))
        .set(col::groupOrder, orNull(order ? order : g.order));
    return row;
}

Companion iconCompanion(const QString& url, int64_t lastAccessed) {
    Companion row(TableId::iconRecords);
    row.set(col::iconUrl, url).set(col::iconLastAccessed, lastAccessed);
    return row;
}

} // namespace app
