#pragma once

#include "common/base/ecma_regex.h"

#include <QString>
#include <QStringView>

namespace app {

// Removes credentials, node addresses, subscription and proxy share links and the user's name
// from a text before it reaches a console, a log file, an error dialog or a diagnostics export.
// Pure and safe for any input; it never fails.
QString sanitizeDiagnosticText(QStringView text);
// The same; a text with nothing to redact comes back as it is, without a copy.
QString sanitizeDiagnosticText(const QString& text);

namespace detail {
// The same redaction with every rule run, without the shortcut that skips rules whose trigger
// words are absent; kept to check that the shortcut never changes a result.
QString sanitizeDiagnosticTextAllRules(QStringView text);
// The redaction with the matcher held to other limits, to show what happens when it gives up.
QString sanitizeDiagnosticTextWithin(QStringView text, const EcmaRegex::Limits& limits);
} // namespace detail

} // namespace app
