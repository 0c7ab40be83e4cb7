#pragma once

#include <QString>
#include <optional>

namespace app {

// The endpoint that answers 204, used when a hosted delay-test URL is not a safe HTTPS URL.
inline const QString kHostedDelayTestFallbackUrl =
    QStringLiteral("https://www.gstatic.com/generate_204");

// Outside hosted mode the trimmed URL; in hosted mode the normalised HTTPS URL or the fallback.
QString resolveClientDelayTestUrl(const QString& url, bool hosted);

// The build number of a Windows version text ("10.0.19045", "Build 22631"), or none.
std::optional<int> parseWindowsBuildNumber(const QString& version);
bool supportsHostedWindowsEmbeddedWebView(const QString& version);
// Whether the hosted screens' embedded web view can run in this build (QtWebEngine present).
bool supportsHostedEmbeddedWebView();

} // namespace app
