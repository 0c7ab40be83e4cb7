#include "database/raw_records.h"

#include "database/converters.h"
#include "database/filter.h"

namespace app {

namespace {

// Reads the columns of one table from a result row, by position.
class RowReader {
public:
    RowReader(const Statement& row, TableId table, int first)
        : m_row(row)
        , m_table(tableDef(table))
        , m_first(first) {}

    bool isNull(int column) const { return m_row.isNull(m_first + column); }

    int64_t integer(int column) const {
        requireValue(column);
        return m_row.columnInt(m_first + column);
    }
    std::optional<int64_t> optInteger(int column) const {
        if (isNull(column)) {
            return std::nullopt;
        }
        return m_row.columnInt(m_first + column);
    }
    // 0 is false, any other number true.
    bool boolean(int column) const { return integer(column) != 0; }
    std::optional<bool> optBoolean(int column) const {
        if (isNull(column)) {
            return std::nullopt;
        }
        return m_row.columnInt(m_first + column) != 0;
    }
    QString text(int column) const {
        requireValue(column);
        return m_row.columnText(m_first + column);
    }
    std::optional<QString> optText(int column) const {
        if (isNull(column)) {
            return std::nullopt;
        }
        return m_row.columnText(m_first + column);
    }
    QDateTime dateTime(int column) const { return sql::dateTimeFromSql(integer(column)); }
    std::optional<QDateTime> optDateTime(int column) const {
        if (isNull(column)) {
            return std::nullopt;
        }
        return dateTime(column);
    }
    template <class E>
    E enumeration(int column) const {
        requireValue(column);
        return sql::enumFromSql<E>(m_row.columnUtf8(m_first + column));
    }
    template <class E>
    std::optional<E> optEnumeration(int column) const {
        if (isNull(column)) {
            return std::nullopt;
        }
        return enumeration<E>(column);
    }
    template <class T>
    T json(int column) const {
        requireValue(column);
        return sql::fromJsonText<T>(m_row.columnUtf8(m_first + column));
    }
    template <class T>
    std::optional<T> optJson(int column) const {
        if (isNull(column)) {
            return std::nullopt;
        }
        return json<T>(column);
    }

private:
    void requireValue(int column) const {
        if (isNull(column)) {
            throw TypeError(QStringLiteral("Unexpected null value in %1.%2")
                                .arg(QString::fromUtf8(m_table.name),
                                     QString::fromUtf8(m_table.columns[size_t(column)].name)));
        }
    }

    const Statement& m_row;
    const TableDef& m_table;
    int m_first;
};

} // namespace

RawProfile readRawProfile(const Statement& row, int first) {
    const RowReader r(row, TableId::profiles, first);
    RawProfile p;
    p.id = r.integer(col::profileId);
    p.label = r.text(col::profileLabel);
    p.currentGroupName = r.optText(col::profileCurrentGroupName);
    p.url = r.text(col::profileUrl);
    p.lastUpdateDate = r.optDateTime(col::profileLastUpdateDate);
    p.overwriteType = r.enumeration<OverwriteType>(col::profileOverwriteType);
    p.scriptId = r.optInteger(col::profileScriptId);
    p.autoUpdateDurationMillis = r.integer(col::profileAutoUpdateDurationMillis);
    p.subscriptionInfo = r.optJson<SubscriptionInfo>(col::profileSubscriptionInfo);
    p.autoUpdate = r.boolean(col::profileAutoUpdate);
    p.selectedMap = r.json<OrderedMap<QString, QString>>(col::profileSelectedMap);
    p.unfoldSet = r.json<OrderedSet<QString>>(col::profileUnfoldSet);
    p.order = r.optInteger(col::profileOrder);
    return p;
}

RawScript readRawScript(const Statement& row, int first) {
    const RowReader r(row, TableId::scripts, first);
    return {r.integer(col::scriptId), r.text(col::scriptLabel),
            r.dateTime(col::scriptLastUpdateTime)};
}

RawRule readRawRule(const Statement& row, int first) {
    const RowReader r(row, TableId::rules, first);
    RawRule rule;
    rule.id = r.integer(col::ruleId);
    rule.ruleAction = r.enumeration<RuleAction>(col::ruleAction);
    rule.content = r.optText(col::ruleContent);
    rule.ruleTarget = r.optText(col::ruleTarget);
    rule.ruleProvider = r.optText(col::ruleProvider);
    rule.subRule = r.optText(col::ruleSubRule);
    rule.noResolve = r.boolean(col::ruleNoResolve);
    rule.src = r.boolean(col::ruleSrc);
    return rule;
}

RawProfileRuleLink readRawLink(const Statement& row, int first) {
    const RowReader r(row, TableId::profileRuleLinks, first);
    return {r.text(col::linkId), r.optInteger(col::linkProfileId), r.integer(col::linkRuleId),
            r.optEnumeration<RuleScene>(col::linkScene), r.optText(col::linkOrder)};
}

RawProxyGroup readRawProxyGroup(const Statement& row, int first) {
    const RowReader r(row, TableId::proxyGroups, first);
    RawProxyGroup g;
    g.id = r.integer(col::groupId);
    g.profileId = r.optInteger(col::groupProfileId);
    g.name = r.text(col::groupName);
    g.type = r.text(col::groupType);
    g.proxies = r.optJson<QStringList>(col::groupProxies);
    g.use = r.optJson<QStringList>(col::groupUse);
    g.url = r.optText(col::groupUrl);
    g.interval = r.optInteger(col::groupInterval);
    g.timeout = r.optInteger(col::groupTimeout);
    g.maxFailedTimes = r.optInteger(col::groupMaxFailedTimes);
    g.lazy = r.optBoolean(col::groupLazy);
    g.disableUDP = r.optBoolean(col::groupDisableUdp);
    g.filter = r.optText(col::groupFilter);
    g.excludeFilter = r.optText(col::groupExcludeFilter);
    g.excludeType = r.optText(col::groupExcludeType);
    g.expectedStatus = r.optText(col::groupExpectedStatus);
    g.includeAll = r.optBoolean(col::groupIncludeAll);
    g.includeAllProxies = r.optBoolean(col::groupIncludeAllProxies);
    g.includeAllProviders = r.optBoolean(col::groupIncludeAllProviders);
    g.hidden = r.optBoolean(col::groupHidden);
    g.icon = r.optText(col::groupIcon);
    g.order = r.optText(col::groupOrder);
    return g;
}

IconRecord readIconRecord(const Statement& row, int first) {
    const RowReader r(row, TableId::iconRecords, first);
    return {r.text(col::iconUrl), r.integer(col::iconLastAccessed)};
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
