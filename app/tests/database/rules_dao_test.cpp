/*
 * Tests the DAO that keeps rules and their places apart: a row in rules holds the content, and
 * rows in profile_rule_mapping link it to the global list or to the custom, added or disabled
 * rules of a profile. One rule can have several links, and the order key belongs to the link, so
 * the order of a Rule depends on the list it was read from. The tests write through the DAO, then
 * check the lists, the raw link rows or the values sent to watchers. Replacing and restoring go
 * through a Batch that runBatch carries out.
 */
#include "database/unreadable_rows.h"
#include "db_test_support.h"

namespace app::test {
namespace {

class RulesDaoTest : public DatabaseFixture {
protected:
    RulesDao& rules() { return db->rulesDao(); }
    // Gives each link as id|order, with - for a missing order, sorted by id as text.
    std::vector<std::string> links() {
        return rows("SELECT id, IFNULL(\"order\", '-') FROM profile_rule_mapping ORDER BY id");
    }
};

// Collects the order keys in list order, with - for a rule that has none.
std::vector<QString> orders(const std::vector<Rule>& list) {
    std::vector<QString> out;
    for (const Rule& r : list) {
        out.push_back(r.order.value_or(QStringLiteral("-")));
    }
    return out;
}

// Global rules come before the profile's own. Among them rule 2 (a1) precedes rule 1 (a0), the
// reverse of queryGlobalRules. Rules added to another profile do not show up.
TEST_F(RulesDaoTest, AddedRulesAreGlobalFirstThenTheProfilesOwnWithoutTheDisabledOnes) {
    await(rules().putGlobalRule(makeRule(1, "DOMAIN,one,DIRECT", "a0")));
    await(rules().putGlobalRule(makeRule(2, "DOMAIN,two,DIRECT", "a1")));
    await(rules().putProfileAddedRule(7, makeRule(3, "DOMAIN,own,DIRECT", "a0")));
    await(rules().putProfileAddedRule(8, makeRule(4, "DOMAIN,other,DIRECT", "a0")));
    EXPECT_EQ(ids(await(rules().queryAddedRules(7).get())), (std::vector<int64_t>{2, 1, 3}));

    // Disabling hides the global rule from profile 7 only; profile 8 still lists it.
    await(rules().putDisabledLink(7, 2));
    EXPECT_EQ(ids(await(rules().queryAddedRules(7).get())), (std::vector<int64_t>{1, 3}));
    EXPECT_EQ(ids(await(rules().queryAddedRules(8).get())), (std::vector<int64_t>{2, 1, 4}));
    const auto disabled = await(rules().queryProfileDisabledRules(7).get());
    ASSERT_EQ(ids(disabled), std::vector<int64_t>{2});
    // A disabled link is written without an order key, so the rule comes back without one although
    // its global link has a1.
    EXPECT_EQ(disabled[0].order, std::nullopt);
    // A disabled link belongs to its profile: the global list is unchanged.
    EXPECT_EQ(ids(await(rules().queryGlobalRules().get())), (std::vector<int64_t>{1, 2}));
}

// Lists are sorted by the order key of the link, with a missing key first. Keys compare by byte
// value, so Zz comes before a0; a comparison that ignores case would swap rules 4 and 3.
TEST_F(RulesDaoTest, EachListHoldsTheRulesOfItsPlaceInOrderKeyOrder) {
    await(rules().putGlobalRule(makeRule(1, "DOMAIN,a,DIRECT", "a1")));
    await(rules().putGlobalRule(makeRule(2, "DOMAIN,b,DIRECT"))); // no order: first
    await(rules().putProfileCustomRule(7, makeRule(3, "DOMAIN,c,DIRECT", "a0")));
    await(rules().putProfileCustomRule(7, makeRule(4, "MATCH,DIRECT", "Zz")));
    await(rules().putProfileAddedRule(7, makeRule(5, "DOMAIN,e,DIRECT", "a0")));
    // A link without profile but with a scene still counts as global.
    exec("INSERT INTO profile_rule_mapping VALUES ('6_custom', NULL, 6, 'custom', 'a5')");
    exec("INSERT INTO rules (id, rule_action) VALUES (6, 'DOMAIN')");

    EXPECT_EQ(ids(await(rules().queryGlobalRules().get())), (std::vector<int64_t>{2, 1, 6}));
    const auto custom = await(rules().queryProfileCustomRules(7).get());
    EXPECT_EQ(ids(custom), (std::vector<int64_t>{4, 3}));
    EXPECT_EQ(orders(custom), (std::vector<QString>{"Zz", "a0"}));
    EXPECT_EQ(ids(await(rules().queryProfileAddedRules(7).get())), std::vector<int64_t>{5});
    EXPECT_EQ(await(rules().profileCustomRulesCount(7).get()), 2);
    EXPECT_EQ(await(rules().profileCustomRulesCount(8).get()), 0);
}

// A row whose stored value cannot be read is left out of its list, reported and kept; the other
// rows are listed as before.
TEST_F(RulesDaoTest, ARowThatCannotBeReadLeavesTheOthersListed) {
    auto listener = std::make_shared<RecordingRowsListener>();
    setUnreadableRowsListener(listener);
    // Action names are matched exactly, so the lower-case 'domain' is as unreadable as a name that
    // does not exist.
    const std::vector<std::pair<const char*, const char*>> damages{
        {"an unknown action", "UPDATE rules SET rule_action = 'NOT-AN-ACTION' WHERE id = 2"},
        {"an action in another spelling", "UPDATE rules SET rule_action = 'domain' WHERE id = 2"},
    };
    for (const auto& [name, damage] : damages) {
        SCOPED_TRACE(name);
        await(rules().putGlobalRule(makeRule(1, "DOMAIN,one,DIRECT", "a0")));
        await(rules().putGlobalRule(makeRule(2, "DOMAIN,two,DIRECT", "a1")));
        await(rules().putProfileAddedRule(7, makeRule(3, "DOMAIN,own,DIRECT", "a0")));
        exec(damage);
        EXPECT_EQ(ids(await(rules().queryAddedRules(7).get())), (std::vector<int64_t>{1, 3}));
        EXPECT_EQ(ids(await(rules().queryGlobalRules().get())), std::vector<int64_t>{1});
        // Rule 2 is reported twice because both queries above come across it; each read makes its
        // own report.
        EXPECT_EQ(listener->taken(), (std::vector<std::pair<TableId, int64_t>>{
                                         {TableId::rules, 2}, {TableId::rules, 2}}));
        // Reading must not delete what it cannot decode, so all three rows are still in the table.
        EXPECT_EQ(rows("SELECT id FROM rules ORDER BY id"),
                  (std::vector<std::string>{"1", "2", "3"}));
    }
    setUnreadableRowsListener(nullptr);
}

// The link id is built from profile, rule and scene, here 7_2_disabled, so a second put meets the
// same row instead of adding another. Deleting tells whether a row was removed.
TEST_F(RulesDaoTest, DisabledLinksAreWrittenOnceAndDeletedOnce) {
    await(rules().putDisabledLink(7, 2));
    await(rules().putDisabledLink(7, 2));
    EXPECT_EQ(links(), std::vector<std::string>{"7_2_disabled|-"});
    EXPECT_TRUE(await(rules().delDisabledLink(7, 2)));
    EXPECT_FALSE(await(rules().delDisabledLink(7, 2)));
    EXPECT_TRUE(links().empty());
}

// One rule holds three links: the global one has the bare rule id 1, the others 7_1_added and
// 7_1_custom. Each call returns the number of links changed, which is 0 for profile 8 because it
// has none. The custom link keeps a0.
TEST_F(RulesDaoTest, OrderingTouchesOnlyTheLinkOfThatPlace) {
    const Rule rule = makeRule(1, "DOMAIN,a,DIRECT", "a0");
    await(rules().putGlobalRule(rule));
    await(rules().putProfileCustomRule(7, rule));
    await(rules().putProfileAddedRule(7, rule));
    EXPECT_EQ(await(rules().orderGlobalRule(QStringLiteral("b5"), 1)), 1);
    EXPECT_EQ(await(rules().orderProfileAddedRule(7, QStringLiteral("c1"), 1)), 1);
    EXPECT_EQ(await(rules().orderProfileCustomRule(8, QStringLiteral("c1"), 1)), 0);
    EXPECT_EQ(links(), (std::vector<std::string>{"1|b5", "7_1_added|c1", "7_1_custom|a0"}));
}

// The new target is passed before the old one, so this renames A to B. Only rule 1 qualifies: rule
// 2 has another target, rule 3 is an added rule and rule 4 belongs to profile 8.
TEST_F(RulesDaoTest, TargetRenameReachesOnlyTheProfilesCustomRules) {
    await(rules().putProfileCustomRule(7, makeRule(1, "DOMAIN,a,A", "a0")));
    await(rules().putProfileCustomRule(7, makeRule(2, "DOMAIN,b,C", "a1")));
    await(rules().putProfileAddedRule(7, makeRule(3, "DOMAIN,c,A", "a0")));
    await(rules().putProfileCustomRule(8, makeRule(4, "DOMAIN,d,A", "a0")));
    EXPECT_EQ(await(rules().renameCustomRuleTarget(7, QStringLiteral("B"), QStringLiteral("A"))),
              1);
    EXPECT_EQ(rows("SELECT id, rule_target FROM rules ORDER BY id"),
              (std::vector<std::string>{"1|B", "2|C", "3|A", "4|A"}));
}

// Setting the custom rules of a profile replaces its custom links, then removes rules that no link
// refers to any more. Rule 2 loses its custom link but survives through its global one.
TEST_F(RulesDaoTest, ReplacingCustomRulesDropsRulesLeftWithoutLinks) {
    await(rules().putProfileCustomRule(7, makeRule(1, "DOMAIN,a,A", "a0")));
    await(rules().putProfileCustomRule(7, makeRule(2, "DOMAIN,b,A", "a1")));
    await(rules().putProfileCustomRule(8, makeRule(3, "DOMAIN,c,A", "a0")));
    await(rules().putGlobalRule(makeRule(2, "DOMAIN,b,A", "a0"))); // rule 2 is also global

    Batch batch;
    rules().setWithBatch(batch, {makeRule(5, "DOMAIN,new,A", "zz"), makeRule(1, "DOMAIN,a,B")}, 7);
    await(db->runBatch(std::move(batch)));
    const auto custom = await(rules().queryProfileCustomRules(7).get());
    EXPECT_EQ(ids(custom), (std::vector<int64_t>{5, 1}));
    // Keys are assigned afresh from the position in the given list, so the zz passed with rule 5
    // becomes a0 and rule 1 gets a1.
    EXPECT_EQ(orders(custom), (std::vector<QString>{"a0", "a1"}));
    EXPECT_EQ(custom[1].ruleTarget, QStringLiteral("B"));
    EXPECT_EQ(rows("SELECT id FROM rules ORDER BY id"),
              (std::vector<std::string>{"1", "2", "3", "5"}));

    // An empty list removes all custom links of profile 7. Rules 1 and 5 have no other link and go
    // too, while 2 stays as a global rule and 3 through profile 8.
    Batch clear;
    rules().setWithBatch(clear, {}, 7);
    await(db->runBatch(std::move(clear)));
    EXPECT_TRUE(await(rules().queryProfileCustomRules(7).get()).empty());
    EXPECT_EQ(rows("SELECT id FROM rules ORDER BY id"), (std::vector<std::string>{"2", "3"}));
}

// Restoring discards what was there, here rule 9 with its link, and renumbers all links together
// by their old keys, a missing key first. The sequence none, a5, b1, z0 becomes a0, a1, a2, a3,
// across profiles and scenes.
TEST_F(RulesDaoTest, RestoreReplacesRulesAndLinksWithOrdersFollowingTheirKeys) {
    await(rules().putGlobalRule(makeRule(9, "DOMAIN,old,A", "a0")));
    Batch batch;
    rules().restoreWithBatch(
        batch, {makeRule(1, "DOMAIN,a,A"), makeRule(2, "DOMAIN,b,A"), makeRule(3, "DOMAIN,c,A")},
        {{std::nullopt, 1, std::nullopt, "z0"},
         {std::nullopt, 2, std::nullopt, "a5"},
         {7, 3, RuleScene::custom, "b1"},
         {7, 1, RuleScene::disabled, std::nullopt}});
    await(db->runBatch(std::move(batch)));
    EXPECT_EQ(links(),
              (std::vector<std::string>{"1|a3", "2|a1", "7_1_disabled|a0", "7_3_custom|a2"}));
    EXPECT_EQ(rows("SELECT id FROM rules ORDER BY id"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(ids(await(rules().queryGlobalRules().get())), (std::vector<int64_t>{2, 1}));
}

// Deleting removes only the rule rows. The lists need both a rule and its link, so the two
// remaining links no longer produce anything.
TEST_F(RulesDaoTest, DeletedRulesLeaveTheirLinksBehindButDropOutOfEveryList) {
    await(rules().putGlobalRule(makeRule(1, "DOMAIN,a,A", "a0")));
    await(rules().putProfileCustomRule(7, makeRule(2, "DOMAIN,b,A", "a0")));
    await(rules().delAll({1, 2}));
    EXPECT_TRUE(await(rules().queryGlobalRules().get()).empty());
    EXPECT_TRUE(await(rules().queryProfileCustomRules(7).get()).empty());
    EXPECT_EQ(links().size(), 2u);
}

TEST_F(RulesDaoTest, WatchedListsFollowRuleAndLinkWrites) {
    Recorder<std::vector<Rule>> global(rules().queryGlobalRules().watch());
    Recorder<std::vector<Rule>> added(rules().queryAddedRules(7).watch());
    Recorder<std::vector<Rule>> custom(rules().queryProfileCustomRules(7).watch());
    // Each watcher first sends the current, empty list. It is taken here so that the next value is
    // the result of a write.
    EXPECT_TRUE(global.next().empty());
    EXPECT_TRUE(added.next().empty());
    EXPECT_TRUE(custom.next().empty());

    await(rules().putGlobalRule(makeRule(1, "DOMAIN,a,A", "a0")));
    // The very next value must already contain the rule, so the rule and its link have to reach
    // watchers as one change.
    EXPECT_EQ(ids(global.next()), std::vector<int64_t>{1});
    // waitFor looks for a value that meets the condition, so the number of updates sent before it
    // does not matter.
    EXPECT_TRUE(added.waitFor([](const auto& v) { return ids(v) == std::vector<int64_t>{1}; }));

    await(rules().putDisabledLink(7, 1));
    EXPECT_TRUE(added.waitFor([](const auto& v) { return v.empty(); }));

    await(rules().putProfileCustomRule(7, makeRule(2, "DOMAIN,b,X", "a0")));
    EXPECT_TRUE(custom.waitFor([](const auto& v) { return ids(v) == std::vector<int64_t>{2}; }));
    // Renaming changes the rule while its link stays the same; a list that followed only the link
    // table would miss it.
    await(rules().renameCustomRuleTarget(7, QStringLiteral("Y"), QStringLiteral("X")));
    EXPECT_TRUE(custom.waitFor(
        [](const auto& v) { return v.size() == 1 && v[0].ruleTarget == QStringLiteral("Y"); }));

    // This is the opposite case: only the link changes, and the global list must still be sent
    // again.
    await(rules().orderGlobalRule(QStringLiteral("b0"), 1));
    EXPECT_TRUE(global.waitFor(
        [](const auto& v) { return v.size() == 1 && v[0].order == QStringLiteral("b0"); }));
    Batch batch;
    rules().setWithBatch(batch, {}, 7);
    await(db->runBatch(std::move(batch)));
    EXPECT_TRUE(custom.waitFor([](const auto& v) { return v.empty(); }));
    // Only the rule row goes, yet the list must become empty even though the link remains.
    await(rules().delAll({1}));
    EXPECT_TRUE(global.waitFor([](const auto& v) { return v.empty(); }));
}

} // namespace
} // namespace app::test
