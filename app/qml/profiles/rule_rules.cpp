/*
 * Carries rules between the C++ Rule and the map QML works with, and decides how a rule's row is
 * drawn. A row's map goes through ruleFromVariant() into ruleVerdict(), and the resulting number
 * goes back through verdictColor() to become a colour. The dialog's fields go through submit(),
 * which builds a Rule and returns it as a map of the same shape. Nothing here keeps state between
 * calls.
 */
#include "profiles/rule_rules.h"

#include "common/base/errors.h"
#include "common/base/snowflake.h"
#include "theme/hct.h"

#include <algorithm>
#include <cmath>

namespace app::profiles {

namespace {

// A missing value leaves its key out instead of storing "", so optionalOf() can give back none and
// an empty text stays distinct from it.
void putOptional(QVariantMap& map, const char* key, const std::optional<QString>& value) {
    if (value) {
        map.insert(QLatin1String(key), *value);
    }
}

std::optional<QString> optionalOf(const QVariantMap& map, const char* key) {
    const QVariant value = map.value(QLatin1String(key));
    if (!value.isValid() || value.isNull()) {
        return std::nullopt;
    }
    return value.toString();
}

} // namespace

RuleVerdict ruleVerdict(const Rule& rule, bool allowMatch, std::optional<bool> checkSaysInvalid) {
    // A sub-rule skips the named targets, since its destination is subRule and not ruleTarget.
    if (rule.ruleAction != RuleAction::SUB_RULE) {
        // Upper case makes the comparison blind to case: "direct" gives Direct. "match" gives
        // Match only with allowMatch; otherwise the check decides like for any other target.
        const QString target = rule.ruleTarget.value_or(QString()).toUpper();
        if (target == QLatin1String("DIRECT")) {
            return RuleVerdict::Direct;
        }
        if (target == QLatin1String("REJECT")) {
            return RuleVerdict::Reject;
        }
        if (allowMatch && target == QLatin1String("MATCH")) {
            return RuleVerdict::Match;
        }
    }
    return checkSaysInvalid.value_or(true) ? RuleVerdict::Invalid : RuleVerdict::Valid;
}

QString ruleMatchText(const Rule& rule) {
    return (rule.ruleAction == RuleAction::RULE_SET ? rule.ruleProvider : rule.content)
        .value_or(QString());
}

QString ruleDestination(const Rule& rule) {
    return (rule.ruleAction == RuleAction::SUB_RULE ? rule.subRule : rule.ruleTarget)
        .value_or(QString());
}

QVariantMap ruleToVariant(const Rule& rule) {
    QVariantMap map;
    map.insert(QStringLiteral("id"), QString::number(rule.id));
    map.insert(QStringLiteral("ruleAction"), enumName(rule.ruleAction));
    map.insert(QStringLiteral("keyword"), ruleActionValue(rule.ruleAction));
    putOptional(map, "content", rule.content);
    putOptional(map, "ruleTarget", rule.ruleTarget);
    putOptional(map, "ruleProvider", rule.ruleProvider);
    putOptional(map, "subRule", rule.subRule);
    map.insert(QStringLiteral("noResolve"), rule.noResolve);
    map.insert(QStringLiteral("src"), rule.src);
    putOptional(map, "order", rule.order);
    map.insert(QStringLiteral("rawValue"), rule.rawValue());
    return map;
}

// The keyword and rawValue keys are not read back: both are derived from the other fields, so
// changing them in the map has no effect.
Rule ruleFromVariant(const QVariantMap& map) {
    Rule rule;
    bool ok = false;
    rule.id = map.value(QStringLiteral("id")).toString().toLongLong(&ok);
    if (!ok) {
        throw FormatError(QStringLiteral("A rule's id is not a number"));
    }
    const QString name = map.value(QStringLiteral("ruleAction")).toString();
    const auto action = enumFromName<RuleAction>(name.toStdString());
    if (!action) {
        throw FormatError(QStringLiteral("Unknown rule kind %1").arg(name));
    }
    rule.ruleAction = *action;
    rule.content = optionalOf(map, "content");
    rule.ruleTarget = optionalOf(map, "ruleTarget");
    rule.ruleProvider = optionalOf(map, "ruleProvider");
    rule.subRule = optionalOf(map, "subRule");
    rule.noResolve = map.value(QStringLiteral("noResolve")).toBool();
    rule.src = map.value(QStringLiteral("src")).toBool();
    rule.order = optionalOf(map, "order");
    return rule;
}

QColor harmonizeColor(const QColor& color, const QColor& source) {
    const Hct from = Hct::fromArgb(color.rgba());
    const Hct to = Hct::fromArgb(source.rgba());
    // The shorter way round the circle: hues 350 and 10 differ by 340, and 180 - |340 - 180| gives
    // 20. Half of that, 10, is under the limit of 15 and is the rotation.
    const double difference = 180.0 - std::abs(std::abs(from.hue - to.hue) - 180.0);
    const double rotation = std::min(difference * 0.5, 15.0);
    // The wrapped difference tells which way is shorter: 10 - 350 = -340 wraps to 20, so the hue
    // moves forwards, and 350 + 10 wraps to 0.
    const double direction = sanitizeDegrees(to.hue - from.hue) <= 180.0 ? 1.0 : -1.0;
    const double hue = sanitizeDegrees(from.hue + rotation * direction);
    return QColor::fromRgba(Hct::from(hue, from.chroma, from.tone).argb);
}

QStringList RuleRules::addedKeywords() const {
    QStringList keywords;
    for (RuleAction action : addedRuleActions()) {
        keywords << ruleActionValue(action);
    }
    return keywords;
}

bool RuleRules::hasParams(const QString& keyword) const {
    const auto action = ruleActionFromValue(keyword);
    return action && ruleActionHasParams(*action);
}

QString RuleRules::nameOf(const QString& keyword) const {
    const auto action = ruleActionFromValue(keyword);
    return action ? enumName(*action) : QString();
}

int RuleRules::verdict(const QVariantMap& rule, bool allowMatch, int check) const {
    // A map that is no readable rule is drawn as invalid; the exception must not travel on into
    // the QML engine that made the call.
    try {
        const std::optional<bool> answer =
            check < 0 ? std::nullopt : std::optional<bool>(check > 0);
        return int(ruleVerdict(ruleFromVariant(rule), allowMatch, answer));
    } catch (const FormatError&) {
        return int(RuleVerdict::Invalid);
    }
}

double RuleRules::itemHeight(kit::Measure* measure) const {
    // Without a measure the height is 0; with line heights of 24 and 20 it is 56.
    return measure ? measure->bodyLargeHeight() + measure->bodyMediumHeight() + 12 : 0;
}

QColor RuleRules::verdictColor(int verdict, const QColor& primary, const QColor& tertiary,
                               const QColor& error) const {
    // The two fixed colours are turned towards the theme's primary, while error is used as given.
    // Match, Valid and a number outside the enum share tertiary.
    switch (RuleVerdict(verdict)) {
    case RuleVerdict::Direct:
        return harmonizeColor(QColor(0xff4caf50), primary);
    case RuleVerdict::Reject:
        return harmonizeColor(QColor(0xffff9800), primary);
    case RuleVerdict::Invalid:
        return error;
    case RuleVerdict::Match:
    case RuleVerdict::Valid:
        break;
    }
    return tertiary;
}

QVariantMap RuleRules::submit(const QVariant& edited, const QString& keyword,
                              const QString& content, const QString& target, bool src,
                              bool noResolve) const {
    Rule rule;
    const QVariantMap before = edited.toMap();
    if (!before.isEmpty()) {
        // Only the id and the order key are taken from the edited rule; the id ties the result to
        // the rule it replaces.
        const Rule old = ruleFromVariant(before);
        rule.id = old.id;
        rule.order = old.order;
    } else {
        rule.id = snowflake().id();
    }
    // A keyword that names no kind falls back to DOMAIN.
    rule.ruleAction = ruleActionFromValue(keyword).value_or(RuleAction::DOMAIN);
    // Content and target are set even when empty, so both keys are present in the returned map.
    rule.content = content;
    rule.ruleTarget = target;
    rule.src = src;
    rule.noResolve = noResolve;
    return ruleToVariant(rule);
}

} // namespace app::profiles
