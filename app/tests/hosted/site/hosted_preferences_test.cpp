/*
 * Checks that hosted settings survive a round trip through a preferences file and come back in
 * normal form. A test opens a store, wraps it in HostedPreferences and awaits setters and getters,
 * then looks at the raw JSON or reads through a second store to see what reached the file. Text
 * written with put is read through a store opened after it.
 */
#include "hosted/site/hosted_preferences.h"
#include "support/async.h"
#include "support/preferences_file.h"

#include <gtest/gtest.h>

using app::HostedPreferences;
using app::Json;
using app::test::await;

namespace {

class HostedPreferencesTest : public app::test::PreferencesFileTest {};

TEST_F(HostedPreferencesTest, ActiveCodeIsTrimmedAndLowerCased) {
    auto store = open();
    HostedPreferences hosted(*store);
    auto* prefs = &hosted;
    EXPECT_FALSE(await(prefs->hasOrlestActiveCodeState()));
    EXPECT_TRUE(await(prefs->setOrlestActiveCode(QStringLiteral("  AbC-12 "))));
    EXPECT_EQ(storedJson()["app.orlest.active_code.v1"], "abc-12");
    EXPECT_EQ(await(prefs->getOrlestActiveCode()), QStringLiteral("abc-12"));

    // Clearing the code writes an empty string instead of removing the key. That keeps "never set"
    // apart from "set to none": the state check stays true while the getter returns nullopt.
    EXPECT_TRUE(await(prefs->setOrlestActiveCode(std::nullopt)));
    EXPECT_TRUE(await(prefs->hasOrlestActiveCodeState()));
    EXPECT_FALSE(await(prefs->getOrlestActiveCode()).has_value());
    EXPECT_EQ(storedJson()["app.orlest.active_code.v1"], "");

    // Stored by someone else with spaces and capitals: read trimmed and lower-cased.
    put(R"({"app.orlest.active_code.v1":" XY "})");
    EXPECT_EQ(await(HostedPreferences(*open()).getOrlestActiveCode()), QStringLiteral("xy"));
}

TEST_F(HostedPreferencesTest, RecentCodesKeepTheFirstFiveNonBlankOnes) {
    auto store = open();
    HostedPreferences hosted(*store);
    auto* prefs = &hosted;
    EXPECT_TRUE(await(prefs->getOrlestRecentCodes()).isEmpty());
    // Blanks are dropped before the limit of five is applied, so "five", the seventh entry, is
    // still kept and only "six" and "seven" fall off.
    EXPECT_TRUE(await(prefs->setOrlestRecentCodes(
        {" One", "", "TWO", "   ", "three ", "Four", "FIVE", "six", "seven"})));
    const QStringList expected{"one", "two", "three", "four", "five"};
    EXPECT_EQ(await(prefs->getOrlestRecentCodes()), expected);
    EXPECT_EQ(await(HostedPreferences(*open()).getOrlestRecentCodes()), expected);

    // Blank entries stored by others are skipped; the rest stay as stored.
    put(R"({"app.orlest.recent_codes.v1":["A b"," ","",7,"c"]})");
    // Reading does not change case, unlike writing, so "A b" keeps its capital. The number 7 is
    // skipped because it is not a string.
    EXPECT_EQ(await(HostedPreferences(*open()).getOrlestRecentCodes()), (QStringList{"A b", "c"}));
}

TEST_F(HostedPreferencesTest, ConsentAndBrandRevision) {
    auto store = open();
    HostedPreferences hosted(*store);
    auto* prefs = &hosted;
    EXPECT_FALSE(await(prefs->getOrlestConsent()));
    EXPECT_TRUE(await(prefs->setOrlestConsent(true)));
    EXPECT_TRUE(await(prefs->getOrlestConsent()));

    EXPECT_EQ(await(prefs->getBrandNetworkPolicyRevision("lumeri")), 0);
    EXPECT_TRUE(await(prefs->setBrandNetworkPolicyRevision("lumeri", 7)));
    EXPECT_EQ(await(prefs->getBrandNetworkPolicyRevision("lumeri")), 7);
    // The brand id is part of the key, so one brand's revision never shows up under another, and a
    // missing key reads as 0.
    EXPECT_EQ(await(prefs->getBrandNetworkPolicyRevision("other")), 0);
    EXPECT_EQ(storedJson()["app.brandNetworkPolicyRevision.lumeri"], 7);
    await(prefs->clearBrandNetworkPolicyRevision("lumeri"));
    EXPECT_EQ(await(HostedPreferences(*open()).getBrandNetworkPolicyRevision("lumeri")), 0);
}

TEST_F(HostedPreferencesTest, NothingIsStoredWhenTheStoreIsUnavailable) {
    // The text is not valid JSON, so setters must return false, getters fall back to their
    // defaults, and the file must keep its exact content.
    put(R"({"app.version": 2, broken)");
    auto store = open();
    HostedPreferences prefs(*store);
    EXPECT_FALSE(await(prefs.setOrlestConsent(true)));
    EXPECT_FALSE(await(prefs.setBrandNetworkPolicyRevision("b", 1)));
    EXPECT_FALSE(await(prefs.setOrlestActiveCode(QStringLiteral("x"))));
    EXPECT_FALSE(await(prefs.setOrlestRecentCodes({"x"})));
    EXPECT_FALSE(await(prefs.getOrlestConsent()));
    EXPECT_FALSE(await(prefs.hasOrlestActiveCodeState()));
    EXPECT_EQ(stored(), R"({"app.version": 2, broken)");
}

} // namespace
