/*
 * Writes database files in the first layout through a plain SQLite handle, lets a Connection
 * upgrade them and reads the outcome through a plain handle again. A case prepares its file with
 * makeVersion1, calls open() and then looks at the file, in that order. The rules table is passed
 * in as separate SQL, so cases can vary it while profiles, scripts and links stay the same. They
 * cover a full conversion, a failure partway, lines the parser refuses and unusual rules tables.
 * The last case renumbers links in a current file instead.
 */
#include "db_test_support.h"

#include <QDir>
#include <QFile>

namespace app::test {
namespace {

// The file of the first release: rules kept as their lines, no groups and no icon records.
const char* kVersion1Schema = R"(
CREATE TABLE "profiles" ("id" INTEGER NOT NULL, "label" TEXT NOT NULL, "current_group_name" TEXT NULL, "url" TEXT NOT NULL, "last_update_date" INTEGER NULL, "overwrite_type" TEXT NOT NULL, "script_id" INTEGER NULL, "auto_update_duration_millis" INTEGER NOT NULL, "subscription_info" TEXT NULL, "auto_update" INTEGER NOT NULL CHECK ("auto_update" IN (0, 1)), "selected_map" TEXT NOT NULL, "unfold_set" TEXT NOT NULL, "order" INTEGER NULL, PRIMARY KEY ("id"));
CREATE TABLE "scripts" ("id" INTEGER NOT NULL, "label" TEXT NOT NULL, "last_update_time" INTEGER NOT NULL, PRIMARY KEY ("id"));
CREATE TABLE "profile_rule_mapping" ("id" TEXT NOT NULL, "profile_id" INTEGER NULL REFERENCES profiles (id) ON DELETE CASCADE, "rule_id" INTEGER NOT NULL REFERENCES rules (id) ON DELETE CASCADE, "scene" TEXT NULL, "order" TEXT NULL, PRIMARY KEY ("id"));
INSERT INTO profiles VALUES (1, 'Home', 'Proxy', 'https://a.example/sub', 1714550400, 'standard', NULL, 86400000, '{"upload":1,"download":2,"total":3,"expire":4}', 1, '{"Proxy":"HK"}', '["Proxy"]', 0);
INSERT INTO profiles VALUES (2, 'Work', NULL, '', NULL, 'script', 5, 3600000, NULL, 0, '{}', '[]', 1);
INSERT INTO scripts VALUES (5, 'fix dns', 1714550000);
INSERT INTO profile_rule_mapping VALUES ('10', NULL, 10, NULL, 'a0');
INSERT INTO profile_rule_mapping VALUES ('11', NULL, 11, NULL, 'a1');
INSERT INTO profile_rule_mapping VALUES ('1_12_added', 1, 12, 'added', 'a0');
INSERT INTO profile_rule_mapping VALUES ('1_13_added', 1, 13, 'added', 'Zz');
INSERT INTO profile_rule_mapping VALUES ('1_10_disabled', 1, 10, 'disabled', NULL);
PRAGMA user_version = 1;
)";

// Kept apart from the schema so that a case can append to it or use another table. The links in
// the schema name these ids: 10 and 11 are global, 12 and 13 belong to profile 1.
const char* kVersion1Rules = R"(
CREATE TABLE "rules" ("id" INTEGER NOT NULL, "value" TEXT NOT NULL, PRIMARY KEY ("id"));
INSERT INTO rules VALUES (10, 'DOMAIN-SUFFIX,example.com,Proxy');
INSERT INTO rules VALUES (11, 'IP-CIDR,10.0.0.0/8,DIRECT,no-resolve');
INSERT INTO rules VALUES (12, 'RULE-SET,ads,REJECT');
INSERT INTO rules VALUES (13, 'MATCH,DIRECT');
)";

class MigrationTest : public DbFixture {
protected:
    // The fixture only names a path below "data", so the directory must be made before SQLite can
    // create the file. The raw handle closes on return, which leaves a finished file for the
    // connection to open.
    void makeVersion1(const std::string& rules) {
        QDir().mkpath(QFileInfo(path()).path());
        RawDb raw(path());
        raw.exec(kVersion1Schema);
        raw.exec(rules);
    }
    // Opens the file the way the client does and waits for the outcome.
    void open() {
        // The statement itself does nothing. Awaiting it makes sure the schema callback has run,
        // and a failed upgrade comes out of await as an exception.
        auto db = connect();
        await(db->run<int>([](Session&) { return 0; }));
    }
    std::vector<std::string> links() {
        return RawDb(path()).rows(
            "SELECT id, \"order\" FROM profile_rule_mapping ORDER BY \"order\"");
    }
    // Objects without SQL text are the indexes SQLite makes by itself for keys such as the TEXT
    // primary key of the links; the filter drops them. Ordering by rowid instead of name keeps the
    // position in the schema table visible.
    std::vector<std::string> objects() {
        return RawDb(path()).rows("SELECT name FROM sqlite_master WHERE sql IS NOT NULL ORDER BY "
                                  "rowid");
    }
    QByteArray bytes() {
        QFile f(path());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
};

// Scene ascending (none first), order descending, id descending, renumbered from a0 over all
// links.
const std::vector<std::string> kRenumberedLinks = {"11|a0", "10|a1", "1_12_added|a2",
                                                   "1_13_added|a3", "1_10_disabled|a4"};

TEST_F(MigrationTest, Version1FileIsUpgradedWithEveryRowIntact) {
    makeVersion1(kVersion1Rules);
    // Read before the upgrade, so the later comparison covers every column of these tables without
    // spelling the values out here.
    const auto profilesBefore = RawDb(path()).rows("SELECT * FROM profiles ORDER BY id");
    const auto scriptsBefore = RawDb(path()).rows("SELECT * FROM scripts");
    open();

    RawDb raw(path());
    EXPECT_EQ(raw.one("PRAGMA user_version"), "2");
    EXPECT_EQ(raw.rows("SELECT * FROM profiles ORDER BY id"), profilesBefore);
    EXPECT_EQ(raw.rows("SELECT * FROM scripts"), scriptsBefore);
    // Columns are id, action, content, target, provider, sub-rule, no_resolve and src.
    // 'RULE-SET,ads,REJECT' puts "ads" under provider and leaves content NULL, while the trailing
    // "no-resolve" of rule 11 becomes the flag 1.
    EXPECT_EQ(raw.rows("SELECT * FROM rules ORDER BY id"),
              (std::vector<std::string>{
                  "10|DOMAIN_SUFFIX|example.com|Proxy|NULL|NULL|0|0",
                  "11|IP_CIDR|10.0.0.0/8|DIRECT|NULL|NULL|1|0",
                  "12|RULE_SET|NULL|REJECT|ads|NULL|0|0",
                  "13|MATCH|NULL|DIRECT|NULL|NULL|0|0",
              }));
    // Keys compare by character code, so 'Zz' is below 'a0'. In descending order rule 12 (a0)
    // therefore precedes rule 13 (Zz), and they receive a2 and a3 after the two global links.
    EXPECT_EQ(links(), kRenumberedLinks);
    // The tables the upgrade adds come without their indexes; the rules get theirs.
    EXPECT_EQ(objects(),
              (std::vector<std::string>{"profiles", "scripts", "profile_rule_mapping", "rules",
                                        "proxy_groups", "icon_records", "idx_rule_target"}));

    // The upgraded file reads through the data-access objects.
    Database db(path());
    // Global rule 11 and the profile's own rules 12 and 13 remain. Rule 11 must give back its
    // original line, which shows that splitting it into columns lost nothing.
    const auto added = await(db.rulesDao().queryAddedRules(1).get());
    ASSERT_EQ(added.size(), 3u); // rule 10 is disabled for profile 1
    EXPECT_EQ(added[0].rawValue(), QStringLiteral("IP-CIDR,10.0.0.0/8,DIRECT,no-resolve"));
    EXPECT_EQ(await(db.profilesDao().query().get()).size(), 2u);
}

TEST_F(MigrationTest, UpgradeThatFailsHalfwayLeavesTheFileAsItWasAndIsTriedAgain) {
    // An index on the old column makes its removal, the last step, fail.
    makeVersion1(kVersion1Rules + std::string("CREATE INDEX old_value ON rules(value);"));
    // Two snapshots are taken: the dump tells which table, row or version differs, and the bytes
    // also catch a change that leaves the contents equal.
    const QByteArray before = bytes();
    const std::string dumpBefore = RawDb(path()).dump();
    {
        // The block ends the connection before the file is compared. The second run must throw as
        // well: a failed upgrade may not be remembered as done, or later statements would work on
        // the old layout.
        auto db = connect();
        EXPECT_ANY_THROW(await(db->run<int>([](Session&) { return 0; })));
        EXPECT_ANY_THROW(await(db->run<int>([](Session&) { return 0; })));
    }
    EXPECT_EQ(RawDb(path()).dump(), dumpBefore);
    EXPECT_EQ(bytes(), before);

    // Once the obstacle is gone, the same file upgrades normally, so the failed attempts left
    // nothing behind that blocks a later one.
    RawDb(path()).exec("DROP INDEX old_value");
    open();
    EXPECT_EQ(RawDb(path()).one("SELECT rule_action, rule_target FROM rules WHERE id = 13"),
              "MATCH|DIRECT");
}

TEST_F(MigrationTest, LinesTheRuleParserRefusesAreKeptAsStored) {
    const struct {
        int id;
        const char* line;
        const char* row;
    } cases[] = {
        {20, "MATCH", "20|MATCH|NULL|NULL|NULL|NULL|0|0"},
        {21, "DOMAIN,example.com", "21|DOMAIN|example.com|NULL|NULL|NULL|0|0"},
        {22, "AND,((DOMAIN,a.example),(NETWORK,udp),REJECT",
         "22|AND|((DOMAIN,a.example),(NETWORK,udp),REJECT|NULL|NULL|NULL|0|0"},
        {23, "bogus", "23|DOMAIN|bogus|NULL|NULL|NULL|0|0"},
    };
    // The refused lines share the table with the four ordinary rules, so one of them stopping the
    // upgrade for its neighbours would show.
    std::string rules = kVersion1Rules;
    for (const auto& c : cases) {
        rules += "INSERT INTO rules VALUES (" + std::to_string(c.id) + ", '" + c.line + "');";
    }
    makeVersion1(rules);
    open();

    RawDb raw(path());
    EXPECT_EQ(raw.one("PRAGMA user_version"), "2");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(raw.one("SELECT * FROM rules WHERE id = " + std::to_string(c.id)), c.row);
    }
    // The rules that did parse are upgraded as usual.
    EXPECT_EQ(raw.one("SELECT rule_action, rule_target FROM rules WHERE id = 13"), "MATCH|DIRECT");
}

TEST_F(MigrationTest, Version1FileWithoutRulesGetsTheTableWithoutItsIndex) {
    makeVersion1("");
    open();
    RawDb raw(path());
    EXPECT_EQ(raw.one("SELECT sql FROM sqlite_master WHERE name = 'rules'"),
              "CREATE TABLE \"rules\" (\"id\" INTEGER NOT NULL, \"rule_action\" TEXT NOT "
              "NULL, \"content\" TEXT NULL, \"rule_target\" TEXT NULL, \"rule_provider\" "
              "TEXT NULL, \"sub_rule\" TEXT NULL, \"no_resolve\" INTEGER NOT NULL DEFAULT 0 "
              "CHECK (\"no_resolve\" IN (0, 1)), \"src\" INTEGER NOT NULL DEFAULT 0 CHECK "
              "(\"src\" IN (0, 1)), PRIMARY KEY (\"id\"))");
    // Counts indexes made by an explicit CREATE INDEX. A table newly created by the upgrade gets
    // none, whereas converted rules get idx_rule_target in the first case.
    EXPECT_EQ(raw.one("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND sql IS NOT "
                      "NULL"),
              "0");
    EXPECT_EQ(links(), kRenumberedLinks);
    EXPECT_EQ(raw.one("PRAGMA user_version"), "2");
}

TEST_F(MigrationTest, Version1FileWhoseRulesHaveTheirColumnsKeepsThem) {
    // This table already has rule_action next to value. The row must come out with the same three
    // columns, so the upgrade neither adds nor drops any here, yet it still renumbers the links
    // and raises the version.
    makeVersion1("CREATE TABLE rules (id INTEGER PRIMARY KEY, rule_action TEXT, value TEXT);"
                 "INSERT INTO rules VALUES (10, 'DOMAIN', 'kept');");
    open();
    RawDb raw(path());
    EXPECT_EQ(raw.rows("SELECT * FROM rules"), (std::vector<std::string>{"10|DOMAIN|kept"}));
    EXPECT_EQ(links(), kRenumberedLinks);
    EXPECT_EQ(raw.one("PRAGMA user_version"), "2");
}

TEST_F(MigrationTest, RenumberingGivesTheGreatestKeyOfAListTheSmallestNewOne) {
    auto db = std::make_unique<Database>(path());
    for (const char* order : {"a0", "a1", "a2"}) {
        Rule r = Rule::parse(QStringLiteral("DOMAIN,x,DIRECT"));
        r.order = QString::fromUtf8(order);
        await(db->rulesDao().putProfileCustomRule(3, r));
    }
    // The list is read in key order, so before[2] holds a2. Renumbering hands a0 to that rule and
    // a2 to the one that had a0, which turns the list around; the ids are compared because the
    // keys themselves are the same set as before.
    const auto before = await(db->rulesDao().queryProfileCustomRules(3).get());
    await(db->rulesDao().resetOrders());
    const auto after = await(db->rulesDao().queryProfileCustomRules(3).get());
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].id, before[2].id);
    EXPECT_EQ(after[2].id, before[0].id);
    EXPECT_EQ(after[0].order, QStringLiteral("a0"));
}

} // namespace
} // namespace app::test
