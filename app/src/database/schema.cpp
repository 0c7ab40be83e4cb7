/*
 * Turns the column lists of row_columns.h into constant table descriptions and derives SQL from
 * them. Each list expands into an array of ColumnDef, a TableDef refers to that array through its
 * span, and createStatement walks it to write the table's DDL. The index statements are written
 * out by hand, so a renamed column has to be changed there as well. Lookups by id are plain array
 * accesses, which ties the order of the entries to the order of the enumerators.
 */
#include "database/schema.h"

#include <array>

namespace app {

namespace {

constexpr std::array kProfiles{APP_PROFILE_COLUMNS(APP_ROW_COLUMN_DEF)};
constexpr std::array kScripts{APP_SCRIPT_COLUMNS(APP_ROW_COLUMN_DEF)};
constexpr std::array kRules{APP_RULE_COLUMNS(APP_ROW_COLUMN_DEF)};
constexpr std::array kLinks{APP_LINK_COLUMNS(APP_ROW_COLUMN_DEF)};
constexpr std::array kProxyGroups{APP_PROXY_GROUP_COLUMNS(APP_ROW_COLUMN_DEF)};
constexpr std::array kIconRecords{APP_ICON_RECORD_COLUMNS(APP_ROW_COLUMN_DEF)};

// tableDef uses the TableId as a position in this array, so entries must stand in enumerator
// order: rules has the value 2 and must be the third entry. The compile-time check below covers
// kIndexes alone.
const std::array<TableDef, 6> kTables{{
    {TableId::profiles, "profiles", "ProfilesCompanion", kProfiles},
    {TableId::scripts, "scripts", "ScriptsCompanion", kScripts},
    {TableId::rules, "rules", "RulesCompanion", kRules},
    {TableId::profileRuleLinks, "profile_rule_mapping", "ProfileRuleLinksCompanion", kLinks},
    {TableId::proxyGroups, "proxy_groups", "ProxyGroupsCompanion", kProxyGroups},
    {TableId::iconRecords, "icon_records", "IconRecordsCompanion", kIconRecords},
}};

const std::array<const TableDef*, 6> kTableOrder{&kTables[0], &kTables[1], &kTables[2],
                                                 &kTables[3], &kTables[4], &kTables[5]};

constexpr std::array kIndexes{
    IndexDef{IndexId::idxRuleTarget, "idx_rule_target", TableId::rules,
             "CREATE INDEX idx_rule_target ON rules (rule_target)"},
    IndexDef{IndexId::idxProfileSceneOrder, "idx_profile_scene_order", TableId::profileRuleLinks,
             "CREATE INDEX idx_profile_scene_order ON profile_rule_mapping (profile_id, scene, "
             "\"order\")"},
    IndexDef{IndexId::idxProfileNameOrder, "idx_profile_name_order", TableId::proxyGroups,
             "CREATE INDEX idx_profile_name_order ON proxy_groups (profile_id, name, \"order\")"},
    IndexDef{IndexId::lastAccessedUrl, "last_accessed_url", TableId::iconRecords,
             "CREATE INDEX last_accessed_url ON icon_records (last_accessed, url)"},
};

// indexDef looks an index up by its position.
static_assert([] {
    for (size_t i = 0; i < kIndexes.size(); ++i) {
        if (size_t(kIndexes[i].id) != i) {
            return false;
        }
    }
    return true;
}());

} // namespace

// The comparison is exact, case included, although SQLite itself ignores case in column names.
int TableDef::columnIndex(std::string_view column) const {
    for (size_t i = 0; i < columns.size(); ++i) {
        if (column == columns[i].name) {
            return int(i);
        }
    }
    return -1;
}

std::string TableDef::createStatement() const {
    std::string sql = "CREATE TABLE IF NOT EXISTS \"";
    sql += name;
    sql += "\" (";
    for (size_t i = 0; i < columns.size(); ++i) {
        const ColumnDef& c = columns[i];
        if (i > 0) {
            sql += ", ";
        }
        // A nullable TEXT column named content, without default or constraint, comes out as
        // "content" TEXT NULL.
        sql += '"';
        sql += c.name;
        sql += "\" ";
        sql += c.type;
        sql += c.nullable ? " NULL" : " NOT NULL";
        // The default goes in as raw SQL, so a text default must bring its own quotes.
        if (c.defaultValue) {
            sql += " DEFAULT ";
            sql += c.defaultValue;
        }
        if (c.constraint) {
            sql += ' ';
            sql += c.constraint;
        }
        if (c.boolean) {
            sql += " CHECK (\"";
            sql += c.name;
            sql += "\" IN (0, 1))";
        }
    }
    // No entry of kTables sets keyColumn, so it stays 0 and the first column is the primary key.
    sql += ", PRIMARY KEY (\"";
    sql += columns[size_t(keyColumn)].name;
    sql += "\"));";
    return sql;
}

const TableDef& tableDef(TableId id) {
    return kTables[size_t(id)];
}

std::span<const TableDef* const> schemaTables() {
    return kTableOrder;
}

std::span<const IndexDef> schemaIndexes() {
    return kIndexes;
}

const IndexDef& indexDef(IndexId id) {
    return kIndexes[size_t(id)];
}

} // namespace app
