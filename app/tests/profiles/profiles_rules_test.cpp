#include "controller/controller_test_support.h"
#include "profiles/edit_profile_state.h"
#include "profiles/overwrite_state.h"
#include "profiles/profiles_hooks.h"

#include <gtest/gtest.h>

namespace app::profiles {
namespace {

struct FormCase {
    const char* name;
    ProfileForm form;
    bool urlProfile;
    QVariantMap expected;
};

class ProfileForms : public ::testing::TestWithParam<FormCase> {
protected:
    static void SetUpTestSuite() { AppLocalizations::load(Locale(QStringLiteral("en"))); }
};

TEST_P(ProfileForms, CheckOnlyTheShownFields) {
    const FormCase& c = GetParam();
    EXPECT_EQ(validateProfileForm(c.form, c.urlProfile), c.expected);
}

const QString kUrl = QStringLiteral("https://example.com/sub");

INSTANTIATE_TEST_SUITE_P(
    Table, ProfileForms,
    ::testing::Values(FormCase{"valid_url_profile", {"A", kUrl, true, "60"}, true, {}},
                      FormCase{"empty_name",
                               {"", kUrl, true, "60"},
                               true,
                               {{"name", "Please input the profile name"}}},
                      // A file profile shows no link or interval field, so neither is checked.
                      FormCase{"file_profile_hides_url", {"A", "", true, ""}, false, {}},
                      FormCase{"empty_url",
                               {"A", "", true, "60"},
                               true,
                               {{"url", "Please input the profile URL"}}},
                      FormCase{"no_scheme",
                               {"A", "example.com/sub", true, "60"},
                               true,
                               {{"url", "Please input a valid profile URL"}}},
                      FormCase{"ftp_refused",
                               {"A", "ftp://example.com/sub", true, "60"},
                               true,
                               {{"url", "Please input a valid profile URL"}}},
                      FormCase{"hidden_interval_unchecked", {"A", kUrl, false, ""}, true, {}},
                      FormCase{"empty_interval",
                               {"A", kUrl, true, ""},
                               true,
                               {{"interval", "Please enter the auto update interval time"}}},
                      FormCase{"interval_too_large",
                               {"A", kUrl, true, "99999999999999999999"},
                               true,
                               {{"interval", "Please input a valid interval time format"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileFormApply, IntervalMinutesBecomeTheDurationAndAnEmptyHiddenOneKeepsTheOld) {
    Profile stored;
    stored.label = QStringLiteral("old");
    stored.autoUpdateDuration = std::chrono::seconds(90);
    stored.scriptId = 5;
    EXPECT_EQ(intervalMinutesText(stored.autoUpdateDuration), QStringLiteral("1"));

    const Profile day = applyProfileForm(stored, {"new", kUrl, true, "1440"});
    EXPECT_EQ(day.autoUpdateDuration, std::chrono::hours(24));
    EXPECT_EQ(day.label, QStringLiteral("new"));
    EXPECT_EQ(day.url, kUrl);
    EXPECT_EQ(day.scriptId, 5); // every other field stays

    const Profile off = applyProfileForm(stored, {"new", kUrl, false, ""});
    EXPECT_FALSE(off.autoUpdate);
    EXPECT_EQ(off.autoUpdateDuration, std::chrono::seconds(90));
}

TEST(QuickFillBanner, ShowsOnlyOnAKnownZeroWhereTheConfigurationHasData) {
    struct Case {
        int64_t groups, rules;
        bool configGroups, configRules, shown;
    };
    const Case cases[] = {
        {0, 0, true, true, true},    // nothing custom yet
        {3, 0, true, false, false},  // groups there, the configuration has no rules
        {3, 0, true, true, true},    // groups there, rules to fill
        {-1, -1, true, true, false}, // still counting
        {0, 0, false, false, false}, // nothing to fill from
        {-1, 0, true, true, true},   // the rule count is known
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quickFillOffered(c.groups, c.rules, c.configGroups, c.configRules), c.shown)
            << c.groups << " " << c.rules << " " << c.configGroups << " " << c.configRules;
    }
}

} // namespace
} // namespace app::profiles
