#include "models/rule.h"

#include "common/base/indexing.h"
#include "common/base/snowflake.h"

#include <QStringList>
#include <QVarLengthArray>

namespace app {

namespace {

// Kinds whose payload is a parenthesised condition that may hold commas of its own.
bool hasNestedPayload(RuleAction action) {
    return action == RuleAction::AND || action == RuleAction::OR || action == RuleAction::NOT ||
           action == RuleAction::SUB_RULE;
}

Rule blankRule(int64_t id) {
    Rule rule;
    rule.id = id;
    rule.ruleTarget = QStringLiteral("DIRECT");
    return rule;
}

} // namespace

Rule Rule::parse(QStringView line, std::optional<int64_t> id) {
    Rule rule = blankRule(id ? *id : snowflake().id());
    if (line.isEmpty()) {
        return rule;
    }

    // Split at the commas outside parentheses (parentheses count only once the kind is known to
    // take a condition), trimming each piece and dropping empty ones. A split at every comma
    // would cut AND, OR, NOT and SUB-RULE conditions down to their first piece and silently
    // change what the rule matches; a line too short to hold a kind, payload and target is
    // refused rather than guessed at.
    QVarLengthArray<QStringView, 8> tokens;
    std::optional<RuleAction> kind;
    bool nested = false;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= line.size(); ++i) {
        const QChar c = i < line.size() ? line[i] : QChar(u',');
        if (c == u',' && depth == 0) {
            const QStringView piece = line.mid(start, i - start).trimmed();
            start = i + 1;
            if (piece.isEmpty()) {
                continue;
            }
            tokens.push_back(piece);
            if (tokens.size() == 1) {
                kind = ruleActionFromValue(piece);
                nested = kind && hasNestedPayload(*kind);
            }
        } else if (nested && c == u'(') {
            ++depth;
        } else if (nested && c == u')' && depth > 0) {
            --depth;
        }
    }

    rule.ruleAction = kind.value_or(RuleAction::DOMAIN);
    const bool isMatch = rule.ruleAction == RuleAction::MATCH;
    // Options trail the target; they are never taken for the payload or the target itself.
    const qsizetype positional = isMatch ? 2 : 3;
    while (tokens.size() > positional) {
        if (tokens.back() == u"no-resolve") {
            rule.noResolve = true;
        } else if (tokens.back() == u"src") {
            rule.src = true;
        } else {
            break;
        }
        tokens.pop_back();
    }
    if (tokens.size() < positional) {
        throw FormatError("Invalid rule \"" + line.toString().toStdString() + "\"");
    }

    const QString second = tokens[1].toString();
    const QString last = tokens.back().toString();
    rule.ruleTarget.reset();
    if (isMatch && tokens.size() == 2) {
        // MATCH has no payload: taking the target for one too would print MATCH,DIRECT back as
        // MATCH,DIRECT,DIRECT, which the core reads differently.
        rule.ruleTarget = last;
    } else if (rule.ruleAction == RuleAction::RULE_SET) {
        rule.ruleProvider = second;
        rule.ruleTarget = last;
    } else if (rule.ruleAction == RuleAction::SUB_RULE) {
        rule.content = second;
        rule.subRule = last;
    } else {
        rule.content = second;
        rule.ruleTarget = last;
    }
    return rule;
}

Rule Rule::init() {
    return blankRule(-1);
}

QString Rule::rawValue() const {
    QStringList parts{ruleActionValue(ruleAction)};
    const auto& payload = ruleAction == RuleAction::RULE_SET ? ruleProvider : content;
    const auto& target = ruleAction == RuleAction::SUB_RULE ? subRule : ruleTarget;
    if (payload) {
        parts << *payload;
    }
    if (target) {
        parts << *target;
    }
    if (ruleActionHasParams(ruleAction)) {
        if (src) {
            parts << QStringLiteral("src");
        }
        if (noResolve) {
            parts << QStringLiteral("no-resolve");
        }
    }
    return parts.join(u',');
}

Rule Rule::autoOrder(const std::optional<QString>& next) const {
    if (order && !order->isEmpty()) {
        return *this;
    }
    Rule copy = *this;
    copy.order = indexing().generateKeyBetween(std::nullopt, next);
    return copy;
}

} // namespace app
