/*
 * Checks the text keys that order items, where a new key must sort strictly between its two
 * neighbours under plain string comparison. Both neighbours are optional, and an absent one means
 * the range is open on that side. Tables fix exact keys and exact error messages, and the later
 * tests feed generated keys back in as neighbours to show that order survives long runs. The tests
 * share the object returned by indexing() and pass it all they need in the arguments.
 */
#include "common/base/errors.h"
#include "common/base/indexing.h"

#include <gtest/gtest.h>

namespace app {
namespace {

// The top and bottom of the integer part. Above the largest one there is nothing to count up to,
// so the key grows a fraction, "V". The reserved one is refused as a key by itself but may carry a
// fraction, as in the last row of the first table.
const QString kLargestInteger = QString(27, QLatin1Char('z'));
const QString kReservedInteger = QLatin1Char('A') + QString(26, QLatin1Char('0'));

// One row for both tables: expected holds the key in the first test and the error message in the
// second.
struct BetweenCase {
    std::optional<QString> a;
    std::optional<QString> b;
    QString expected;
};

TEST(Indexing, GeneratesKeysBetweenNeighbours) {
    const std::optional<QString> none;
    // Without an upper neighbour the integer part counts up, and "az" rolls over to the longer
    // "b00". Between "a0" and "a1" no integer is free, so a middle digit is appended: "a0V".
    // Between "a0" and "b00" one is free, and the short "a1" is chosen.
    const std::vector<BetweenCase> cases = {
        {none, none, "a0"},
        {"a0", none, "a1"},
        {"az", none, "b00"},
        {"Yzz", none, "Z0"},
        {none, "a0", "Zz"},
        {none, "Zz", "Zy"},
        {none, "a0V", "a0"},
        {"a0", "a1", "a0V"},
        {"a0V", "a1", "a0l"},
        {"a1", "a2", "a1V"},
        {"a0", "a0V", "a0G"},
        {"a0", "a01", "a00V"},
        {"Zz", "a0", "ZzV"},
        {"a0", "b00", "a1"},
        {kLargestInteger, none, kLargestInteger + "V"},
        {none, kReservedInteger + "1", kReservedInteger + "0V"},
    };
    for (const auto& c : cases) {
        const QString key = indexing().generateKeyBetween(c.a, c.b);
        EXPECT_EQ(key, c.expected)
            << c.a.value_or("none").toStdString() << " .. " << c.b.value_or("none").toStdString();
        if (c.a) {
            // QString compares code units, so digits sort before capitals and capitals before
            // small letters. That is why "Zz" can stand directly below "a0".
            EXPECT_LT(*c.a, key);
        }
        if (c.b) {
            EXPECT_LT(key, *c.b);
        }
    }
}

TEST(Indexing, RejectsBadKeysWithTheirMessages) {
    const std::optional<QString> none;
    const std::vector<BetweenCase> cases = {
        {"a1", "a0", "Second order key must be greater than the first: a1, a0"},
        {"a0", "a0", "Second order key must be greater than the first: a0, a0"},
        {"a10", none, "Invalid order key: a10"},
        {none, "b", "Invalid order key: b"},
        {"0a", none, "Invalid order key head: 0"},
        {none, "-1", "Invalid order key head: -"},
        {"", none, "Invalid order key: "},
        {kReservedInteger, none, "Invalid order key: " + kReservedInteger},
        {"a0%", none, "Invalid order key: a0%"},
        {none, "aé", "Invalid order key: aé"},
    };
    for (const auto& c : cases) {
        try {
            indexing().generateKeyBetween(c.a, c.b);
            // ADD_FAILURE doesn't leave the test, so the remaining rows still run.
            ADD_FAILURE() << "no error for " << c.expected.toStdString();
        } catch (const ArgumentError& e) {
            EXPECT_EQ(e.message(), c.expected);
        }
    }
}

TEST(Indexing, GeneratesAscendingRuns) {
    EXPECT_TRUE(indexing().generateNKeysBetween(0).isEmpty());
    EXPECT_TRUE(indexing().generateNKeysBetween(-3).isEmpty());
    EXPECT_EQ(indexing().generateNKeysBetween(1), QStringList{"a0"});
    const QStringList keys = indexing().generateNKeysBetween(64);
    ASSERT_EQ(keys.size(), 64);
    EXPECT_EQ(keys.mid(0, 3), (QStringList{"a0", "a1", "a2"}));
    // The digit after "a" has 62 values, so indexes 0 to 61 cover "a0" to "az" and index 62 starts
    // "b00".
    EXPECT_EQ(keys.mid(61), (QStringList{"az", "b00", "b01"}));
    for (qsizetype i = 1; i < keys.size(); ++i) {
        EXPECT_LT(keys[i - 1], keys[i]);
    }
}

TEST(Indexing, RepeatedInsertionsStayOrdered) {
    // Inserting again and again just above the lower neighbour, and just below the upper one,
    // exercises long fractions in both directions.
    QString low = "a0";
    QString high = "a1";
    // Even rounds pull high down to the new key and odd rounds push low up, so the gap closes from
    // both sides: "a0V" becomes high, then "a0G" becomes low. ASSERT stops at the first bad key,
    // since later rounds build on it.
    for (int i = 0; i < 200; ++i) {
        const QString mid = indexing().generateKeyBetween(low, high);
        ASSERT_LT(low, mid);
        ASSERT_LT(mid, high);
        (i % 2 ? low : high) = mid;
    }
    QString first = "a0";
    for (int i = 0; i < 100; ++i) {
        const QString before = indexing().generateKeyBetween(std::nullopt, first);
        ASSERT_LT(before, first);
        first = before;
    }
}

} // namespace
} // namespace app
