/*
 * Covers the proxy groups of profiles and the record of icon addresses. Groups are kept per
 * profile in the order of a text key, and replacing a list goes through a Batch that has to be
 * run. The watch cases take the first result before writing, so that later results can be matched
 * to writes. The icon cases insert rows with small, known times through SQL, so that any time set
 * by put() is newer.
 */
#include "database/model_companions.h"
#include "db_test_support.h"

namespace app::test {
namespace {

class ProxyGroupsDaoTest : public DatabaseFixture {
protected:
    ProxyGroupsDao& groups() { return db->proxyGroupsDao(); }
    // An empty profileId addresses the groups of every profile. The list is queued in the batch
    // first, and awaiting runBatch makes the new rows visible to stored().
    void replace(std::optional<int64_t> profileId, const std::vector<ProxyGroup>& list) {
        Batch batch;
        groups().setAllWithBatch(profileId, batch, list);
        await(db->runBatch(std::move(batch)));
    }
    std::vector<std::string> stored() {
        return rows("SELECT id, profile_id, IFNULL(\"order\", '-') FROM proxy_groups ORDER BY id");
    }
};

// The second argument of toCompanion sets the owning profile. Group 4 has the lowest key but
// belongs to profile 6, so it appears in neither the list nor the count of profile 5.
TEST_F(ProxyGroupsDaoTest, GroupsComeByOrderKeyWithUnorderedOnesLast) {
    await(db->put(toCompanion(makeGroup(1, "one", {}, "a1"), 5)));
    await(db->put(toCompanion(makeGroup(2, "none"), 5)));
    await(db->put(toCompanion(makeGroup(3, "zero", {}, "a0"), 5)));
    await(db->put(toCompanion(makeGroup(4, "elsewhere", {}, "a0"), 6)));
    EXPECT_EQ(ids(await(groups().query(5).get())), (std::vector<int64_t>{3, 1, 2}));
    EXPECT_EQ(await(groups().count(5).get()), 3);
    EXPECT_EQ(await(groups().count(9).get()), 0);
}

TEST_F(ProxyGroupsDaoTest, SetAllReplacesOneProfilesGroupsOrEveryGroup) {
    // Keys come from the place in the list, so "zz" is replaced by a1. The numbering starts at a0
    // again for profile 6.
    replace(5, {makeGroup(1, "a"), makeGroup(2, "b", {}, "zz")});
    replace(6, {makeGroup(3, "c")});
    EXPECT_EQ(stored(), (std::vector<std::string>{"1|5|a0", "2|5|a1", "3|6|a0"}));

    // A group that names its own profile keeps it.
    replace(5, {makeGroup(4, "d", 9)});
    // Groups 1 and 2 of profile 5 are gone, and group 4 is stored under profile 9. Replacing the
    // list of profile 5 or 6 would no longer reach it, but the call without a profile does.
    EXPECT_EQ(stored(), (std::vector<std::string>{"3|6|a0", "4|9|a0"}));
    replace(6, {});
    EXPECT_EQ(stored(), std::vector<std::string>{"4|9|a0"});
    replace(std::nullopt, {});
    EXPECT_TRUE(stored().empty());
}

TEST_F(ProxyGroupsDaoTest, OrderRewritesTheWholeGroup) {
    await(db->put(toCompanion(makeGroup(1, "a", {}, "a0"), 5)));
    ProxyGroup changed = makeGroup(1, "renamed");
    changed.hidden = true;
    // The profile and the key come from the arguments, as the group passed in has neither. The
    // rest of the row is taken from that group, not merged with what was stored.
    await(groups().order(5, QStringLiteral("b3"), changed));
    const auto list = await(groups().query(5).get());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, QStringLiteral("renamed"));
    EXPECT_EQ(list[0].hidden, true);
    EXPECT_EQ(list[0].order, QStringLiteral("b3"));
    EXPECT_EQ(list[0].profileId, 5);
}

// The name with quotes and backslashes needs escaping inside the stored JSON text, both when it is
// searched for and when it is written. Group "none" has no member list, and a rename has to pass
// over it.
TEST_F(ProxyGroupsDaoTest, RenameChangesWholeMemberNamesInTheProfilesGroupsOnly) {
    const QString quoted = QStringLiteral("say \"hi\" \\ there");
    ProxyGroup mine = makeGroup(1, "mine");
    mine.proxies = QStringList{"A", "AB", "B", quoted};
    mine.use = QStringList{"A"};
    ProxyGroup none = makeGroup(2, "none");
    ProxyGroup theirs = makeGroup(3, "theirs");
    theirs.proxies = QStringList{"A"};
    replace(5, {mine, none});
    replace(6, {theirs});
    Recorder<std::vector<ProxyGroup>> watched(groups().query(5).watch());
    watched.next();

    // The new name comes before the old one: this turns "A" into "B". "AB" stays because whole
    // names are compared, "use" is left alone, and the "B" already in the list is not merged with
    // the renamed one.
    EXPECT_EQ(await(groups().renameProxies(5, QStringLiteral("B"), QStringLiteral("A"))), 1);
    EXPECT_EQ(await(groups().renameProxies(5, QStringLiteral("q\"\\"), quoted)), 1);
    EXPECT_EQ(await(groups().renameProxies(5, QStringLiteral("x"), QStringLiteral("missing"))), 0);
    // The renames are announced to the watchers.
    EXPECT_TRUE(watched.waitFor([](const auto& v) {
        // Looks at the latest result instead of counting them, so it does not matter how many
        // deliveries the renames cause.
        return v[0].proxies == QStringList{"B", "AB", "B", "q\"\\"} && v[0].use == QStringList{"A"};
    }));
    // Reads the raw column, since a reader could hide faulty escaping that the JSON check and the
    // exact text reveal.
    EXPECT_EQ(rows("SELECT json_valid(proxies), proxies FROM proxy_groups WHERE id = 1"),
              std::vector<std::string>{R"(1|["B","AB","B","q\"\\"])"});
    EXPECT_EQ(await(groups().query(6).get())[0].proxies, QStringList{"A"});
}

TEST_F(ProxyGroupsDaoTest, WatchedGroupsFollowPutsDeletesAndReplacements) {
    Recorder<std::vector<ProxyGroup>> watched(groups().query(5).watch());
    Recorder<int64_t> count(groups().count(5).watch());
    EXPECT_TRUE(watched.next().empty());
    EXPECT_EQ(count.next(), 0);
    await(db->put(toCompanion(makeGroup(1, "a"), 5)));
    EXPECT_EQ(ids(watched.next()), std::vector<int64_t>{1});
    EXPECT_EQ(count.next(), 1);
    replace(5, {makeGroup(2, "b"), makeGroup(3, "c")});
    EXPECT_EQ(ids(watched.next()), (std::vector<int64_t>{2, 3}));
    // Both conditions must hold for a row to be deleted, so a group named "b" in another profile
    // would stay.
    await(db->remove(TableId::proxyGroups,
                     Filter::eq("profile_id", 5) && Filter::eq("name", QStringLiteral("b"))));
    EXPECT_EQ(ids(watched.next()), std::vector<int64_t>{3});
    EXPECT_TRUE(count.waitFor([](int64_t n) { return n == 1; }));
}

class IconRecordsDaoTest : public DatabaseFixture {
protected:
    IconRecordsDao& icons() { return db->iconRecordsDao(); }
    // This query is awaited directly, without the get() or watch() step used for groups.
    std::vector<QString> urls(const QString& text) {
        std::vector<QString> out;
        for (const auto& r : await(icons().query(text))) {
            out.push_back(r.url);
        }
        return out;
    }
};

TEST_F(IconRecordsDaoTest, PutKeepsTheNewestThousand) {
    // The times run from 1 to 1000. Adding one more address pushes out the row with time 1, which
    // leaves 1000 rows and a minimum of 2.
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
         "INSERT INTO icon_records SELECT 'https://i/' || i, i FROM n");
    await(icons().put(QStringLiteral("https://i/new")));
    EXPECT_EQ(rows("SELECT COUNT(*), MIN(last_accessed) FROM icon_records"),
              std::vector<std::string>{"1000|2"});

    // A known address only gets a new time.
    await(icons().put(QStringLiteral("https://i/2")));
    // The address that had time 2 is now the newest, so the minimum rises to 3. No row was added,
    // so none had to go.
    EXPECT_EQ(rows("SELECT COUNT(*), MIN(last_accessed) FROM icon_records"),
              std::vector<std::string>{"1000|3"});
    EXPECT_EQ(urls(QStringLiteral("")).front(), QStringLiteral("https://i/2"));
}

TEST_F(IconRecordsDaoTest, PutIfAbsentLeavesAKnownAddressAlone) {
    exec("INSERT INTO icon_records VALUES ('https://known', 5)");
    await(icons().putIfAbsent(QStringLiteral("https://known")));
    await(icons().putIfAbsent(QStringLiteral("https://new")));
    // The known address still has its time of 5, while the new one was stored with another time,
    // which makes two rows.
    EXPECT_EQ(rows("SELECT url FROM icon_records WHERE last_accessed = 5"),
              std::vector<std::string>{"https://known"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM icon_records"), std::vector<std::string>{"2"});
}

TEST_F(IconRecordsDaoTest, SearchMatchesTheTextLiterallyNewestFirst) {
    exec("INSERT INTO icon_records VALUES ('https://a.example/Icon_1.png', 1), "
         "('https://b.example/icon%1.png', 2), ('https://c.example/iconX1.png', 3)");
    EXPECT_EQ(urls(QStringLiteral("")),
              (std::vector<QString>{"https://c.example/iconX1.png", "https://b.example/icon%1.png",
                                    "https://a.example/Icon_1.png"}));
    // Letter case is ignored, but "_" and "%" stand for themselves. As LIKE wildcards, "icon_1"
    // and "%1" would each match all three addresses. A lone backslash is also plain text and
    // occurs in none of them.
    EXPECT_EQ(urls(QStringLiteral("icon_1")), std::vector<QString>{"https://a.example/Icon_1.png"});
    EXPECT_EQ(urls(QStringLiteral("%1")), std::vector<QString>{"https://b.example/icon%1.png"});
    EXPECT_TRUE(urls(QStringLiteral("\\")).empty());
}

} // namespace
} // namespace app::test
