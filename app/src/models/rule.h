#pragma once

// One routing rule: a line of a profile's "rules" list in the core's grammar
// ("DOMAIN-SUFFIX,example.com,PROXY", "IP-CIDR,10.0.0.0/8,DIRECT,no-resolve",
// "AND,((DOMAIN,a.com),(NETWORK,UDP)),REJECT", "RULE-SET,ads,REJECT", "SUB-RULE,(NETWORK,tcp),s1",
// "MATCH,DIRECT"), and the form in which global, added and custom rules are stored.

#include "models/enum/enums.h"
#include "models/values.h"

#include <QString>
#include <optional>

namespace app {

struct Rule {
    int64_t id = 0;
    RuleAction ruleAction = RuleAction::DOMAIN;
    // The payload (domain, address range, port, condition …); absent for RULE-SET.
    std::optional<QString> content;
    // Proxy, group or built-in target; absent for SUB-RULE.
    std::optional<QString> ruleTarget;
    std::optional<QString> ruleProvider; // RULE-SET only
    std::optional<QString> subRule;      // SUB-RULE only
    bool noResolve = false;
    bool src = false;
    std::optional<QString> order;

    // Reads a rule line. Logical rules and SUB-RULE keep their whole parenthesised condition;
    // trailing "no-resolve" and "src" are options. The empty line gives the blank rule. A line
    // without kind, payload and target fails with FormatError. The id is the given one or fresh.
    static Rule parse(QStringView line, std::optional<int64_t> id = std::nullopt);
    // The blank rule a new custom rule starts from: id -1, DOMAIN, target DIRECT.
    static Rule init();

    // The rule line; absent parts are left out, options printed only for kinds that take them.
    QString rawValue() const;
    // The rule itself when it has an order key; else a copy ordered before `next` (the key of
    // the first rule of the list it joins), or given the first key when there is none.
    Rule autoOrder(const std::optional<QString>& next) const;

    bool operator==(const Rule&) const = default;
};

APP_RECORD(Rule, APP_FIELD(id, kRequired), APP_FIELD(ruleAction, kRequired), APP_FIELD(content),
           APP_FIELD(ruleTarget), APP_FIELD(ruleProvider), APP_FIELD(subRule), APP_FIELD(noResolve),
           APP_FIELD(src), APP_FIELD(order))

} // namespace app
