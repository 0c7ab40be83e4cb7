#pragma once

// The stored form of "database.sqlite" at schema version 2: six tables and four indexes, each
// table described column by column so that statements, row checks and text forms are derived
// from one description.

#include "database/row_columns.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace app {

inline constexpr int kSchemaVersion = 2;

enum class TableId : uint8_t {
    profiles,
    scripts,
    rules,
    profileRuleLinks,
    proxyGroups,
    iconRecords,
};

// A set of tables, the unit in which writes announce what they changed to watched queries.
class TableSet {
public:
    constexpr TableSet() = default;
    constexpr TableSet(TableId t)
        : m_bits(1u << unsigned(t)) {}
    constexpr TableSet operator|(TableSet o) const { return fromBits(m_bits | o.m_bits); }
    constexpr TableSet& operator|=(TableSet o) {
        m_bits |= o.m_bits;
        return *this;
    }
    constexpr bool intersects(TableSet o) const { return (m_bits & o.m_bits) != 0; }
    constexpr bool empty() const { return m_bits == 0; }
    constexpr bool operator==(const TableSet&) const = default;

private:
    static constexpr TableSet fromBits(unsigned bits) {
        TableSet s;
        s.m_bits = bits;
        return s;
    }
    unsigned m_bits = 0;
};

constexpr TableSet operator|(TableId a, TableId b) {
    return TableSet(a) | TableSet(b);
}

template <class T>
struct OptionalValue {
    using type = T;
    static constexpr bool optional = false;
};
template <class T>
struct OptionalValue<std::optional<T>> {
    using type = T;
    static constexpr bool optional = true;
};

struct ColumnDef {
    const char* name;  // SQL name
    const char* field; // record field name, used in row texts and integrity failures
    const char* type;  // "INTEGER" or "TEXT"
    bool nullable = false;
    const char* defaultValue = nullptr;
    const char* constraint = nullptr;
    bool requiredOnInsert = false;
    // Columns written through a converter (enumerations, JSON texts) are left out of the
    // integrity check.
    bool converted = false;
    // Booleans are 0 or 1, checked by the table.
    bool boolean = false;
};

// The column of a field of type T (row_columns.h says what the type implies).
template <class T>
constexpr ColumnDef columnDef(const char* name, const char* field, ColumnOptions options) {
    using Value = typename OptionalValue<T>::type;
    constexpr bool boolean = std::is_same_v<Value, bool>;
    constexpr bool integer = std::is_integral_v<Value> || std::is_same_v<Value, QDateTime>;
    return {name,
            field,
            integer ? "INTEGER" : "TEXT",
            OptionalValue<T>::optional,
            options.defaultValue,
            options.references,
            options.required,
            !integer && !std::is_same_v<Value, QString>,
            boolean};
}

struct TableDef {
    TableId id;
    const char* name;
    const char* companionName;
    std::span<const ColumnDef> columns;
    int keyColumn = 0;

    int columnCount() const { return int(columns.size()); }
    // Index of the column with this SQL name, -1 when there is none.
    int columnIndex(std::string_view column) const;
    // The CREATE TABLE IF NOT EXISTS statement of the table.
    std::string createStatement() const;
};

// The four indexes, in creation order.
enum class IndexId : uint8_t {
    idxRuleTarget,
    idxProfileSceneOrder,
    idxProfileNameOrder,
    lastAccessedUrl,
};

struct IndexDef {
    IndexId id;
    const char* name;
    TableId table;
    const char* statement;
};

const TableDef& tableDef(TableId id);
// Tables and indexes in creation order.
std::span<const TableDef* const> schemaTables();
std::span<const IndexDef> schemaIndexes();
const IndexDef& indexDef(IndexId id);

// Column positions, in table order.
namespace col {
enum Profiles : int { APP_PROFILE_COLUMNS(APP_ROW_POSITION) };
enum Scripts : int { APP_SCRIPT_COLUMNS(APP_ROW_POSITION) };
enum Rules : int { APP_RULE_COLUMNS(APP_ROW_POSITION) };
enum Links : int { APP_LINK_COLUMNS(APP_ROW_POSITION) };
enum ProxyGroups : int { APP_PROXY_GROUP_COLUMNS(APP_ROW_POSITION) };
enum IconRecords : int { APP_ICON_RECORD_COLUMNS(APP_ROW_POSITION) };
} // namespace col

} // namespace app
