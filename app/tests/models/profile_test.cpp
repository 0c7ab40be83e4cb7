/*
 * Pins down how subscription headers and profile records are read, and how profiles are labelled,
 * compared and looked up. Header text is read leniently, with unusable values counting as 0,
 * whereas the JSON reader fails with the path of the offending field. The label tests belong
 * together: realLabel() gives the text shown for a profile, and optimizeLabel() looks for
 * conflicts with that shown text among the other profiles.
 */
#include "models/profile.h"
#include "test_util.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(SubscriptionInfo, HeaderReading) {
    struct Case {
        std::optional<QString> header;
        SubscriptionInfo expected;
    };
    // Expected values are in the order upload, download, total, expire. A value counts only if the
    // whole of it is an integer in 64-bit range: 0x10 gives 16, while 12abc and
    // 9223372036854775808, one above the maximum, give 0. Keys must match in case, and text after
    // a second "=" is dropped, so total=1=2 gives 1.
    const Case cases[] = {
        {u"upload=100; download=200; total=1000; expire=0"_qs, {100, 200, 1000, 0}},
        {u"upload=100; download=200; total=1000; expire=0;"_qs, {100, 200, 1000, 0}},
        {u"upload=1; download=abc; total=3"_qs, {1, 0, 3, 0}},
        // A blank before "=" belongs to the key, which then matches nothing; one after is ignored.
        {u"upload =5; download= 7"_qs, {0, 7, 0, 0}},
        {u"garbage; ;;total=9"_qs, {0, 0, 9, 0}},
        {u""_qs, {}},
        {std::nullopt, {}},
        {u"Upload=5; TOTAL=6"_qs, {}},
        {u"total=0x10; expire=-3; upload=+4"_qs, {4, 0, 16, -3}},
        {u"total=1=2"_qs, {0, 0, 1, 0}},
        // A later segment replaces an earlier one, also with no value.
        {u"total=5; total=x"_qs, {}},
        {u"download=9223372036854775807; total=9223372036854775808"_qs,
         {0, 9223372036854775807LL, 0, 0}},
        {u"expire=-9223372036854775808"_qs, {0, 0, 0, INT64_MIN}},
        {u"total=0x; upload=12abc"_qs, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header.value_or(u"<absent>"_qs).toStdString());
        EXPECT_EQ(SubscriptionInfo::formHString(c.header), c.expected);
    }
}

// Fractions are cut off, so 1.9 gives 1, and null or absent fields give 0. A string is refused
// even if it holds digits, unlike in the header.
TEST(SubscriptionInfo, ReaderTakesNumbersOrNothing) {
    const auto info = recordFromJson<SubscriptionInfo>(
        Json::parse(R"({"upload":1.9,"download":null,"total":3000000000000})"));
    EXPECT_EQ(info, (SubscriptionInfo{1, 0, 3000000000000LL, 0}));
    EXPECT_THROW(recordFromJson<SubscriptionInfo>(Json::parse(R"({"upload":"1"})")), JsonReadError);
}

TEST(Profile, ReaderDefaultsAndStrictness) {
    // These two fields are the ones the reader insists on, as the first two failures below show;
    // the others may be absent.
    const auto minimal =
        recordFromJson<Profile>(Json::parse(R"({"id":5,"autoUpdateDuration":1000.7})"));
    EXPECT_EQ(minimal.id, 5);
    EXPECT_TRUE(minimal.autoUpdate);
    EXPECT_EQ(minimal.autoUpdateDuration, Duration(1000));
    EXPECT_EQ(minimal.overwriteType, OverwriteType::standard);
    EXPECT_EQ(minimal.subscriptionInfo, std::nullopt);

    const auto sets = recordFromJson<Profile>(
        Json::parse(R"({"id":5,"autoUpdateDuration":0,"unfoldSet":["b","a","b"]})"));
    // The second "b" is dropped and first-seen order is kept, which items() shows; comparing the
    // sets themselves ignores order.
    EXPECT_EQ(sets.unfoldSet.items(), (std::vector<QString>{"b", "a"}));
    EXPECT_EQ(sets.unfoldSet, (OrderedSet<QString>{"a", "b"}));

    // Messages are compared in full: the path of the field, with a dot before a nested key, then
    // the reason. "Script" fails because its case differs from "script".
    const std::pair<const char*, const char*> failures[] = {
        {R"({"autoUpdateDuration":0})", "id: missing required value"},
        {R"({"id":5})", "autoUpdateDuration: missing required value"},
        {R"({"id":5,"autoUpdateDuration":0,"lastUpdateDate":"yesterday"})",
         "lastUpdateDate: invalid date-time \"yesterday\""},
        {R"({"id":5,"autoUpdateDuration":0,"overwriteType":"Script"})",
         "overwriteType: unknown value \"Script\" (supported: \"standard\", \"script\", "
         "\"custom\")"},
        {R"({"id":5,"autoUpdateDuration":0,"selectedMap":{"a":1}})",
         "selectedMap.a: expected string, got number"},
        {R"({"id":5,"autoUpdateDuration":0,"subscriptionInfo":[]})",
         "subscriptionInfo: expected object, got array"},
        {R"({"id":"5","autoUpdateDuration":0})", "id: expected integer, got string"},
    };
    for (const auto& [json, error] : failures) {
        EXPECT_EQ(test::errorOf([&] { recordFromJson<Profile>(Json::parse(json)); }), error)
            << json;
    }
}

TEST(Profile, LargeIdsKeepAllBits) {
    Profile profile;
    // This needs more than the 53 bits a double holds exactly; passing through one would round it
    // to 7205759403792793600.
    profile.id = 7205759403792793599LL;
    const std::string text = toJson(profile).dump();
    EXPECT_NE(text.find("7205759403792793599"), std::string::npos);
    EXPECT_EQ(recordFromJson<Profile>(Json::parse(text)).id, 7205759403792793599LL);
}

TEST(Profile, NormalLabelsAndKeys) {
    const Profile a = Profile::normal(u"Home"_qs, u"https://example.com/sub"_qs);
    const Profile b = Profile::normal();
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a.autoUpdateDuration, std::chrono::hours(24));
    EXPECT_TRUE(a.autoUpdate);
    EXPECT_EQ(a.type(), ProfileType::url);
    EXPECT_EQ(b.type(), ProfileType::file);
    EXPECT_EQ(b.url, QString());

    Profile p;
    p.id = 42;
    EXPECT_EQ(p.updatingKey(), u"profile_42");
    EXPECT_EQ(p.realLabel(), u"42");
    // The shown label is trimmed, and the id stands in when no label is set; debugString prints
    // the stored label with its blanks.
    p.label = u"  Work  "_qs;
    EXPECT_EQ(p.realLabel(), u"Work");
    EXPECT_TRUE(debugString(p).startsWith(u"Profile(id: 42, label:   Work  , "));
}

TEST(Profile, EqualityIgnoresMapAndSetOrder) {
    Profile a;
    a.selectedMap = {{u"g1"_qs, u"p1"_qs}, {u"g2"_qs, u"p2"_qs}};
    a.unfoldSet = {u"x"_qs, u"y"_qs};
    Profile b;
    b.selectedMap = {{u"g2"_qs, u"p2"_qs}, {u"g1"_qs, u"p1"_qs}};
    b.unfoldSet = {u"y"_qs, u"x"_qs};
    EXPECT_EQ(a, b);
    // Equal records must hash alike, so the hash may not depend on insertion order either.
    EXPECT_EQ(hashValue(a), hashValue(b));
    // The key g1 is already present, so its value changes from p1 to p3 and the maps keep the same
    // size.
    b.selectedMap.insert(u"g1"_qs, u"p3"_qs);
    EXPECT_NE(a, b);
}

TEST(Profile, LookupByIdTakesTheFirstMatch) {
    std::vector<Profile> profiles(3);
    profiles[0].id = 1;
    profiles[1].id = 2;
    profiles[1].label = u"first"_qs;
    profiles[2].id = 2;
    EXPECT_EQ(getProfile(profiles, std::nullopt), nullptr);
    EXPECT_EQ(getProfile(profiles, 9), nullptr);
    ASSERT_NE(getProfile(profiles, 2), nullptr);
    EXPECT_EQ(getProfile(profiles, 2)->label, u"first");
}

Profile labelled(int64_t id, const char* label) {
    Profile p;
    p.id = id;
    p.label = QString::fromUtf8(label);
    return p;
}

TEST(Profile, OptimizeLabelAvoidsLabelsOfOtherProfiles) {
    const std::vector<Profile> profiles{labelled(1, "A"), labelled(2, "A(1)"), labelled(3, ""),
                                        labelled(4, "B (9)"), labelled(5, "5")};
    struct Case {
        Profile profile;
        const char* expected;
    };
    // A number is counted up until the label is free: for "A" both "A" and "A(1)" are taken, which
    // gives "A(2)". A number already at the end is raised, so "B (9)" becomes "B (10)". The stored
    // profile with the same id is left out of the comparison.
    const Case cases[] = {
        {labelled(9, "A"), "A(2)"},   {labelled(1, "A"), "A"}, // only itself
        {labelled(9, " A "), "A(2)"},                          // compared as shown
        {labelled(9, "C"), "C"},      {labelled(9, "B (9)"), "B (10)"},
        {labelled(9, ""), ""},     // shows its id, which nobody carries as a label
        {labelled(5, ""), ""},     // its own stored label does not count
        {labelled(9, "  "), "  "}, // kept unchanged when free
    };
    for (const auto& c : cases) {
        EXPECT_EQ(optimizeLabel(profiles, c.profile).label, QString::fromUtf8(c.expected))
            << c.profile.label.toStdString();
    }
    // Two empty labels do not clash, since the checked profile is shown as 7.
    EXPECT_EQ(optimizeLabel({labelled(3, "")}, labelled(7, "")).label, QString());
    // Another profile stored with the label "7" conflicts with an unlabelled profile 7.
    EXPECT_EQ(optimizeLabel({labelled(8, "7")}, labelled(7, "")).label, u"7(1)");
}

TEST(ProfileRuleLink, KeyLeavesOutAbsentParts) {
    EXPECT_EQ((ProfileRuleLink{3, 7, RuleScene::disabled, {}}.key()), u"3_7_disabled");
    EXPECT_EQ((ProfileRuleLink{std::nullopt, 7, RuleScene::added, {}}.key()), u"7_added");
    // The last field has no part in the key.
    EXPECT_EQ((ProfileRuleLink{std::nullopt, 7, std::nullopt, u"a0"_qs}.key()), u"7");
}

} // namespace
} // namespace app
