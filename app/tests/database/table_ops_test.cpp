/*
 * Runs single-row put, remove and count as well as batched setAll and putAll against a database on
 * disk. Each test gets its own connection in SetUp, sends work through onDb or runBatch and waits
 * for it, so the steps of a test happen strictly in order. Stored state is then read back through
 * RawDb, apart from the layer under test, so an expectation rests on what reached the table and
 * not on what a call returned.
 */
#include "database/batch.h"
#include "database/table_ops.h"
#include "db_test_support.h"

namespace app::test {
namespace {

class TableOpsTest : public DbFixture {
protected:
    void SetUp() override { m_db = connect(); }

    // Declares both tables as touched and blocks until the write has finished. What fn throws
    // comes out of await, which is how the tests below can catch it. T has to be spelled out at
    // the call, since a lambda does not deduce into std::function.
    template <class T>
    T onDb(std::function<T(Session&)> fn) {
        return await(m_db->write<T>(TableId::scripts | TableId::rules, std::move(fn)));
    }
    // The time is fixed at 5, so a later write with another time stands out: "7|renamed|6" beside
    // "9|b|5".
    Companion script(int64_t id, const char* label) {
        Companion row(TableId::scripts);
        row.set(col::scriptId, id).set(col::scriptLabel, label).set(col::scriptLastUpdateTime, 5);
        return row;
    }
    // Columns come joined by "|", and the order by id keeps the expected lists independent of
    // storage order.
    std::vector<std::string> scripts() {
        return RawDb(path()).rows("SELECT id, label, last_update_time FROM scripts ORDER BY id");
    }

    std::unique_ptr<Connection> m_db;
};

TEST_F(TableOpsTest, PutInsertsThenUpdatesOnlyTheColumnsItNamesAndReportsTheRowWritten) {
    EXPECT_EQ(onDb<int64_t>([&](Session& s) { return table_ops::put(s, script(7, "a")); }), 7);
    EXPECT_EQ(onDb<int64_t>([&](Session& s) { return table_ops::put(s, script(9, "b")); }), 9);
    Companion relabel(TableId::scripts);
    relabel.set(col::scriptId, 7).set(col::scriptLabel, "renamed");
    // An update is checked as an insert: the row misses lastUpdateTime.
    EXPECT_THROW(onDb<int64_t>([&](Session& s) { return table_ops::put(s, relabel); }),
                 InvalidDataError);
    // With the time supplied the same companion is accepted. Its 6 differs from the inserted 5,
    // and row 9 keeping 5 shows that the update reached one row.
    relabel.set(col::scriptLastUpdateTime, 6);
    EXPECT_EQ(onDb<int64_t>([&](Session& s) { return table_ops::put(s, relabel); }), 7);
    EXPECT_EQ(scripts(), (std::vector<std::string>{"7|renamed|6", "9|b|5"}));
}

TEST_F(TableOpsTest, ColumnsLeftOutTakeTheirDefaultsOnInsertAndKeepTheirValueOnUpdate) {
    Companion rule(TableId::rules);
    rule.set(col::ruleId, 1).set(col::ruleAction, "DOMAIN");
    onDb<int64_t>([&](Session& s) { return table_ops::put(s, rule); });
    EXPECT_EQ(RawDb(path()).one("SELECT no_resolve, src, content FROM rules"), "0|0|NULL");

    rule.set(col::ruleSrc, true).set(col::ruleContent, "x");
    onDb<int64_t>([&](Session& s) { return table_ops::put(s, rule); });
    Companion retarget(TableId::rules);
    // Names neither content nor src, so the "x" and 1 from the put before have to survive beside
    // the new target.
    retarget.set(col::ruleId, 1).set(col::ruleAction, "DOMAIN").set(col::ruleTarget, "T");
    onDb<int64_t>([&](Session& s) { return table_ops::put(s, retarget); });
    EXPECT_EQ(RawDb(path()).one("SELECT rule_action, content, rule_target, src FROM rules"),
              "DOMAIN|x|T|1");
}

TEST_F(TableOpsTest, EngineConstraintsStillApply) {
    Companion rule(TableId::rules);
    // The companion accepts 2 for src, so it is the column's CHECK in the database that has to
    // refuse it.
    rule.set(col::ruleId, 1).set(col::ruleAction, "DOMAIN").set(col::ruleSrc, 2);
    try {
        onDb<int64_t>([&](Session& s) { return table_ops::put(s, rule); });
        // Reached when put returns normally; without it a missing constraint would let the test
        // pass unnoticed.
        FAIL() << "2 was stored in a boolean column";
    } catch (const SqliteError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("CHECK constraint failed: src"));
    }
}

TEST_F(TableOpsTest, RemoveAndCountReportHowManyRowsMatch) {
    for (int64_t id : {1, 2, 3}) {
        onDb<int64_t>([&](Session& s) { return table_ops::put(s, script(id, "x")); });
    }
    EXPECT_EQ(onDb<int64_t>([](Session& s) {
                  return table_ops::count(s, TableId::scripts, Filter::eq("id", 4));
              }),
              0);
    // Of rows 1, 2 and 3 the filter matches 1 and 3, hence 2 removed; row 2 is the one counted at
    // the end.
    EXPECT_EQ(onDb<int64_t>([](Session& s) {
                  return table_ops::remove(s, TableId::scripts,
                                           Filter::notIn("id", std::vector<int64_t>{2}));
              }),
              2);
    EXPECT_EQ(onDb<int64_t>([](Session& s) {
                  return table_ops::remove(s, TableId::scripts, Filter::eq("id", 9));
              }),
              0);
    EXPECT_EQ(onDb<int64_t>([](Session& s) { return table_ops::count(s, TableId::scripts); }), 1);
}

TEST_F(TableOpsTest, SetAllReplacesTheFilteredRowsEitherWay) {
    for (int64_t id : {1, 2, 3}) {
        onDb<int64_t>([&](Session& s) { return table_ops::put(s, script(id, "old")); });
    }
    // Delete first: the filter may match the new rows' keys.
    Batch first;
    // The trailing true asks for the delete first: 1, 2 and 3 go, then 2 and 4 are written.
    // Writing first would let Filter::all() take the new rows as well.
    first.setAll(TableId::scripts, {script(2, "new"), script(4, "new")}, Filter::all(), true);
    await(m_db->runBatch(std::move(first)));
    EXPECT_EQ(scripts(), (std::vector<std::string>{"2|new|5", "4|new|5"}));

    // Write first, then delete what the new set does not hold.
    Batch second;
    // Here the table holds 2 and 4. Row 4 is rewritten, then the filter deletes 2; it has to spare
    // the new ids because it runs after they are written.
    second.setAll(TableId::scripts, {script(4, "kept")},
                  Filter::notIn("id", std::vector<int64_t>{4}));
    await(m_db->runBatch(std::move(second)));
    EXPECT_EQ(scripts(), (std::vector<std::string>{"4|kept|5"}));
}

TEST_F(TableOpsTest, BadRowFailsTheBatchBeforeItHoldsAnythingAndAFailingStepUndoesTheRest) {
    Batch batch;
    Companion noLabel(TableId::scripts);
    noLabel.set(col::scriptId, 2).set(col::scriptLastUpdateTime, 1);
    // Rows are checked during the setAll call itself. The valid row 1 comes before the bad one,
    // yet not even that one may stay queued.
    EXPECT_THROW(batch.setAll(TableId::scripts, {script(1, "a"), noLabel}, Filter::all()),
                 InvalidDataError);
    EXPECT_TRUE(batch.empty());

    batch.putAll({script(1, "a")});
    // Repeats id 1, which putAll has just inserted in the same batch, so this step fails and the
    // earlier insert has to be rolled back with it.
    batch.add(TableId::scripts,
              [](Session& s) { s.exec("INSERT INTO scripts VALUES (1, 'b', 0)"); });
    EXPECT_THROW(await(m_db->runBatch(std::move(batch))), SqliteError);
    EXPECT_TRUE(scripts().empty());
}

} // namespace
} // namespace app::test
