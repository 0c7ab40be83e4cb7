/*
 * Checks that cancelRenderPause drops the pending call under its own tag and frees that tag, while
 * another tag's call in the same Throttler still runs.
 */
#include "support/manual_timer_source.h"
#include "window_ext/render_pause.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(RenderPause, CancelClosesOnlyTheRenderPauseWindow) {
    test::ManualTimerSource timers;
    Throttler throttler(timers);
    QStringList ran;
    throttler.call(
        kRenderPauseTag, [&] { ran << "pause"; }, std::chrono::seconds(5));
    throttler.call(
        "logs", [&] { ran << "logs"; }, std::chrono::seconds(1));
    cancelRenderPause(throttler);
    // The window is closed: a new call is accepted at once.
    EXPECT_FALSE(throttler.call(
        kRenderPauseTag, [&] { ran << "again"; }, std::chrono::seconds(5)));
    // Ten seconds cover both remaining windows: "logs" falls due after one, "again" after five.
    timers.advance(std::chrono::seconds(10));
    EXPECT_EQ(ran, (QStringList{"logs", "again"}));
}

} // namespace
} // namespace app
