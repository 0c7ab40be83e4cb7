/*
 * Feeds literal texts to the host name, DNS label and UUID predicates and compares the yes or no
 * answers. Host texts run through one table, each row checked with the default letter case and
 * again with lowerOnly, so a row holds both answers. Length limits and UUIDs are checked outside
 * the table, with texts built to sit on a boundary or to differ from a good one in a single
 * respect.
 */
#include "common/base/host_name.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(HostName, HostsAndAddresses) {
    struct Case {
        const char* host;
        bool any;
        bool lowerOnly;
    };
    const Case cases[] = {
        {"example.com", true, true},    {"Example.COM", true, false}, {"a-b.c", true, true},
        {"-ab.c", false, false},        {"ab-.c", false, false},      {"a..b", false, false},
        {"a_b.c", false, false},        {"127.0.0.1", true, true},    {"2001:db8::1", true, true},
        {"fe80::1%eth0", false, false}, {"", false, false},
    };
    for (const auto& c : cases) {
        const QString host = QString::fromUtf8(c.host);
        EXPECT_EQ(isHostOrAddress(host), c.any) << c.host;
        EXPECT_EQ(isHostOrAddress(host, LetterCase::lowerOnly), c.lowerOnly) << c.host;
    }
    EXPECT_TRUE(isDnsLabel(QString(63, QLatin1Char('a'))));
    EXPECT_FALSE(isDnsLabel(QString(64, QLatin1Char('a'))));
    // Labels of 61, 63, 63 and 63 letters plus three dots make 61 + 189 + 3 = 253 characters, the
    // longest accepted host.
    const QString longest = QString(61, QLatin1Char('a')) + QStringLiteral(".") +
                            QString(63, QLatin1Char('b')) + QStringLiteral(".") +
                            QString(63, QLatin1Char('c')) + QStringLiteral(".") +
                            QString(63, QLatin1Char('d'));
    ASSERT_EQ(longest.size(), 253);
    EXPECT_TRUE(isHostOrAddress(longest));
    EXPECT_FALSE(isHostOrAddress(longest + QStringLiteral("e")));
}

TEST(HostName, Uuids) {
    const QString lower = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_TRUE(isUuid(lower, LetterCase::lowerOnly));
    EXPECT_TRUE(isUuid(lower.toUpper()));
    EXPECT_FALSE(isUuid(lower.toUpper(), LetterCase::lowerOnly));
    EXPECT_FALSE(isUuid(lower.left(35)));
    EXPECT_FALSE(isUuid(lower + QStringLiteral("0")));
    // Index 8 is the first hyphen. QString(lower) makes a copy because replace edits its object in
    // place and lower is const.
    EXPECT_FALSE(isUuid(QString(lower).replace(8, 1, QStringLiteral("_"))));
    EXPECT_FALSE(isUuid(QString(lower).replace(0, 1, QStringLiteral("g"))));
}

} // namespace
} // namespace app
