#include "database/raw_records.h"

#include "database/converters.h"
#include "database/filter.h"

namespace app {

namespace {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Reads the columns of one table from a result row, by position, each decoded by the type of the
// field it fills: integers and booleans (0 false, any other number true), texts, date-times,
// enumerations by name and JSON texts; an optional field takes NULL as no value.
class RowReader {
public:
    RowReader(const Statement& row, TableId table, int first)
        : m_row(row)
        , m_table(tableDef(table))
        , m_first(first) {}

    template <class T>
    void operator()(int column, T& out) const {
        if constexpr (IsOptional<T>::value) {
            if (m_row.isNull(m_first + column)) {
                out.reset();
            } else {
                out.emplace();
                (*this)(column, *out);
            }
        } else {
            if (m_row.isNull(m_first + column)) {
                throw TypeError(QStringLiteral("Unexpected null value in %1.%2")
                                    .arg(QString::fromUtf8(m_table.name),
                                         QString::fromUtf8(m_table.columns[size_t(column)].name)));
            }
            out = decode<T>(m_first + column);
        }
    }

private:
    template <class T>
    T decode(int index) const {
        if constexpr (std::is_same_v<T, bool>) {
            return m_row.columnInt(index) != 0;
        } else if constexpr (std::is_integral_v<T>) {
            return m_row.columnInt(index);
        } else if constexpr (std::is_same_v<T, QString>) {
            return m_row.columnText(index);
        } else if constexpr (std::is_same_v<T, QDateTime>) {
            return sql::dateTimeFromSql(m_row.columnInt(index));
        } else if constexpr (WireEnum<T>) {
            return sql::enumFromSql<T>(m_row.columnUtf8(index));
        } else {
            return JsonTextConverter<T>::fromSql(m_row.columnUtf8(index));
        }
    }

    const Statement& m_row;
    const TableDef& m_table;
    int m_first;
};

// The record's fields stand in the table's column order.
template <class R>
Companion recordColumns(const R& record, TableId table) {
    Companion row(table);
    int column = 0;
    const auto encode = [&](const auto& value) -> SqlValue {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_integral_v<T>) {
            return int64_t(value);
        } else if constexpr (std::is_same_v<T, QString>) {
            return value;
        } else if constexpr (std::is_same_v<T, QDateTime>) {
            return sql::dateTimeToSql(value);
        } else if constexpr (WireEnum<T>) {
            return sql::enumToSql(value);
        } else {
            return JsonTextConverter<T>::toSql(value);
        }
    };
    std::apply(
        [&](const auto&... field) {
            (
                [&](const auto& value) {
                    if constexpr (IsOptional<std::decay_t<decltype(value)>>::value) {
                        if (value) {
                            row.set(column, encode(*value));
                        }
                    } else {
                        row.set(column, encode(value));
                    }
                    ++column;
                }(record.*(field.member)),
                ...);
        },
        RecordInfo<R>::fields());
    return row;
}

} // namespace

RawProfile readRawProfile(const Statement& row, int first) {
    const RowReader r(row, TableId::profiles, first);
    RawProfile p;
    r(col::profileId, p.id);
    r(col::profileLabel, p.label);
    r(col::profileCurrentGroupName, p.currentGroupName);
    r(col::profileUrl, p.url);
    r(col::profileLastUpdateDate, p.lastUpdateDate);
    r(col::profileOverwriteType, p.overwriteType);
    r(col::profileScriptId, p.scriptId);
    r(col::profileAutoUpdateDurationMillis, p.autoUpdateDurationMillis);
    r(col::profileSubscriptionInfo, p.subscriptionInfo);
    r(col::profileAutoUpdate, p.autoUpdate);
    r(col::profileSelectedMap, p.selectedMap);
    r(col::profileUnfoldSet, p.unfoldSet);
    r(col::profileOrder, p.order);
    return p;
}

RawScript readRawScript(const Statement& row, int first) {
    const RowReader r(row, TableId::scripts, first);
    RawScript s;
    r(col::scriptId, s.id);
    r(col::scriptLabel, s.label);
    r(col::scriptLastUpdateTime, s.lastUpdateTime);
    return s;
}

RawRule readRawRule(const Statement& row, int first) {
    const RowReader r(row, TableId::rules, first);
    RawRule rule;
    r(col::ruleId, rule.id);
    r(col::ruleAction, rule.ruleAction);
    r(col::ruleContent, rule.content);
    r(col::ruleTarget, rule.ruleTarget);
    r(col::ruleProvider, rule.ruleProvider);
    r(col::ruleSubRule, rule.subRule);
    r(col::ruleNoResolve, rule.noResolve);
    r(col::ruleSrc, rule.src);
    return rule;
}

RawProfileRuleLink readRawLink(const Statement& row, int first) {
    const RowReader r(row, TableId::profileRuleLinks, first);
    RawProfileRuleLink link;
    r(col::linkId, link.id);
    r(col::linkProfileId, link.profileId);
    r(col::linkRuleId, link.ruleId);
    r(col::linkScene, link.scene);
    r(col::linkOrder, link.order);
    return link;
}

RawProxyGroup readRawProxyGroup(const Statement& row, int first) {
    const RowReader r(row, TableId::proxyGroups, first);
    RawProxyGroup g;
    r(col::groupId, g.id);
    r(col::groupProfileId, g.profileId);
    r(col::groupName, g.name);
    r(col::groupType, g.type);
    r(col::groupProxies, g.proxies);
    r(col::groupUse, g.use);
    r(col::groupUrl, g.url);
    r(col::groupInterval, g.interval);
    r(col::groupTimeout, g.timeout);
    r(col::groupMaxFailedTimes, g.maxFailedTimes);
    r(col::groupLazy, g.lazy);
    r(col::groupDisableUdp, g.disableUDP);
    r(col::groupFilter, g.filter);
    r(col::groupExcludeFilter, g.excludeFilter);
    r(col::groupExcludeType, g.excludeType);
    r(col::groupExpectedStatus, g.expectedStatus);
    r(col::groupIncludeAll, g.includeAll);
    r(col::groupIncludeAllProxies, g.includeAllProxies);
    r(col::groupIncludeAllProviders, g.includeAllProviders);
    r(col::groupHidden, g.hidden);
    r(col::groupIcon, g.icon);
    r(col::groupOrder, g.order);
    return g;
}

IconRecord readIconRecord(const Statement& row, int first) {
    const RowReader r(row, TableId::iconRecords, first);
    IconRecord icon;
    r(col::iconUrl, icon.url);
    r(col::iconLastAccessed, icon.lastAccessed);
    return icon;
}

std::string selectColumns(TableId table, const char* alias) {
    std::string out;
    for (const ColumnDef& c : tableDef(table).columns) {
        if (!out.empty()) {
            out += ", ";
        }
        if (alias) {
            out += std::string(alias) + ".";
        }
        out += quoted(c.name);
    }
    return out;
}

Companion RawProfile::toColumns() const {
    return recordColumns(*this, TableId::profiles);
}
Companion RawScript::toColumns() const {
    return recordColumns(*this, TableId::scripts);
}
Companion RawRule::toColumns() const {
    return recordColumns(*this, TableId::rules);
}
Companion RawProfileRuleLink::toColumns() const {
    return recordColumns(*this, TableId::profileRuleLinks);
}
Companion RawProxyGroup::toColumns() const {
    return recordColumns(*this, TableId::proxyGroups);
}
Companion IconRecord::toColumns() const {
    return recordColumns(*this, TableId::iconRecords);
}

Profile RawProfile::toProfile() const {
    Profile p;
    p.id = id;
    p.label = label;
    p.currentGroupName = currentGroupName;
    p.url = url;
    p.lastUpdateDate = lastUpdateDate;
    p.autoUpdateDuration = std::chrono::milliseconds(autoUpdateDurationMillis);
    p.subscriptionInfo = subscriptionInfo;
    p.autoUpdate = autoUpdate;
    p.selectedMap = selectedMap;
    p.unfoldSet = unfoldSet;
    p.overwriteType = overwriteType;
    p.scriptId = scriptId;
    p.order = order;
    return p;
}

Script RawScript::toScript() const {
    return {id, label, lastUpdateTime};
}

Rule RawRule::toRule(std::optional<QString> order) const& {
    return RawRule(*this).toRule(std::move(order));
}

Rule RawRule::toRule(std::optional<QString> order) && {
    Rule r;
    r.id = id;
    r.ruleAction = ruleAction;
    r.content = std::move(content);
    r.ruleTarget = std::move(ruleTarget);
    r.ruleProvider = std::move(ruleProvider);
    r.subRule = std::move(subRule);
    r.noResolve = noResolve;
    r.src = src;
    r.order = std::move(order);
    return r;
}

ProfileRuleLink RawProfileRuleLink::toLink() const {
    return {profileId, ruleId, scene, order};
}

ProxyGroup RawProxyGroup::toProxyGroup() const {
    ProxyGroup g;
    g.profileId = profileId;
    g.id = id;
    g.name = name;
    g.type = parseGroupType(type);
    g.proxies = proxies;
    g.use = use;
    g.interval = interval;
    g.lazy = lazy;
    g.disableUDP = disableUDP;
    g.url = url;
    g.timeout = timeout;
    g.maxFailedTimes = maxFailedTimes;
    g.filter = filter;
    g.excludeFilter = excludeFilter;
    g.excludeType = excludeType;
    g.expectedStatus = expectedStatus;
    g.includeAll = includeAll;
    g.includeAllProxies = includeAllProxies;
    g.includeAllProviders = includeAllProviders;
    g.hidden = hidden;
    g.icon = icon;
    g.order = order;
    return g;
}

} // namespace app
