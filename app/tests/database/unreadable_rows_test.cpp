// A stored row that cannot be read (a damaged value, a NULL where a value is required, a name the
// client does not know) is left out of its list and reported, the other rows are listed, and a
// write that replaces the list keeps it.

#include "database/model_companions.h"
#include "db_test_support.h"

namespace app::test {
namespace {

using LeftOut = std::vector<std::pair<TableId, int64_t>>;

struct Damage {
    const char* name;
    // Run before the rows are written: makes a column that requires a value take NULL, as a
    // damaged file can read.
    const char* loosen;
    const char* damage;
};

class UnreadableRowsTest : public DatabaseFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        setUnreadableRowsListener(listener);
    }
    void TearDown() override { setUnreadableRowsListener(nullptr); }

    // The table again without its NOT NULL constraints; the id stays unique for the writes.
    void loosen(const char* table) {
        const std::string t = table;
        exec("CREATE TABLE loose AS SELECT * FROM \"" + t + "\"");
        exec("DROP TABLE \"" + t + "\"");
        exec("ALTER TABLE loose RENAME TO \"" + t + "\"");
        exec("CREATE UNIQUE INDEX loose_id ON \"" + t + "\" (id)");
    }

    std::shared_ptr<RecordingRowsListener> listener = std::make_shared<RecordingRowsListener>();
};

TEST_F(UnreadableRowsTest, AProfileThatCannotBeReadIsLeftOutAndKeptWhenTheListIsStored) {
    const std::vector<Damage> damages{
        {"an unknown overwrite type", nullptr,
         "UPDATE profiles SET overwrite_type = 'NOT-A-TYPE' WHERE id = 2"},
        {"a selected map that is not JSON", nullptr,
         "UPDATE profiles SET selected_map = '{\"a\":' WHERE id = 2"},
        {"subscription figures of the wrong type", nullptr,
         "UPDATE profiles SET subscription_info = '[1]' WHERE id = 2"},
        {"no label", "profiles", "UPDATE profiles SET label = NULL WHERE id = 2"},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        exec("DELETE FROM profiles");
        if (d.loosen) {
            loosen(d.loosen);
        }
        for (int64_t id = 1; id <= 3; ++id) {
            await(db->put(toCompanion(makeProfile(id, id))));
        }
        exec(d.damage);

        const std::vector<Profile> listed = await(db->profilesDao().query().get());
        EXPECT_EQ(ids(listed), (std::vector<int64_t>{1, 3}));
        EXPECT_EQ(listener->taken(), (LeftOut{{TableId::profiles, 2}}));

        // The start stores the list as read, and a removal stores it without the removed one.
        await(db->profilesDao().setAll(listed));
        await(db->profilesDao().setAll({listed[1]}));
        EXPECT_EQ(rows("SELECT id FROM profiles ORDER BY id"),
                  (std::vector<std::string>{"2", "3"}));
    }
}

TEST_F(UnreadableRowsTest, AScriptThatCannotBeReadIsLeftOut) {
    loosen("scripts");
    const std::vector<Damage> damages{
        {"no label", nullptr, "UPDATE scripts SET label = NULL WHERE id = 2"},
        {"no time", nullptr, "UPDATE scripts SET last_update_time = NULL WHERE id = 2"},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        exec("DELETE FROM scripts");
        for (int64_t id = 1; id <= 3; ++id) {
            await(db->put(toCompanion(makeScript(id))));
        }
        exec(d.damage);
        EXPECT_EQ(ids(await(db->scriptsDao().query().get())), (std::vector<int64_t>{1, 3}));
        EXPECT_EQ(listener->taken(), (LeftOut{{TableId::scripts, 2}}));
        EXPECT_EQ(rows("SELECT COUNT(*) FROM scripts"), std::vector<std::string>{"3"});
    }
}

// A custom profile's groups and rules are stored as a whole when the user saves them; what the
// editor could not show stays.
TEST_F(UnreadableRowsTest, CustomGroupsAndRulesThatCannotBeReadAreKeptWhenTheOthersAreSaved) {
    const std::vector<Damage> damages{
        {"a group of an unknown type", nullptr,
         "UPDATE proxy_groups SET type = 'not-a-type' WHERE id = 12"},
        {"a group whose members are not JSON", nullptr,
         "UPDATE proxy_groups SET proxies = '[\"a\"' WHERE id = 12"},
        {"a rule of an unknown action", nullptr,
         "UPDATE rules SET rule_action = 'NOT-AN-ACTION' WHERE id = 22"},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        exec("DELETE FROM proxy_groups");
        exec("DELETE FROM profile_rule_mapping");
        exec("DELETE FROM rules");
        await(db->setProfileCustomData(
            7, {makeGroup(11, "a"), makeGroup(12, "b"), makeGroup(13, "c")},
            {makeRule(21, "DOMAIN,a,DIRECT"), makeRule(22, "DOMAIN,b,DIRECT"),
             makeRule(23, "DOMAIN,c,DIRECT")}));
        exec(d.damage);

        const auto groups = await(db->proxyGroupsDao().query(7).get());
        const auto rules = await(db->rulesDao().queryProfileCustomRules(7).get());
        const bool groupDamaged = std::string(d.damage).find("proxy_groups") != std::string::npos;
        EXPECT_EQ(ids(groups), groupDamaged ? (std::vector<int64_t>{11, 13})
                                            : (std::vector<int64_t>{11, 12, 13}));
        EXPECT_EQ(ids(rules), groupDamaged ? (std::vector<int64_t>{21, 22, 23})
                                           : (std::vector<int64_t>{21, 23}));
        EXPECT_EQ(listener->taken(), groupDamaged ? (LeftOut{{TableId::proxyGroups, 12}})
                                                  : (LeftOut{{TableId::rules, 22}}));

        await(db->setProfileCustomData(7, {groups[0]}, {rules[0]}));
        EXPECT_EQ(rows("SELECT id FROM proxy_groups ORDER BY id"),
                  groupDamaged ? (std::vector<std::string>{"11", "12"})
                               : std::vector<std::string>{"11"});
        EXPECT_EQ(rows("SELECT rule_id FROM profile_rule_mapping ORDER BY rule_id"),
                  groupDamaged ? std::vector<std::string>{"21"}
                               : (std::vector<std::string>{"21", "22"}));
        EXPECT_EQ(rows("SELECT id FROM rules ORDER BY id"),
                  groupDamaged ? std::vector<std::string>{"21"}
                               : (std::vector<std::string>{"21", "22"}));
    }
}

} // namespace
} // namespace app::test
