/*
 * Checks how the profile and script lists are stored, ordered, replaced and watched. Writes go
 * through the database object, and results are read back either through the data-access objects or
 * as raw rows from the file. Replacing a whole list deletes what is missing from it, while putting
 * rows leaves the others alone. Replacing scripts only fills a Batch, so nothing is written until
 * that batch is run.
 */
#include "database/model_companions.h"
#include "db_test_support.h"

namespace app::test {
namespace {

using ProfilesDaoTest = DatabaseFixture;

// Profiles 4 and 5 share position 2, so their ids decide. SQLite sorts NULL first by default, so 1
// and 3 coming last depends on the query treating a missing position specially.
TEST_F(ProfilesDaoTest, ListIsOrderedByPositionWithUnplacedProfilesLastThenById) {
    for (const auto& [id, order] : std::vector<std::pair<int64_t, std::optional<int64_t>>>{
             {5, 2}, {3, std::nullopt}, {9, 0}, {4, 2}, {1, std::nullopt}}) {
        await(db->put(toCompanion(makeProfile(id, order))));
    }
    EXPECT_EQ(ids(await(db->profilesDao().query().get())), (std::vector<int64_t>{9, 4, 5, 1, 3}));
}

TEST_F(ProfilesDaoTest, SetAllRenumbersByListPositionAndDeletesTheRest) {
    await(db->put(toCompanion(makeProfile(1, 7))));
    await(db->put(toCompanion(makeProfile(2, 3))));
    await(db->put(toCompanion(makeProfile(3))));
    await(db->put(toCompanion(makeProfile(4, 1))));
    await(db->rulesDao().putProfileAddedRule(4, makeRule(40, "DOMAIN,a,DIRECT", "a0")));
    await(db->put(toCompanion(makeGroup(41, "g"), 4)));

    // The positions carried by the profiles (7, 3 and none) are ignored; the place in the list
    // gives 0, 1 and 2. Profile 4 is not in the list and is deleted.
    await(db->profilesDao().setAll({makeProfile(1, 7), makeProfile(2, 3), makeProfile(3)}));
    EXPECT_EQ(rows("SELECT id, \"order\" FROM profiles ORDER BY id"),
              (std::vector<std::string>{"1|0", "2|1", "3|2"}));
    // The deleted profile's links and groups are not this object's business.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM profile_rule_mapping WHERE profile_id = 4"),
              std::vector<std::string>{"1"});
    // Deleting a profile does not cascade here, so a caller that wants its links and groups gone
    // has to remove them itself.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM proxy_groups WHERE profile_id = 4"),
              std::vector<std::string>{"1"});

    await(db->profilesDao().setAll({}));
    EXPECT_TRUE(rows("SELECT id FROM profiles").empty());
}

// The second argument of toCompanion is the position to store. Nothing is renumbered: profile 2
// moves to 0 although profile 1 already has it, and the gap before 5 stays.
TEST_F(ProfilesDaoTest, PutAllWritesOnlyTheGivenRows) {
    await(db->profilesDao().setAll({makeProfile(1), makeProfile(2)}));
    Profile moved = makeProfile(2);
    await(db->profilesDao().putAll({toCompanion(moved, 0), toCompanion(makeProfile(3), 5)}));
    EXPECT_EQ(rows("SELECT id, \"order\" FROM profiles ORDER BY id"),
              (std::vector<std::string>{"1|0", "2|0", "3|5"}));
}

TEST_F(ProfilesDaoTest, FileNamesFollowTheStoredIds) {
    await(db->profilesDao().setAll({makeProfile(1), makeProfile(12)}));
    Batch batch;
    db->scriptsDao().setAllWithBatch(batch, {makeScript(3), makeScript(30)});
    await(db->runBatch(std::move(batch)));
    EXPECT_EQ(await(db->profilesDao().fileNames().get()),
              (std::vector<QString>{"1.yaml", "12.yaml"}));
    EXPECT_EQ(await(db->scriptsDao().fileNames().get()), (std::vector<QString>{"3.js", "30.js"}));
}

TEST_F(ProfilesDaoTest, WatchedListFollowsEveryKindOfWrite) {
    // The first result is the state at the start and has to be taken before any write. After that,
    // each next() matches one write, so an extra delivery for a write would shift every later
    // expectation.
    Recorder<std::vector<Profile>> list(db->profilesDao().query().watch());
    EXPECT_TRUE(list.next().empty());
    await(db->put(toCompanion(makeProfile(1))));
    EXPECT_EQ(ids(list.next()), std::vector<int64_t>{1});
    await(db->profilesDao().setAll({makeProfile(2), makeProfile(1)}));
    EXPECT_EQ(ids(list.next()), (std::vector<int64_t>{2, 1}));
    // Position -1 sorts before 0, which puts profile 3 at the front without touching the other
    // two.
    await(db->profilesDao().putAll({toCompanion(makeProfile(3), -1)}));
    EXPECT_EQ(ids(list.next()), (std::vector<int64_t>{3, 2, 1}));
    await(db->remove(TableId::profiles, Filter::eq("id", 2)));
    EXPECT_EQ(ids(list.next()), (std::vector<int64_t>{3, 1}));
}

using ScriptsDaoTest = DatabaseFixture;

// A missing id is an ordinary empty result, not an error.
TEST_F(ScriptsDaoTest, GetFindsOneScriptOrNone) {
    await(db->put(toCompanion(makeScript(3))));
    EXPECT_EQ(await(db->scriptsDao().get(3).get()), makeScript(3));
    EXPECT_EQ(await(db->scriptsDao().get(4).get()), std::nullopt);
}

TEST_F(ScriptsDaoTest, SetAllReplacesTheScriptsAndWatchersSeeIt) {
    Recorder<std::vector<Script>> list(db->scriptsDao().query().watch());
    Recorder<std::optional<Script>> one(db->scriptsDao().get(1).watch());
    EXPECT_TRUE(list.next().empty());
    EXPECT_EQ(one.next(), std::nullopt);

    Batch batch;
    db->scriptsDao().setAllWithBatch(batch, {makeScript(1), makeScript(2)});
    await(db->runBatch(std::move(batch)));
    EXPECT_EQ(ids(list.next()), (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(one.next(), makeScript(1));

    // The id stays 2, so the list shows the same script under a new label. Script 1 is left out,
    // and the watch on it goes back to empty.
    Script renamed = makeScript(2);
    renamed.label = QStringLiteral("renamed");
    Batch second;
    db->scriptsDao().setAllWithBatch(second, {renamed});
    await(db->runBatch(std::move(second)));
    EXPECT_EQ(list.next(), std::vector<Script>{renamed});
    EXPECT_EQ(one.next(), std::nullopt);
}

} // namespace
} // namespace app::test
