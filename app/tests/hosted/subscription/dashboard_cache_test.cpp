/*
 * Runs the dashboard group cache against a real file in a temporary directory, covering what is
 * kept, merged, evicted and refused, and what happens to damaged files. Tests write through the
 * save helper, then read back through loadSnapshot or as raw JSON when the layout itself matters.
 * The clear test starts saves without waiting for them, so that they overlap. The kill test starts
 * this same executable again with a path in its environment, which turns the otherwise skipped
 * saver test into an endless writer, and then kills it at different moments.
 */
#include "hosted/subscription/dashboard_cache.h"

#include "common/data/json.h"
#include "support/async.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace app {
namespace {

const QString kScope = QStringLiteral("panel.example.com");
const QString kUrl = QStringLiteral("https://www.gstatic.com/generate_204");

// Members are named m0, m1 and so on, which are also the keys the tests use in their delay maps;
// m0 is the selected one.
Group cacheGroup(const QString& name, int members, const QString& icon = {}) {
    Group group;
    group.type = GroupType::Selector;
    group.name = name;
    group.icon = icon;
    group.now = QStringLiteral("m0");
    for (int i = 0; i < members; ++i) {
        group.all.push_back(Proxy{QStringLiteral("m%1").arg(i), QStringLiteral("Trojan"), {}});
    }
    return group;
}

DashboardGroupCache cacheAt(const QString& path) {
    return DashboardGroupCache(
        DashboardGroupCacheFileStorage([path]() -> QCoro::Task<QString> { co_return path; }));
}

class DashboardCacheTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath("dashboard_groups_cache.v1.json"); }
    // A missing file and an empty one both give an empty array.
    QByteArray file() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Opening with WriteOnly truncates, so the bytes replace the whole file.
    void writeFile(const QByteArray& bytes) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Passes true, false and unset for the three visibility values, so a loaded snapshot shows
    // whether each state survives the file.
    bool save(DashboardGroupCache& cache, const QString& profile, std::vector<Group> groups,
              DashboardDelayMap delays = {}) {
        return test::await(
            cache.save(std::move(delays), std::move(groups), profile, true, false, {}, kScope));
    }

    QTemporaryDir m_dir;
};

TEST_F(DashboardCacheTest, SavesLoadAndPartitions) {
    DashboardGroupCache cache = cacheAt(path());
    ASSERT_TRUE(save(cache, "Profile-1", {cacheGroup("G", 2, "https://i.example.com/a.png?x=1")},
                     {{kUrl, {{"m0", 120}, {"m1", -1}}}}));
    // Saved as "Profile-1" and read as "profile-1" with an upper-case scope: letter case does not
    // separate partitions.
    const auto snapshot = test::await(cache.loadSnapshot("profile-1", kScope.toUpper()));
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->groups.size(), 1u);
    EXPECT_EQ(snapshot->groups[0].icon, ""); // an icon with a query is not kept
    EXPECT_EQ(snapshot->groups[0].now, "m0");
    EXPECT_EQ(snapshot->delays.at(kUrl).size(), 1u); // failed measurements are not carried
    EXPECT_EQ(snapshot->showAutoSelect, true);
    EXPECT_EQ(snapshot->showFallback, false);
    EXPECT_EQ(snapshot->showSsNodes, std::nullopt);

    // A later positive delay replaces, a failure does not.
    ASSERT_TRUE(save(cache, "profile-1", {cacheGroup("G", 2)}, {{kUrl, {{"m0", 0}, {"m1", 80}}}}));
    const auto merged = test::await(cache.loadSnapshot("profile-1", kScope));
    // The second save reports 0 for m0, which keeps its 120, while m1, whose -1 was dropped the
    // first time, now gets 80.
    EXPECT_EQ(merged->delays.at(kUrl).at("m0"), 120);
    EXPECT_EQ(merged->delays.at(kUrl).at("m1"), 80);

    // Empty, blank, overlong (257 characters) and control-character profiles are refused by both
    // save and load.
    for (const QString& bad :
         {QString(), QStringLiteral("  "), QString(257, 'p'), QStringLiteral("a\x01")}) {
        EXPECT_FALSE(save(cache, bad, {cacheGroup("G", 1)}));
        EXPECT_FALSE(test::await(cache.loadSnapshot(bad, kScope)));
    }
    const QByteArray before = file();
    std::vector<Group> tooMany(257, cacheGroup("G", 1));
    EXPECT_FALSE(save(cache, "profile-1", tooMany));
    // No group here has more than 1024 members, but together they have 4 × 1024 + 1 = 4097, so the
    // total is limited as well.
    EXPECT_FALSE(save(cache, "profile-1",
                      {cacheGroup("A", 1024), cacheGroup("B", 1024), cacheGroup("C", 1024),
                       cacheGroup("D", 1024), cacheGroup("E", 1)}));
    // A refused save leaves the file byte for byte as it was.
    EXPECT_EQ(file(), before);

    // 33 partitions keep the 32 most recent; saving an old one moves it to the front.
    for (int i = 0; i < 33; ++i) {
        ASSERT_TRUE(save(cache, QStringLiteral("p%1").arg(i), {cacheGroup("G", 1)}));
    }
    // With p0 to p32 added there have been 34 partitions. The 32 most recent are p1 to p32, so
    // both profile-1 and p0 are gone.
    EXPECT_FALSE(test::await(cache.loadSnapshot("profile-1", kScope)));
    EXPECT_TRUE(test::await(cache.loadSnapshot("p1", kScope)));
    const Json root = parseJson(file());
    EXPECT_EQ(root["entries"].size(), 32u);
    // The newest entry comes first, and its key is the scope and the profile joined by a NUL
    // character, which keeps the two parts apart.
    EXPECT_EQ(root["entries"][0]["key"], toStd(kScope + QChar(0) + "p32"));
}

TEST_F(DashboardCacheTest, AnyInvalidPartOfTheFileDiscardsIt) {
    DashboardGroupCache cache = cacheAt(path());
    ASSERT_TRUE(save(cache, "p", {cacheGroup("G", 1)}, {{kUrl, {{"m0", 5}}}}));
    const Json good = parseJson(file());
    const std::vector<std::pair<const char*, std::function<void(Json&)>>> damages = {
        {"version 2", [](Json& j) { j["version"] = 2; }},
        {"visibility null",
         [](Json& j) { j["entries"][0]["visibility"]["show_fallback"] = nullptr; }},
        {"delay URL with a query",
         [](Json& j) {
             j["entries"][0]["delays"] = {{"https://a.example/x?q=1", {{"m0", 1}}}};
         }},
        {"delay out of range",
         [](Json& j) {
             j["entries"][0]["delays"] = {{"https://a.example/x", {{"m0", 600001}}}};
         }},
        {"icon of 2049 characters",
         [](Json& j) { j["entries"][0]["groups"][0]["icon"] = std::string(2049, 'i'); }},
        {"repeated key", [](Json& j) { j["entries"].push_back(j["entries"][0]); }},
        {"unknown group type", [](Json& j) { j["entries"][0]["groups"][0]["type"] = "chain"; }},
    };
    // Each damage is applied to a fresh copy of the valid document, so a refused load comes from
    // that one change.
    for (const auto& [name, damage] : damages) {
        Json damaged = good;
        damage(damaged);
        writeFile(QByteArray::fromStdString(damaged.dump()));
        EXPECT_FALSE(test::await(cache.loadSnapshot("p", kScope))) << name;
    }
    // One byte more than 512 × 1024.
    writeFile(QByteArray(524'289, ' '));
    EXPECT_FALSE(test::await(cache.loadSnapshot("p", kScope)));
    ASSERT_TRUE(save(cache, "q", {cacheGroup("G", 1)}));
    // The save starts from an empty cache when the file on disk is refused, so only q is in it.
    EXPECT_EQ(parseJson(file())["entries"].size(), 1u);
}

// A save time beyond what 64 bits hold is kept saturated rather than converted undefined.
TEST_F(DashboardCacheTest, AnOutOfRangeSaveTimeIsSaturated) {
    DashboardGroupCache cache = cacheAt(path());
    ASSERT_TRUE(save(cache, "p", {cacheGroup("G", 1)}));
    const Json good = parseJson(file());
    // The third value is an integer rather than a double: 18446744073709551615 fits an unsigned
    // 64-bit number but not a signed one, and becomes 9223372036854775807.
    const struct {
        Json savedAt;
        int64_t kept;
    } cases[] = {
        {Json(1e300), std::numeric_limits<int64_t>::max()},
        {Json(-1e300), std::numeric_limits<int64_t>::min()},
        {Json(std::numeric_limits<uint64_t>::max()), std::numeric_limits<int64_t>::max()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.savedAt.dump());
        Json changed = good;
        changed["entries"][0]["savedAt"] = c.savedAt;
        writeFile(QByteArray::fromStdString(changed.dump()));
        EXPECT_TRUE(test::await(cache.loadSnapshot("p", kScope)));
        // Written back as read when another partition is saved.
        ASSERT_TRUE(save(cache, "q", {cacheGroup("G", 1)}));
        const Json written = parseJson(file());
        bool found = false;
        // Saving q puts q in front, so p is looked up by key rather than by position.
        for (const Json& entry : written["entries"]) {
            if (entry["key"] == toStd(kScope + QChar(0) + "p")) {
                EXPECT_EQ(entry["savedAt"].get<int64_t>(), c.kept);
                found = true;
            }
        }
        // Without this check the test would pass even if p had been dropped from the file.
        EXPECT_TRUE(found);
    }
}

TEST_F(DashboardCacheTest, AClearDropsSavesAskedForBeforeIt) {
    DashboardGroupCache cache = cacheAt(path());
    ASSERT_TRUE(save(cache, "p", {cacheGroup("G", 1)}));
    Completer<bool> first, waiting;
    // A QCoro task starts at once and goes on after its Task object is dropped, so calling this
    // without awaiting leaves the save running. The lambda captures nothing and takes its
    // parameters by value, because the coroutine may outlast the call.
    auto run = [](QCoro::Task<bool> task, Completer<bool> into) -> QCoro::Task<void> {
        into.complete(co_await task);
    };
    auto result = [](Completer<bool> c) -> QCoro::Task<bool> { co_return co_await c; };
    // The first save holds the lock; the second waits for it when the clear comes.
    run(cache.save({}, {cacheGroup("H", 1)}, "p", true, true, true, kScope), first);
    run(cache.save({}, {cacheGroup("I", 1)}, "p", true, true, true, kScope), waiting);
    test::await(cache.clear());
    // The save that already held the lock finishes with true and the waiting one gives false. The
    // clear runs after the first write, so no file remains.
    EXPECT_TRUE(test::await(result(first)));
    EXPECT_FALSE(test::await(result(waiting)));
    EXPECT_FALSE(QFile::exists(path()));
}

// The saver of the kill test: runs only when the parent test starts it.
TEST(DashboardCacheSaver, Loop) {
    // Without this check the endless loop below would hang an ordinary run of the whole test
    // program.
    const QString path = qEnvironmentVariable("DASHBOARD_CACHE_SAVER_PATH");
    if (path.isEmpty()) {
        GTEST_SKIP() << "started by DashboardCacheTest.AKillDuringASaveNeverTearsTheFile";
    }
    DashboardGroupCache cache = cacheAt(path);
    for (int i = 0;; ++i) {
        std::vector<Group> groups;
        // 40 groups of 60 members make 2400 members per save, so a good part of the saver's time
        // goes into writing.
        for (int g = 0; g < 40; ++g) {
            groups.push_back(cacheGroup(QStringLiteral("G%1-%2").arg(g).arg(i), 60));
        }
        test::await(
            cache.save({}, groups, QStringLiteral("p%1").arg(i % 3), true, true, true, kScope));
    }
}

TEST_F(DashboardCacheTest, AKillDuringASaveNeverTearsTheFile) {
    DashboardGroupCache cache = cacheAt(path());
    // Puts p0 in the file beforehand, so the check below holds even when a saver is killed before
    // its first write.
    ASSERT_TRUE(save(cache, "p0", {cacheGroup("G", 1)}));
    for (int round = 0; round < 5; ++round) {
        QProcess saver;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DASHBOARD_CACHE_SAVER_PATH", path());
        saver.setProcessEnvironment(env);
        saver.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=DashboardCacheSaver.Loop"});
        ASSERT_TRUE(saver.waitForStarted());
        // The waits are 300, 437, 574, 711 and 848 ms, so the kills land at different points of
        // the loop.
        QThread::msleep(300 + 137 * round);
        saver.kill();
        // The process must be gone before the file is read, or it could still be writing.
        saver.waitForFinished();
        // Whatever the moment, the file is a whole envelope: the old content or a new one.
        EXPECT_TRUE(test::await(cache.loadSnapshot("p0", kScope))) << round;
        const Json root = parseJson(file());
        EXPECT_EQ(root["version"], 1) << round;
    }
}

} // namespace
} // namespace app
