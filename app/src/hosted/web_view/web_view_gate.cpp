/*
 * Reads a build number out of a Windows version text and compares it with a minimum, while a
 * separate check is settled at compile time.
 */
#include "hosted/web_view/web_view_gate.h"

#include <QRegularExpression>

namespace app {

std::optional<int> parseWindowsBuildNumber(const QString& version) {
    static const QRegularExpression versionForm(QStringLiteral("\\b10\\.0\\.(\\d{4,6})\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression labelForm(
        QStringLiteral("(?:build|内部版本)\\s*[:=]?\\s*(\\d{4,6})\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    // The dotted form is tried first, so "10.0.19045 Build 22631" gives 19045.
    for (const QRegularExpression* pattern : {&versionForm, &labelForm}) {
        const auto match = pattern->match(version);
        if (match.hasMatch()) {
            return match.captured(1).toInt();
        }
    }
    return std::nullopt;
}

bool supportsHostedWindowsEmbeddedWebView(const QString& version) {
    const auto build = parseWindowsBuildNumber(version);
    // A text without a build number counts as unsupported; 17763 itself passes.
    return build && *build >= 17763;
}

bool supportsHostedEmbeddedWebView() {
#ifdef APP_HAVE_WEBENGINE
    return true;
#else
    return false;
#endif
}

} // namespace app
