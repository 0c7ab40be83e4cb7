/*
 * Checks which error texts count as a recoverable failure of the Windows capture surface, and how
 * a build number is read from a system description and decides whether the embedded web view is
 * supported.
 */
#include "hosted/web_view/web_view_errors.h"
#include "hosted/web_view/web_view_gate.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(WebViewErrors, WebViewSurfaceErrors) {
    const struct {
        std::optional<QString> text;
        bool recoverable;
    } cases[] = {
        {"Windows Graphics Capture: Unable to start", true},
        {"windows graphics capture unable to resume", true},
        {"Failed creating the Windows Graphics Capture surface", true},
        {"Windows Graphics Capture failed", false},
        {"Unable to start", false},
        {std::nullopt, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isRecoverableWindowsWebViewSurfaceError(CaughtError{"E", c.text}), c.recoverable)
            << c.text.value_or("(none)").toStdString();
    }
}

TEST(WebViewGate, WindowsBuildNumbers) {
    // The number may come third in a dotted version or after a label, in Chinese too. Three digits
    // are refused, and the lowest supported build lies above 17134 and not above 17763.
    EXPECT_EQ(parseWindowsBuildNumber("Windows 10.0.17763"), 17763);
    EXPECT_TRUE(supportsHostedWindowsEmbeddedWebView("10.0.17763"));
    EXPECT_FALSE(supportsHostedWindowsEmbeddedWebView("10.0.17134"));
    EXPECT_EQ(parseWindowsBuildNumber("Windows 11 Pro Build 22631"), 22631);
    EXPECT_EQ(parseWindowsBuildNumber("内部版本: 19045"), 19045);
    EXPECT_EQ(parseWindowsBuildNumber("10.0.123"), std::nullopt);
    EXPECT_FALSE(supportsHostedWindowsEmbeddedWebView("macOS 14"));
}

} // namespace
} // namespace app
