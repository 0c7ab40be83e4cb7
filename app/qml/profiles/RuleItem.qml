import QtQuick
import Lumeri.Profiles

// A rule row over a rule as RuleRules.ruleToVariant gives it, judged here: the lists that hold
// their rules as such maps (the override's added rules, the global added rules).
RuleRow {
    id: row

    property var rule: ({})
    // Added rules accept "MATCH" as a target; custom rules do not.
    property bool allowMatch: true
    // rule → whether it is invalid; null: no check (any other named target is invalid).
    property var validityCheck: null
    signal editRequested(var rule)

    ruleAction: rule.ruleAction ?? ""
    matchText: (rule.ruleAction === "RULE_SET" ? rule.ruleProvider : rule.content) ?? ""
    destination: String((rule.ruleAction === "SUB_RULE" ? rule.subRule : rule.ruleTarget) ?? "")
    verdict: RuleRules.verdict(rule, allowMatch,
        typeof validityCheck === "function" ? (validityCheck(rule) ? 1 : 0) : -1)
    onOpened: row.editRequested(row.rule)
}
