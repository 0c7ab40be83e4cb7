/*
 * Runs restores and custom-data replacements against a fixed starting state with two profiles and
 * compares the whole outcome as one line of text. state() is taken before or after an operation,
 * so a row that should have stayed, gone or been renumbered shows up in the comparison. The two
 * restore modes differ in what happens to data the backup does not mention. The other cases check
 * watchers, a failure partway and the replacement of one profile's own rules and groups.
 */
#include "database/model_companions.h"
#include "db_test_support.h"

namespace app::test {
namespace {

// Stored before each restore: profiles A (1, order 5) and B (2) with B using script 20; global
// rule 10, A's added rule 11, B's custom rule 12 and B's disabled link of rule 10; groups of both.
class RestoreTest : public DatabaseFixture {
protected:
    // The base class creates the database object, so it has to run first. Script 21 is used by no
    // profile, and the groups are stored without order keys, which lets later cases see which keys
    // a restore assigns.
    void SetUp() override {
        DatabaseFixture::SetUp();
        Profile b = makeProfile(2, 1);
        b.scriptId = 20;
        await(db->profilesDao().putAll({toCompanion(makeProfile(1, 5)), toCompanion(b)}));
        await(db->put(toCompanion(makeScript(20))));
        await(db->put(toCompanion(makeScript(21))));
        await(db->rulesDao().putGlobalRule(makeRule(10, "DOMAIN,g,DIRECT", "a0")));
        await(db->rulesDao().putProfileAddedRule(1, makeRule(11, "DOMAIN,a,DIRECT", "a0")));
        await(db->rulesDao().putProfileCustomRule(2, makeRule(12, "DOMAIN,b,DIRECT", "a0")));
        await(db->rulesDao().putDisabledLink(2, 10));
        await(db->put(toCompanion(makeGroup(30, "ga"), 1)));
        await(db->put(toCompanion(makeGroup(31, "gb"), 2)));
    }

    // Sections follow the order of the queries and each ends with "/ ". Rows are sorted by id, so
    // equal contents give equal text whatever order they were written in.
    std::string state() {
        std::string out;
        for (const auto& q :
             {"SELECT id, \"order\", script_id FROM profiles ORDER BY id",
              "SELECT id FROM scripts ORDER BY id", "SELECT id FROM rules ORDER BY id",
              "SELECT id, \"order\" FROM profile_rule_mapping ORDER BY id",
              "SELECT id, profile_id, \"order\" FROM proxy_groups ORDER BY id"}) {
            for (const auto& r : rows(q)) {
                out += r + " ";
            }
            out += "/ ";
        }
        return out;
    }

    // The backup holds A with order 7, script 21, rule 13 added to A, global rule 10 and a group
    // of A.
    void restoreBackup(bool isOverride) {
        // A link lists profile, rule, scene and order; one without a profile is global. The keys
        // "a0" and "b1" are in the links, not in the rules.
        await(db->restore({makeProfile(1, 7)}, {makeScript(21)},
                          {makeRule(10, "DOMAIN,g,DIRECT"), makeRule(13, "DOMAIN,n,DIRECT")},
                          {{std::nullopt, 10, std::nullopt, "a0"}, {1, 13, RuleScene::added, "b1"}},
                          {makeGroup(32, "restored", 1)}, isOverride));
    }
};

TEST_F(RestoreTest, NothingToRestoreChangesNothing) {
    const std::string before = state();
    // A group alone does not count as something to restore: it is not written, and the stored
    // groups of profile 1 are not replaced either.
    await(db->restore({}, {}, {}, {}, {makeGroup(40, "alone", 1)}));
    EXPECT_EQ(state(), before);
}

TEST_F(RestoreTest, CompatibleRestoreKeepsOtherProfilesWhole) {
    // Rule 11 and group 30 disappear because they belong to profile 1, which the backup replaces.
    // The link keys a0 and b1 are renumbered to a0 and a1, while the links of profile 2 keep
    // theirs.
    restoreBackup(false);
    EXPECT_EQ(state(), "1|7|NULL 2|1|20 / " // A updated with its own order, B kept
                       "20 21 / "           // B's script kept
                       "10 12 13 / "        // B's custom rule kept
                       "10|a0 1_13_added|a1 2_10_disabled|NULL 2_12_custom|a0 / "
                       "31|2|NULL 32|1|a0 / ");
}

TEST_F(RestoreTest, OverrideRestoreLeavesExactlyTheBackup) {
    // Here the profile gets its list position 0 instead of the 7 it brought, unlike in the
    // compatible restore.
    restoreBackup(true);
    EXPECT_EQ(state(), "1|0|NULL / 21 / 10 13 / 10|a0 1_13_added|a1 / 32|1|a0 / ");
}

TEST_F(RestoreTest, WatchersOfEveryTableSeeTheRestore) {
    Recorder<std::vector<Profile>> profiles(db->profilesDao().query().watch());
    Recorder<std::vector<Script>> scripts(db->scriptsDao().query().watch());
    Recorder<std::vector<Rule>> added(db->rulesDao().queryAddedRules(1).watch());
    Recorder<std::vector<ProxyGroup>> groups(db->proxyGroupsDao().query(1).watch());
    EXPECT_EQ(profiles.next().size(), 2u);
    EXPECT_EQ(scripts.next().size(), 2u);
    EXPECT_EQ(ids(added.next()), (std::vector<int64_t>{10, 11}));
    EXPECT_EQ(ids(groups.next()), std::vector<int64_t>{30});
    // Each watch must deliver the final contents as its very next result. A separate announcement
    // after the deletions would hand next() a half-restored list.
    restoreBackup(true);
    EXPECT_EQ(ids(profiles.next()), std::vector<int64_t>{1});
    EXPECT_EQ(ids(scripts.next()), std::vector<int64_t>{21});
    EXPECT_EQ(ids(added.next()), (std::vector<int64_t>{10, 13}));
    EXPECT_EQ(ids(groups.next()), std::vector<int64_t>{32});
}

TEST_F(RestoreTest, FailingRestoreChangesNothing) {
    // The trigger rejects the group of the backup. Profiles, scripts, rules and links must then be
    // as before too, so the restore has to take effect as a whole or not at all.
    exec("CREATE TRIGGER refuse BEFORE INSERT ON proxy_groups BEGIN SELECT RAISE(ABORT, 'no'); "
         "END;");
    const std::string before = state();
    EXPECT_THROW(restoreBackup(true), SqliteError);
    EXPECT_EQ(state(), before);
}

TEST_F(RestoreTest, CustomDataOfOneProfileIsReplacedAlone) {
    await(db->rulesDao().putProfileCustomRule(1, makeRule(14, "DOMAIN,c,DIRECT", "a0")));
    // Rule 14 gives way to rule 15, whose key "zz" becomes a0. Group 34 names profile 2 and keeps
    // it, but still takes the key of its second place, a1. Added rule 11 is not custom data and
    // stays.
    await(db->setProfileCustomData(1, {makeGroup(33, "x"), makeGroup(34, "y", 2)},
                                   {makeRule(15, "DOMAIN,d,DIRECT", "zz")}));
    EXPECT_EQ(state(), "1|5|NULL 2|1|20 / 20 21 / 10 11 12 15 / "
                       "10|a0 1_11_added|a0 1_15_custom|a0 2_10_disabled|NULL 2_12_custom|a0 / "
                       "31|2|NULL 33|1|a0 34|2|a1 / ");

    // Empty lists clear what profile 1 owns, namely rule 15 and group 33. Group 34 survives
    // because it is stored under profile 2.
    await(db->setProfileCustomData(1, {}, {}));
    EXPECT_EQ(state(), "1|5|NULL 2|1|20 / 20 21 / 10 11 12 / "
                       "10|a0 1_11_added|a0 2_10_disabled|NULL 2_12_custom|a0 / "
                       "31|2|NULL 34|2|a1 / ");
}

} // namespace
} // namespace app::test
