/*
 * Checks that rows of the database turn into records and model objects, and back, without loss or
 * silent repair. Most tests store data through companions built from models, or through raw SQL
 * when a cell must hold something particular. They look at the stored text with rows() and then
 * read it again, either through a DAO query or by handing a prepared statement to a readRaw
 * function. The two ways differ on bad data: a DAO list leaves the row out and reports it, while a
 * direct read throws. Statements for direct reads take their column list from selectColumns,
 * because the readers go by column position.
 */
#include "database/converters.h"
#include "database/model_companions.h"
#include "database/raw_records.h"
#include "db_test_support.h"

namespace app::test {
namespace {

using RowRecordsTest = DatabaseFixture;

// Gives a profile whose values would expose a lossy conversion: a label outside ASCII, a duration
// finer than its column, and names that are not in alphabetical order. The last update date, order
// and group name stay unset, and tests rely on that.
Profile sampleProfile(int64_t id) {
    Profile p;
    p.id = id;
    p.label = QStringLiteral("Work ✓");
    p.url = QStringLiteral("https://example.com/sub");
    // This is 1,500,999 microseconds, while the column holds whole milliseconds, so 1500 is
    // stored. A test that compares a profile read back must first set its expected duration to
    // 1500 ms.
    p.autoUpdateDuration = Duration(1'500'999);
    // Proxy goes in before Auto so that a map sorted by key would show up as a different stored
    // text.
    p.selectedMap.insert(QStringLiteral("Proxy"), QStringLiteral("HK 1"));
    p.selectedMap.insert(QStringLiteral("Auto"), QStringLiteral("JP"));
    for (const char* name : {"zeta", "alpha", "mid"}) {
        p.unfoldSet.insert(QString::fromUtf8(name));
    }
    p.subscriptionInfo = SubscriptionInfo{1, 2, 3, 4};
    p.overwriteType = OverwriteType::custom;
    p.scriptId = 77;
    return p;
}

TEST_F(RowRecordsTest, ProfileRoundTripsThroughItsColumns) {
    Profile p = sampleProfile(1);
    // The extra 900 ms must disappear, as the date column holds whole seconds: 12:00:00.900 reads
    // back as 12:00:00.
    p.lastUpdateDate = QDateTime(QDate(2024, 5, 1), QTime(12, 0, 0, 900), Qt::LocalTime);
    await(db->put(toCompanion(p)));
    // Compares the raw cells, so that writing and reading cannot share a mistake that cancels out.
    // The seconds are computed from the date because it is in local time and the number depends on
    // the time zone of the machine.
    EXPECT_EQ(rows("SELECT last_update_date, auto_update_duration_millis, selected_map, "
                   "unfold_set, subscription_info, overwrite_type, \"order\" FROM profiles"),
              (std::vector<std::string>{
                  std::to_string(p.lastUpdateDate->toSecsSinceEpoch()) +
                  "|1500|{\"Proxy\":\"HK 1\",\"Auto\":\"JP\"}|[\"zeta\",\"alpha\",\"mid\"]|"
                  "{\"upload\":1,\"download\":2,\"total\":3,\"expire\":4}|custom|NULL"}));

    const auto read = await(db->profilesDao().query().get());
    ASSERT_EQ(read.size(), 1u);
    // Only the two values that lose precision in their columns differ from what was written.
    Profile expected = p;
    expected.lastUpdateDate = QDateTime(QDate(2024, 5, 1), QTime(12, 0, 0), Qt::LocalTime);
    expected.autoUpdateDuration = std::chrono::milliseconds(1500);
    EXPECT_EQ(read[0], expected);
    // QDateTime compares moments in time, so the equality above would also accept the same instant
    // in UTC.
    EXPECT_EQ(read[0].lastUpdateDate->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(read[0].unfoldSet.items(),
              (std::vector<QString>{"zeta", "alpha", "mid"})); // order kept, not only content
    EXPECT_FALSE(read[0].order);
}

// An empty collection and a missing value must stay distinct in the file: empty ones become {} or
// [], missing ones become NULL.
TEST_F(RowRecordsTest, EmptyCollectionsAndMissingValuesHaveTheirOwnStoredForms) {
    Profile p = sampleProfile(1);
    p.selectedMap = {};
    p.unfoldSet = {};
    p.subscriptionInfo.reset();
    p.scriptId.reset();
    await(db->put(toCompanion(p)));

    // The first group never sets its proxies and the second sets an empty list, so one cell must
    // be NULL and the other [].
    ProxyGroup none;
    none.id = 1;
    none.name = "none";
    none.type = GroupType::Selector;
    ProxyGroup empty;
    empty.id = 2;
    empty.name = "empty";
    empty.type = GroupType::URLTest;
    empty.proxies = QStringList{};
    // The second argument is the profile the group belongs to; the query for profile 5 below finds
    // both groups by it.
    await(db->put(toCompanion(none, 5)));
    await(db->put(toCompanion(empty, 5)));

    EXPECT_EQ(rows("SELECT selected_map, unfold_set, subscription_info, script_id FROM profiles"),
              (std::vector<std::string>{"{}|[]|NULL|NULL"}));
    EXPECT_EQ(rows("SELECT proxies, type FROM proxy_groups ORDER BY id"),
              (std::vector<std::string>{"NULL|select", "[]|url-test"}));
    p.autoUpdateDuration = std::chrono::milliseconds(1500);
    EXPECT_EQ(await(db->profilesDao().query().get()).front(), p);
    auto groups = await(db->proxyGroupsDao().query(5).get());
    ASSERT_EQ(groups.size(), 2u);
    // Neither group has an order key, so the test sorts by id instead of relying on the order of
    // the query.
    std::sort(groups.begin(), groups.end(), [](auto& a, auto& b) { return a.id < b.id; });
    EXPECT_FALSE(groups[0].proxies.has_value());
    EXPECT_EQ(groups[1].proxies, QStringList{});
}

// One damaged cell: a label for failure messages, the assignment placed after SET, and the
// beginning of the error text that reading the row must give.
struct BadCell {
    const char* name;
    const char* update;
    const char* expected;
};

// The list keeps its repeats, while the set keeps the first occurrence of each value in place: b,
// a, b is read as b, a. Blanks between the JSON tokens do not matter when reading.
TEST(ColumnConvertersTest, CollectionsKeepTheirOrderAndTheSetDropsRepeats) {
    const QStringList list{QStringLiteral("ü"), QStringLiteral("a"), QStringLiteral("ü")};
    EXPECT_EQ(StringListConverter::toSql(list), QByteArray("[\"ü\",\"a\",\"ü\"]"));
    EXPECT_EQ(StringListConverter::fromSql(" [ \"ü\" , \"a\", \"ü\" ] "), list);
    EXPECT_EQ(StringSetConverter::fromSql(R"(["b","a","b"])").items(),
              (std::vector<QString>{QStringLiteral("b"), QStringLiteral("a")}));
    // A missing list becomes SQL NULL and an empty one the text [], which keeps them apart when
    // read back.
    EXPECT_EQ(nullableToSql<StringListConverter>(std::optional<QStringList>()), SqlValue());
    EXPECT_EQ(nullableToSql<StringListConverter>(std::optional<QStringList>(QStringList())),
              SqlValue(QByteArray("[]")));
}

// A cell that cannot be decoded fails the reading of its row with the decoder's error, never a
// repaired value; the list leaves that row out, reports it and lists the others.
TEST_F(RowRecordsTest, UndecodableCellFailsItsRowInsteadOfBeingRepaired) {
    auto listener = std::make_shared<RecordingRowsListener>();
    setUnreadableRowsListener(listener);
    const std::vector<BadCell> cases = {
        {"empty map text", "selected_map = ''", "FormatError"},
        {"number as map value", "selected_map = '{\"a\":1}'",
         "FormatException: a: expected string"},
        {"object as set", "unfold_set = '{}'", "FormatException: expected array"},
        {"null among the set", "unfold_set = '[\"a\",null]'",
         "FormatException: [1]: expected string"},
        {"subscription as list", "subscription_info = '[]'", "FormatException: expected object"},
        {"text among the numbers", "subscription_info = '{\"upload\":\"1\"}'",
         "FormatException: upload: expected integer"},
        {"enumeration in another case", "overwrite_type = 'Custom'",
         "ArgumentError: No enum value with that name"},
        {"null in a required column", "label = NULL",
         "TypeError: Unexpected null value in "
         "profiles.label"},
    };
    for (const auto& c : cases) {
        // Starts each case from two readable rows, without the cell damaged by the case before.
        exec("DELETE FROM profiles; PRAGMA ignore_check_constraints = 1;");
        await(db->put(toCompanion(sampleProfile(1))));
        // The second profile stays intact and shows that the list goes on past the damaged row.
        await(db->put(toCompanion(sampleProfile(2))));
        // A hand-made cell that no write of the client produces (NOT NULL is dropped by
        // rebuilding the table without it only for the null case).
        if (std::string(c.update).starts_with("label")) {
            // Edits the stored CREATE TABLE text, since the NOT NULL constraint would reject the
            // update below. The change lasts for the rest of the test, which is why this case
            // stands last in the table.
            exec("PRAGMA writable_schema = 1; UPDATE sqlite_master SET sql = replace(sql, "
                 "'\"label\" TEXT NOT NULL', '\"label\" TEXT NULL') WHERE name = 'profiles'; "
                 "PRAGMA writable_schema = 0;");
            // A connection keeps the schema it has parsed, so a new Database is opened to work
            // with the edited text.
            db = std::make_unique<Database>(path());
        }
        exec(std::string("UPDATE profiles SET ") + c.update + " WHERE id = 1");
        EXPECT_EQ(ids(await(db->profilesDao().query().get())), std::vector<int64_t>{2}) << c.name;
        // Exactly one report is expected in each round, so taken() must also empty the listener;
        // otherwise the second case would see two entries.
        EXPECT_EQ(listener->taken(),
                  (std::vector<std::pair<TableId, int64_t>>{{TableId::profiles, 1}}))
            << c.name;
        // The list above hides the error itself, so the same row is read directly to see which
        // exception the decoder throws. Only the beginning of its text is compared.
        try {
            await(db->connection().run<void>([](Session& s) {
                auto st = s.prepare("SELECT " + selectColumns(TableId::profiles) +
                                    " FROM profiles WHERE id = 1");
                st.step();
                (void)readRawProfile(st).toProfile();
            }));
            ADD_FAILURE() << c.name << ": the row was read";
        } catch (const std::exception& e) {
            EXPECT_TRUE(errorText(e).startsWith(QString::fromUtf8(c.expected)))
                << c.name << ": " << errorText(e).toStdString();
        }
    }
    // The listener is set through a free function and not through the fixture, so it is removed
    // here to keep it from receiving reports of later tests.
    setUnreadableRowsListener(nullptr);
}

TEST_F(RowRecordsTest, RuleAndLinkColumnsReadBackAsTheyWereMeant) {
    exec("INSERT INTO rules (id, rule_action, content) VALUES (3, 'MATCH', 'x')");
    // The id 'stale' deliberately disagrees with its parts, which would give 9_3_added. The other
    // link has neither profile, scene nor order, to cover the nullable columns.
    exec("INSERT INTO profile_rule_mapping (id, profile_id, rule_id, scene, \"order\") VALUES "
         "('stale', 9, 3, 'added', 'a1'), ('3', NULL, 3, NULL, NULL)");
    const auto read = await(
        db->connection().run<std::vector<std::pair<RawRule, RawProfileRuleLink>>>([](Session& s) {
            // Selects both tables in one row, rule columns first. Sorting by link id puts '3'
            // before 'stale', which fixes the positions checked below.
            auto st = s.prepare("SELECT " + selectColumns(TableId::rules, "r") + ", " +
                                selectColumns(TableId::profileRuleLinks, "l") +
                                " FROM rules r JOIN profile_rule_mapping l ON l.rule_id = r.id "
                                "ORDER BY l.id");
            std::vector<std::pair<RawRule, RawProfileRuleLink>> out;
            while (st.step()) {
                // The rule takes eight columns, id to src at indexes 0 to 7, so the link starts at
                // 8. A column added to the rules table moves this offset.
                out.emplace_back(readRawRule(st), readRawLink(st, 8));
            }
            return out;
        }));
    ASSERT_EQ(read.size(), 2u);
    const RawRule rule{3, RuleAction::MATCH, "x", {}, {}, {}, false, false};
    EXPECT_EQ(read[0].first, rule); // no_resolve and src took their defaults
    EXPECT_EQ(read[0].second, (RawProfileRuleLink{"3", {}, 3, {}, {}}));
    EXPECT_EQ(read[1].second, (RawProfileRuleLink{"stale", 9, 3, RuleScene::added, "a1"}));
    // The model's key is computed from the parts, not taken from the row.
    EXPECT_EQ(read[1].second.toLink().key(), QStringLiteral("9_3_added"));
    // The order key is stored in the link and not in the rule, so toRule leaves it empty unless
    // the caller passes one.
    EXPECT_EQ(rule.toRule().order, std::nullopt);
    EXPECT_EQ(rule.toRule(QStringLiteral("a5")).order, QStringLiteral("a5"));
}

// Reads one row of each table, turns the records into companions, empties the tables, writes the
// companions and expects the same records again. A column that toColumns forgets or changes breaks
// the final comparison.
TEST_F(RowRecordsTest, RecordsWrittenBackFromTheirColumnsReadBackEqual) {
    await(db->put(toCompanion(sampleProfile(1)))); // no order, group or update date
    await(db->put(toCompanion(makeScript(2))));
    exec("INSERT INTO rules (id, rule_action, content, no_resolve) VALUES (3, 'MATCH', 'x', 1)");
    // The id must survive as 'stale'; a link written back under a key computed from its parts
    // would no longer be equal.
    exec("INSERT INTO profile_rule_mapping (id, profile_id, rule_id, scene, \"order\") VALUES "
         "('stale', 9, 3, 'added', 'a1')");
    exec("INSERT INTO proxy_groups (id, profile_id, name, type, proxies, lazy) VALUES "
         "(4, 1, 'g', 'LoadBalance', '[\"a\"]', 0)");
    exec("INSERT INTO icon_records VALUES ('https://i', 5)");
    using Rows =
        std::tuple<RawProfile, RawScript, RawRule, RawProfileRuleLink, RawProxyGroup, IconRecord>;
    const auto readAll = [&] {
        return await(db->connection().run<Rows>([](Session& s) {
            // Reads the first row of a table with the given reader. An empty table throws, so a
            // lost row cannot pass as a record of default values.
            const auto one = [&s](TableId table, auto read) {
                auto st = s.prepare("SELECT " + selectColumns(table) + " FROM " +
                                    quoted(tableDef(table).name));
                if (!st.step()) {
                    throw StateError(QStringLiteral("no row"));
                }
                // The readers arrive here as function pointers, which do not carry default
                // arguments, so the starting column has to be given.
                return read(st, 0);
            };
            return Rows{one(TableId::profiles, readRawProfile),
                        one(TableId::scripts, readRawScript),
                        one(TableId::rules, readRawRule),
                        one(TableId::profileRuleLinks, readRawLink),
                        one(TableId::proxyGroups, readRawProxyGroup),
                        one(TableId::iconRecords, readIconRecord)};
        }));
    };
    const Rows before = readAll();
    const Companion profileRow = std::get<RawProfile>(before).toColumns();
    // Values that are absent are left out of the companion instead of being set to NULL. The
    // profile is put into an emptied table, where both columns then become NULL by themselves.
    EXPECT_FALSE(profileRow.has(col::profileOrder));
    EXPECT_FALSE(profileRow.has(col::profileCurrentGroupName));
    EXPECT_EQ(std::get<RawProxyGroup>(before).toColumns().value(col::groupType),
              SqlValue("LoadBalance"));

    // Unpacks the tuple into one companion for each record, in the order of Rows.
    const std::vector<Companion> written = std::apply(
        [](const auto&... record) { return std::vector<Companion>{record.toColumns()...}; },
        before);
    exec("DELETE FROM profiles; DELETE FROM scripts; DELETE FROM rules; DELETE FROM "
         "profile_rule_mapping; DELETE FROM proxy_groups; DELETE FROM icon_records;");
    for (const Companion& row : written) {
        await(db->put(row));
    }
    EXPECT_EQ(readAll(), before);
}

// A scene that differs only in case is an error, and so is an unknown group type. Renumbering
// throws on such a link, whereas a list of groups merely omits the row.
TEST_F(RowRecordsTest, SceneAndGroupTypeAreReadStrictly) {
    exec("INSERT INTO rules (id, rule_action) VALUES (1, 'DOMAIN')");
    exec("INSERT INTO profile_rule_mapping (id, profile_id, rule_id, scene) VALUES "
         "('5_1_added', 5, 1, 'Added')");
    // Renumbering reads every link whole.
    EXPECT_THROW(await(db->rulesDao().resetOrders()), ArgumentError);
    // With the scene spelled correctly, the same renumbering succeeds and the rule appears in the
    // added list of profile 5.
    exec("UPDATE profile_rule_mapping SET scene = 'added'");
    await(db->rulesDao().resetOrders());
    EXPECT_EQ(await(db->rulesDao().queryProfileAddedRules(5).get()).size(), 1u);

    exec("INSERT INTO proxy_groups (id, profile_id, name, type) VALUES (1, 5, 'g', 'LoadBalance')");
    EXPECT_EQ(await(db->proxyGroupsDao().query(5).get()).front().type, GroupType::LoadBalance);
    exec("UPDATE proxy_groups SET type = 'round-robin'");
    // The list leaves the group it cannot read out.
    EXPECT_TRUE(await(db->proxyGroupsDao().query(5).get()).empty());
    // Reading the row directly shows the failure that the list turned into an omission.
    EXPECT_ANY_THROW(await(db->connection().run<void>([](Session& s) {
        auto st = s.prepare("SELECT " + selectColumns(TableId::proxyGroups) + " FROM proxy_groups");
        st.step();
        (void)readRawProxyGroup(st).toProxyGroup();
    })));
}

// Missing values are written out as null in both forms instead of being dropped. Dates appear in
// JSON as milliseconds since the epoch, unlike the profile date column, which holds seconds.
TEST_F(RowRecordsTest, RecordsGiveTheirJsonAndTextForms) {
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(1'714'550'400'000);
    EXPECT_EQ(toJson(RawScript{7, "s", t}),
              Json::parse(R"({"id":7,"label":"s","lastUpdateTime":1714550400000})"));
    EXPECT_EQ(toJson(RawProfileRuleLink{"7", {}, 7, {}, {}}),
              Json::parse(R"({"id":"7","profileId":null,"ruleId":7,"scene":null,"order":null})"));
    EXPECT_EQ(debugString(RawRule{1, RuleAction::DOMAIN_SUFFIX, "a", {}, {}, {}, true, false}),
              QStringLiteral("RawRule(id: 1, ruleAction: RuleAction.DOMAIN_SUFFIX, content: a, "
                             "ruleTarget: null, ruleProvider: null, subRule: null, noResolve: "
                             "true, src: false)"));
}

} // namespace
} // namespace app::test
