/*
 * Checks a database connection that runs its jobs in sequence on another thread and hands results
 * back to the caller as tasks. The file's path is asked for when the first statement is sent, and
 * the schema is prepared through the function given to the connection. run executes a job, write
 * also rolls back on failure and names the table it changes, and watch repeats its query after
 * writes to that table. Watch results arrive through the caller's event loop, so the tests wait
 * for them or process events.
 */
#include "db_test_support.h"

#include <QCoroTimer>
#include <QDir>
#include <QFileInfo>
#include <numeric>
#include <thread>

namespace app::test {
namespace {

using ConnectionTest = DbFixture;

int64_t countRows(Session& s, const char* table) {
    auto st = s.prepare(std::string("SELECT COUNT(*) FROM \"") + table + "\"");
    st.step();
    return st.columnInt(0);
}

// The url is the table's key, so a second insert of the same url throws. Tests use this to make a
// write fail halfway.
void insertIcon(Session& s, const QString& url) {
    auto st = s.prepare("INSERT INTO icon_records (url, last_accessed) VALUES (?, 0)");
    st.bind(1, url);
    st.run();
}

TEST_F(ConnectionTest, JobsRunOneAfterTheOtherInTheOrderSentOffTheCallersThread) {
    auto db = connect();
    auto order = std::make_shared<std::vector<int>>();
    const auto caller = std::this_thread::get_id();
    std::vector<QCoro::Task<bool>> tasks;
    for (int i = 0; i < 50; ++i) {
        // All 50 jobs are sent before the first is awaited, so they really queue up. The vector is
        // shared with the jobs and is read here only after every task has finished, which is why
        // it needs no lock.
        tasks.push_back(db->run<bool>([order, i, caller](Session&) {
            order->push_back(i);
            return std::this_thread::get_id() != caller;
        }));
    }
    for (auto& t : tasks) {
        EXPECT_TRUE(await(std::move(t)));
    }
    std::vector<int> expected(50);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(*order, expected);
}

TEST_F(ConnectionTest, PathIsAskedForOnceWhenTheFirstStatementIsSent) {
    int asked = 0;
    Connection db(
        [&]() -> QCoro::Task<QString> {
            ++asked;
            // The answer comes later, from the event loop.
            co_await QCoro::sleepFor(std::chrono::milliseconds(10));
            co_return path();
        },
        [](Session& s) { prepareSchema(s); });
    EXPECT_EQ(asked, 0);
    // Both statements are sent while the path is still being worked out; the second must wait for
    // the same answer and not ask again.
    auto first = db.run<int64_t>([](Session& s) { return countRows(s, "profiles"); });
    auto second = db.run<int64_t>([](Session& s) { return countRows(s, "rules"); });
    EXPECT_EQ(await(std::move(first)), 0);
    EXPECT_EQ(await(std::move(second)), 0);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(QFileInfo::exists(path()));
}

TEST_F(ConnectionTest, PathThatCannotBeResolvedFailsEveryStatementWithTheSameError) {
    int asked = 0;
    Connection db(
        [&]() -> QCoro::Task<QString> {
            ++asked;
            throw StateError(QStringLiteral("no data directory"));
            // Never reached, but it makes the lambda a coroutine. Without it the throw would leave
            // the call itself instead of being kept in the returned task.
            co_return QString();
        },
        [](Session& s) { prepareSchema(s); });
    for (int i = 0; i < 3; ++i) {
        try {
            await(db.run<int>([](Session&) { return 1; }));
            ADD_FAILURE() << "statement ran without a file";
        } catch (const StateError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("no data directory"));
        }
    }
    // A failed path lookup is remembered: three statements, one question. A file that fails to
    // open is treated differently, as the next test shows.
    EXPECT_EQ(asked, 1);
}

TEST_F(ConnectionTest, FileThatCannotBeOpenedFailsThatStatementAndIsTriedAgainLater) {
    QDir().mkpath(path()); // a directory where the file should be
    auto db = connect();
    EXPECT_ANY_THROW(await(db->run<int>([](Session&) { return 1; })));
    // With the directory gone the same connection must open the file and prepare the schema, since
    // the count needs the profiles table.
    QDir().rmdir(path());
    EXPECT_EQ(await(db->run<int64_t>([](Session& s) { return countRows(s, "profiles"); })), 0);
}

TEST_F(ConnectionTest, FailingWriteRollsBackEverythingItDid) {
    auto db = connect();
    EXPECT_THROW(await(db->write<void>(TableId::iconRecords,
                                       [](Session& s) {
                                           insertIcon(s, QStringLiteral("a"));
                                           insertIcon(s, QStringLiteral("a")); // duplicate key
                                       })),
                 SqliteError);
    // Zero, not one: the first insert had succeeded and must be undone with the second.
    EXPECT_EQ(await(db->run<int64_t>([](Session& s) { return countRows(s, "icon_records"); })), 0);
}

TEST_F(ConnectionTest, WatchDeliversAtOnceAndAfterEachWriteToItsTablesOnly) {
    auto db = connect();
    Recorder<int64_t> icons(db->watch<int64_t>(
        TableId::iconRecords, [](Session& s) { return countRows(s, "icon_records"); }));
    EXPECT_EQ(icons.next(), 0);

    // Neither a write to another table nor a plain run re-runs the query.
    await(db->write<void>(TableId::scripts, [](Session& s) {
        s.exec("INSERT INTO scripts (id, label, last_update_time) VALUES (1, 's', 0)");
    }));
    await(db->run<void>([](Session& s) { insertIcon(s, QStringLiteral("silent")); }));
    await(db->write<void>(TableId::iconRecords,
                          [](Session& s) { insertIcon(s, QStringLiteral("b")); }));
    // The next value is 2, not 1, because the "silent" row went in through run and was not
    // reported. The full list below confirms that nothing was delivered in between.
    EXPECT_EQ(icons.next(), 2);
    EXPECT_EQ(icons.values, (std::vector<int64_t>{0, 2}));
}

TEST_F(ConnectionTest, WatchReportsAFailingQueryAndRecovers) {
    auto db = connect();
    Recorder<int64_t> r(db->watch<int64_t>(TableId::iconRecords, [](Session& s) -> int64_t {
        const int64_t n = countRows(s, "icon_records");
        // Fails for exactly one row, so the first insert below brings an error and the second,
        // with two rows, a value again.
        if (n == 1) {
            throw FormatError(QStringLiteral("bad row"));
        }
        return n;
    }));
    EXPECT_EQ(r.next(), 0);
    await(db->write<void>(TableId::iconRecords,
                          [](Session& s) { insertIcon(s, QStringLiteral("a")); }));
    ASSERT_TRUE(waitUntil([&] { return !r.errors.empty(); }));
    EXPECT_EQ(r.errors.front(), QStringLiteral("FormatError: bad row"));
    await(db->write<void>(TableId::iconRecords,
                          [](Session& s) { insertIcon(s, QStringLiteral("b")); }));
    EXPECT_EQ(r.next(), 2);
    // A good result clears the earlier error from the watch.
    EXPECT_FALSE(r.watch->error());
}

TEST_F(ConnectionTest, WatchMayGoAwayWhileResultsAreUnderWayAndBeforeItsConnection) {
    auto db = connect();
    for (int i = 0; i < 20; ++i) {
        auto w = db->watch<int64_t>(TableId::iconRecords,
                                    [](Session& s) { return countRows(s, "icon_records"); });
        // The watch dies at the end of each round while its results may still be on their way.
        // Dropping the returned task does not cancel the write: the count below, queued behind the
        // writes, finds all 20 rows.
        db->write<void>(TableId::iconRecords,
                        [i](Session& s) { insertIcon(s, QString::number(i)); });
    }
    EXPECT_EQ(await(db->run<int64_t>([](Session& s) { return countRows(s, "icon_records"); })), 20);
    QCoreApplication::processEvents();

    auto survivor = db->watch<int64_t>(TableId::iconRecords,
                                       [](Session& s) { return countRows(s, "icon_records"); });
    // The opposite order: the connection goes first, and the watch must survive both the pending
    // events and its own later destruction.
    db.reset();
    QCoreApplication::processEvents();
    survivor.reset();
}

} // namespace
} // namespace app::test
