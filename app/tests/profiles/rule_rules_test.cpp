/*
 * Checks the helpers behind the rule screens: the verdict on a rule's target, the two texts of a
 * list row, the conversion between a rule and a QVariantMap, the dialog's submit step and the
 * colour harmonizing. The verdicts come from a table run through one parameterized test, while the
 * other tests build their rules in place. The submit test leans on the conversion, because it
 * hands rules over and reads them back as maps. No test here sets up a container or a database.
 */
#include "profiles/rule_rules.h"
#include "theme/hct.h"

#include <gtest/gtest.h>

namespace app::profiles {
namespace {

struct VerdictCase {
    const char* name;
    RuleAction action;
    std::optional<QString> target;
    bool allowMatch;
    // In the table false leads to Valid, so it stands for a check that found nothing wrong.
    // nullopt means there is no check result, and a named target is then Invalid.
    std::optional<bool> check;
    RuleVerdict expected;
};

class RuleVerdicts : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(RuleVerdicts, JudgeTheTarget) {
    const VerdictCase& c = GetParam();
    Rule rule;
    rule.ruleAction = c.action;
    rule.ruleTarget = c.target;
    // The sub-rule is filled in for each case, so the two SUB_RULE rows differ by check alone and
    // not by a missing name.
    rule.subRule = QStringLiteral("inner");
    EXPECT_EQ(ruleVerdict(rule, c.allowMatch, c.check), c.expected);
}

// The built-in targets win over the check: REJECT stays Reject although check is true, and direct
// needs no check at all. Upper and lower case both occur, as the spelling of a target must not
// matter. MATCH as a target counts only where allowMatch is set.
INSTANTIATE_TEST_SUITE_P(
    Table, RuleVerdicts,
    ::testing::Values(
        VerdictCase{"direct_any_case", RuleAction::DOMAIN, QStringLiteral("direct"), false,
                    std::nullopt, RuleVerdict::Direct},
        VerdictCase{"reject", RuleAction::GEOIP, QStringLiteral("REJECT"), false, true,
                    RuleVerdict::Reject},
        VerdictCase{"match_allowed", RuleAction::DOMAIN, QStringLiteral("match"), true,
                    std::nullopt, RuleVerdict::Match},
        VerdictCase{"match_refused_without_check", RuleAction::DOMAIN, QStringLiteral("MATCH"),
                    false, std::nullopt, RuleVerdict::Invalid},
        VerdictCase{"named_target_without_check", RuleAction::DOMAIN, QStringLiteral("Proxy"), true,
                    std::nullopt, RuleVerdict::Invalid},
        VerdictCase{"named_target_check_valid", RuleAction::DOMAIN, QStringLiteral("Proxy"), false,
                    false, RuleVerdict::Valid},
        VerdictCase{"absent_target", RuleAction::DOMAIN, std::nullopt, true, std::nullopt,
                    RuleVerdict::Invalid},
        // A sub-rule is judged only by the list's check, even with a DIRECT target left over.
        VerdictCase{"sub_rule_checked", RuleAction::SUB_RULE, QStringLiteral("DIRECT"), true, false,
                    RuleVerdict::Valid},
        VerdictCase{"sub_rule_unchecked", RuleAction::SUB_RULE, QStringLiteral("DIRECT"), true,
                    std::nullopt, RuleVerdict::Invalid}),
    [](const auto& info) { return std::string(info.param.name); });

// A row shows the rule provider of a rule set and the sub-rule of a sub-rule, not the fields
// those kinds leave over from an earlier kind.
TEST(RuleRowTexts, ShowWhatTheKindMatchesAndLeadsTo) {
    const struct {
        RuleAction action;
        const char* matchText;
        const char* destination;
    } cases[] = {
        {RuleAction::DOMAIN, "content", "target"},
        {RuleAction::RULE_SET, "provider", "target"},
        {RuleAction::SUB_RULE, "content", "inner"},
    };
    for (const auto& c : cases) {
        // Every text field is filled with its own value, so the result tells which field was
        // picked: a RULE_SET must show "provider" although content is set too.
        Rule rule;
        rule.ruleAction = c.action;
        rule.content = QStringLiteral("content");
        rule.ruleProvider = QStringLiteral("provider");
        rule.ruleTarget = QStringLiteral("target");
        rule.subRule = QStringLiteral("inner");
        EXPECT_EQ(ruleMatchText(rule), QString::fromUtf8(c.matchText))
            << enumName(c.action).toStdString();
        EXPECT_EQ(ruleDestination(rule), QString::fromUtf8(c.destination))
            << enumName(c.action).toStdString();
    }
    // With the optional fields unset both texts come out empty. QString's == treats null and empty
    // as equal, so either would pass.
    Rule match;
    match.ruleAction = RuleAction::MATCH;
    EXPECT_EQ(ruleMatchText(match), QString());
    EXPECT_EQ(ruleDestination(match), QString());
}

TEST(RuleVariants, RoundTripEveryFieldAndKeepTheFullId) {
    Rule rule;
    rule.id = 7'300'000'000'000'000'123; // past what a JavaScript number holds exactly
    rule.ruleAction = RuleAction::IP_CIDR;
    rule.content = QStringLiteral("10.0.0.0/8");
    rule.ruleTarget = QStringLiteral("DIRECT");
    rule.noResolve = true;
    rule.order = QStringLiteral("a0");
    const QVariantMap map = ruleToVariant(rule);
    EXPECT_EQ(map.value("keyword").toString(), QStringLiteral("IP-CIDR"));
    EXPECT_EQ(map.value("rawValue").toString(),
              QStringLiteral("IP-CIDR,10.0.0.0/8,DIRECT,no-resolve"));
    // An unset optional has no entry in the map at all, so a reader tests for the key and not for
    // a null value.
    EXPECT_FALSE(map.contains("subRule"));
    EXPECT_EQ(ruleFromVariant(map), rule);

    // Each bad map is the good one with a single entry spoiled, so the FormatError can come only
    // from that entry.
    QVariantMap bad = map;
    bad.insert("ruleAction", "NOPE");
    EXPECT_THROW(ruleFromVariant(bad), FormatError);
    // Start from the good map again, or the bad action would still throw and hide how "12x" is
    // handled. An id with trailing letters must not pass as 12.
    bad = map;
    bad.insert("id", "12x");
    EXPECT_THROW(ruleFromVariant(bad), FormatError);
}

TEST(RuleDialogSubmit, KeepsTheEditedIdAndKeyOrMakesANewRule) {
    RuleRules rules;
    Rule edited;
    edited.id = 42;
    edited.ruleAction = RuleAction::GEOIP;
    edited.order = QStringLiteral("a5");
    const QVariantMap kept =
        rules.submit(ruleToVariant(edited), QStringLiteral("DOMAIN"), QStringLiteral("  "),
                     QStringLiteral("Proxy"), true, true);
    const Rule back = ruleFromVariant(kept);
    EXPECT_EQ(back.id, 42);
    EXPECT_EQ(back.order, QStringLiteral("a5"));
    EXPECT_EQ(back.ruleAction, RuleAction::DOMAIN);
    EXPECT_EQ(back.content, QStringLiteral("  ")); // untrimmed
    // The flags stay on a kind without parameters; the line leaves them out.
    EXPECT_TRUE(back.src && back.noResolve);
    EXPECT_EQ(back.rawValue(), QStringLiteral("DOMAIN,  ,Proxy"));

    // A null QVariant means that no rule is being edited. The new rule gets a positive id but no
    // order key, which is left for a list to assign.
    const Rule fresh =
        ruleFromVariant(rules.submit(QVariant(), QStringLiteral("GEOIP"), QStringLiteral("CN"),
                                     QStringLiteral("DIRECT"), false, true));
    EXPECT_GT(fresh.id, 0);
    EXPECT_FALSE(fresh.order.has_value());
    EXPECT_EQ(fresh.rawValue(), QStringLiteral("GEOIP,CN,DIRECT,no-resolve"));
    // The count is pinned, so offering one more or one fewer kind fails here until the number is
    // adjusted.
    EXPECT_EQ(rules.addedKeywords().size(), 30);
    EXPECT_FALSE(rules.addedKeywords().contains(QStringLiteral("MATCH")));
}

TEST(RuleColours, HarmonizeTurnsAtMostFifteenDegreesTowardsThePrimary) {
    const QColor green(0xff4caf50);
    const Hct before = Hct::fromArgb(green.rgba());
    // The middle primary differs from the green by one step of blue and leaves next to nothing to
    // turn; the other two are far from it.
    for (const QColor primary : {QColor(0xff6750a4), QColor(0xff4caf51), QColor(0xffb3261e)}) {
        const Hct after = Hct::fromArgb(harmonizeColor(green, primary).rgba());
        // The shorter way round the hue circle. Hues 350 and 10 differ by 340, |340 - 180| is 160,
        // and 180 - 160 gives 20 degrees, where a plain difference would report 340.
        const double turned = 180.0 - std::abs(std::abs(after.hue - before.hue) - 180.0);
        // The extra half degree, like the whole unit of tone below, allows for rounding to 8-bit
        // channels before the colour is measured again.
        EXPECT_LE(turned, 15.5);
        EXPECT_NEAR(after.tone, before.tone, 1.0);
    }
}

} // namespace
} // namespace app::profiles
