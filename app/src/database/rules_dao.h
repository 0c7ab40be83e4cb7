#pragma once

#include "database/batch.h"
#include "database/query.h"
#include "models/profile.h"
#include "models/rule.h"

#include <set>
#include <vector>

namespace app {

// The rules and the links that place them: the global list (links without profile), each
// profile's added, custom and disabled rules, and their order keys.
class RulesDao {
public:
    explicit RulesDao(Connection& connection)
        : m_connection(connection) {}

    // Without a profile: every rule linked without profile (the global rules), whatever the
    // link's scene. With profile P and scene S: the rules linked to P in S. Link order ascending,
    // links without order first; each rule carries its link's order.
    Query<std::vector<Rule>> query(std::optional<int64_t> profileId = std::nullopt,
                                   std::optional<RuleScene> scene = std::nullopt) const;
    Query<std::vector<Rule>> queryGlobalRules() const { return query(); }
    Query<std::vector<Rule>> queryProfileAddedRules(int64_t profileId) const;
    Query<std::vector<Rule>> queryProfileCustomRules(int64_t profileId) const;
    Query<std::vector<Rule>> queryProfileDisabledRules(int64_t profileId) const;
    // The global rules then the profile's added rules, each group by order descending, without
    // the rules the profile has disabled.
    Query<std::vector<Rule>> queryAddedRules(int64_t profileId) const;
    Query<int64_t> profileCustomRulesCount(int64_t profileId) const;

    // Writes the rule and its link (profile, scene, the rule's order) in one transaction; the
    // row id of the link, or 0 when the rule was not written.
    QCoro::Task<int64_t> put(const Rule& rule, std::optional<int64_t> profileId = std::nullopt,
                             std::optional<RuleScene> scene = std::nullopt);
    QCoro::Task<int64_t> putGlobalRule(const Rule& rule) { return put(rule); }
    QCoro::Task<int64_t> putProfileAddedRule(int64_t profileId, const Rule& rule);
    QCoro::Task<int64_t> putProfileCustomRule(int64_t profileId, const Rule& rule);

    // Sets the order key of the link of the rule in that place; the number of links changed.
    QCoro::Task<int64_t> order(const QString& order, int64_t ruleId,
                               std::optional<int64_t> profileId = std::nullopt,
                               std::optional<RuleScene> scene = std::nullopt);
    QCoro::Task<int64_t> orderGlobalRule(const QString& order, int64_t ruleId);
    QCoro::Task<int64_t> orderProfileAddedRule(int64_t profileId, const QString& order,
                                               int64_t ruleId);
    QCoro::Task<int64_t> orderProfileCustomRule(int64_t profileId, const QString& order,
                                                int64_t ruleId);

    // Deletes the rule rows; their links stay (and match no rule any more).
    QCoro::Task<void> delAll(const std::set<int64_t>& ruleIds);
    QCoro::Task<int64_t> putDisabledLink(int64_t profileId, int64_t ruleId);
    // True when a link was deleted.
    QCoro::Task<bool> delDisabledLink(int64_t profileId, int64_t ruleId);
    // Retargets the profile's custom rules aimed at oldTarget; the number of rules changed.
    QCoro::Task<int64_t> renameCustomRuleTarget(int64_t profileId, const QString& newTarget,
                                                const QString& oldTarget);

    // Queues the replacement of the profile's custom rules by these, in this order; rules left
    // without any link are deleted. A stored custom rule that cannot be read (left out of the
    // list) keeps its link and stays.
    void setWithBatch(Batch& batch, const std::vector<Rule>& rules, int64_t profileId) const;
    // Queues the replacement of every rule and link by these. Link order follows the links' own
    // order keys (stable; links without one first), renumbered from "a0". Links that match
    // `keepLinks` (a condition on the links table) stay, and so do the rules they name.
    void restoreWithBatch(Batch& batch, const std::vector<Rule>& rules,
                          const std::vector<ProfileRuleLink>& links,
                          const std::optional<Filter>& keepLinks = std::nullopt) const;

    // Renumbers every link's order key (scene ascending, order descending, id descending).
    QCoro::Task<void> resetOrders();
    static void resetOrders(Session& session);

private:
    Connection& m_connection;
};

} // namespace app
