/*
 * Checks the rules behind the profile form and the custom group and rule editors as plain
 * functions: a form, a rule or a draft goes in, and a message, a verdict or a list of candidates
 * comes out. The cases call these functions directly, without a container or a database. Where
 * messages are compared, the fixture loads the English texts first, as the expected ones are
 * English. Rules are parsed from their one-line text, and the names they may refer to come from
 * one small configuration built in place.
 */
#include "controller/controller_test_support.h"
#include "profiles/custom_groups_state.h"
#include "profiles/custom_rules_state.h"
#include "profiles/edit_profile_state.h"
#include "profiles/overwrite_state.h"
#include "profiles/profiles_support.h"

#include <gtest/gtest.h>

namespace app::profiles {
namespace {

// One row of the form table. The expected map goes from a field's name to its message, and an
// empty map means that the form passes.
struct FormCase {
    const char* name;
    // Filled in the order label, link, automatic update, interval. The interval is the text as
    // typed, in minutes.
    ProfileForm form;
    bool urlProfile;
    QVariantMap expected;
};

class ProfileForms : public ::testing::TestWithParam<FormCase> {
protected:
    // GoogleTest builds the fixture anew for each row, so the language is set before each check
    // whatever ran earlier.
    ProfileForms() { AppLocalizations::load(Locale(QStringLiteral("en"))); }
};

TEST_P(ProfileForms, CheckOnlyTheShownFields) {
    const FormCase& c = GetParam();
    EXPECT_EQ(validateProfileForm(c.form, c.urlProfile), c.expected);
}

const QString kUrl = QStringLiteral("https://example.com/sub");

// Each refused row breaks one field, so its map holds one entry. The interval counts only while
// automatic update is on: the same empty text passes with the switch off and is refused with it
// on. The too large interval is made of digits alone, but its twenty nines do not fit a 64-bit
// number, so it is refused as a wrong format.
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
    // Ninety seconds is no whole number of minutes, so a trip through the form's text would show:
    // it reads "1" there and would come back as 60 seconds.
    stored.autoUpdateDuration = std::chrono::seconds(90);
    stored.scriptId = 5;
    EXPECT_EQ(intervalMinutesText(stored.autoUpdateDuration), QStringLiteral("1"));

    const Profile day = applyProfileForm(stored, {"new", kUrl, true, "1440"});
    // 1440 minutes are 24 hours, so the form's number is taken as minutes although the field holds
    // a duration.
    EXPECT_EQ(day.autoUpdateDuration, std::chrono::hours(24));
    EXPECT_EQ(day.label, QStringLiteral("new"));
    EXPECT_EQ(day.url, kUrl);
    EXPECT_EQ(day.scriptId, 5); // every other field stays

    // With automatic update off the interval field is hidden and its text empty. An empty text
    // must not become a zero duration, so the stored 90 seconds stay.
    const Profile off = applyProfileForm(stored, {"new", kUrl, false, ""});
    EXPECT_FALSE(off.autoUpdate);
    EXPECT_EQ(off.autoUpdateDuration, std::chrono::seconds(90));
}

TEST(QuickFillBanner, ShowsOnlyOnAKnownZeroWhereTheConfigurationHasData) {
    struct Case {
        // A count of -1 means that it is not known yet, which differs from a known zero.
        int64_t groups, rules;
        bool configGroups, configRules, shown;
    };
    // The rows fit one rule: the banner shows when a kind has a count of exactly 0 and the
    // configuration has entries of that kind. With 3 groups, 0 rules and no rules in the
    // configuration neither kind qualifies; once the configuration has rules, the rules do.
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

// ---- the custom editors' rules ----

Rule customRule(const char* line) {
    // The id -1 marks a rule that is not stored yet; ruleToStore replaces it with a new one.
    return Rule::parse(QString::fromUtf8(line), int64_t(-1));
}

struct RefusalCase {
    const char* name;
    Rule rule;
    const char* refusal; // "" when the rule may be saved
};

class RuleSaveRefusals : public ::testing::TestWithParam<RefusalCase> {
protected:
    RuleSaveRefusals() { AppLocalizations::load(Locale(QStringLiteral("en"))); }
};

TEST_P(RuleSaveRefusals, NameTheFirstMissingPart) {
    const RefusalCase& c = GetParam();
    // A rule that may be saved gives no refusal at all, which value_or turns into the empty text
    // the table uses for it.
    EXPECT_EQ(ruleSaveRefusal(c.rule).value_or(QString()), QString::fromUtf8(c.refusal));
}

// This helper and the next change a copy and return it. The optional lets a row tell a part that
// is missing (nullopt) from one that is there but empty.
Rule withContent(Rule rule, std::optional<QString> content) {
    rule.content = std::move(content);
    return rule;
}
Rule withTarget(Rule rule, std::optional<QString> target) {
    rule.ruleTarget = std::move(target);
    return rule;
}

// The rows show which part each kind needs. A single space counts as content, while a target is
// refused both when missing and when empty. A rule set needs its provider, a SUB-RULE its sub rule
// in place of a target, and MATCH a target but no content.
INSTANTIATE_TEST_SUITE_P(
    Table, RuleSaveRefusals,
    ::testing::Values(
        RefusalCase{"new_domain_without_content", Rule::init(), "Content cannot be empty"},
        RefusalCase{"blank_content_is_text", withContent(Rule::init(), " "), ""},
        RefusalCase{"domain", customRule("DOMAIN,a.com,DIRECT"), ""},
        RefusalCase{"no_target", withTarget(customRule("DOMAIN,a.com,DIRECT"), std::nullopt),
                    "Split strategy cannot be empty"},
        RefusalCase{"empty_target", withTarget(customRule("DOMAIN,a.com,DIRECT"), ""),
                    "Split strategy cannot be empty"},
        RefusalCase{"rule_set_without_provider",
                    [] {
                        Rule r = customRule("DOMAIN,a.com,DIRECT");
                        // Only the action changes, so content and target are still filled from the
                        // DOMAIN line and the provider is the one part missing.
                        r.ruleAction = RuleAction::RULE_SET;
                        return r;
                    }(),
                    "Proxy providers cannot be empty"},
        RefusalCase{"rule_set", customRule("RULE-SET,ads,REJECT"), ""},
        RefusalCase{"sub_rule_without_sub_rule",
                    [] {
                        Rule r = customRule("DOMAIN,a.com,DIRECT");
                        // Here too the DOMAIN line's target DIRECT stays, which shows that a
                        // target does not stand in for the sub rule.
                        r.ruleAction = RuleAction::SUB_RULE;
                        return r;
                    }(),
                    "Sub rule cannot be empty"},
        RefusalCase{"sub_rule_needs_no_target", customRule("SUB-RULE,(NETWORK,tcp),s1"), ""},
        // MATCH takes no content: it saves without one.
        RefusalCase{"match_without_content", customRule("MATCH,DIRECT"), ""},
        RefusalCase{"match_without_target", withTarget(customRule("MATCH,DIRECT"), std::nullopt),
                    "Split strategy cannot be empty"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RuleToStore, GivesANewRuleAnIdAndStoresMatchWithoutItsContent) {
    // This is a draft whose content was typed under another kind before MATCH was chosen. Storing
    // must drop it, so that the raw text is "MATCH,Proxy" with no third part.
    Rule draft = withContent(customRule("MATCH,Proxy"), "typed.before");
    const Rule stored = ruleToStore(draft);
    EXPECT_NE(stored.id, -1);
    EXPECT_FALSE(stored.content.has_value());
    EXPECT_EQ(stored.rawValue(), QStringLiteral("MATCH,Proxy"));
    // An edited rule keeps its id, and a hidden content of another kind stays.
    Rule edited = customRule("DOMAIN,a.com,DIRECT");
    edited.id = 42;
    // The kind changes after parsing, so "a.com" is left over from the DOMAIN rule. Only MATCH
    // loses its content in this case; here it is stored beside the provider.
    edited.ruleAction = RuleAction::RULE_SET;
    edited.ruleProvider = QStringLiteral("ads");
    EXPECT_EQ(ruleToStore(edited).id, 42);
    EXPECT_EQ(ruleToStore(edited).content, QStringLiteral("a.com"));
}

// Builds the names that a rule or a group may refer to: the proxies hk and jp, the sub rule s1,
// the provider pp and the custom groups Mine and Auto. The cases below depend on exactly these
// names.
CustomOverwriteDate references() {
    ClashConfig config;
    config.proxies = {{QStringLiteral("hk"), QStringLiteral("ss"), std::nullopt},
                      {QStringLiteral("jp"), QStringLiteral("vmess"), std::nullopt}};
    config.subRules = {QStringLiteral("s1")};
    config.proxyProviders = {QStringLiteral("pp")};
    ProxyGroup mine;
    mine.name = QStringLiteral("Mine");
    ProxyGroup auto_;
    auto_.name = QStringLiteral("Auto");
    // Only this group gets a type of its own, which the candidates case reads back as the subtitle
    // "url-test".
    auto_.type = GroupType::URLTest;
    return CustomOverwriteDate::build(&config, {mine, auto_});
}

TEST(CustomRuleVerdicts, TargetsAndSubRulesMustBeKnown) {
    const CustomOverwriteDate data = references();
    struct Case {
        const char* line;
        bool invalid;
    };
    // A target may be a built-in one, a proxy or a custom group from references(), compared with
    // letter case. A SUB-RULE line is judged by its sub rule: s1 is known and s2 is not.
    const Case cases[] = {
        {"DOMAIN,a.com,DIRECT", false},
        {"DOMAIN,a.com,hk", false},
        {"DOMAIN,a.com,Mine", false},
        {"DOMAIN,a.com,Gone", true},   // a deleted custom group
        {"DOMAIN,a.com,direct", true}, // the row judges letter case before the list is asked
        {"SUB-RULE,(NETWORK,tcp),s1", false},
        {"SUB-RULE,(NETWORK,tcp),s2", true},
        {"MATCH,jp", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(customRuleInvalid(customRule(c.line), data), c.invalid) << c.line;
    }
    // A rule without a target is invalid as well, so the check must not read the optional before
    // testing it.
    EXPECT_TRUE(customRuleInvalid(withTarget(customRule("DOMAIN,a.com,hk"), std::nullopt), data));
}

// The candidates come as variant maps, one for each row; only their names are compared here.
QStringList names(const QVariantList& rows) {
    QStringList out;
    for (const QVariant& row : rows) {
        out << row.toMap().value("name").toString();
    }
    return out;
}

TEST(MemberCandidatesOffer, WhatTheDraftLacksButNeverItself) {
    const CustomOverwriteDate data = references();
    ProxyGroup draft;
    draft.name = QStringLiteral("Mine");
    // The draft is Mine and already holds DIRECT and jp. Of the two built-in targets that leaves
    // REJECT, of the groups Auto, as a group may not list itself, and of the proxies hk.
    draft.proxies = QStringList{QStringLiteral("DIRECT"), QStringLiteral("jp")};
    const MemberCandidates offered = memberCandidates(draft, data);
    EXPECT_EQ(names(offered.targets), QStringList{"REJECT"});
    EXPECT_EQ(names(offered.groups), QStringList{"Auto"});
    EXPECT_EQ(offered.groups[0].toMap().value("subtitle").toString(), QStringLiteral("url-test"));
    EXPECT_EQ(names(offered.proxies), QStringList{"hk"});

    // No group and no proxy left: no data at all, though REJECT could still join.
    draft.proxies = QStringList{QStringLiteral("DIRECT"), QStringLiteral("Auto"),
                                QStringLiteral("hk"), QStringLiteral("jp")};
    const MemberCandidates none = memberCandidates(draft, data);
    EXPECT_TRUE(none.targets.isEmpty() && none.groups.isEmpty() && none.proxies.isEmpty());
    EXPECT_TRUE(memberCandidates(ProxyGroup{}, CustomOverwriteDate{}).targets.isEmpty());
}

TEST(GroupFormRules, DigitsMarkersAndMarkedNames) {
    EXPECT_EQ(digitsValue(QStringLiteral("120")), 120);
    EXPECT_EQ(digitsValue(QString()), std::nullopt);
    // Twenty digits overflow the number and give nothing, just as an empty field does, instead of
    // a wrapped value.
    EXPECT_EQ(digitsValue(QStringLiteral("99999999999999999999")), std::nullopt);
    // The first flag says that the members are valid and the second that everything is included.
    // An invalid member outranks "all", and "all" outranks the plain count.
    EXPECT_EQ(memberMarker(false, true), QStringLiteral("invalid")); // the error wins
    EXPECT_EQ(memberMarker(true, true), QStringLiteral("all"));
    EXPECT_EQ(memberMarker(true, false), QStringLiteral("count"));
    // A marked name goes wherever it occurs: both entries of "a" are removed, not just the first.
    EXPECT_EQ(withoutMarked({"a", "b", "a", "c"}, {"a", "c"}), QStringList{"b"});
}

} // namespace
} // namespace app::profiles
