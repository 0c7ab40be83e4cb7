#pragma once

// Notice and plan texts from the panel as plain text. Every routine here scans its input a
// bounded number of times (no backtracking patterns), so a large body costs time in proportion
// to its length.

#include "common/data/json.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace app {

struct HostedPlanFeature {
    QString text; // one line, never empty
    bool emphasized = false;
    bool operator==(const HostedPlanFeature&) const = default;
};

// Character references: decimal and hexadecimal ones for any code point outside the
// surrogates, and the names amp, lt, gt, quot, apos and nbsp (a plain space), in any letter
// case. Anything else stays as written.
QString decodeHtmlEntities(const QString& text);
// The non-empty trimmed texts of plan content given as JSON: texts, lists of them, and maps
// through their first "feature", "text", "title" or "content" member.
QStringList extractPlanContentText(const Json& value);
// One line of plain text of at most maxRunes code points (then cut and ended with "…").
QString sanitizeHostedContent(const std::optional<QString>& content, int maxRunes = 180);
// The items of the content's lists of class "v2board-plan-features".
QList<HostedPlanFeature> parseHostedPlanFeatures(const std::optional<QString>& content);

} // namespace app
