#pragma once

// The one description of each table's row: every column once, in table order, as
//   X(field type, field name, SQL name, column position name, options...)
// The row records (raw_records.h), their field lists, reading and writing, the column table with
// its CREATE statement, and the column positions (schema.h) are all derived from it, so that a
// new column is one line here. What a column's type says is not repeated: optional fields are
// NULL-able, integers, booleans and date-times are INTEGER, the rest TEXT; booleans get their
// 0/1 CHECK; enumerations and JSON values are stored through a converter. The options say the
// rest: `required` (an insert must give it), `defaultValue` and `references`.

#include "models/enum/enums.h"
#include "models/profile.h"
#include "models/values.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace app {

// Names for the types whose spelling holds a comma, which a column line cannot.
using RowStringMap = OrderedMap<QString, QString>;
using RowStringSet = OrderedSet<QString>;

struct ColumnOptions {
    bool required = false;
    const char* defaultValue = nullptr;
    const char* references = nullptr;
};

// clang-format off
#define APP_PROFILE_COLUMNS(X)                                                                   \
    X(int64_t, id, "id", profileId)                                                              \
    X(QString, label, "label", profileLabel, .required = true)                                   \
    X(std::optional<QString>, currentGroupName, "current_group_name", profileCurrentGroupName)   \
    X(QString, url, "url", profileUrl, .required = true)                                         \
    X(std::optional<QDateTime>, lastUpdateDate, "last_update_date", profileLastUpdateDate)       \
    X(OverwriteType, overwriteType, "overwrite_type", profileOverwriteType)                      \
    X(std::optional<int64_t>, scriptId, "script_id", profileScriptId)                            \
    X(int64_t, autoUpdateDurationMillis, "auto_update_duration_millis",                          \
      profileAutoUpdateDurationMillis, .required = true)                                         \
    X(std::optional<SubscriptionInfo>, subscriptionInfo, "subscription_info",                    \
      profileSubscriptionInfo)                                                                   \
    X(bool, autoUpdate, "auto_update", profileAutoUpdate, .required = true)                      \
    X(RowStringMap, selectedMap, "selected_map", profileSelectedMap)                             \
    X(RowStringSet, unfoldSet, "unfold_set", profileUnfoldSet)                                   \
    X(std::optional<int64_t>, order, "order", profileOrder)

#define APP_SCRIPT_COLUMNS(X)                                                                    \
    X(int64_t, id, "id", scriptId)                                                               \
    X(QString, label, "label", scriptLabel, .required = true)                                    \
    X(QDateTime, lastUpdateTime, "last_update_time", scriptLastUpdateTime, .required = true)

#define APP_RULE_COLUMNS(X)                                                                      \
    X(int64_t, id, "id", ruleId)                                                                 \
    X(RuleAction, ruleAction, "rule_action", ruleAction)                                         \
    X(std::optional<QString>, content, "content", ruleContent)                                   \
    X(std::optional<QString>, ruleTarget, "rule_target", ruleTarget)                             \
    X(std::optional<QString>, ruleProvider, "rule_provider", ruleProvider)                       \
    X(std::optional<QString>, subRule, "sub_rule", ruleSubRule)                                  \
    X(bool, noResolve, "no_resolve", ruleNoResolve, .defaultValue = "0")                         \
    X(bool, src, "src", ruleSrc, .defaultValue = "0")

#define APP_LINK_COLUMNS(X)                                                                      \
    X(QString, id, "id", linkId, .required = true)                                               \
    X(std::optional<int64_t>, profileId, "profile_id", linkProfileId,                            \
      .references = "REFERENCES profiles (id) ON DELETE CASCADE")                                \
    X(int64_t, ruleId, "rule_id", linkRuleId, .required = true,                                  \
      .references = "REFERENCES rules (id) ON DELETE CASCADE")                                   \
    X(std::optional<RuleScene>, scene, "scene", linkScene)                                       \
    X(std::optional<QString>, order, "order", linkOrder)

#define APP_PROXY_GROUP_COLUMNS(X)                                                               \
    X(int64_t, id, "id", groupId)                                                                \
    X(std::optional<int64_t>, profileId, "profile_id", groupProfileId,                           \
      .references = "REFERENCES profiles (id) ON DELETE CASCADE")                                \
    X(QString, name, "name", groupName, .required = true)                                        \
    X(QString, type, "type", groupType, .required = true) /* the core text */          \
    X(std::optional<QStringList>, proxies, "proxies", groupProxies)                              \
    X(std::optional<QStringList>, use, "use", groupUse)                                          \
    X(std::optional<QString>, url, "url", groupUrl)                                              \
    X(std::optional<int64_t>, interval, "interval", groupInterval)                               \
    X(std::optional<int64_t>, timeout, "timeout", groupTimeout)                                  \
    X(std::optional<int64_t>, maxFailedTimes, "max_failed_times", groupMaxFailedTimes)           \
    X(std::optional<bool>, lazy, "lazy", groupLazy)                                              \
    X(std::optional<bool>, disableUDP, "disable_u_d_p", groupDisableUdp)                         \
    X(std::optional<QString>, filter, "filter", groupFilter)                                     \
    X(std::optional<QString>, excludeFilter, "exclude_filter", groupExcludeFilter)               \
    X(std::optional<QString>, excludeType, "exclude_type", groupExcludeType)                     \
    X(std::optional<QString>, expectedStatus, "expected_status", groupExpectedStatus)            \
    X(std::optional<bool>, includeAll, "include_all", groupIncludeAll)                           \
    X(std::optional<bool>, includeAllProxies, "include_all_proxies", groupIncludeAllProxies)     \
    X(std::optional<bool>, includeAllProviders, "include_all_providers",                         \
      groupIncludeAllProviders)                                                                  \
    X(std::optional<bool>, hidden, "hidden", groupHidden)                                        \
    X(std::optional<QString>, icon, "icon", groupIcon)                                           \
    X(std::optional<QString>, order, "order", groupOrder)

#define APP_ICON_RECORD_COLUMNS(X)                                                               \
    X(QString, url, "url", iconUrl, .required = true)                                            \
    X(int64_t, lastAccessed, "last_accessed", iconLastAccessed, .required = true) /* ms */

// The pieces derived from a column line.
#define APP_ROW_MEMBER(Type, member, sql, position, ...) Type member{};
#define APP_ROW_POSITION(Type, member, sql, position, ...) position,
#define APP_ROW_COLUMN_DEF(Type, member, sql, position, ...)                                     \
    ::app::columnDef<Type>(sql, #member, ::app::ColumnOptions{__VA_ARGS__}),
// clang-format on

} // namespace app
