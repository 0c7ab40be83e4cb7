/*
 * Checks that one text rule line becomes a Rule with the right parts, and that rawValue turns the
 * Rule back into text. The main table runs each line through parse, compares the fields one by
 * one, then prints the result, so reading and writing are held to the same format. The smaller
 * tests cover lines that must be refused, the blank rule, printing with parts missing, the order
 * key given by autoOrder, and the role of the id in equality. Rules are built from literals inside
 * each test, so the tests share no changing state and can run in any order.
 */
#include "models/rule.h"
#include "test_util.h"

#include <gtest/gtest.h>

namespace app {
namespace {

using Opt = std::optional<QString>;

// One input line with the parts expected from it. The optional fields keep "absent" apart from
// "present but empty", so a parser that stored an empty string for a missing provider would fail
// the comparison.
struct LineCase {
    const char* line;
    RuleAction action;
    Opt content;
    Opt target;
    Opt provider;
    Opt subRule;
    bool noResolve;
    bool src;
    const char* printed; // nullptr: printed back unchanged
};

// Stands for a part the line does not have; together with t() it keeps the table rows short enough
// to read as columns.
const Opt none;
Opt t(const char* s) {
    return QString::fromUtf8(s);
}

// Where the middle token goes depends on the kind. RULE-SET,ads,REJECT puts "ads" in ruleProvider
// and leaves content absent; SUB-RULE,(NETWORK,tcp),sub1 puts "sub1" in subRule and leaves the
// target absent; MATCH,DIRECT has a target and nothing else. The other kinds fill content and
// target.
TEST(RuleParse, RealLinesOfEveryKindReadAndPrintBack) {
    // Commas inside parentheses do not split: NOT,((DOMAIN-KEYWORD,src)),Proxy yields three parts,
    // and the inner "src" sets no flag. Options count only after the target, which is why
    // DOMAIN-KEYWORD,src,src ends with src == false. When both options are present they print as
    // src, then no-resolve, as the IP-SUFFIX row shows.
    const LineCase cases[] = {
        {"DOMAIN,ad.example.com,REJECT", RuleAction::DOMAIN, t("ad.example.com"), t("REJECT"), none,
         none, false, false, nullptr},
        {"DOMAIN-SUFFIX,google.com,Proxy", RuleAction::DOMAIN_SUFFIX, t("google.com"), t("Proxy"),
         none, none, false, false, nullptr},
        {"DOMAIN-KEYWORD,youtube,Proxy", RuleAction::DOMAIN_KEYWORD, t("youtube"), t("Proxy"), none,
         none, false, false, nullptr},
        {"DOMAIN-REGEX,^ads?\\.example\\.(com|net)$,REJECT", RuleAction::DOMAIN_REGEX,
         t("^ads?\\.example\\.(com|net)$"), t("REJECT"), none, none, false, false, nullptr},
        {"GEOSITE,category-ads-all,REJECT", RuleAction::GEOSITE, t("category-ads-all"), t("REJECT"),
         none, none, false, false, nullptr},
        {"IP-CIDR,10.0.0.0/8,DIRECT,no-resolve", RuleAction::IP_CIDR, t("10.0.0.0/8"), t("DIRECT"),
         none, none, true, false, nullptr},
        {"IP-CIDR6,2620:0:2d0:200::7/32,Proxy", RuleAction::IP_CIDR6, t("2620:0:2d0:200::7/32"),
         t("Proxy"), none, none, false, false, nullptr},
        {"IP-SUFFIX,8.8.8.8/24,Proxy,src,no-resolve", RuleAction::IP_SUFFIX, t("8.8.8.8/24"),
         t("Proxy"), none, none, true, true, nullptr},
        {"IP-ASN,13335,DIRECT,no-resolve", RuleAction::IP_ASN, t("13335"), t("DIRECT"), none, none,
         true, false, nullptr},
        {"GEOIP,CN,DIRECT", RuleAction::GEOIP, t("CN"), t("DIRECT"), none, none, false, false,
         nullptr},
        {"SRC-GEOIP,cn,DIRECT", RuleAction::SRC_GEOIP, t("cn"), t("DIRECT"), none, none, false,
         false, nullptr},
        {"SRC-IP-ASN,9808,DIRECT", RuleAction::SRC_IP_ASN, t("9808"), t("DIRECT"), none, none,
         false, false, nullptr},
        {"SRC-IP-CIDR,192.168.1.201/32,DIRECT", RuleAction::SRC_IP_CIDR, t("192.168.1.201/32"),
         t("DIRECT"), none, none, false, false, nullptr},
        {"SRC-IP-SUFFIX,192.168.1.201/8,DIRECT", RuleAction::SRC_IP_SUFFIX, t("192.168.1.201/8"),
         t("DIRECT"), none, none, false, false, nullptr},
        {"DST-PORT,80/443,DIRECT", RuleAction::DST_PORT, t("80/443"), t("DIRECT"), none, none,
         false, false, nullptr},
        {"SRC-PORT,7777,DIRECT", RuleAction::SRC_PORT, t("7777"), t("DIRECT"), none, none, false,
         false, nullptr},
        {"IN-PORT,7890,Proxy", RuleAction::IN_PORT, t("7890"), t("Proxy"), none, none, false, false,
         nullptr},
        {"IN-TYPE,SOCKS/HTTP,Proxy", RuleAction::IN_TYPE, t("SOCKS/HTTP"), t("Proxy"), none, none,
         false, false, nullptr},
        {"IN-USER,alice/bob,Proxy", RuleAction::IN_USER, t("alice/bob"), t("Proxy"), none, none,
         false, false, nullptr},
        {"IN-NAME,ss-in,Proxy", RuleAction::IN_NAME, t("ss-in"), t("Proxy"), none, none, false,
         false, nullptr},
        {"PROCESS-PATH,C:\\Program Files\\App\\app.exe,DIRECT", RuleAction::PROCESS_PATH,
         t("C:\\Program Files\\App\\app.exe"), t("DIRECT"), none, none, false, false, nullptr},
        {"PROCESS-PATH-REGEX,.*\\\\Telegram\\.exe,Proxy", RuleAction::PROCESS_PATH_REGEX,
         t(".*\\\\Telegram\\.exe"), t("Proxy"), none, none, false, false, nullptr},
        // A process whose name holds "src" is a payload, not an option.
        {"PROCESS-NAME,srcds.exe,DIRECT", RuleAction::PROCESS_NAME, t("srcds.exe"), t("DIRECT"),
         none, none, false, false, nullptr},
        {"PROCESS-NAME-REGEX,(?i)steam.*,DIRECT", RuleAction::PROCESS_NAME_REGEX, t("(?i)steam.*"),
         t("DIRECT"), none, none, false, false, nullptr},
        {"UID,1001,DIRECT", RuleAction::UID, t("1001"), t("DIRECT"), none, none, false, false,
         nullptr},
        {"NETWORK,udp,REJECT", RuleAction::NETWORK, t("udp"), t("REJECT"), none, none, false, false,
         nullptr},
        {"DSCP,4,DIRECT", RuleAction::DSCP, t("4"), t("DIRECT"), none, none, false, false, nullptr},
        {"RULE-SET,ads,REJECT", RuleAction::RULE_SET, none, t("REJECT"), t("ads"), none, false,
         false, nullptr},
        {"RULE-SET,cn-ip,DIRECT,no-resolve", RuleAction::RULE_SET, none, t("DIRECT"), t("cn-ip"),
         none, true, false, nullptr},
        {"AND,((DOMAIN,baidu.com),(NETWORK,UDP)),DIRECT", RuleAction::AND,
         t("((DOMAIN,baidu.com),(NETWORK,UDP))"), t("DIRECT"), none, none, false, false, nullptr},
        {"OR,((NETWORK,UDP),(AND,((DST-PORT,443),(DOMAIN-SUFFIX,quic.example)))),REJECT",
         RuleAction::OR, t("((NETWORK,UDP),(AND,((DST-PORT,443),(DOMAIN-SUFFIX,quic.example))))"),
         t("REJECT"), none, none, false, false, nullptr},
        {"NOT,((DOMAIN-KEYWORD,src)),Proxy", RuleAction::NOT, t("((DOMAIN-KEYWORD,src))"),
         t("Proxy"), none, none, false, false, nullptr},
        {"SUB-RULE,(NETWORK,tcp),sub1", RuleAction::SUB_RULE, t("(NETWORK,tcp)"), none, none,
         t("sub1"), false, false, nullptr},
        {"SUB-RULE,(AND,((NETWORK,udp),(DST-PORT,53))),dns-rules", RuleAction::SUB_RULE,
         t("(AND,((NETWORK,udp),(DST-PORT,53)))"), none, none, t("dns-rules"), false, false,
         nullptr},
        {"MATCH,DIRECT", RuleAction::MATCH, none, t("DIRECT"), none, none, false, false, nullptr},
        // Options are whole tokens: white space around them does not hide them.
        {"IP-CIDR,10.0.0.0/8,DIRECT, no-resolve", RuleAction::IP_CIDR, t("10.0.0.0/8"), t("DIRECT"),
         none, none, true, false, "IP-CIDR,10.0.0.0/8,DIRECT,no-resolve"},
        // Kinds without parameters keep the flag but do not print it.
        {"DOMAIN-SUFFIX,example,PROXY,no-resolve", RuleAction::DOMAIN_SUFFIX, t("example"),
         t("PROXY"), none, none, true, false, "DOMAIN-SUFFIX,example,PROXY"},
        // A target literally named like an option stays the target.
        {"DOMAIN-KEYWORD,src,src", RuleAction::DOMAIN_KEYWORD, t("src"), t("src"), none, none,
         false, false, nullptr},
        // An unknown kind reads as DOMAIN.
        {"FOO,bar,DIRECT", RuleAction::DOMAIN, t("bar"), t("DIRECT"), none, none, false, false,
         "DOMAIN,bar,DIRECT"},
        {" DOMAIN , spaced.example , DIRECT ", RuleAction::DOMAIN, t("spaced.example"), t("DIRECT"),
         none, none, false, false, "DOMAIN,spaced.example,DIRECT"},
    };
    for (const auto& c : cases) {
        // Names the line in each failure below, since the expectations themselves show only the
        // differing field.
        SCOPED_TRACE(c.line);
        // The id is not part of the text. Passing 77 shows that parse takes over the caller's
        // number instead of drawing a fresh one.
        const Rule rule = Rule::parse(QString::fromUtf8(c.line), 77);
        EXPECT_EQ(rule.id, 77);
        EXPECT_EQ(rule.ruleAction, c.action);
        EXPECT_EQ(rule.content, c.content);
        EXPECT_EQ(rule.ruleTarget, c.target);
        EXPECT_EQ(rule.ruleProvider, c.provider);
        EXPECT_EQ(rule.subRule, c.subRule);
        EXPECT_EQ(rule.noResolve, c.noResolve);
        EXPECT_EQ(rule.src, c.src);
        // A parsed rule has no sort key yet; that has to come from elsewhere, for example from
        // autoOrder.
        EXPECT_EQ(rule.order, std::nullopt);
        // Rows with a null printed value demand an exact round trip. The others name the normal
        // form, where padding is dropped, an unknown kind has become DOMAIN, or a flag the kind
        // cannot carry is left out.
        EXPECT_EQ(rule.rawValue(), QString::fromUtf8(c.printed ? c.printed : c.line));
    }
}

// Each line lacks a part its kind needs. MATCH has no target; in IP-CIDR,no-resolve too little is
// left for both a payload and a target; RULE-SET,ads names only one of provider and target. The
// AND line opens three parentheses and closes two, so its payload never ends and no target follows
// it.
TEST(RuleParse, LinesWithoutKindPayloadAndTargetFail) {
    for (const char* line : {"MATCH", ",,,", "DOMAIN,example.com", "IP-CIDR,no-resolve",
                             "AND,((DOMAIN,a),(NETWORK,UDP)", "RULE-SET,ads"}) {
        // The exact exception type matters: a caller that catches FormatError to report a bad line
        // would miss any other type.
        EXPECT_THROW(Rule::parse(QString::fromUtf8(line)), FormatError) << line;
    }
}

// Unlike the incomplete lines above, an empty line does not throw. It gives a DOMAIN rule aimed at
// DIRECT with no content, the same value that Rule::init() builds apart from the id.
TEST(RuleParse, EmptyLineIsTheBlankRule) {
    const Rule blank = Rule::parse(u"", 5);
    EXPECT_EQ(blank.id, 5);
    EXPECT_EQ(blank.ruleAction, RuleAction::DOMAIN);
    EXPECT_EQ(blank.ruleTarget, t("DIRECT"));
    EXPECT_EQ(blank.content, std::nullopt);
    // init() uses -1 as its id, so the id has to be aligned with the parsed rule before the two
    // can compare equal.
    Rule init = Rule::init();
    EXPECT_EQ(init.id, -1);
    init.id = 5;
    EXPECT_EQ(init, blank);
    // With no id argument each call gets its own id, and because the id takes part in equality,
    // two otherwise identical rules differ.
    EXPECT_NE(Rule::parse(u""), Rule::parse(u"")) << "fresh ids differ";
}

// rawValue joins only the parts that exist, so a missing target leaves no trailing comma: the
// blank rule without its target prints as plain "DOMAIN".
TEST(RuleParse, AbsentPartsAreLeftOutWhenPrinting) {
    Rule rule = Rule::init();
    rule.ruleTarget.reset();
    EXPECT_EQ(rule.rawValue(), u"DOMAIN");
    // For RULE-SET the middle token is taken from ruleProvider, never from content. The provider
    // is absent here, so the content set below is skipped and the text shrinks to
    // "RULE-SET,REJECT".
    rule.ruleAction = RuleAction::RULE_SET;
    rule.content = t("ignored");
    rule.ruleTarget = t("REJECT");
    EXPECT_EQ(rule.rawValue(), u"RULE-SET,REJECT");
}

// Order keys are strings compared as text. autoOrder returns a rule with a key to sort by, and its
// argument is the key of the rule that should come directly after.
TEST(RuleOrder, AutoOrderKeepsAnExistingKeyAndOtherwiseSortsBeforeTheNext) {
    Rule rule = Rule::parse(u"DOMAIN,a.com,DIRECT", 1);
    rule.order = t("a0");
    // An existing key wins over the neighbour: "a0" stays although "a5" is passed. Comparing whole
    // rules also shows that no other field is touched.
    EXPECT_EQ(rule.autoOrder(t("a5")), rule);
    rule.order.reset();
    const Rule ordered = rule.autoOrder(t("a0"));
    ASSERT_TRUE(ordered.order.has_value());
    // Only the relation is checked, not the key itself, so the way keys are generated may change
    // as long as the result sorts before "a0".
    EXPECT_LT(*ordered.order, u"a0");
    // With no key and no neighbour, the first key handed out is "a0".
    EXPECT_EQ(rule.autoOrder(std::nullopt).order, t("a0"));
    rule.order = t("");
    EXPECT_TRUE(rule.autoOrder(std::nullopt).order.value().size() > 0);
}

// Two rules with the same text but different ids are different values, so comparing lists of rules
// also notices when a rule was replaced by an identical one.
TEST(RuleEquality, TheIdTakesPart) {
    const Rule a = Rule::parse(u"DOMAIN,a.com,DIRECT", 1);
    const Rule b = Rule::parse(u"DOMAIN,a.com,DIRECT", 2);
    EXPECT_NE(a, b);
    Rule c = b;
    c.id = 1;
    EXPECT_EQ(a, c);
    // Equal values must hash equally or hashed containers would lose them. Nothing is asked of the
    // hashes of a and b, since unequal values may collide.
    EXPECT_EQ(hashValue(a), hashValue(c));
}

} // namespace
} // namespace app
