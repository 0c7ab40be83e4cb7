#include "database/schema.h"

#include <array>

namespace app {

namespace {

constexpr const char* kInt = "INTEGER";
constexpr const char* kText = "TEXT";

// Shorthands for the column table below.
constexpr ColumnDef key(const char* name, const char* field, const char* type) {
    return {name, field, type};
}
constexpr ColumnDef notNull(const char* name, const char* field, const char* type,
                            bool required = false, bool converted = false) {
    return {name, field, type, false, nullptr, nullptr, required, converted};
}
constexpr ColumnDef nullable(const char* name, const char* field, const char* type,
                             const char* constraint = nullptr, bool converted = false) {
    return {name, field, type, true, nullptr, constraint, false, converted};
}

constexpr std::array kProfiles{
    key("id", "id", kInt),
    notNull("label", "label", kText, true),
    nullable("current_group_name", "currentGroupName", kText),
    notNull("url", "url", kText, true),
    nullable("last_update_date", "lastUpdateDate", kInt),
    notNull("overwrite_type", "overwriteType", kText, false, true),
    nullable("script_id", "scriptId", kInt),
    notNull("auto_update_duration_millis", "autoUpdateDurationMillis", kInt, true),
    nullable("subscription_info", "subscriptionInfo", kText, nullptr, true),
    ColumnDef{"auto_update", "autoUpdate", kInt, false, nullptr,
              "CHECK (\"auto_update\" IN (0, 1))", true},
    notNull("selected_map", "selectedMap", kText, false, true),
    notNull("unfold_set", "unfoldSet", kText, false, true),
    nullable("order", "order", kInt),
};

constexpr std::array kScripts{
    key("id", "id", kInt),
    notNull("label", "label", kText, true),
    notNull("last_update_time", "lastUpdateTime", kInt, true),
};

constexpr std::array kRules{
    key("id", "id", kInt),
    notNull("rule_action", "ruleAction", kText, false, true),
    nullable("content", "content", kText),
    nullable("rule_target", "ruleTarget", kText),
    nullable("rule_provider", "ruleProvider", kText),
    nullable("sub_rule", "subRule", kText),
    ColumnDef{"no_resolve", "noResolve", kInt, false, "0", "CHECK (\"no_resolve\" IN (0, 1))"},
    ColumnDef{"src", "src", kInt, false, "0", "CHECK (\"src\" IN (0, 1))"},
};

constexpr std::array kLinks{
    ColumnDef{"id", "id", kText, false, nullptr, nullptr, true},
    nullable("profile_id", "profileId", kInt, "REFERENCES profiles (id) ON DELETE CASCADE"),
    ColumnDef{"rule_id", "ruleId", kInt, false, nullptr, "REFERENCES rules (id) ON DELETE CASCADE",
              true},
    nullable("scene", "scene", kText, nullptr, true),
    nullable("order", "order", kText),
};

constexpr std::array kProxyGroups{
    key("id", "id", kInt),
    nullable("profile_id", "profileId", kInt, "REFERENCES profiles (id) ON DELETE CASCADE"),
    notNull("name", "name", kText, true),
    notNull("type", "type", kText, true),
    nullable("proxies", "proxies", kText, nullptr, true),
    nullable("use", "use", kText, nullptr, true),
    nullable("url", "url", kText),
    nullable("interval", "interval", kInt),
    nullable("timeout", "timeout", kInt),
    nullable("max_failed_times", "maxFailedTimes", kInt),
    nullable("lazy", "lazy", kInt, "CHECK (\"lazy\" IN (0, 1))"),
    nullable("disable_u_d_p", "disableUDP", kInt, "CHECK (\"disable_u_d_p\" IN (0, 1))"),
    nullable("filter", "filter", kText),
    nullable("exclude_filter", "excludeFilter", kText),
    nullable("exclude_type", "excludeType", kText),
    nullable("expected_status", "expectedStatus", kText),
    nullable("include_all", "includeAll", kInt, "CHECK (\"include_all\" IN (0, 1))"),
    nullable("include_all_proxies", "includeAllProxies", kInt,
             "CHECK (\"include_all_proxies\" IN (0, 1))"),
    nullable("include_all_providers", "includeAllProviders", kInt,
             "CHECK (\"include_all_providers\" IN (0, 1))"),
    nullable("hidden", "hidden", kInt, "CHECK (\"hidden\" IN (0, 1))"),
    nullable("icon", "icon", kText),
    nullable("order", "order", kText),
};

constexpr std::array kIconRecords{
    ColumnDef{"url", "url", kText, false, nullptr, nullptr, true},
    notNull("last_accessed", "lastAccessed", kInt, true),
};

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
        sql += '"';
        sql += c.name;
        sql += "\" ";
        sql += c.type;
        sql += c.nullable ? " NULL" : " NOT NULL";
        if (c.defaultValue) {
            sql += " DEFAULT ";
            sql += c.defaultValue;
        }
        if (c.constraint) {
            sql += ' ';
            sql += c.constraint;
        }
    }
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
