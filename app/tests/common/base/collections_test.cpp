/*
 * Checks the length-limited FixedList and the free helpers for lists, sequences, sets, maps and
 * sorted numbers. The FixedList tests centre on shared storage: copies start out sharing their
 * items, yet an append to one must not show in another, and changesSince can tell how one list
 * grew out of an earlier one. The helper tests mix ordinary input with edges such as empty
 * containers, bad indexes and missing entries.
 */
#include "common/base/fixed_list.h"
#include "common/base/iterable.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace app {
namespace {

TEST(FixedList, KeepsTheNewestItems) {
    FixedList<QString> list(3);
    for (const char* item : {"a", "b", "c", "d"}) {
        list.add(item);
    }
    EXPECT_EQ(list.list(), (QStringList{"b", "c", "d"}));
    EXPECT_EQ(list[0], "b");

    // Editing the list that was handed out must not reach back into the FixedList.
    QList<QString> handedOut = list.list();
    handedOut[0] = "changed";
    EXPECT_EQ(list[0], "b");

    // The limit applies to the initial items too: of four items with room for two, the last two
    // stay.
    EXPECT_EQ(FixedList<int>(2, {1, 2, 3, 4}).list(), (QList<int>{3, 4}));

    // A maximum length of 0 means no limit, so 2 initial items and 1000 added ones give 1002.
    FixedList<int> unbounded(0, {1, 2});
    for (int i = 0; i < 1000; ++i) {
        unbounded.add(i);
    }
    EXPECT_EQ(unbounded.size(), 1002);

    list.clear();
    EXPECT_TRUE(list.isEmpty());
}

TEST(FixedList, CopyWithIsIndependent) {
    FixedList<int> source(3, {1, 2});
    FixedList<int> copy = source.copyWith();
    EXPECT_TRUE(copy.isSharedWith(source));
    copy.add(3);
    // The copy took over the limit of 3, so this fourth item pushes 1 out of the copy while source
    // keeps it.
    copy.add(4);
    EXPECT_EQ(source.list(), (QList<int>{1, 2}));
    EXPECT_EQ(copy.list(), (QList<int>{2, 3, 4}));
    EXPECT_EQ(copy.maxLength(), 3);
    EXPECT_FALSE(copy.isSharedWith(source));
}

// Lists share their items: whichever list is appended to or shortened, every other one keeps
// exactly what it had, also across the copies that a full storage makes.
TEST(FixedList, EveryVersionStaysAsItWas) {
    const FixedList<QString> base(3, {"a", "b"});
    FixedList<QString> newer = base;
    newer.add("c");
    FixedList<QString> branch = base;
    // Both branch and newer append right after the same two shared items, so this append must not
    // overwrite the "c" that newer holds there.
    branch.add("x");
    EXPECT_EQ(base.list(), (QStringList{"a", "b"}));
    EXPECT_EQ(newer.list(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(branch.list(), (QStringList{"a", "b", "x"}));
    EXPECT_EQ(newer.withoutFirst(2).list(), (QStringList{"c"}));
    // Dropping more items than there are gives an empty list, not an error.
    EXPECT_EQ(newer.withoutFirst(9).size(), 0);

    FixedList<int> growing(0);
    // Pairs each version with its expected size. They are checked only after all 500 appends, so
    // damage done to an older version by a later append would show.
    std::vector<std::pair<FixedList<int>, int>> versions;
    for (int i = 0; i < 500; ++i) {
        growing.add(i);
        versions.emplace_back(growing, i + 1);
    }
    for (const auto& [version, size] : versions) {
        ASSERT_EQ(version.size(), size);
        EXPECT_EQ(version[size - 1], size - 1);
        EXPECT_EQ(version[0], 0);
    }

    FixedList<int> bounded(4);
    for (int i = 0; i < 50; ++i) {
        // Keeps a second list on the same items during the add. Once four items are held the size
        // stops growing, hence min(i, 4).
        FixedList<int> before = bounded;
        bounded.add(i);
        EXPECT_EQ(bounded[bounded.size() - 1], i);
        EXPECT_EQ(before.size(), std::min(i, 4));
    }
    EXPECT_EQ(bounded.list(), (QList<int>{46, 47, 48, 49}));

    FixedList<int> moved = std::move(bounded);
    EXPECT_TRUE(bounded.isEmpty()); // NOLINT(bugprone-use-after-move): a moved-from list is empty
    EXPECT_EQ(moved.size(), 4);
}

// How a list came from an earlier one: drops from the front and appends, or nothing to say.
TEST(FixedList, ChangesSinceAnEarlierList) {
    FixedList<int> earlier(3, {1, 2});
    FixedList<int> later = earlier;
    later.add(3);
    later.add(4);
    // From {1, 2} to {2, 3, 4}: one item dropped from the front, two appended.
    EXPECT_EQ(later.changesSince(earlier), (std::pair<qsizetype, qsizetype>{1, 2}));
    EXPECT_EQ(earlier.changesSince(earlier), (std::pair<qsizetype, qsizetype>{0, 0}));
    // The question has an answer only from older to newer; the other way round there is none.
    EXPECT_FALSE(earlier.changesSince(later));
    // A list built separately has no common history with earlier, so there is no answer even
    // though the two compare equal item by item.
    EXPECT_FALSE(FixedList<int>(3, {1, 2}).changesSince(earlier));
    EXPECT_EQ(FixedList<int>(3, {1, 2}), earlier);
}

TEST(ListHelpers, CopyAndPutReplacesTheFirstMatchOrPrepends) {
    const QStringList list{"a1", "b1", "a2"};
    // Builds a predicate for a first letter. It reads s[0], so the strings must not be empty.
    const auto startsWith = [](QChar c) { return [c](const QString& s) { return s[0] == c; }; };
    // Both "a1" and "a2" match, but only the first is replaced.
    EXPECT_EQ(copyAndPut(list, QString("aX"), startsWith('a')), (QStringList{"aX", "b1", "a2"}));
    EXPECT_EQ(copyAndPut(list, QString("bX"), startsWith('b')), (QStringList{"a1", "bX", "a2"}));
    EXPECT_EQ(copyAndPut(list, QString("cX"), startsWith('c')),
              (QStringList{"cX", "a1", "b1", "a2"}));
    EXPECT_EQ(list, (QStringList{"a1", "b1", "a2"}));
}

TEST(ListHelpers, CopyAndReorderMovesOneElement) {
    const QStringList list{"a", "b", "c"};
    // The target index counts in the list without the moved element: taking out "a" leaves b and
    // c, and index 2 is then the end.
    EXPECT_EQ(copyAndReorder(list, 0, 2), (QStringList{"b", "c", "a"}));
    EXPECT_EQ(copyAndReorder(list, 2, 0), (QStringList{"c", "a", "b"}));
    EXPECT_EQ(copyAndReorder(list, 1, 1), list);
    EXPECT_EQ(list, (QStringList{"a", "b", "c"}));
    EXPECT_THROW(copyAndReorder(list, 3, 0), ArgumentError);
    EXPECT_THROW(copyAndReorder(list, 0, -1), ArgumentError);
}

struct Sample {
    int up = 0;
    int down = 0;
    bool operator==(const Sample&) const = default;
};

TEST(ListHelpers, SafeLastFallsBackToTheDefault) {
    EXPECT_EQ(safeLast(QList<Sample>{}), Sample{});
    EXPECT_EQ(safeLast(QList<Sample>{{1, 2}, {3, 4}}), (Sample{3, 4}));
    // An explicit fallback takes the place of the default-constructed value when the list is
    // empty.
    EXPECT_EQ(safeLast(QList<int>{}, -1), -1);
}

TEST(SequenceHelpers, SeparatedChunksAndFill) {
    EXPECT_EQ(separated(QStringList{"a"}, QString("s")), QStringList{"a"});
    EXPECT_EQ(separated(QStringList{"a", "b", "c"}, QString("s")),
              (QStringList{"a", "s", "b", "s", "c"}));
    EXPECT_TRUE(separated(QStringList{}, QString("s")).isEmpty());

    const std::vector<int> seven{1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(chunks(seven, 3), (QList<QList<int>>{{1, 2, 3}, {4, 5, 6}, {7}}));
    EXPECT_TRUE(chunks(std::vector<int>{}, 3).isEmpty());
    EXPECT_THROW(chunks(seven, 0), ArgumentError);

    // The filler receives the position in the result, so after two existing items the first one
    // made is "f2".
    const auto filler = [](qsizetype i) { return QStringLiteral("f%1").arg(i); };
    EXPECT_EQ(fill(QStringList{"x", "y"}, 4, filler), (QStringList{"x", "y", "f2", "f3"}));
    // A target length below the current one cuts the list instead of filling it.
    EXPECT_EQ(fill(QStringList{"x", "y", "z"}, 2, filler), (QStringList{"x", "y"}));
}

TEST(SetHelpers, AddOrRemoveToggles) {
    QSet<QString> qset{"a"};
    addOrRemove(qset, QString("b"));
    EXPECT_EQ(qset, (QSet<QString>{"a", "b"}));
    addOrRemove(qset, QString("b"));
    EXPECT_EQ(qset, QSet<QString>{"a"});

    std::set<int> stdset{1};
    addOrRemove(stdset, 1);
    EXPECT_TRUE(stdset.empty());
}

TEST(MapHelpers, UpdateCacheValueBuildsOnlyWhenMissingOrEmpty) {
    int builds = 0;
    QHash<QString, double> heights;
    const auto height = [&] {
        ++builds;
        return 0.0; // a stored zero is a value, not an empty entry
    };
    // The first call builds and stores 0.0; the second finds the key and leaves the builder alone,
    // so builds stays at 1.
    updateCacheValue(heights, QString("bodyMediumHeight"), height);
    updateCacheValue(heights, QString("bodyMediumHeight"), height);
    EXPECT_EQ(builds, 1);

    // The key exists but holds nullopt, which counts as empty: the first call stores 4, and the
    // second keeps it and ignores 5.
    std::map<QString, std::optional<int>> memo{{"k", std::nullopt}};
    EXPECT_EQ(updateCacheValue(memo, QString("k"), [] { return std::optional<int>(4); }), 4);
    EXPECT_EQ(updateCacheValue(memo, QString("k"), [] { return std::optional<int>(5); }), 4);
}

TEST(DoubleListHelpers, FindIntervalLocatesTheSection) {
    const QList<double> headers{0, 100, 250};
    // The result is the index of the last header at or below x, or -1 before the first one: 99.9
    // is still in section 0, while 100 opens section 1.
    const std::vector<std::pair<double, qsizetype>> cases = {
        {-5, -1}, {0, 0}, {99.9, 0}, {100, 1}, {249.99, 1}, {250, 2}, {300, 2}};
    for (const auto& [x, expected] : cases) {
        EXPECT_EQ(findInterval(headers, x), expected) << x;
    }
    EXPECT_EQ(findInterval({}, 3), -1);
    EXPECT_EQ(findInterval({5}, 5), 0);
    QList<double> many;
    for (int i = 0; i < 50; ++i) {
        many << i * 10.0;
    }
    // Headers lie 10 apart, so integer division gives the section: for i = 37, 37.5 lies between
    // 30 and 40, which is section 3.
    for (int i = 0; i < 490; ++i) {
        EXPECT_EQ(findInterval(many, i + 0.5), i / 10) << i;
    }
}

} // namespace
} // namespace app
