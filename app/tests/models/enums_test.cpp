/*
 * Checks the enums together with the texts, numbers and properties attached to them. Many enums
 * have more than one spelling, such as the enumerator name, the JSON text and the rule keyword,
 * and the tests keep these apart by showing that one is refused where another is expected. Loops
 * over EnumWire values cover each table entry, so a new entry is checked without editing the loop.
 * The last test covers how a list row's position is worked out while other rows are being removed.
 */
#include "models/enum/enums.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace app {
namespace {

TEST(Enums, GroupTypeParsingAcceptsCoreAndConfigurationNames) {
    // Both spellings lead to one type: the joined form, as in "URLTest", and the hyphenated form,
    // as in "url-test". Letter case does not matter, as "FALLBACK" shows.
    const std::pair<const char*, GroupType> cases[] = {
        {"LoadBalance", GroupType::LoadBalance}, {"load-balance", GroupType::LoadBalance},
        {"URLTest", GroupType::URLTest},         {"url-test", GroupType::URLTest},
        {"Selector", GroupType::Selector},       {"select", GroupType::Selector},
        {"FALLBACK", GroupType::Fallback},       {"relay", GroupType::Relay},
    };
    for (const auto& [text, type] : cases) {
        EXPECT_EQ(parseGroupType(QString::fromUtf8(text)), type) << text;
    }
    EXPECT_THROW(parseGroupType(QStringLiteral("smart")), UnsupportedError);
    EXPECT_EQ(groupTypeValueList(),
              QStringList({"Selector", "URLTest", "Fallback", "LoadBalance", "Relay"}));
    EXPECT_TRUE(isComputedSelected(GroupType::URLTest));
    EXPECT_FALSE(isComputedSelected(GroupType::Selector));
}

TEST(Enums, WireTextsAreExactAndCaseSensitive) {
    EXPECT_EQ(toJsonValue(DnsMode::fakeIp), "fake-ip");
    // The enumerator's name is not accepted as JSON text, even though it differs only by a hyphen
    // and a capital.
    EXPECT_THROW(fromJsonValue<DnsMode>(Json("fakeIp")), JsonReadError);
    EXPECT_EQ(toJsonValue(ExternalControllerStatus::close), "");
    EXPECT_EQ(fromJsonValue<ExternalControllerStatus>(Json("")), ExternalControllerStatus::close);
    // Writing close gives an empty text, and an address is read as open.
    EXPECT_EQ(fromJsonValue<ExternalControllerStatus>(Json("127.0.0.1:9090")),
              ExternalControllerStatus::open);
    EXPECT_EQ(toJsonValue(GroupType::URLTest), "url-test");
    EXPECT_EQ(fromJsonValue<RuleScene>(Json("added")), RuleScene::added);
    EXPECT_THROW(fromJsonValue<Mode>(Json("Rule")), JsonReadError);
    EXPECT_EQ(enumDebugText(GroupType::URLTest), "GroupType.URLTest");
    EXPECT_EQ(enumDebugText(DnsMode::fakeIp), "DnsMode.fakeIp");
    // The enumerator needs its underscore because delete is a C++ keyword; the written text goes
    // without it.
    EXPECT_EQ(toJsonValue(ChipType::delete_), "delete");
}

TEST(Enums, ResultCodesAreNumbers) {
    EXPECT_EQ(fromJsonValue<ResultType>(Json(-1)), ResultType::error);
    EXPECT_EQ(fromJsonValue<ResultType>(Json(0)), ResultType::success);
    // Result codes are 0 and -1, so a positive 1 is unknown and not taken as an error result.
    EXPECT_THROW(fromJsonValue<ResultType>(Json(1)), JsonReadError);
    EXPECT_EQ(toJsonValue(ResultType::error), -1);
}

TEST(Enums, OrderIsDeclarationOrder) {
    // The numbers follow from the order of declaration, so inserting or moving an enumerator
    // changes them and anything that sorts by them.
    EXPECT_EQ(int(RuleScene::added), 0);
    EXPECT_EQ(int(RuleScene::disabled), 1);
    EXPECT_EQ(int(RuleScene::custom), 2);
    EXPECT_EQ(EnumWire<ActionMethod>::values.size(), 41u);
    EXPECT_EQ(EnumWire<RuleAction>::values.size(), 33u);
    EXPECT_EQ(int(TrafficUnit::TB), 4);
}

TEST(Enums, RuleKindsCarryKeywordsAndProperties) {
    EXPECT_EQ(ruleActionValue(RuleAction::DOMAIN_SUFFIX), "DOMAIN-SUFFIX");
    EXPECT_EQ(ruleActionValue(RuleAction::PROCESS_NAME_REGEX), "PROCESS-NAME-REGEX");
    for (const auto& entry : EnumWire<RuleAction>::values) {
        // The round trip would fail if two kinds shared a keyword, since the lookup can return
        // only one of them.
        EXPECT_EQ(ruleActionFromValue(ruleActionValue(entry.value)), entry.value);
    }
    // Keywords use hyphens and the JSON text uses underscores. The two are not interchangeable, so
    // each conversion needs its own function.
    EXPECT_EQ(ruleActionFromValue(u"DOMAIN_SUFFIX"), std::nullopt);
    EXPECT_EQ(toJsonValue(RuleAction::DOMAIN_SUFFIX), "DOMAIN_SUFFIX");

    const auto& added = addedRuleActions();
    // Three of the 33 kinds are not in this list, and MATCH is one of them.
    EXPECT_EQ(added.size(), 30u);
    EXPECT_EQ(added.front(), RuleAction::DOMAIN);
    EXPECT_EQ(std::count(added.begin(), added.end(), RuleAction::MATCH), 0);

    std::set<RuleAction> withParams;
    // Scanning the whole table, instead of asking about the seven expected kinds, also catches a
    // kind that reports parameters when it should not.
    for (const auto& entry : EnumWire<RuleAction>::values) {
        if (ruleActionHasParams(entry.value)) {
            withParams.insert(entry.value);
        }
    }
    EXPECT_EQ(withParams, (std::set{RuleAction::IP_CIDR, RuleAction::IP_CIDR6,
                                    RuleAction::IP_SUFFIX, RuleAction::IP_ASN, RuleAction::GEOIP,
                                    RuleAction::SRC_IP_ASN, RuleAction::RULE_SET}));
    EXPECT_EQ(ruleActionDescKey(RuleAction::MATCH), "ruleActionMatchDesc");
    EXPECT_EQ(ruleActionDescEnglish(RuleAction::DOMAIN), "Match full domain");
    EXPECT_EQ(ruleBaseTargets().items(), (std::vector<QString>{"DIRECT", "REJECT"}));
}

TEST(Enums, RuleKindDescriptionsComeFromTheCatalogueShown) {
    const MessageLookup german = [](const QString& key) -> std::optional<QString> {
        if (key == u"ruleActionMatchDesc") {
            return u"Alle Anfragen"_qs;
        }
        return std::nullopt;
    };
    EXPECT_EQ(ruleActionGetDesc(RuleAction::MATCH, german), "Alle Anfragen");
    // A key that the catalogue lacks falls back to the English description, so no raw key is
    // shown.
    EXPECT_EQ(ruleActionGetDesc(RuleAction::NOT, german), "Logical rule NOT");
    EXPECT_EQ(ruleActionGetDesc(RuleAction::SUB_RULE),
              "Match to sub-rule, pay attention to the use of parentheses");
}

TEST(Enums, EveryDashboardCardButTheVpnButtonIsOfferedOnTheDesktop) {
    for (const auto& entry : EnumWire<DashboardWidget>::values) {
        // Counting above zero means that the card lists the running platform. The comparison below
        // then works both ways: the VPN button must be missing and each other card present.
        const bool offered =
            std::ranges::count(dashboardWidgetPlatforms(entry.value), currentPlatform()) > 0;
        EXPECT_EQ(offered, entry.value != DashboardWidget::vpnButton) << entry.name;
    }
}

TEST(Enums, ModifiersNameTheirFirstPhysicalKey) {
    // The set is shared by all modifiers, so insert reports a repeated key code within one
    // modifier as well as between two.
    std::set<int64_t> codes;
    for (const auto& entry : EnumWire<KeyboardModifier>::values) {
        const auto& keys = keyboardModifierPhysicalKeys(entry.value);
        ASSERT_FALSE(keys.empty()) << entry.name;
        for (const auto& key : keys) {
            EXPECT_TRUE(codes.insert(key.usbHidUsage).second) << key.label;
        }
    }
    // The label is a C string, so its characters are compared, not the pointers. The order of the
    // list matters, since the first key stands for the modifier.
    EXPECT_STREQ(keyboardModifierPhysicalKeys(KeyboardModifier::shift).front().label, "Shift Left");
    EXPECT_EQ(keyboardModifierPhysicalKeys(KeyboardModifier::capsLock).front().usbHidUsage,
              0x00070039);
}

TEST(Enums, GeoResourceReadsExactLowerCaseNames) {
    EXPECT_EQ(geoResourceFromJson("geoip"), GeoResource::GEOIP);
    EXPECT_EQ(geoResourceFromJson("geo-site"), GeoResource::GEOSITE);
    EXPECT_EQ(geoResourceFromJson("mmdb"), GeoResource::MMDB);
    // The enumerator's own spelling is refused here, although the updating key below is built from
    // it.
    EXPECT_THROW(geoResourceFromJson("GEOIP"), ArgumentError);
    EXPECT_EQ(geoResourceUpdatingKey(GeoResource::ASN), "geo_resource_ASN");
}

TEST(Enums, VisualPositionSkipsRowsBeingRemoved) {
    const std::vector<int> five{0, 1, 2, 3, 4};
    const std::set<int> firstTwo{0, 1};
    // With rows 0 and 1 leaving, row 2 becomes the visible start and row 4 stays the end. The
    // leaving rows themselves report middle, so they take no rounded or outer edge from the rows
    // that remain.
    const std::pair<int, ItemPosition> cases[] = {
        {0, ItemPosition::middle}, {1, ItemPosition::middle}, {2, ItemPosition::start},
        {3, ItemPosition::middle}, {4, ItemPosition::end},
    };
    for (const auto& [index, position] : cases) {
        EXPECT_EQ(calculateVisualPosition(index, five, firstTwo), position) << index;
    }
    const std::vector<int> three{0, 1, 2};
    // Row 1 is the only one left, so it is both first and last.
    EXPECT_EQ(calculateVisualPosition(1, three, std::set<int>{0, 2}), ItemPosition::startAndEnd);
    EXPECT_EQ(calculateVisualPosition(0, three, std::set<int>{}), ItemPosition::start);
    // With all rows leaving there is no visible start or end, and the answer is still middle.
    EXPECT_EQ(calculateVisualPosition(0, three, std::set<int>{0, 1, 2}), ItemPosition::middle);
}

} // namespace
} // namespace app
