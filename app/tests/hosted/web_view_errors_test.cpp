/*
 * Checks that a surface error counts as recoverable when its text names Windows Graphics Capture
 * and also a failed start, resume or creation, whatever the case of the letters; one part alone,
 * or no text, is not enough.
 */
#include "hosted/web_view_errors.h"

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

} // namespace
} // namespace app
