/*
 * Converts the enumerations to and from text and codes, and answers questions about their members.
 * Lists derived from the EnumWire tables are built on first use, kept in function-local statics
 * and handed out by reference, so callers may hold on to them. Rule actions work by position: the
 * keyword list and the description table are both indexed by the member's number, so declaration
 * order ties them together. Unknown input throws in the parsers of reply codes, group kinds and
 * geo resources, while an unknown rule keyword gives nullopt.
 */
#include "models/enum/enums.h"

#include "models/hid_usage.h"

#include <QStringList>

namespace app {

// The wire carries the number, so the names in EnumWire<ResultType> play no part in reading.
void JsonCodec<ResultType>::read(const Json& j, ResultType& out) {
    int code = 0;
    fromJsonValue(j, code);
    if (code == 0) {
        out = ResultType::success;
    } else if (code == -1) {
        out = ResultType::error;
    } else {
        // For code 1 the message reads "unknown value 1 (supported: 0, -1)"; out is not assigned
        // on this path.
        throw JsonReadError({}, "unknown value " + std::to_string(code) + " (supported: 0, -1)");
    }
}

GroupType parseGroupType(const QString& text) {
    // Lower-casing turns the core's "URLTest" into "urltest" but cannot add the hyphen of
    // "url-test", so both spellings are compared below. Nothing is trimmed: " select" with a
    // leading space ends in UnsupportedError.
    const QString lower = text.toLower();
    if (lower == u"url-test" || lower == u"urltest") {
        return GroupType::URLTest;
    }
    if (lower == u"select" || lower == u"selector") {
        return GroupType::Selector;
    }
    if (lower == u"fallback") {
        return GroupType::Fallback;
    }
    if (lower == u"load-balance" || lower == u"loadbalance") {
        return GroupType::LoadBalance;
    }
    if (lower == u"relay") {
        return GroupType::Relay;
    }
    throw UnsupportedError();
}

const QStringList& groupTypeValueList() {
    static const QStringList names = [] {
        QStringList list;
        for (const auto& entry : EnumWire<GroupType>::values) {
            // The length is passed along because the data of a string view need not end in a zero
            // byte.
            list << QString::fromUtf8(entry.name.data(), qsizetype(entry.name.size()));
        }
        return list;
    }();
    return names;
}

bool isComputedSelected(GroupType type) {
    return type == GroupType::URLTest || type == GroupType::Fallback;
}

// Gives the entry's own wire text, so URLTest becomes "url-test" here but "URLTest" in
// groupTypeValueList; parseGroupType reads both forms.
QString groupTypeValue(GroupType type) {
    const auto wire = enumToWire(type);
    return QString::fromUtf8(wire.data(), qsizetype(wire.size()));
}

namespace {

// The keywords in declaration order, made once: rule lines are read by the ten thousand.
const std::vector<QString>& ruleKeywords() {
    static const std::vector<QString> keywords = [] {
        std::vector<QString> list;
        for (const auto& entry : EnumWire<RuleAction>::values) {
            // Entries are appended in table order, which makes the position in this list equal to
            // the member's number as long as the members count up from 0. ruleActionValue and
            // ruleActionFromValue both depend on that.
            list.push_back(enumName(entry.value).replace(QLatin1Char('_'), QLatin1Char('-')));
        }
        return list;
    }();
    return keywords;
}

} // namespace

QString ruleActionValue(RuleAction action) {
    // DOMAIN_SUFFIX, declared second, reads index 1 and gives "DOMAIN-SUFFIX". The index is not
    // checked, so the action must be a declared member.
    return ruleKeywords()[size_t(action)];
}

// Compares exactly, including case and hyphens: "IP-CIDR" is found at index 5 and becomes
// RuleAction(5), while "ip-cidr" and "IP_CIDR" give nullopt. The scan is linear, so keywords
// declared late, such as MATCH, cost the most comparisons.
std::optional<RuleAction> ruleActionFromValue(QStringView keyword) {
    const auto& keywords = ruleKeywords();
    for (size_t i = 0; i < keywords.size(); ++i) {
        if (keyword == keywords[i]) {
            return RuleAction(i);
        }
    }
    return std::nullopt;
}

bool ruleActionHasParams(RuleAction action) {
    switch (action) {
    case RuleAction::GEOIP:
    case RuleAction::IP_ASN:
    case RuleAction::SRC_IP_ASN:
    case RuleAction::IP_CIDR:
    case RuleAction::IP_CIDR6:
    case RuleAction::IP_SUFFIX:
    case RuleAction::RULE_SET:
        return true;
    // A member newly added to RuleAction lands here without a compiler warning, so decide by hand
    // whether it belongs in the list above.
    default:
        return false;
    }
}

const std::vector<RuleAction>& addedRuleActions() {
    static const std::vector<RuleAction> actions = [] {
        std::vector<RuleAction> list;
        for (const auto& entry : EnumWire<RuleAction>::values) {
            // Filtering by exclusion means a new RuleAction member is offered to users unless it
            // is named here. Of the 33 members declared now, 30 remain, in declaration order.
            if (entry.value != RuleAction::MATCH && entry.value != RuleAction::RULE_SET &&
                entry.value != RuleAction::SUB_RULE) {
                list.push_back(entry.value);
            }
        }
        return list;
    }();
    return actions;
}

namespace {
// The localisation key and the English fallback text sit in one row, so a description cannot have
// one without the other.
struct RuleActionDesc {
    const char* key;
    const char* english;
};

// Indexed by RuleAction.
constexpr RuleActionDesc kRuleActionDescs[] = {
    {"ruleActionDomainDesc", "Match full domain"},
    {"ruleActionDomainSuffixDesc", "Match domain suffix"},
    {"ruleActionDomainKeywordDesc", "Match domain keyword"},
    {"ruleActionDomainRegexDesc", "Wildcard match, only supports * and ? wildcards"},
    {"ruleActionGeositeDesc", "Match domains within Geosite"},
    {"ruleActionIpCidrDesc", "Match IP address range"},
    {"ruleActionIpCidr6Desc", "Match IP address range, IP-CIDR6 is just an alias"},
    {"ruleActionIpSuffixDesc", "Match IP suffix range"},
    {"ruleActionIpAsnDesc", "Match IP's ASN"},
    {"ruleActionGeoipDesc", "Match IP's country code"},
    {"ruleActionSrcGeoipDesc", "Match source IP's country code"},
    {"ruleActionSrcIpAsnDesc", "Match source IP's ASN"},
    {"ruleActionSrcIpCidrDesc", "Match source IP address range"},
    {"ruleActionSrcIpSuffixDesc", "Match source IP suffix range"},
    {"ruleActionDstPortDesc", "Match request target port range"},
    {"ruleActionSrcPortDesc", "Match request source port range"},
    {"ruleActionInPortDesc", "Match inbound port"},
    {"ruleActionInTypeDesc", "Match inbound type"},
    {"ruleActionInUserDesc", "Match inbound username, supports multiple usernames separated by /"},
    {"ruleActionInNameDesc", "Match inbound name"},
    {"ruleActionProcessPathDesc", "Match using full process path"},
    {"ruleActionProcessPathRegexDesc", "Match using process path regex"},
    {"ruleActionProcessNameDesc", "Match using process name, matches package name on Android"},
    {"ruleActionProcessNameRegexDesc",
     "Match using process name regex, matches package name on Android"},
    {"ruleActionUidDesc", "Match Linux USER ID"},
    {"ruleActionNetworkDesc", "Match TCP or UDP"},
    {"ruleActionDscpDesc", "Match DSCP mark (tproxy udp inbound only)"},
    {"ruleActionRuleSetDesc", "Reference rule set, requires rule-providers configuration"},
    {"ruleActionAndDesc", "Logical rule AND"},
    {"ruleActionOrDesc", "Logical rule OR"},
    {"ruleActionNotDesc", "Logical rule NOT"},
    {"ruleActionSubRuleDesc", "Match to sub-rule, pay attention to the use of parentheses"},
    {"ruleActionMatchDesc", "Match all requests, no conditions needed"},
};
// Stops the build when a member is added without a row, which would otherwise let a lookup read
// past the table. Only the count is compared: two swapped rows still compile, so rows must be kept
// in the order of RuleAction by hand.
static_assert(std::size(kRuleActionDescs) == EnumWire<RuleAction>::values.size());
} // namespace

QString ruleActionDescKey(RuleAction action) {
    return QString::fromLatin1(kRuleActionDescs[size_t(action)].key);
}

QString ruleActionDescEnglish(RuleAction action) {
    return QString::fromUtf8(kRuleActionDescs[size_t(action)].english);
}

QString ruleActionGetDesc(RuleAction action, const MessageLookup& catalogue) {
    // The default argument is an empty function, and calling one throws std::bad_function_call, so
    // it is tested first.
    if (catalogue) {
        // The test is whether a text was returned, not whether it has content: an empty
        // translation is used as it is, and only nullopt falls through to the English text.
        if (auto text = catalogue(ruleActionDescKey(action))) {
            return *std::move(text);
        }
    }
    return ruleActionDescEnglish(action);
}

const OrderedSet<QString>& ruleBaseTargets() {
    static const OrderedSet<QString> targets = [] {
        OrderedSet<QString> names;
        // Takes the names from the enumeration, so a target added to RuleTarget appears here
        // without further change.
        for (const auto& entry : EnumWire<RuleTarget>::values) {
            names.insert(enumName(entry.value));
        }
        return names;
    }();
    return targets;
}

GeoResource geoResourceFromJson(const QString& text) {
    // Unlike parseGroupType this does not fold case, so "MMDB" or "GeoIP" reaches the throw at the
    // end.
    if (text == u"mmdb") {
        return GeoResource::MMDB;
    }
    if (text == u"asn") {
        return GeoResource::ASN;
    }
    if (text == u"geo-ip" || text == u"geoip") {
        return GeoResource::GEOIP;
    }
    if (text == u"geo-site" || text == u"geosite") {
        return GeoResource::GEOSITE;
    }
    throw ArgumentError("Invalid argument (value): Invalid geo resource: \"" + text.toStdString() +
                        "\"");
}

QString geoResourceUpdatingKey(GeoResource resource) {
    // Uses the member name, giving "geo_resource_GEOIP". The part after the prefix is upper case
    // and therefore not a text that geoResourceFromJson accepts.
    return QStringLiteral("geo_resource_") + enumName(resource);
}

std::vector<SupportPlatform> dashboardWidgetPlatforms(DashboardWidget widget) {
    // The VPN card belongs to mobile systems; the desktop has the TUN card instead.
    if (widget == DashboardWidget::vpnButton) {
        // An empty list means the card is offered nowhere, since Windows is the only
        // SupportPlatform member.
        return {};
    }
    return {SupportPlatform::Windows};
}

SupportPlatform currentPlatform() {
    return SupportPlatform::Windows;
}

// The left key stands first in each pair, and that order matters because the first key names the
// modifier in the hot-key settings. The lists are statics, so the returned reference outlives the
// call.
const std::vector<PhysicalKey>& keyboardModifierPhysicalKeys(KeyboardModifier modifier) {
    static const std::vector<PhysicalKey> alt{{hid::kAltLeft, "Alt Left"},
                                              {hid::kAltRight, "Alt Right"}};
    static const std::vector<PhysicalKey> capsLock{{hid::kCapsLock, "Caps Lock"}};
    static const std::vector<PhysicalKey> control{{hid::kControlLeft, "Control Left"},
                                                  {hid::kControlRight, "Control Right"}};
    static const std::vector<PhysicalKey> fn{{hid::kFn, "Fn"}};
    static const std::vector<PhysicalKey> meta{{hid::kMetaLeft, "Meta Left"},
                                               {hid::kMetaRight, "Meta Right"}};
    static const std::vector<PhysicalKey> shift{{hid::kShiftLeft, "Shift Left"},
                                                {hid::kShiftRight, "Shift Right"}};
    switch (modifier) {
    case KeyboardModifier::alt:
        return alt;
    case KeyboardModifier::capsLock:
        return capsLock;
    case KeyboardModifier::control:
        return control;
    case KeyboardModifier::fn:
        return fn;
    case KeyboardModifier::meta:
        return meta;
    // Leaves the switch for the return after it, so that every path through the function returns a
    // list.
    case KeyboardModifier::shift:
        break;
    }
    return shift;
}

} // namespace app
