/*
 * Result rows become typed records by column position, and records become rows to write the same
 * way. Three sequences have to agree for this: the columns in the table definition, the SELECT
 * list that selectColumns makes from it, and the fields listed by RecordInfo. A reader walks the
 * fields with a running index and decodes each by its C++ type. The raw records then convert to
 * the models the rest of the program uses, with toColumns as the way back to a row.
 */
#include "database/raw_records.h"

#include "database/converters.h"
#include "database/filter.h"

namespace app {

namespace {

// Tells at compile time whether a field may be NULL, which selects the branch taken when reading
// and writing it.
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Reads the columns of one table from a result row, by position, each decoded by the type of the
// field it fills: integers and booleans (0 false, any other number true), texts, date-times,
// enumerations by name and JSON texts; an optional field takes NULL as no value.
class RowReader {
public:
    // The value of first is where this table's columns begin in the result, so that a joined row
    // can hold several tables. With first 3, column 0 is read from result index 3. The row is held
    // by reference and must outlive the reader.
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
                // An empty value is created and then filled by the same operator for the inner
                // type; NULL has already been ruled out.
                out.emplace();
                (*this)(column, *out);
            }
        } else {
            if (m_row.isNull(m_first + column)) {
                // NULL in a required field throws instead of passing as 0 or empty text, and the
                // message names the table and column, as in profiles.id.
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
        // The bool test stands before the integer one because bool is an integral type too.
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
            // A type that matches none of the cases above needs a JsonTextConverter, otherwise the
            // code does not compile.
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
        // Booleans take this branch as well and are stored as 0 or 1.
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
    // The fold runs over the comma operator, which goes strictly from left to right, so the
    // running index follows the field order.
    std::apply(
        [&](const auto&... field) {
            (
                [&](const auto& value) {
                    // An empty optional is left out of the row, unlike in toCompanion, which
                    // writes NULL for it.
                    if constexpr (IsOptional<std::decay_t<decltype(value)>>::value) {
                        if (value) {
                            row.set(column, encode(*value));
                        }
                    } else {
                        row.set(column, encode(value));
                    }
                    // The index advances for skipped fields too. If the field at 2 is empty, the
                    // next one still goes to column 3.
                    ++column;
                }(record.*(field.member)),
                ...);
        },
        RecordInfo<R>::fields());
    return row;
}

// The record's fields stand in the table's column order.
template <class R>
R readRow(const Statement& row, TableId table, int first) {
    const RowReader read(row, table, first);
    R record;
    int column = 0;
    // The comma fold finishes each read and its increment before the next begins, which keeps
    // fields and columns paired.
    std::apply([&](const auto&... field) { (read(column++, record.*(field.member)), ...); },
               RecordInfo<R>::fields());
    return record;
}

} // namespace

RawProfile readRawProfile(const Statement& row, int first) {
    return readRow<RawProfile>(row, TableId::profiles, first);
}

RawScript readRawScript(const Statement& row, int first) {
    return readRow<RawScript>(row, TableId::scripts, first);
}

RawRule readRawRule(const Statement& row, int first) {
    return readRow<RawRule>(row, TableId::rules, first);
}

RawProfileRuleLink readRawLink(const Statement& row, int first) {
    return readRow<RawProfileRuleLink>(row, TableId::profileRuleLinks, first);
}

RawProxyGroup readRawProxyGroup(const Statement& row, int first) {
    return readRow<RawProxyGroup>(row, TableId::proxyGroups, first);
}

IconRecord readIconRecord(const Statement& row, int first) {
    return readRow<IconRecord>(row, TableId::iconRecords, first);
}

// The columns are named one by one in definition order because the readers go by position. With
// alias "r" the list starts like r."id", r."label"; the alias itself is not quoted.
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
    // The stored number counts milliseconds, matching what toCompanion writes.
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

// Copies the record and lets the overload for temporaries do the work, so the field mapping exists
// once.
Rule RawRule::toRule(std::optional<QString> order) const& {
    return RawRule(*this).toRule(std::move(order));
}

// Texts are moved out, so the record should not be used afterwards. The order is passed in because
// it is not part of the rule's own row.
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

// The row id is not carried over; toCompanion derives it again from the link's key.
ProfileRuleLink RawProfileRuleLink::toLink() const {
    return {profileId, ruleId, scene, order};
}

ProxyGroup RawProxyGroup::toProxyGroup() const {
    ProxyGroup g;
    g.profileId = profileId;
    g.id = id;
    g.name = name;
    // The type is parsed here, the reverse of groupTypeValue in toCompanion; the other fields are
    // copied as they are.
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
