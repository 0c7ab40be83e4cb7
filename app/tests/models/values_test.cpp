/*
 * Checks that equality and hashing of the ordered map and the JSON wrapper ignore the order of
 * entries, while iteration over map and set keeps it. Each case builds values that differ in one
 * respect and compares them, and equal values are also hashed, since equal values with unequal
 * hashes would break hashed lookup.
 */
#include "models/values.h"
#include "test_util.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(OrderedMap, KeepsInsertionOrderAndComparesByContent) {
    for (int n : {3, 40}) { // small maps search linearly, large ones through an index
        SCOPED_TRACE(n);
        OrderedMap<QString, int> forward;
        OrderedMap<QString, int> backward;
        for (int i = 0; i < n; ++i) {
            forward.insert(QString::number(i), i);
            backward.insert(QString::number(n - 1 - i), n - 1 - i);
        }
        EXPECT_EQ(forward, backward);
        EXPECT_EQ(hashValue(forward), hashValue(backward));
        EXPECT_EQ(forward.begin()->first, u"0");
        EXPECT_EQ(backward.begin()->first, QString::number(n - 1));

        // Key "1" went in second, so an overwrite that appended it again would leave "2" with
        // value 2 in that place.
        forward.insert(u"1"_qs, 100); // replaced in place
        EXPECT_EQ(std::next(forward.begin())->second, 100);
        EXPECT_NE(forward, backward);
        EXPECT_EQ(forward.value(u"1"_qs), 100);
        EXPECT_EQ(forward.find(u"missing"_qs), nullptr);

        // With the first entry gone every later one moves up a place, so "2" is looked up again to
        // catch a stale position.
        EXPECT_TRUE(forward.remove(u"0"_qs));
        EXPECT_FALSE(forward.contains(u"0"_qs));
        EXPECT_EQ(forward.value(u"2"_qs), 2);
        EXPECT_EQ(forward.size(), size_t(n - 1));
    }
}

TEST(OrderedSet, FirstInsertionWins) {
    OrderedSet<QString> set;
    // The values 0 to 11 go in once and 0 to 7 come round again, so 20 insertions leave 12 items.
    for (int i = 0; i < 20; ++i) {
        set.insert(QString::number(i % 12));
    }
    EXPECT_EQ(set.size(), 12u);
    EXPECT_EQ(set.items().front(), u"0");
    EXPECT_TRUE(set.contains(u"11"_qs));
    EXPECT_TRUE(set.remove(u"11"_qs));
    EXPECT_FALSE(set.contains(u"11"_qs));
    EXPECT_EQ(toJsonValue(OrderedSet<QString>{"b", "a", "b"}).dump(), R"(["b","a"])");
}

TEST(JsonContent, ObjectsCompareRegardlessOfMemberOrder) {
    const JsonContent a = Json::parse(R"({"x": 1, "y": {"p": [1, 2], "q": null}})");
    const JsonContent b = Json::parse(R"({"y": {"q": null, "p": [1, 2.0]}, "x": 1})");
    const JsonContent c = Json::parse(R"({"y": {"q": null, "p": [2, 1]}, "x": 1})");
    const JsonContent d = Json::parse(R"({"y": {"q": null, "p": [1, 2]}, "x": "1"})");
    EXPECT_EQ(a, b);
    EXPECT_EQ(hashValue(a), hashValue(b));
    EXPECT_NE(a, c);
    EXPECT_NE(a, d);
    // 9007199254740993 is 2^53 + 1, which a double rounds to 9007199254740992, so comparing
    // through double would make the next pair equal.
    EXPECT_EQ(JsonContent(Json(9007199254740993LL)), JsonContent(Json(9007199254740993LL)));
    EXPECT_NE(JsonContent(Json(9007199254740993LL)), JsonContent(Json(9007199254740992LL)));
}

} // namespace
} // namespace app
