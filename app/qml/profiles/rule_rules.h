#pragma once

// What the rule dialog and the rule row decide: rules as QML sees them (a map whose id is decimal
// text, since a JavaScript number cannot hold every 64-bit id), the kinds an added rule may take,
// the row's verdict and its colour, and the rule the dialog closes with.

#include "kit/measure.h"
#include "models/rule.h"

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace app::profiles {

// How a row draws its target.
enum class RuleVerdict { Direct, Reject, Match, Valid, Invalid };

// Added rules accept "MATCH" as a target (the build replaces it by the profile's final target);
// a row without a validity check judges every other named target invalid.
RuleVerdict ruleVerdict(const Rule& rule, bool allowMatch, std::optional<bool> checkSaysInvalid);

// What a rule's row shows beside its kind: the content (the rule provider for RULE-SET) and the
// target (the sub-rule for SUB-RULE), each "" when the rule has none.
QString ruleMatchText(const Rule& rule);
QString ruleDestination(const Rule& rule);

// Keys: id (decimal text), ruleAction (the kind's name), keyword, content, ruleTarget,
// ruleProvider, subRule (absent when the rule has none), noResolve, src, order, rawValue.
QVariantMap ruleToVariant(const Rule& rule);
// The inverse; an unknown kind or an id that is not a number fails with FormatError.
Rule ruleFromVariant(const QVariantMap& map);

// colour rotated towards source by half their hue difference, at most 15 degrees (the Material
// harmonisation), keeping its chroma and tone.
QColor harmonizeColor(const QColor& color, const QColor& source);

class RuleRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The keywords of the kinds an added rule may take, in declaration order.
    Q_PROPERTY(QStringList addedKeywords READ addedKeywords CONSTANT)

public:
    enum Verdict {
        Direct = int(RuleVerdict::Direct),
        Reject = int(RuleVerdict::Reject),
        Match = int(RuleVerdict::Match),
        Valid = int(RuleVerdict::Valid),
        Invalid = int(RuleVerdict::Invalid),
    };
    Q_ENUM(Verdict)

    using QObject::QObject;

    QStringList addedKeywords() const;
    Q_INVOKABLE bool hasParams(const QString& keyword) const;
    // The kind's name of a keyword ("DOMAIN-SUFFIX" → "DOMAIN_SUFFIX"); "" for an unknown one.
    Q_INVOKABLE QString nameOf(const QString& keyword) const;
    // check: 1 the list's check says invalid, 0 valid, -1 no check.
    Q_INVOKABLE int verdict(const QVariantMap& rule, bool allowMatch, int check) const;
    // The fixed height of a rule row: one line of the large and one of the medium body text, and
    // 12 of padding.
    Q_INVOKABLE double itemHeight(app::kit::Measure* measure) const;
    Q_INVOKABLE QColor verdictColor(int verdict, const QColor& primary, const QColor& tertiary,
                                    const QColor& error) const;
    // The rule the dialog closes with: the edited rule's id and order key, or a new id and none.
    Q_INVOKABLE QVariantMap submit(const QVariant& edited, const QString& keyword,
                                   const QString& content, const QString& target, bool src,
                                   bool noResolve) const;
};

} // namespace app::profiles
