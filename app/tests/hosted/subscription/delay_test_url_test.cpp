/*
 * Checks that a hosted client falls back to the default for plain http or embedded credentials,
 * while otherwise the text is trimmed and kept.
 */
#include "hosted/subscription/delay_test_url.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(DelayTestUrl, HostedAcceptsOnlyASafeHttpsUrl) {
    EXPECT_EQ(resolveClientDelayTestUrl(" http://x.example/g ", true), kDefaultTestUrl);
    EXPECT_EQ(resolveClientDelayTestUrl("https://u:p@x.example/g", true), kDefaultTestUrl);
    // Trimming, lower-casing the host and dropping the final slash.
    EXPECT_EQ(resolveClientDelayTestUrl("  https://X.example/g/  ", true), "https://x.example/g");
    EXPECT_EQ(resolveClientDelayTestUrl("  anything  ", false), "anything");
}

} // namespace
} // namespace app
