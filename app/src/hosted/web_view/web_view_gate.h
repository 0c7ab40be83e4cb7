#pragma once

// Whether the hosted screens may open their pages in the embedded web view.

#include <QString>

#include <optional>

namespace app {

// The build number of a Windows version text ("10.0.19045", "Build 22631"), or none.
std::optional<int> parseWindowsBuildNumber(const QString& version);
bool supportsHostedWindowsEmbeddedWebView(const QString& version);
// Whether the hosted screens' embedded web view can run in this build (QtWebEngine present).
bool supportsHostedEmbeddedWebView();

} // namespace app
