/*
 * Lists, places, reorders and replaces rules through the links in profile_rule_mapping. A rule's
 * place is a profile (or none) plus a scene (or none), and its order key lives on the link, so one
 * rule row can stand in several places with a different order in each. Reads join rules to links
 * and copy the link's order into the model. The single edits each run in their own write on the
 * connection, while setWithBatch and restoreWithBatch only queue steps on the caller's batch.
 * Those steps depend on their order: rules are written before the links that reference them.
 */
#include "database/rules_dao.h"

#include "common/base/indexing.h"
#include "database/converters.h"
#include "database/model_companions.h"
#include "database/raw_records.h"
#include "database/table_ops.h"
#include "database/unreadable_rows.h"

#include <algorithm>

namespace app {

namespace {

constexpr TableSet kRulesAndLinks = TableId::rules | TableId::profileRuleLinks;

// The link's place: its profile (or none) and its scene (or none).
Filter placeFilter(const char* alias, std::optional<int64_t> profileId,
                   std::optional<RuleScene> scene) {
    const std::string a = alias ? std::string(alias) + "." : std::string();
    // An absent profile needs IS NULL, since in SQL a comparison with NULL is never true and "= ?"
    // would match no row.
    Filter profile = profileId ? Filter::raw(a + "\"profile_id\" = ?", {*profileId})
                               : Filter::raw(a + "\"profile_id\" IS NULL");
    // The IS NOT NULL test makes the condition plainly false for a link without scene, where the
    // comparison alone would give NULL.
    Filter sceneFilter = scene ? Filter::raw(a + "\"scene\" IS NOT NULL AND " + a + "\"scene\" = ?",
                                             {sql::enumToSql(*scene)})
                               : Filter::raw(a + "\"scene\" IS NULL");
    return profile && sceneFilter;
}

// Rules joined with their links; each rule carries its link's order.
std::vector<Rule> selectLinkedRules(Session& s, const Filter& where, const char* orderBy) {
    // The aliases r and l are fixed here, so the filter and the ORDER BY text passed in must use
    // them. The inner join gives one row per matching link: a rule with two matching links is
    // listed twice, and a link whose rule is gone gives nothing.
    auto st = s.prepare("SELECT " + selectColumns(TableId::rules, "r") +
                        ", l.\"order\" FROM \"rules\" r INNER JOIN \"profile_rule_mapping\" l ON "
                        "l.\"rule_id\" = r.\"id\" WHERE " +
                        where.sql() + " ORDER BY " + orderBy);
    table_ops::bindFilter(st, where);
    // The link's order follows the rule's columns. Rules have 8 columns, read from positions 0 to
    // 7, so the order stands at position 8; deriving it from the table keeps it right when a
    // column is added.
    const int orderColumn = tableDef(TableId::rules).columnCount();
    // One row with a value that cannot be read leaves the others listed.
    return collectReadable(st, TableId::rules, [&](Statement& row) {
        std::optional<QString> order;
        if (!row.isNull(orderColumn)) {
            order = row.columnText(orderColumn);
        }
        return readRawRule(row).toRule(std::move(order));
    });
}

} // namespace

Query<std::vector<Rule>> RulesDao::query(std::optional<int64_t> profileId,
                                         std::optional<RuleScene> scene) const {
    // Without a profile the scene does not matter: every global rule is listed.
    const Filter where =
        profileId ? placeFilter("l", profileId, scene) : Filter::raw("l.\"profile_id\" IS NULL");
    // The lambda holds its own copy of the filter, because it runs with a session handed to it
    // later, when this method's locals may be gone.
    return {m_connection, kRulesAndLinks,
            [where](Session& s) { return selectLinkedRules(s, where, "l.\"order\""); }};
}

Query<std::vector<Rule>> RulesDao::queryProfileAddedRules(int64_t profileId) const {
    return query(profileId, RuleScene::added);
}

Query<std::vector<Rule>> RulesDao::queryProfileCustomRules(int64_t profileId) const {
    return query(profileId, RuleScene::custom);
}

Query<std::vector<Rule>> RulesDao::queryProfileDisabledRules(int64_t profileId) const {
    return query(profileId, RuleScene::disabled);
}

Query<std::vector<Rule>> RulesDao::queryAddedRules(int64_t profileId) const {
    // The four placeholders are filled in text order: profile, added, profile, disabled. The NOT
    // IN hides a disabled rule whether it came from the global list or from the profile. It relies
    // on rule_id never being NULL, as a single NULL in the subquery would leave the whole list
    // empty.
    const Filter where = Filter::raw(
        "(l.\"profile_id\" IS NULL OR (l.\"profile_id\" = ? AND l.\"scene\" IS NOT NULL AND "
        "l.\"scene\" = ?)) AND r.\"id\" NOT IN (SELECT \"rule_id\" FROM \"profile_rule_mapping\" "
        "WHERE \"profile_id\" = ? AND \"scene\" IS NOT NULL AND \"scene\" = ?)",
        {profileId, sql::enumToSql(RuleScene::added), profileId,
         sql::enumToSql(RuleScene::disabled)});
    // Global rules first (a NULL sorts after 1 when descending), then by order descending.
    return {m_connection, kRulesAndLinks, [where](Session& s) {
                // Keys run from largest to smallest here, the opposite of query(), so links
                // without order close their group instead of opening it.
                return selectLinkedRules(
                    s, where,
                    "CASE WHEN l.\"profile_id\" IS NULL THEN 1 ELSE NULL END DESC, l.\"order\" "
                    "DESC");
            }};
}

Query<int64_t> RulesDao::profileCustomRulesCount(int64_t profileId) const {
    const Filter where = placeFilter("l", profileId, RuleScene::custom);
    return {m_connection, kRulesAndLinks, [where](Session& s) {
                auto st =
                    s.prepare("SELECT COUNT(*) FROM \"rules\" r INNER JOIN "
                              "\"profile_rule_mapping\" l ON l.\"rule_id\" = r.\"id\" WHERE " +
                              where.sql());
                table_ops::bindFilter(st, where);
                // COUNT without grouping gives exactly one row, even when nothing matches, so the
                // result of the step needs no test. Rows are counted without being decoded, so the
                // count can exceed the length of queryProfileCustomRules when a rule cannot be
                // read.
                st.step();
                return st.columnInt(0);
            }};
}

QCoro::Task<int64_t> RulesDao::put(const Rule& rule, std::optional<int64_t> profileId,
                                   std::optional<RuleScene> scene) {
    return m_connection.write<int64_t>(kRulesAndLinks, [rule, profileId, scene](Session& s) {
        // The rule goes first because the link's rule_id references it; when no rule was written,
        // no link is attempted.
        if (table_ops::put(s, toCompanion(rule)) == 0) {
            return int64_t(0);
        }
        return table_ops::put(s,
                              toCompanion(ProfileRuleLink{profileId, rule.id, scene, rule.order}));
    });
}

QCoro::Task<int64_t> RulesDao::putProfileAddedRule(int64_t profileId, const Rule& rule) {
    return put(rule, profileId, RuleScene::added);
}

QCoro::Task<int64_t> RulesDao::putProfileCustomRule(int64_t profileId, const Rule& rule) {
    return put(rule, profileId, RuleScene::custom);
}

QCoro::Task<int64_t> RulesDao::order(const QString& order, int64_t ruleId,
                                     std::optional<int64_t> profileId,
                                     std::optional<RuleScene> scene) {
    // A missing scene means links whose scene is NULL, which is how putGlobalRule stores them.
    // This is narrower than query(), which ignores the scene when there is no profile.
    const Filter where =
        placeFilter(nullptr, profileId, scene) && Filter::raw("\"rule_id\" = ?", {ruleId});
    return m_connection.write<int64_t>(TableId::profileRuleLinks, [where, order](Session& s) {
        auto st =
            s.prepare("UPDATE \"profile_rule_mapping\" SET \"order\" = ? WHERE " + where.sql());
        st.bind(1, order);
        // Placeholder 1 is the new order key, so the filter's values start at 2.
        table_ops::bindFilter(st, where, 2);
        return st.run();
    });
}

QCoro::Task<int64_t> RulesDao::orderGlobalRule(const QString& key, int64_t ruleId) {
    return order(key, ruleId);
}

QCoro::Task<int64_t> RulesDao::orderProfileAddedRule(int64_t profileId, const QString& key,
                                                     int64_t ruleId) {
    return order(key, ruleId, profileId, RuleScene::added);
}

QCoro::Task<int64_t> RulesDao::orderProfileCustomRule(int64_t profileId, const QString& key,
                                                      int64_t ruleId) {
    return order(key, ruleId, profileId, RuleScene::custom);
}

QCoro::Task<void> RulesDao::delAll(const std::set<int64_t>& ruleIds) {
    const Filter where = Filter::in("id", std::vector<int64_t>(ruleIds.begin(), ruleIds.end()));
    return m_connection.write<void>(
        TableId::rules, [where](Session& s) { table_ops::remove(s, TableId::rules, where); });
}

QCoro::Task<int64_t> RulesDao::putDisabledLink(int64_t profileId, int64_t ruleId) {
    // A disabled link has no order, as it does not position the rule: its mere presence makes
    // queryAddedRules leave the rule out for this profile.
    const Companion row =
        toCompanion(ProfileRuleLink{profileId, ruleId, RuleScene::disabled, std::nullopt});
    return m_connection.write<int64_t>(TableId::profileRuleLinks,
                                       [row](Session& s) { return table_ops::put(s, row); });
}

QCoro::Task<bool> RulesDao::delDisabledLink(int64_t profileId, int64_t ruleId) {
    // The link's id is computed from its parts, so building the same link as putDisabledLink gives
    // the id to delete without a lookup.
    const QString key = ProfileRuleLink{profileId, ruleId, RuleScene::disabled, std::nullopt}.key();
    return m_connection.write<bool>(TableId::profileRuleLinks, [key](Session& s) {
        return table_ops::remove(s, TableId::profileRuleLinks, Filter::eq("id", key)) > 0;
    });
}

QCoro::Task<int64_t> RulesDao::renameCustomRuleTarget(int64_t profileId, const QString& newTarget,
                                                      const QString& oldTarget) {
    return m_connection.write<int64_t>(TableId::rules, [=](Session& s) {
        // The target is stored on the rule row, so a custom rule that is also linked elsewhere
        // changes its target there too. Links are only read, hence the write names the rules table
        // alone.
        auto st = s.prepare(
            "UPDATE \"rules\" SET \"rule_target\" = ? WHERE \"rule_target\" = ? AND \"id\" IN "
            "(SELECT \"rule_id\" FROM \"profile_rule_mapping\" WHERE \"profile_id\" = ? AND "
            "\"scene\" IS NOT NULL AND \"scene\" = ?)");
        st.bind(1, newTarget)
            .bind(2, oldTarget)
            .bindInt(3, profileId)
            .bind(4, sql::enumToSql(RuleScene::custom));
        return st.run();
    });
}

void RulesDao::setWithBatch(Batch& batch, const std::vector<Rule>& rules, int64_t profileId) const {
    std::vector<Companion> ruleRows;
    std::vector<Companion> linkRows;
    ruleRows.reserve(rules.size());
    linkRows.reserve(rules.size());
    const QStringList keys = indexing().generateNKeysBetween(int(rules.size()));
    for (size_t i = 0; i < rules.size(); ++i) {
        ruleRows.push_back(toCompanion(rules[i]));
        // The position in the list decides the order and rules[i].order is ignored: the first rule
        // gets the smallest key, the next a larger one.
        linkRows.push_back(
            toCompanion(ProfileRuleLink{profileId, rules[i].id, RuleScene::custom, std::nullopt},
                        keys[qsizetype(i)]));
    }
    batch.putAll(std::move(ruleRows));
    // The unreadable ids are looked up when the batch runs, and before the removal, because they
    // are found through the very links about to go. If the profile has custom links to rules 1, 2
    // and 3 and rule 2 cannot be read, only the links to 1 and 3 are removed.
    batch.add(TableId::profileRuleLinks, [profileId](Session& s) {
        const Filter place = placeFilter(nullptr, profileId, RuleScene::custom);
        const std::vector<int64_t> unread = unreadableRowIds(
            s, TableId::rules,
            Filter::raw("\"id\" IN (SELECT \"rule_id\" FROM \"profile_rule_mapping\" WHERE " +
                            place.sql() + ")",
                        place.args()));
        table_ops::remove(s, TableId::profileRuleLinks,
                          unread.empty() ? place : place && Filter::notIn("rule_id", unread));
    });
    // New links must come after the removal above, whose filter would match them too, and before
    // the cleanup below, which would otherwise delete new rules still waiting for their link.
    batch.putAll(std::move(linkRows));
    // Every rule left without a link, the profile's former custom rules among them.
    batch.remove(TableId::rules,
                 Filter::raw("\"id\" NOT IN (SELECT \"rule_id\" FROM \"profile_rule_mapping\")"));
}

void RulesDao::restoreWithBatch(Batch& batch, const std::vector<Rule>& rules,
                                const std::vector<ProfileRuleLink>& links,
                                const std::optional<Filter>& keepLinks) const {
    std::vector<int64_t> ruleIds;
    std::vector<Companion> ruleRows;
    ruleIds.reserve(rules.size());
    ruleRows.reserve(rules.size());
    for (const Rule& rule : rules) {
        ruleIds.push_back(rule.id);
        ruleRows.push_back(toCompanion(rule));
    }
    batch.putAll(std::move(ruleRows));
    // With backup rules 1 and 2, stored rules 1 to 4 and a kept link naming rule 4, only rule 3 is
    // removed.
    Filter staleRules = Filter::notIn("id", ruleIds);
    if (keepLinks) {
        staleRules = staleRules &&
                     Filter::raw("\"id\" NOT IN (SELECT \"rule_id\" FROM \"profile_rule_mapping\" "
                                 "WHERE " +
                                     keepLinks->sql() + ")",
                                 keepLinks->args());
    }
    batch.remove(TableId::rules, std::move(staleRules));

    // A backup lists links in any order; their keys tell the order the user gave.
    std::vector<const ProfileRuleLink*> sorted;
    // Sorting pointers avoids copying the links; they are used only during this call, and the
    // batch receives finished rows.
    sorted.reserve(links.size());
    for (const ProfileRuleLink& link : links) {
        sorted.push_back(&link);
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ProfileRuleLink* a, const ProfileRuleLink* b) {
                         return a->order.value_or(QString()) < b->order.value_or(QString());
                     });
    const QStringList keys = indexing().generateNKeysBetween(int(sorted.size()));
    QList<QByteArray> linkIds;
    std::vector<Companion> linkRows;
    linkRows.reserve(sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i) {
        linkRows.push_back(toCompanion(*sorted[i], keys[qsizetype(i)]));
        linkIds.append(sorted[i]->key().toUtf8());
    }
    batch.putAll(std::move(linkRows));
    // Runs after the new links are written, so their ids are excluded here; whatever else is
    // stored goes, except links matching keepLinks.
    Filter staleLinks = Filter::notIn("id", linkIds);
    if (keepLinks) {
        staleLinks = staleLinks && !*keepLinks;
    }
    batch.remove(TableId::profileRuleLinks, std::move(staleLinks));
}

QCoro::Task<void> RulesDao::resetOrders() {
    return m_connection.write<void>(TableId::profileRuleLinks, [](Session& s) { resetOrders(s); });
}

// All links share one run of keys across profiles and scenes. They are read by order descending
// but numbered ascending, so within a scene the link with the largest key gets the smallest: keys
// a0, a1, a2 come back reversed, and a second call reverses them again.
void RulesDao::resetOrders(Session& s) {
    std::vector<ProfileRuleLink> links;
    {
        auto st = s.prepare("SELECT " + selectColumns(TableId::profileRuleLinks) +
                            " FROM \"profile_rule_mapping\" ORDER BY \"scene\" ASC, \"order\" "
                            "DESC, \"id\" DESC");
        // Every link is read before any is written, since the sort depends on the same order
        // column that is then rewritten. Unlike the rule lists, nothing here skips a row that
        // cannot be read.
        links = st.collect([](Statement& row) { return readRawLink(row).toLink(); });
    }
    const QStringList keys = indexing().generateNKeysBetween(int(links.size()));
    std::vector<Companion> rows;
    rows.reserve(links.size());
    for (size_t i = 0; i < links.size(); ++i) {
        rows.push_back(toCompanion(links[i], keys[qsizetype(i)]));
    }
    table_ops::putChecked(s, rows);
}

} // namespace app
